#!/usr/bin/env python3
"""How soon a press is heard and a stop falls silent, through a sound server.

    bench/sound_server_timing.py BUILD_DIR [--server pulse|pipewire] [--presses 20]

The turntable runs under a private Xvfb with its own sound server (as bench/side_by_side.py
sets them up); a recorder on the server's null-sink monitor (parec, 2 ms of latency asked for)
timestamps every block it receives. A press is the moment just before this script sends the
button through XTEST (its own connection, no process started in between); it is heard at the
arrival of the first sample above a threshold, less the frames that came after it in the block.
So each figure includes the recorder's own path through the server and is an upper bound.

Beside it, the effects' stream as the server reports it (pactl's buffer and sink latency of the
stream, read while it is open): added to the press-to-mix time inside the program
(bench/sound_latency), that is the click's latency without the recorder's path.

  click at rest      PHONO NOISE LEVEL - with every stream closed (the press opens one)
  click soon after   the same press 0.2 s after the last, while the effects' stream is open
  stop to silence    START/STOP while the disc plays (needle noise off): until the capture
                     stays silent (the stop's own click, 28 ms, included where it ends later)
"""

import argparse
import ctypes
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from side_by_side import Screen, SoundServer, end, start  # noqa: E402

RATE = 44100
FRAME = 4


class Recorder:
    """The monitor's blocks with their arrival times."""

    def __init__(self, env, sink):
        self.proc = subprocess.Popen(
            ["parec", "-d", f"{sink}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=2"], env=env, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.blocks = []
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        fd = self.proc.stdout.fileno()
        while True:
            data = os.read(fd, 4096)
            if not data:
                return
            with self.lock:
                self.blocks.append((time.monotonic(), data))

    def frames_after(self, t0):
        """[(time of the frame, peak of the frame)] for the frames that arrived after t0."""
        with self.lock:
            blocks = [b for b in self.blocks if b[0] >= t0]
        out = []
        for arrived, data in blocks:
            n = len(data) // FRAME
            for i in range(n):
                left = int.from_bytes(data[i * FRAME:i * FRAME + 2], "little", signed=True)
                right = int.from_bytes(data[i * FRAME + 2:i * FRAME + 4], "little", signed=True)
                out.append((arrived - (n - 1 - i) / RATE, max(abs(left), abs(right))))
        return out

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Presser:
    """Mouse buttons sent through XTEST on a connection of the script's own."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit(f"cannot open display {display}")

    def click(self):
        """The moment the press leaves for the server."""
        t0 = time.monotonic()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XFlush(self.display)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return t0

    def close(self):
        self.x11.XCloseDisplay(self.display)


def stream_latencies(env):
    """[(buffer, sink) latency in seconds] of every playback stream the server has."""
    text = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True,
                          text=True).stdout
    found = []
    for block in text.split("Sink Input #")[1:]:
        buffer = re.search(r"Buffer Latency: ([0-9.]+) usec", block)
        sink = re.search(r"Sink Latency: ([0-9.]+) usec", block)
        if buffer and sink:
            found.append((float(buffer.group(1)) / 1e6, float(sink.group(1)) / 1e6))
    return found


def heard_after(recorder, t0, threshold=2000, limit=3.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        for t, peak in recorder.frames_after(t0):
            if peak > threshold and t >= t0:
                return t - t0
        time.sleep(0.02)
    return None


def silent_after(recorder, t0, settle=1.5):
    time.sleep(settle)
    last = None
    for t, peak in recorder.frames_after(t0):
        if peak != 0:
            last = t
    return None if last is None else last - t0


def spread(values):
    values = [v * 1000 for v in values if v is not None]
    if not values:
        return "—"
    return (f"{statistics.median(values):.1f} ms ({min(values):.1f}–{max(values):.1f}), "
            f"n={len(values)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--server", choices=("pulse", "pipewire"), default="pulse")
    parser.add_argument("--presses", type=int, default=20)
    opts = parser.parse_args()
    build = os.path.realpath(opts.build)
    with tempfile.TemporaryDirectory() as work:
        screen = Screen(640, 480, work)
        server = SoundServer(opts.server, work, "tornello")
        env = screen.env(server.client_env())
        sinks = subprocess.run(["pactl", "list", "short", "sinks"], env=env, capture_output=True,
                               text=True).stdout.split()
        recorder = Recorder(env, sinks[1])
        program = start([f"{build}/tornello", f"{build}/demo/demo.cue"], env)
        presser = Presser(screen.display)
        try:
            win = screen.window("Ovirel! Tornello")
            screen.run("xdotool", "windowfocus", "--sync", win)
            at_rest, soon_after, stops, reported = [], [], [], []
            # Needle noise down to 0, then quiet until every stream has closed.
            for _ in range(12):
                screen.click_frame(40, 366)
                time.sleep(0.2)
            for _ in range(opts.presses):
                time.sleep(7)
                for series in (at_rest, soon_after):
                    screen.run("xdotool", "mousemove", str(40), str(366))
                    series.append(heard_after(recorder, presser.click()))
                    time.sleep(0.2)
                # The effects' stream is open for a while after the click.
                reported += [b + s for b, s in stream_latencies(env)]
            for _ in range(max(3, opts.presses // 4)):
                screen.click_frame(557, 437)  # START: the disc follows the arm
                time.sleep(10)
                screen.run("xdotool", "mousemove", str(557), str(437))
                stops.append(silent_after(recorder, presser.click()))
                time.sleep(3)
        finally:
            presser.close()
            end(program)
            recorder.stop()
            server.stop()
            screen.stop()
    print(f"{opts.server}, the turntable at 640x480; median (range)")
    print(f"- click at rest: {spread(at_rest)}")
    print(f"- click soon after another: {spread(soon_after)}")
    print(f"- stop to silence: {spread(stops)}")
    # pipewire-pulse lists both latencies as 0: there only the monitor's figures tell.
    told = spread(reported) if any(reported) else "not reported by this server"
    print(f"- the effects' stream as the server reports it (buffer + sink latency): {told}")


if __name__ == "__main__":
    main()
