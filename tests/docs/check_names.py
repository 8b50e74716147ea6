#!/usr/bin/env python3
"""Checks that docs/names.md stays true to the code.

Fails, naming the line, when a row of the index
- cites a file that lacks the name (a .ui file: lacks a widget of that name),
- names an owner that is no class or namespace declared under src/,
- gives a menu item or tool button another command than the command table,
- is out of order in its group;
and when a name the code defines has no row citing the file that defines it:
widgets of the .ui forms, literal object names (set directly or through a
small helper taking the name as a const char*), menu items, submenus and tool
buttons of the layouts, the command table's names (with their command) and
every Command enumerator (in any file: the row cites the file that binds it).

Usage: check_names.py [SOURCE_ROOT]
"""

import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
INDEX = "docs/names.md"
LAYOUTS = ("src/app/menu_layout.cpp", "src/app/command_table.cpp")
COMMANDS_HEADER = "src/editor/commands.h"


def read(path):
    return (ROOT / path).read_text(encoding="utf-8")


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def order_key(name):
    # Case-insensitive, numbers by value: Label2 before Label10.
    return [int(part) if part.isdigit() else part.casefold()
            for part in re.split(r"(\d+)", name)]


def pattern_key(name):
    # "tags(%1)" in the code and "tags(0)" opening a range in the index.
    return re.sub(r"%\d+|\d+", "#", name)


def index_rows():
    """The rows of the index's tables: line, group, name, range, file, owner and
    command (None where the table has no Command column, "" for none)."""
    rows, group, header = [], None, None
    for number, text in enumerate(read(INDEX).splitlines(), 1):
        if text.startswith("## "):
            group = text[3:]
        if not text.startswith("|"):
            header = None
            continue
        cells = [cell.strip() for cell in text.strip().strip("|").split("|")]
        if header is None:
            header = [cell.casefold() for cell in cells]
            continue
        if set(text) <= set("|-: "):
            continue
        row = dict(zip(header, cells))

        def ticked(column):
            return re.findall(r"`([^`]+)`", row.get(column, "")) + [""]

        names = ticked("name")
        rows.append({
            "line": number, "group": group, "name": names[0], "range": len(names) > 2,
            "file": ticked("file")[0], "owner": ticked("owner")[0],
            "command": ticked("command")[0] if "command" in header else None,
        })
    return rows


def src_files(*patterns):
    return sorted(p.relative_to(ROOT).as_posix()
                  for pattern in patterns for p in (ROOT / "src").rglob(pattern))


def helper_patterns(text):
    """Call patterns of helpers such as makeLabel(parent, "Label1", ...): functions
    taking the name as a const char* and setting it as the object name."""
    function = r"^\w[^\n;]*?\b(\w+)\(([^)]*)\)\s*\{(.*?)^\}"
    for helper in re.finditer(function, text, re.M | re.S):
        name, params, body = helper.groups()
        for index, param in enumerate(params.split(",")):
            param = re.fullmatch(r"\s*const char\s*\*\s*(\w+)\s*", param)
            if param and f"setObjectName(QString::fromLatin1({param.group(1)}))" in body:
                yield rf"\b{name}\(" + r'[^,;"(){}]*,' * index + r'\s*"([^"]+)"'


def defined_names():
    """(name, file, line) for every name the code defines."""
    found = []

    def add(path, text, regex):
        for match in re.finditer(regex, text):
            found.append((match.group(1), path, line_of(text, match.start(1))))

    for path in src_files("*.ui"):
        add(path, read(path), r'<widget class="[^"]*" name="([^"]+)"')
    for path in src_files("*.cpp", "*.h"):
        text = read(path)
        add(path, text, r'setObjectName\(QStringLiteral\("([^"]+)"\)')
        for pattern in helper_patterns(text):
            add(path, text, pattern)
    for path in LAYOUTS:
        text = read(path)
        add(path, text, r'\b(?:item|submenu)\(\s*"(\w+)"')
        add(path, text, r'\{\s*"(\w+)",\s*\d+,\s*-?\d+\s*\}')
    return found


def command_table():
    """Menu item or tool button name -> (command, line) from the command table."""
    path = "src/app/command_table.cpp"
    text, table = read(path), {}
    row = r'\{\s*(Command::\w+),\s*(?:"(\w+)"|nullptr),\s*(?:"(\w+)"|nullptr)'
    for match in re.finditer(row, text):
        for name in match.group(2, 3):
            if name:
                table[name] = (match.group(1), line_of(text, match.start()))
    return table


def enumerators():
    """("Command::X", line) for every enumerator but Count."""
    text = read(COMMANDS_HEADER)
    match = re.search(r"enum class Command\s*\{(.*?)\}", text, re.S)
    body = re.sub(r"//[^\n]*", lambda comment: " " * len(comment.group(0)), match.group(1))
    return [(f"Command::{name.group(0)}", line_of(text, match.start(1) + name.start()))
            for name in re.finditer(r"\w+", body) if name.group(0) != "Count"]


def occurs(row, text):
    name = row["name"]
    if row["range"]:
        return re.match(r"\D*", name).group(0) in text
    if row["file"].endswith(".ui"):
        return re.search(rf'<widget [^>]*name="{re.escape(name)}"', text)
    return re.search(rf"(?<!\w){re.escape(name)}(?!\w)", text)


def check_rows(rows, table):
    """Each row against the file it cites, the declared owners and the table."""
    errors, previous = [], {}
    declared = {name for path in src_files("*.h", "*.cpp")
                for names in re.findall(r"\b(?:class|struct|namespace)\s+([\w:]+)", read(path))
                for name in names.split("::")}
    for row in rows:
        where = f"{INDEX}:{row['line']}: `{row['name']}`"
        path = row["file"]
        if not (ROOT / path).is_file():
            errors.append(f"{where} cites `{path}`, which does not exist")
        elif not occurs(row, read(path)):
            errors.append(f"{where} does not occur in {path}")
        if row["owner"].split("::")[-1] not in declared:
            errors.append(f"{where}: owner `{row['owner']}` is no class or namespace under src/")
        expected = table.get(row["name"], ("",))[0]
        if row["command"] is not None and row["command"] != expected:
            errors.append(f"{where} runs {expected or 'no command'} by the command table, "
                          f"the index says {row['command'] or 'none'}")
        before = previous.get(row["group"])
        if before is not None and order_key(row["name"]) < order_key(before):
            errors.append(f"{where} is out of order: it sorts before `{before}`")
        previous[row["group"]] = row["name"]
    return errors


def check_defined(rows, table):
    """Each name the code defines against the rows."""
    errors = []
    listed = {(row["name"], row["file"]) for row in rows}
    listed |= {(pattern_key(row["name"]), row["file"]) for row in rows if row["range"]}
    for name, path, line in defined_names():
        key = pattern_key(name) if "%" in name else name
        if (key, path) not in listed:
            errors.append(f"{path}:{line}: `{name}` is missing from {INDEX}")
    for name, (command, line) in sorted(table.items()):
        if not any(row["name"] == name and row["command"] == command for row in rows):
            errors.append(f"src/app/command_table.cpp:{line}: `{name}` ({command}) "
                          f"has no row with that command in {INDEX}")
    for name, line in enumerators():
        if not any(row["name"] == name for row in rows):
            errors.append(f"{COMMANDS_HEADER}:{line}: `{name}` is missing from {INDEX}")
    return errors


def main():
    rows = index_rows()
    table = command_table()
    errors = check_rows(rows, table) + check_defined(rows, table)
    for error in errors:
        print(error)
    print(f"{len(rows)} rows checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
