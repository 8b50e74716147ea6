#!/usr/bin/env python3
"""Measures a text editor from outside, as a person uses it, so that ours and
another editor can be set side by side on the same page and the same machine.

Each run starts the program in a private Xvfb (keys through xdotool) and reads
the CPU time (user + system, from /proc, the process and its children) it has
spent when it goes idle (no more than 60 ms of CPU in 2 s: some programs
spend 20 ms a second at rest; every figure below is a difference of two such
readings, so the rest cancels out):

- start-up with an empty file, until idle;
- start-up with the page, until idle: the difference is the open's CPU;
- one typed key at the top of the page, until idle;
- Ctrl+S, until the file's time stamp has changed and the program is idle:
  the save's CPU. The saved file must be the page with the key in front;
- with --title-shows-change: a fresh start with the page, typing one key every
  0.1 s until the window's title shows the change ("*"): the wall time from
  the start until the page takes keys.

    mh_bench --write-page page.htm --sizes 50m --utf8
    bench/side_by_side.py --page page.htm --runs 5 --title-shows-change -- kate -n
    bench/side_by_side.py --page page.htm --runs 5 --window '^Markhollow 5$' \\
        -- build-rel/markhollow

The page is copied into a fresh folder for every run, so that nothing the
program leaves beside a file (a swap file, a journal) counts in the next one.
The program's own settings are kept under one home for all runs; one run,
not counted, comes first.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")
SAMPLE_S = 0.05
QUIET_S = 2.0
QUIET_MS = 60.0


def stat_fields(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except OSError:
        return None
    return text[text.rfind(")") + 2:].split()


def tree_cpu_ms(root):
    """CPU time of root and its living descendants, with their reaped children."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = stat_fields(entry)
            if fields:
                parents[int(entry)] = (int(fields[1]), fields)
    total = 0
    for pid, (_, fields) in parents.items():
        walk = pid
        while walk in parents and walk != root:
            walk = parents[walk][0]
        if walk == root:
            total += sum(int(x) for x in fields[11:15])
    return total * TICK_MS


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


class Session:
    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="side-by-side-home-")
        self.xvfb = None
        self.display = None
        self.app = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            self.display = ":" + pipe.readline().strip()
        return self

    def __exit__(self, *exc):
        self.stop()
        self.xvfb.send_signal(signal.SIGTERM)
        self.xvfb.wait()
        shutil.rmtree(self.home, ignore_errors=True)
        return False

    def env(self, folder):
        env = dict(os.environ)
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            # Journals and other state: new for every run.
            "XDG_STATE_HOME": os.path.join(folder, "state"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        })
        env.pop("QT_QPA_PLATFORMTHEME", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return env

    def start(self, folder, path):
        self.folder = folder
        self.started = time.monotonic()
        self.app = subprocess.Popen(self.args.command + [path], cwd=folder, env=self.env(folder),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        if self.app and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        self.app = None

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env(self.folder),
                                capture_output=True, text=True)
        return result.stdout.strip()

    def window(self, regex, timeout=120):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--pid", str(self.app.pid),
                                 "--name", regex).split()
            # A splash screen may carry the same title; the main window is wide.
            wide = [w for w in found if self.width(w) >= 300]
            if wide:
                return wide[-1]
            time.sleep(SAMPLE_S)
        raise RuntimeError(f"no window titled {regex!r}")

    def width(self, window):
        geometry = self.xdotool("getwindowgeometry", window)
        match = re.search(r"Geometry: (\d+)x", geometry)
        return int(match.group(1)) if match else 0

    def idle(self, since, until=lambda: True, timeout=300):
        """Waits until until() holds and the process has been quiet for
        QUIET_S; returns its CPU then and when it was last busy (seconds
        after the start)."""
        samples = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            now = time.monotonic()
            samples.append((now, tree_cpu_ms(self.app.pid)))
            window = [s for s in samples if s[0] >= now - QUIET_S]
            if (now - since >= QUIET_S and until() and samples[0][0] <= now - QUIET_S and
                    window[-1][1] - window[0][1] <= QUIET_MS):
                cpu = samples[-1][1]
                busy = [s[0] for s in samples if s[1] < cpu - QUIET_MS]
                last_busy = (busy[-1] + SAMPLE_S) if busy else since
                return cpu, last_busy - self.started
            time.sleep(SAMPLE_S)
        raise RuntimeError("the program never went idle")

    def key(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", *keys)
        if os.environ.get("SIDE_BY_SIDE_TRACE"):
            print(f"keys {keys} to {window} at {time.monotonic() - self.started:.2f} s",
                  file=sys.stderr, flush=True)


def page_run(session, args, folder, page):
    path = os.path.join(folder, os.path.basename(page))
    shutil.copyfile(page, path)
    before = os.stat(path).st_mtime_ns
    session.start(folder, path)
    window = session.window(args.window or re.escape(os.path.basename(page)))
    time.sleep(args.after_window)
    opened, busy_until = session.idle(time.monotonic())
    session.key(window, "x")
    keyed, _ = session.idle(time.monotonic())
    session.key(window, "ctrl+s")
    saved, _ = session.idle(time.monotonic(), lambda: os.stat(path).st_mtime_ns != before)
    peak = peak_kb(session.app.pid)
    session.stop()
    with open(page, "rb") as f, open(path, "rb") as g:
        if g.read() != b"x" + f.read():
            raise RuntimeError("the saved file is not the page with the key in front")
    return {"open_cpu": opened, "busy_until": busy_until, "key_cpu": keyed - opened,
            "save_cpu": saved - keyed, "peak_mb": peak / 1024}


def empty_run(session, args, folder, empty):
    path = os.path.join(folder, "empty.htm")
    shutil.copyfile(empty, path)
    session.start(folder, path)
    session.window(args.window or re.escape("empty.htm"))
    time.sleep(args.after_window)
    cpu, busy_until = session.idle(time.monotonic())
    peak = peak_kb(session.app.pid)
    session.stop()
    return {"start_cpu": cpu, "start_busy_until": busy_until, "start_peak_mb": peak / 1024}


def keys_run(session, args, folder, page):
    """Wall time from the start until a typed key shows in the title."""
    path = os.path.join(folder, os.path.basename(page))
    shutil.copyfile(page, path)
    session.start(folder, path)
    window = session.window(args.window or re.escape(os.path.basename(page)))
    while "*" not in session.xdotool("getwindowname", window):
        session.key(window, "x")
        time.sleep(0.1)
    ready = time.monotonic() - session.started
    session.stop()
    return {"keys_wall": ready}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="the page to open (a copy each run)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--window", help="title of the main window (default: the file's name)")
    parser.add_argument("--after-window", type=float, default=0,
                        help="seconds to wait after the window shows, before idle counts")
    parser.add_argument("--title-shows-change", action="store_true",
                        help="also time the start until a key shows as a change in the title")
    parser.add_argument("command", nargs="+", help="the program and its options; the file is added last")
    args = parser.parse_args()
    # Each run starts in a folder of its own.
    if os.sep in args.command[0]:
        args.command[0] = os.path.abspath(args.command[0])
    page = os.path.abspath(args.page)
    scratch = tempfile.mkdtemp(prefix="side-by-side-")
    empty = os.path.join(scratch, "empty.htm")
    open(empty, "wb").close()
    rows = []
    try:
        with Session(args) as session:
            for run in range(args.runs + 1):
                row = {"load_before": load_average()}
                for kind, measure in (("empty", empty_run), ("page", page_run)):
                    folder = tempfile.mkdtemp(prefix=kind + "-", dir=scratch)
                    row.update(measure(session, args, folder, empty if kind == "empty" else page))
                if args.title_shows_change:
                    folder = tempfile.mkdtemp(prefix="keys-", dir=scratch)
                    row.update(keys_run(session, args, folder, page))
                row["load_after"] = load_average()
                row["open_cpu_beyond_start"] = row["open_cpu"] - row["start_cpu"]
                label = "warm-up" if run == 0 else f"run {run}"
                print(label, " ".join(f"{k}={v:.3f}" if isinstance(v, float) else f"{k}={v}"
                                      for k, v in row.items()), flush=True)
                if run > 0:
                    rows.append(row)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("medians:", " ".join(f"{k}={statistics.median(r[k] for r in rows):.3f}"
                               for k in rows[0]))


if __name__ == "__main__":
    sys.exit(main())
