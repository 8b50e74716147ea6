"""End-to-end scenarios: the built editor driven through real X input.

Run one scenario: scenarios.py PROGRAM NAME [SCREENSHOT_DIR]
"""

import sys
import time

from harness import E2EError, Session, page_bytes, wait_for

MAIN = "^Markhollow 5$"
QUESTION = "^Markhollow5$"


def start_main(s):
    started = time.monotonic()
    s.start()
    window = s.wait_window(MAIN)
    elapsed = time.monotonic() - started
    if elapsed < 1.5:
        raise E2EError(f"the main window came after {elapsed:.1f} s, before the splash's time")
    s.focus(window)
    return window


def closing_a_modified_page(s, shots):
    """Closing asks; Cancel keeps the window; No closes and the process exits 0."""
    window = start_main(s)
    s.type("abc")
    s.key("alt+BackSpace")
    question = s.wait_window(QUESTION)
    s.focus(question)
    s.key("Escape")
    s.wait_no_window(QUESTION)
    if not s.running() or not s.windows(MAIN):
        raise E2EError("Cancel closed the window")
    s.focus(window)
    s.key("alt+BackSpace")
    question = s.wait_window(QUESTION)
    s.focus(question)
    s.key("alt+n")
    code = s.exit_code()
    if code != 0:
        raise E2EError(f"the program exited with {code}")


SCENARIOS = {
    "closing_a_modified_page": closing_a_modified_page,
}


def main(argv):
    program, name = argv[1], argv[2]
    shots = argv[3] if len(argv) > 3 else None
    with Session(program) as s:
        try:
            SCENARIOS[name](s, shots)
        except Exception:
            if s.app and s.app.poll() is not None and s.app.stderr:
                sys.stderr.write(s.app.stderr.read().decode(errors="replace"))
            raise
    print(f"{name}: passed")


if __name__ == "__main__":
    main(sys.argv)
