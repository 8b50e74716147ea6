#!/usr/bin/env python3
"""Runs include_rule.py over small made-up trees: each case is one file with
one include, and whether the rule must report it."""

import sys
import tempfile
from pathlib import Path

from include_rule import breaches

CASES = [
    # (file, include, reported)
    ("toolkit/a.cpp", "toolkit/b.h", False),
    ("toolkit/a.cpp", "editor/b.h", True),
    ("editor/a.cpp", "toolkit/b.h", False),
    ("editor/a.cpp", "files/b.h", True),
    ("files/a.cpp", "editor/b.h", False),
    ("files/a.cpp", "commands/b.h", True),
    ("files/a.cpp", "encodings/b.h", False),
    ("encodings/a.cpp", "files/b.h", True),
    ("encodings/a.cpp", "editor/b.h", False),
    ("commands/a.h", "toolkit/b.h", False),
    ("insert/a.cpp", "caption/b.h", True),
    ("insert/a.cpp", "../caption/b.h", True),
    ("caption/a.cpp", "caption/b.h", False),
    ("caption/a.cpp", "app/b.h", True),
    ("commondialog/a.cpp", "toolkit/b.h", False),
    ("commondialog/a.cpp", "editor/b.h", True),
    ("app/a.cpp", "commondialog/b.h", False),
    ("app/a.cpp", "insert/b.h", False),
    ("insert/a.cpp", "ui_a.h", False),
    ("insert/a.cpp", "a.moc", False),
    ("insert/a.cpp", "b.h", False),
    ("shell/a.cpp", "toolkit/b.h", True),
]


def main():
    wrong = []
    for file, include, reported in CASES:
        with tempfile.TemporaryDirectory() as root:
            source = Path(root) / file
            source.parent.mkdir(parents=True)
            source.write_text(f'#include "{include}"\n')
            if "../" in include:
                target = (source.parent / include).resolve()
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_text("")
            found = breaches(root)
            if bool(found) != reported or len(found) > 1:
                wrong.append(f'{file} including "{include}": reported {found or "nothing"}')
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
