#!/usr/bin/env python3
"""Checks which folder of src/ may include which.

Run: include_rule.py SRC_DIR
Prints each file and include that breaks the rule and exits 1 if there is any.
"""

import re
import sys
from pathlib import Path

SUBSYSTEM = {"editor", "toolkit"}

# The folders each folder may include from; app may include every folder.
ALLOWED = {
    "toolkit": {"toolkit"},
    "editor": {"editor", "toolkit"},
    "encodings": {"encodings"} | SUBSYSTEM,
    "files": {"files", "encodings"} | SUBSYSTEM,
    "commands": {"commands"} | SUBSYSTEM,
    "insert": {"insert"} | SUBSYSTEM,
    "caption": {"caption"} | SUBSYSTEM,
    "find": {"find"} | SUBSYSTEM,
    "check": {"check"} | SUBSYSTEM,
    "recovery": {"recovery"} | SUBSYSTEM,
    "preview": {"preview"} | SUBSYSTEM,
    "commondialog": {"commondialog", "toolkit"},
    "app": None,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Made by the build next to the sources that include them.
GENERATED = re.compile(r"^(ui_\w+\.h|\w+\.moc)$")


def included_folder(src, source, name):
    """The folder of ours an include names, or None for a generated file."""
    if "/" not in name:
        if (source.parent / name).exists() or not GENERATED.match(name):
            return source.parent.relative_to(src).parts[0]
        return None
    # A relative path is taken from the including file, as the compiler does.
    beside = (source.parent / name).resolve()
    if beside.exists() and src.resolve() in beside.parents:
        return beside.relative_to(src.resolve()).parts[0]
    return Path(name).parts[0]


def breaches(src):
    """(file, line, include, message) for each include that breaks the rule."""
    src = Path(src)
    found = []
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".cpp", ".h") or not source.is_file():
            continue
        relative = source.relative_to(src)
        folder = relative.parts[0] if len(relative.parts) > 1 else ""
        text = source.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            if folder not in ALLOWED:
                found.append((relative, number, name, f"no rule for the folder '{folder}'"))
                continue
            target = included_folder(src, source, name)
            allowed = ALLOWED[folder]
            if target is None or allowed is None or target in allowed:
                continue
            why = f"{folder} may include only {', '.join(sorted(allowed))}"
            found.append((relative, number, name, why))
    return found


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    found = breaches(argv[1])
    for relative, number, name, why in found:
        print(f'src/{relative.as_posix()}:{number}: #include "{name}": {why}')
    if found:
        print(f"{len(found)} include(s) break the layout of src/")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
