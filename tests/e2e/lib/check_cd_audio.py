"""Checks the stream of cd_audio_exact.sh: the disc's own samples, from track 1 about 6.3 s
after the start button's click, then from track 2 after the skip, and silence after the stop."""

import sys

from frames import Checks, check_demo_disc_heard

stream_path, demo = sys.argv[1:3]
check = Checks()
check_demo_disc_heard(check, stream_path, demo, "the press")
check.exit()
