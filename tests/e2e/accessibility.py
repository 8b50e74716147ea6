"""Reads the program's accessibility tree (AT-SPI) on a private D-Bus session.

AccessibilityBus starts a session bus of its own and the AT-SPI bus launcher on
it, in one process group that is ended as a whole, so nothing is shared with
the desktop the tests run from. The tree is read with python3-gi's Atspi, in
this process, once the bus's addresses are in its environment.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

from harness import E2EError, wait_for

# From at-spi2-core; dbus-daemon and dbus-send come from dbus-daemon and
# dbus-bin, the reader from python3-gi and gir1.2-atspi-2.0.
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
IMPORT_ATSPI = "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"
# python3-gi is built for the system's own interpreter.
SYSTEM_PYTHON = "/usr/bin/python3"


def imports_atspi(python):
    try:
        return subprocess.run([python, "-c", IMPORT_ATSPI], capture_output=True).returncode == 0
    except OSError:
        return False


def interpreter_with_atspi():
    """This interpreter when it can read the tree, else the system's one when
    that can, else None."""
    try:
        exec(IMPORT_ATSPI, {})
        return sys.executable
    except (ImportError, ValueError):
        pass
    if os.path.realpath(SYSTEM_PYTHON) != os.path.realpath(sys.executable) and \
            imports_atspi(SYSTEM_PYTHON):
        return SYSTEM_PYTHON
    return None


def missing():
    """What is missing to read the tree, or None when everything is there."""
    gone = [p for p in ("dbus-daemon", "dbus-send") if not shutil.which(p)]
    if not os.access(LAUNCHER, os.X_OK):
        gone.append(LAUNCHER)
    if interpreter_with_atspi() != sys.executable:
        gone.append("Atspi through python3-gi")
    return ", ".join(gone) or None


class AccessibilityBus:
    """A private session bus with the AT-SPI bus on it, for one program."""

    def __init__(self, folder, display):
        self.folder = folder
        self.display = display
        self.group = None
        self.processes = []
        self.env = {}
        self.saved = {}

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        socket = os.path.join(self.folder, "session-bus")
        read_fd, write_fd = os.pipe()
        # A process group of its own, which the launcher joins: the launcher,
        # the accessibility bus and the registry they start all end with it.
        daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={socket}",
             f"--print-address={write_fd}"],
            pass_fds=(write_fd,), process_group=0, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.group = daemon.pid
        self.processes.append(daemon)
        with os.fdopen(read_fd) as pipe:
            session = pipe.readline().strip()
        if not session:
            raise E2EError("the private session bus did not start")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": session, "XDG_RUNTIME_DIR": self.folder,
                    "DISPLAY": self.display}
        env = dict(os.environ, **self.env)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        self.processes.append(
            subprocess.Popen([LAUNCHER, "--launch-immediately", "--a11y=1"], env=env,
                             process_group=self.group, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL))
        # Its name is held once the accessibility bus is up. (Asking for the
        # address before that would have the session bus start a second one.)
        wait_for(lambda: "true" in self._send(env, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus.NameHasOwner",
                                              "string:org.a11y.Bus"),
                 "the AT-SPI bus launcher")
        # The program and the reader in this process find the bus through
        # the session bus and the X display. An address in AT_SPI_BUS_ADDRESS
        # would be taken first, and with it Qt 6.4 connects to the bus but
        # never announces the application, so none is passed on.
        self.saved = {k: os.environ.get(k) for k in (*self.env, "AT_SPI_BUS_ADDRESS")}
        os.environ.update(self.env)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    @staticmethod
    def _send(env, destination, path, method, *args):
        result = subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={destination}",
                                 path, method, *args], env=env, capture_output=True, text=True)
        return result.stdout

    def __exit__(self, *exc):
        if self.group is None:
            return False
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.group, sig)
            except ProcessLookupError:
                break
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline and group_alive(self.group):
                time.sleep(0.05)
            if not group_alive(self.group):
                break
        for process in self.processes:
            process.wait()
        for key, value in self.saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
        self.group = None
        return False


def group_alive(group):
    """Whether a process of the group still runs (one that has ended but is
    not yet collected does not count)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == group and fields[0] != "Z":
            return True
    return False


def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


def application(pid):
    """The accessible application of the process, or None while it has none."""
    Atspi = atspi()
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                # Read afresh at every look: the page's nodes come and go.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        except Exception:
            continue
    return None


def text_of(node):
    """The node's name, else its text, else its children's names together."""
    Atspi = atspi()
    name = node.get_name() or ""
    if name.strip():
        return name.strip()
    text = node.get_text_iface()
    if text is not None:
        value = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
        if value and value.strip():
            return value.strip()
    parts = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            parts.append(child.get_name() or "")
    return "".join(parts).strip()


def nodes(root, role, inside=None, limit=5000):
    """The nodes of the role under root, depth first; menus are not walked.
    With inside, only those below a node of that role."""
    Atspi = atspi()
    skipped = {Atspi.Role.MENU_BAR, Atspi.Role.MENU, Atspi.Role.POPUP_MENU}
    found = []
    stack = [(root, inside is None)]
    seen = 0
    while stack and seen < limit:
        node, within = stack.pop()
        seen += 1
        try:
            node_role = node.get_role()
            if node_role in skipped:
                continue
            within = within or node_role == inside
            if within and node_role == role:
                found.append(node)
            count = node.get_child_count()
            children = [node.get_child_at_index(i) for i in range(count)]
        except Exception:
            # A node the page dropped while it was read.
            continue
        stack.extend((c, within) for c in reversed(children) if c is not None)
    return found


def ended(process):
    """Fails at once when the program has ended, rather than at the timeout."""
    if process.poll() is not None:
        raise E2EError(f"the program ended (exit status {process.returncode})")


def wait_web_document(process, timeout):
    """Waits until the program shows a web document."""
    Atspi = atspi()

    def shown():
        ended(process)
        app = application(process.pid)
        return app is not None and nodes(app, Atspi.Role.DOCUMENT_WEB)

    wait_for(shown, "a web document in the program", timeout, interval=0.5)


def web_headings(pid):
    """The texts of the headings in the program's web documents."""
    Atspi = atspi()
    app = application(pid)
    if app is None:
        return []
    headings = nodes(app, Atspi.Role.HEADING, inside=Atspi.Role.DOCUMENT_WEB)
    texts = []
    for h in headings:
        try:
            texts.append(text_of(h))
        except Exception:
            continue
    return texts


def wait_web_heading(process, text, timeout):
    """Waits until a heading of a web document in the program reads text."""
    last = []

    def seen():
        ended(process)
        last[:] = web_headings(process.pid)
        return text in last

    try:
        wait_for(seen, f"the heading {text!r} in the preview's accessibility tree", timeout,
                 interval=0.5)
    except E2EError as e:
        raise E2EError(f"{e}; the web headings read were {last!r}") from None
