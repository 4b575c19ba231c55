#!/usr/bin/env python3
"""Processor time of the turntable beside mpv, both running at once over one steady window.

    bench/side_by_side.py BUILD_DIR [BUILD_DIR...] [--server disk|pulse|pipewire] [--seconds 30]
                          [--repeats 3] [--states ...] [--sizes ...]

For each screen size (a private Xvfb) and each repeat, each build in turn (so that builds to be
compared meet the same load, alternating), the states are measured in turn:

  playing    the turntable started and the disc playing, while mpv plays the same image
  rest       the turntable at rest with the focus
  unfocused  the turntable at rest after the focus went to the root window
  cd         the CD component alone (tools/cd_play) beside mpv, once per repeat, no screen

Where the sound goes (--server):

  disk      SDL's disk driver writing to /dev/null, which drains at a real device's pace; mpv
            runs as `mpv --no-config --ao=sdl --vo=null --cdrom-device=IMAGE cdda://`
  pulse     each program with a user-mode PulseAudio of its own on a null sink; mpv --ao=pulse
  pipewire  each program with a PipeWire of its own (with pipewire-pulse and wireplumber, on
            the null sink wireplumber makes when there is no card); both talk to pipewire-pulse

A server's processor time and wake-ups are counted in the share of the program it serves (the
"+ server" columns and the ratio); the X server's share is beside. The window opens only once
both programs are playing and have settled; the figures are the differences of /proc over
it: processor time per thread from schedstat (nanoseconds), wake-ups per second from the
threads' context switches, and the peak resident memory. Each figure is the median of the
repeats with their range; the ratio is taken per repeat.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def threads(pid):
    """{tid: (name, cpu ns, context switches)} for the live threads of pid."""
    result = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return result
    for tid in tids:
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/comm") as f:
                name = f.read().strip()
            with open(f"{base}/schedstat") as f:
                cpu = int(f.read().split()[0])
            switches = 0
            with open(f"{base}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            continue
        result[tid] = (name, cpu, switches)
    return result


def peak_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except FileNotFoundError:
        pass
    return float("nan")


class Window:
    """The /proc figures of some processes between two moments; several processes under one
    name (a sound server's) are summed."""

    def __init__(self, pids):
        self.pids = {name: p if isinstance(p, list) else [p] for name, p in pids.items()}
        self.start = {name: {pid: threads(pid) for pid in p} for name, p in self.pids.items()}
        self.t0 = time.monotonic()

    def close(self):
        seconds = time.monotonic() - self.t0
        figures = {}
        for name, pids in self.pids.items():
            per_thread = {}
            total = 0.0
            wakeups_total = 0.0
            for pid in pids:
                end = threads(pid)
                seen = {}
                for tid, (comm, cpu, switches) in sorted(end.items(), key=lambda t: int(t[0])):
                    # Threads often share the program's name: tell them apart by creation order.
                    seen[comm] = seen.get(comm, 0) + 1
                    label = "main" if int(tid) == pid and len(pids) == 1 else (
                        comm if seen[comm] == 1 else f"{comm}#{seen[comm]}")
                    cpu0, switches0 = self.start[name][pid].get(tid, (comm, 0, 0))[1:]
                    share = 100 * (cpu - cpu0) / 1e9 / seconds
                    wakeups = (switches - switches0) / seconds
                    total += share
                    wakeups_total += wakeups
                    agg = per_thread.setdefault(label, [0.0, 0.0])
                    agg[0] += share
                    agg[1] += wakeups
            figures[name] = {"cpu": total, "wakeups": wakeups_total, "threads": per_thread,
                             "peak": max(peak_mb(pid) for pid in pids)}
        return figures


class Screen:
    """A private X server of the given size."""

    def __init__(self, width, height, work):
        self.width, self.height = width, height
        for n in range(200 + os.getpid() % 200, 600):
            if os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            self.display = f":{n}"
            self.proc = subprocess.Popen(
                ["Xvfb", self.display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=open(f"{work}/xvfb.log", "w"))
            for _ in range(50):
                if subprocess.run(["xdpyinfo"], env=self.env(), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0:
                    return
                time.sleep(0.1)
            self.proc.kill()
        sys.exit("no X server could be started")

    def env(self, extra=None):
        env = dict(os.environ, DISPLAY=self.display)
        env.update(extra or {})
        return env

    def run(self, *args):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True).stdout

    def window(self, name, seconds=15):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for line in self.run("xwininfo", "-root", "-tree").splitlines():
                if f'"{name}"' in line:
                    wid = line.split()[0]
                    if "IsViewable" in self.run("xwininfo", "-id", wid):
                        return wid
            time.sleep(0.1)
        return None

    def click_frame(self, x, y):
        k = max(1, min(self.width // 640, self.height // 480))
        left, top = (self.width - 640 * k) // 2, (self.height - 480 * k) // 2
        self.run("xdotool", "mousemove", str(left + x * k + k // 2), str(top + y * k + k // 2))
        self.run("xdotool", "click", "1")

    def root(self):
        for line in self.run("xwininfo", "-root").splitlines():
            if "Window id:" in line:
                return line.split()[3]
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


# At rest the audio output closes after five quiet seconds and a housekeeping tick.
QUIET_S = 6

AUDIO_ENV = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"}


def descendants(pid):
    """pid and every process below it."""
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        try:
            with open(f"/proc/{p}/task/{p}/children") as f:
                todo += [int(c) for c in f.read().split()]
        except FileNotFoundError:
            pass
    return found


class SoundServer:
    """One program's own sound server in a private runtime directory; none for the disk mode."""

    def __init__(self, kind, work, name):
        self.kind, self.proc = kind, None
        if kind == "disk":
            return
        self.dir = tempfile.mkdtemp(prefix=f"{name}-", dir=work)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir, PIPEWIRE_RUNTIME_DIR=self.dir)
        env.pop("DISPLAY", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        log = open(f"{self.dir}/server.log", "w")
        if kind == "pulse":
            socket = f"{self.dir}/native"
            args = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--log-target=stderr",
                    "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
                    "-L", "module-null-sink sink_name=null", "-L", "module-always-sink"]
        else:
            socket = f"{self.dir}/pulse/native"
            # A bus of its own for wireplumber; its daemon is counted with the server.
            args = ["dbus-run-session", "--", "sh", "-c",
                    "pipewire & sleep 0.5; wireplumber & pipewire-pulse & wait"]
        self.proc = subprocess.Popen(args, env=env, stdout=log, stderr=log, start_new_session=True)
        self.env = {"PULSE_SERVER": f"unix:{socket}", "XDG_RUNTIME_DIR": self.dir,
                    "SDL_AUDIODRIVER": "pulseaudio"}
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            sinks = subprocess.run(["pactl", "list", "short", "sinks"], env=dict(env, **self.env),
                                   capture_output=True, text=True)
            if sinks.returncode == 0 and sinks.stdout.strip():
                return
            time.sleep(0.2)
        self.stop()
        sys.exit(f"the {kind} server did not come up (see {self.dir}/server.log)")

    def client_env(self):
        return AUDIO_ENV if self.kind == "disk" else self.env

    def pids(self):
        return descendants(self.proc.pid) if self.proc else []

    def stop(self):
        if self.proc:
            end(self.proc)


def start(args, env):
    return subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def end(proc):
    if proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def mpv(image, env, kind):
    ao = "sdl" if kind == "disk" else "pulse"
    return start(["mpv", "--no-config", f"--ao={ao}", "--vo=null", f"--cdrom-device={image}",
                  "cdda://"], env)


def with_servers(pids, ours, theirs):
    if ours.pids():
        pids["tornello server"] = ours.pids()
    if theirs and theirs.pids():
        pids["mpv server"] = theirs.pids()
    return pids


def measure_turntable(build, image, screen, state, seconds, settle, kind, work):
    ours = SoundServer(kind, work, "tornello")
    theirs = SoundServer(kind, work, "mpv") if state == "playing" else None
    env = screen.env(ours.client_env())
    tornello = start([f"{build}/tornello", image], env)
    other = None
    try:
        win = screen.window("Ovirel! Tornello")
        if win is None:
            raise RuntimeError("the turntable's window did not come up")
        screen.run("xdotool", "windowfocus", "--sync", win)
        time.sleep(1)
        if state == "playing":
            other = mpv(image, screen.env(theirs.client_env()), kind)
            screen.click_frame(557, 437)  # START/STOP
            time.sleep(6.3 + settle)  # the disc starts 6.3 s after the press
        elif state == "unfocused":
            screen.run("xdotool", "windowfocus", screen.root())
            time.sleep(settle + QUIET_S)
        else:
            time.sleep(settle + QUIET_S)
        pids = {"tornello": tornello.pid, "X server": screen.proc.pid}
        if other:
            pids["mpv"] = other.pid
        window = Window(with_servers(pids, ours, theirs))
        time.sleep(seconds)
        if tornello.poll() is not None or (other and other.poll() is not None):
            raise RuntimeError("a program ended inside the window")
        return window.close()
    finally:
        end(tornello)
        if other:
            end(other)
        ours.stop()
        if theirs:
            theirs.stop()


def measure_cd(build, image, seconds, settle, kind, work):
    ours_server, theirs_server = SoundServer(kind, work, "cd"), SoundServer(kind, work, "mpv")
    ours = start([f"{build}/tools/cd_play/cd_play", image, str(int(seconds + settle + 30))],
                 dict(os.environ, **ours_server.client_env()))
    other = mpv(image, dict(os.environ, **theirs_server.client_env()), kind)
    try:
        time.sleep(settle)
        window = Window(with_servers({"tornello": ours.pid, "mpv": other.pid}, ours_server,
                                     theirs_server))
        time.sleep(seconds)
        return window.close()
    finally:
        end(ours)
        end(other)
        ours_server.stop()
        theirs_server.stop()


def spread(values):
    values = [v for v in values if v == v]
    if not values:
        return "—"
    return f"{statistics.median(values):.3f} ({min(values):.3f}–{max(values):.3f})"


def with_server(run, program):
    """The program's share with its sound server's, and their wake-ups a second."""
    server = run.get(f"{program} server", {"cpu": 0.0, "wakeups": 0.0})
    return (run[program]["cpu"] + server["cpu"], run[program]["wakeups"] + server["wakeups"])


def report(label, runs):
    def column(name, key="cpu"):
        return spread([r[name][key] for r in runs]) if name in runs[0] else "—"
    row = [label, column("tornello"), column("tornello server"),
           spread([with_server(r, "tornello")[0] for r in runs]),
           spread([with_server(r, "tornello")[1] for r in runs]), column("X server")]
    if "mpv" in runs[0]:
        row += [column("mpv"), column("mpv server"),
                spread([with_server(r, "mpv")[0] for r in runs]),
                spread([with_server(r, "mpv")[1] for r in runs]),
                spread([with_server(r, "tornello")[0] / with_server(r, "mpv")[0] for r in runs
                        if with_server(r, "mpv")[0] > 0])]
    else:
        row += ["—"] * 5
    row.append(f"{max(r['tornello']['peak'] for r in runs):.1f}")
    print("| " + " | ".join(row) + " |")
    return runs


def thread_table(label, runs):
    for program in ("tornello", "tornello server", "mpv", "mpv server"):
        if program not in runs[0]:
            continue
        names = sorted({n for r in runs for n in r[program]["threads"]})
        cells = []
        for n in names:
            cpu = [r[program]["threads"].get(n, [0, 0])[0] for r in runs]
            wake = [r[program]["threads"].get(n, [0, 0])[1] for r in runs]
            cells.append(f"{n} {statistics.median(cpu):.3f} % / {statistics.median(wake):.1f} w/s")
        print(f"- {label}, {program}: " + "; ".join(cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--image")
    parser.add_argument("--server", choices=("disk", "pulse", "pipewire"), default="disk")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=3)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--states", default="playing,rest,unfocused,cd")
    parser.add_argument("--sizes", default="640x480,1920x1080")
    opts = parser.parse_args()
    builds = [os.path.realpath(b) for b in opts.builds]
    image = os.path.realpath(opts.image or f"{builds[0]}/demo/demo.cue")
    if shutil.which("mpv") is None:
        sys.exit("mpv is needed for the comparison (apt-get install mpv)")
    states = opts.states.split(",")
    results = {}
    with tempfile.TemporaryDirectory() as work:
        for size in opts.sizes.split(","):
            width, height = (int(v) for v in size.split("x"))
            screen = Screen(width, height, work)
            try:
                for _ in range(opts.repeats):
                    for build in builds:
                        for state in states:
                            if state == "cd":
                                continue
                            runs = results.setdefault((build, state, size), [])
                            runs.append(measure_turntable(build, image, screen, state,
                                                          opts.seconds, opts.settle, opts.server,
                                                          work))
            finally:
                screen.stop()
        if "cd" in states:
            for _ in range(opts.repeats):
                for build in builds:
                    results.setdefault((build, "cd", ""), []).append(
                        measure_cd(build, image, opts.seconds, opts.settle, opts.server, work))

    print(f"{opts.server}: {opts.repeats} repeats of {opts.seconds:.0f} s each; % of one core "
          "(w/s: wake-ups a second), median (range); ratio: tornello + server over mpv + server")
    for build in builds:
        print()
        if len(builds) > 1:
            print(f"### {build}")
            print()
        print("| state | screen | tornello | its server | + server | w/s | X server | mpv "
              "| its server | + server | w/s | ratio | peak MB |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
        for (b, state, size), runs in results.items():
            if b == build:
                report(f"{state} | {size or 'none'}", runs)
        print()
        print("Per thread (median % of one core / wake-ups a second):")
        for (b, state, size), runs in results.items():
            if b == build:
                thread_table(f"{state} {size}".strip(), runs)
    for build in builds[1:]:
        print()
        print(f"{build} over {builds[0]}, per repeat, median (range):")
        print()
        print("| state | screen | tornello + server | X server | tornello + server + X server |")
        print("|---|---|---|---|---|")
        for (b, state, size), runs in results.items():
            first = results.get((builds[0], state, size))
            if b != build or not first:
                continue
            pairs = list(zip(runs, first))
            def over(value):
                return spread([value(r) / value(f) for r, f in pairs if value(f) > 0])
            row = [state, size or "none", over(lambda r: with_server(r, "tornello")[0])]
            if "X server" in runs[0]:
                row += [over(lambda r: r["X server"]["cpu"]),
                        over(lambda r: with_server(r, "tornello")[0] + r["X server"]["cpu"])]
            else:
                row += ["—", "—"]
            print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
