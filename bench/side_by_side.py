#!/usr/bin/env python3
"""Processor time of the turntable beside mpv, both running at once over one steady window.

    bench/side_by_side.py BUILD_DIR [--seconds 30] [--repeats 3] [--states ...] [--sizes ...]

For each screen size (a private Xvfb) and each repeat, the states are measured in turn:

  playing    the turntable started and the disc playing, while mpv plays the same image
  rest       the turntable at rest with the focus
  unfocused  the turntable at rest after the focus went to the root window
  cd         the CD component alone (tools/cd_play) beside mpv, once per repeat, no screen

Every program's sound goes to SDL's disk driver writing to /dev/null, which drains at a real
device's pace (OpenAL Soft, where the build still uses it, to its null output); mpv runs as
`mpv --no-config --ao=sdl --vo=null --cdrom-device=IMAGE cdda://`. The window opens only once
both programs are playing and have settled; the figures are the differences of /proc over
it: processor time per thread from schedstat (nanoseconds), wake-ups per second from the
threads' context switches, the X server's share beside, and the peak resident memory. Each
figure is the median of the repeats with their range; the ratio is taken per repeat.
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
    """The /proc figures of some processes between two moments."""

    def __init__(self, pids):
        self.pids = pids
        self.start = {name: threads(pid) for name, pid in pids.items()}
        self.t0 = time.monotonic()

    def close(self):
        seconds = time.monotonic() - self.t0
        figures = {}
        for name, pid in self.pids.items():
            end = threads(pid)
            per_thread = {}
            total = 0.0
            seen = {}
            for tid, (comm, cpu, switches) in sorted(end.items(), key=lambda t: int(t[0])):
                # Threads often share the program's name: tell them apart by creation order.
                seen[comm] = seen.get(comm, 0) + 1
                label = "main" if int(tid) == pid else (
                    comm if seen[comm] == 1 else f"{comm}#{seen[comm]}")
                cpu0, switches0 = self.start[name].get(tid, (comm, 0, 0))[1:]
                share = 100 * (cpu - cpu0) / 1e9 / seconds
                wakeups = (switches - switches0) / seconds
                total += share
                agg = per_thread.setdefault(label, [0.0, 0.0])
                agg[0] += share
                agg[1] += wakeups
            figures[name] = {"cpu": total, "threads": per_thread, "peak": peak_mb(pid)}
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

AUDIO_ENV = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null", "ALSOFT_DRIVERS": "null"}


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


def mpv(image, env):
    return start(["mpv", "--no-config", "--ao=sdl", "--vo=null", f"--cdrom-device={image}",
                  "cdda://"], env)


def measure_turntable(build, image, screen, state, seconds, settle):
    env = screen.env(AUDIO_ENV)
    tornello = start([f"{build}/tornello", image], env)
    other = None
    try:
        win = screen.window("Ovirel! Tornello")
        if win is None:
            raise RuntimeError("the turntable's window did not come up")
        screen.run("xdotool", "windowfocus", "--sync", win)
        time.sleep(1)
        if state == "playing":
            other = mpv(image, env)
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
        window = Window(pids)
        time.sleep(seconds)
        if tornello.poll() is not None or (other and other.poll() is not None):
            raise RuntimeError("a program ended inside the window")
        return window.close()
    finally:
        end(tornello)
        if other:
            end(other)


def measure_cd(build, image, seconds, settle):
    env = dict(os.environ, **AUDIO_ENV)
    ours = start([f"{build}/tools/cd_play/cd_play", image, str(int(seconds + settle + 30))], env)
    other = mpv(image, env)
    try:
        time.sleep(settle)
        window = Window({"tornello": ours.pid, "mpv": other.pid})
        time.sleep(seconds)
        return window.close()
    finally:
        end(ours)
        end(other)


def spread(values):
    values = [v for v in values if v == v]
    if not values:
        return "—"
    return f"{statistics.median(values):.3f} ({min(values):.3f}–{max(values):.3f})"


def report(label, runs):
    ours = [r["tornello"]["cpu"] for r in runs]
    row = [label, spread(ours)]
    row.append(spread([r["X server"]["cpu"] for r in runs]) if "X server" in runs[0] else "—")
    if "mpv" in runs[0]:
        row.append(spread([r["mpv"]["cpu"] for r in runs]))
        row.append(spread([r["tornello"]["cpu"] / r["mpv"]["cpu"] for r in runs
                           if r["mpv"]["cpu"] > 0]))
    else:
        row += ["—", "—"]
    row.append(f"{max(r['tornello']['peak'] for r in runs):.1f}")
    print("| " + " | ".join(row) + " |")
    return runs


def thread_table(label, runs):
    for program in ("tornello", "mpv"):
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
    parser.add_argument("build")
    parser.add_argument("--image")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=3)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--states", default="playing,rest,unfocused,cd")
    parser.add_argument("--sizes", default="640x480,1920x1080")
    opts = parser.parse_args()
    build = os.path.realpath(opts.build)
    image = os.path.realpath(opts.image or f"{build}/demo/demo.cue")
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
                    for state in states:
                        if state == "cd":
                            continue
                        runs = results.setdefault((state, size), [])
                        runs.append(measure_turntable(build, image, screen, state, opts.seconds,
                                                      opts.settle))
            finally:
                screen.stop()
        if "cd" in states:
            for _ in range(opts.repeats):
                results.setdefault(("cd", ""), []).append(
                    measure_cd(build, image, opts.seconds, opts.settle))

    print(f"{opts.repeats} repeats of {opts.seconds:.0f} s each; % of one core, median (range)")
    print()
    print("| state | screen | tornello | X server | mpv | ratio | peak MB |")
    print("|---|---|---|---|---|---|---|")
    for (state, size), runs in results.items():
        report(f"{state} | {size or 'none'}", runs)
    print()
    print("Per thread (median % of one core / wake-ups a second):")
    for (state, size), runs in results.items():
        thread_table(f"{state} {size}".strip(), runs)


if __name__ == "__main__":
    main()
