"""Drives the built editor in a private X server with real X input.

Each session starts its own Xvfb, starts the program with a scratch home and
working folder, and talks to it only through xdotool (keys, mouse, window
lookup). Nothing in the program knows it is being tested.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

DEFAULT_TIMEOUT = 15.0


class E2EError(AssertionError):
    pass


class E2ESkip(Exception):
    """A scenario that cannot run here; its test is reported as skipped."""


# The test's exit code for a skipped scenario (the build's SKIP_RETURN_CODE).
SKIP_CODE = 77


def require(gone, what):
    """Skips the scenario when something it needs is missing (gone names it);
    under CI, which installs everything, that is a failure instead."""
    if not gone:
        return
    message = f"{what} needs {gone}"
    if os.environ.get("CI") == "true":
        raise E2EError(message + " (scripts/install-deps.sh installs it)")
    raise E2ESkip(message)


def wait_for(predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls predicate until it returns a true value, or fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise E2EError(f"timed out waiting for {what}")
        time.sleep(interval)


class Session:
    def __init__(self, program):
        self.program = os.path.abspath(program)
        self.workdir = tempfile.mkdtemp(prefix="mh-e2e-")
        self.home = os.path.join(self.workdir, "home")
        os.makedirs(self.home)
        self.xvfb = None
        self.app = None
        self.display = None
        # Variables the program is started with, over the test's own.
        self.extra_env = {}
        # Characters given keys of their own for typing, and the keys left.
        self.mapped = set()
        self.spare_keys = None

    # --- X server and program -------------------------------------------------
    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             # The server stays as it is when the last program closes, so
             # a program started again at once can connect.
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number or self.xvfb.poll() is not None:
            raise E2EError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        if self.app and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        if self.xvfb:
            self.xvfb.send_signal(signal.SIGTERM)
            self.xvfb.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)
        return False

    def env(self):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.workdir,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        })
        env.pop("QT_QPA_PLATFORMTHEME", None)
        env.update(self.extra_env)
        return env

    def start(self, *args):
        self.app = subprocess.Popen([self.program, *args], cwd=self.workdir, env=self.env(),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return self.app

    def exit_code(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EError("the program did not exit")

    def running(self):
        return self.app.poll() is None

    # --- xdotool --------------------------------------------------------------
    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True)
        if check and result.returncode != 0:
            raise E2EError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def windows(self, title_regex):
        out = self.xdotool("search", "--onlyvisible", "--name", title_regex, check=False)
        return [w for w in out.split() if w]

    def wait_window(self, title_regex, timeout=DEFAULT_TIMEOUT):
        found = wait_for(lambda: self.windows(title_regex), f"a window titled {title_regex!r}",
                         timeout)
        return found[-1]

    def wait_no_window(self, title_regex, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: not self.windows(title_regex), f"no window titled {title_regex!r}",
                 timeout)

    def wait_no_window_id(self, window, timeout=DEFAULT_TIMEOUT):
        def gone():
            out = self.xdotool("search", "--onlyvisible", "--pid", str(self.app.pid), "--name",
                               ".", check=False)
            return window not in out.split()
        wait_for(gone, f"window {window} to close", timeout)

    def title(self, window):
        return self.xdotool("getwindowname", window)

    def focus(self, window):
        # No window manager runs, so the program gets the input focus directly.
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.15)

    def answer(self, box, key, attempts=3, wait=5.0):
        """Presses key in a message box until the box has gone. Without a window
        manager, a key sent before the toolkit has taken the focus is lost; an
        answered box is gone, so a key is never given twice."""
        for _ in range(attempts):
            self.focus(box)
            self.key(key)
            try:
                self.wait_no_window_id(box, timeout=wait)
                return
            except E2EError:
                continue
        raise E2EError(f"the box {box} did not take {key}")

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.map_characters(text)
        self.xdotool("type", "--delay", "30", text)

    def map_characters(self, text):
        """Gives each character of text beyond ASCII a key of its own, kept
        for the session. For a character on no key, xdotool maps one to a
        spare key just for the key press and back; a program busy at that
        moment reads the keyboard map after it was restored and loses the
        character."""
        wanted = sorted({c for c in text if ord(c) > 127} - self.mapped)
        if not wanted:
            return
        if not shutil.which("xmodmap"):
            raise E2EError("typing text beyond ASCII needs xmodmap (x11-xserver-utils)")
        if self.spare_keys is None:
            self.spare_keys = self._spare_keys()
        if len(wanted) > len(self.spare_keys):
            raise E2EError(f"no spare keys left for {''.join(wanted)!r}")
        lines = []
        for c in wanted:
            lines.append(f"keycode {self.spare_keys.pop(0)} = U{ord(c):04X}")
            self.mapped.add(c)
        subprocess.run(["xmodmap", "-"], input="\n".join(lines) + "\n", env=self.env(), text=True,
                       check=True)

    def _spare_keys(self):
        """Keys that type nothing or only multimedia symbols, which no
        scenario presses."""
        table = subprocess.run(["xmodmap", "-pke"], env=self.env(), capture_output=True,
                               text=True, check=True).stdout
        spare = []
        for line in table.splitlines():
            head, _, symbols = line.partition("=")
            names = [n for n in symbols.split() if n != "NoSymbol"]
            if all(n.startswith("XF86") for n in names):
                spare.append(int(head.split()[1]))
        return spare

    def click_at(self, window, x, y):
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.05)
        self.xdotool("click", "1")

    def screenshot(self, window, path):
        """Writes a PNG of the window (xwd, xwdtopnm and pnmtopng)."""
        xwd = subprocess.run(["xwd", "-silent", "-id", window], env=self.env(),
                             capture_output=True, check=True)
        pnm = subprocess.run(["xwdtopnm"], input=xwd.stdout, capture_output=True, check=True)
        png = subprocess.run(["pnmtopng"], input=pnm.stdout, capture_output=True, check=True)
        with open(path, "wb") as f:
            f.write(png.stdout)

    # --- files ----------------------------------------------------------------
    def path(self, name):
        return os.path.join(self.workdir, name)

    def wait_file(self, name, expected=None, timeout=DEFAULT_TIMEOUT):
        """Waits until the file exists (and holds expected bytes, if given)."""
        path = self.path(name)

        def ready():
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                data = f.read()
            if expected is not None and data != expected:
                return None
            return data or (expected == b"" and b"present")

        try:
            return wait_for(ready, f"the file {name}", timeout)
        except E2EError:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    raise E2EError(f"{name} holds {f.read()!r}, expected {expected!r}")
            raise


def page_bytes(text):
    """The bytes a saved page holds: the text in code page 932, then CR LF."""
    return text.encode("cp932") + b"\r\n"
