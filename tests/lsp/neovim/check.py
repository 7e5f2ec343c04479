"""Compares the diagnostics that Neovim showed (the lines client.lua wrote)
with tolvar's JSON report of the same tree, once as opened and once after the
quick fixes:

    check.py WORK DOCS_URL FIXTURES

WORK holds before.json and after.json (tolvar --json in the root), and
opened.lines, fixed.lines and fixes.lines from client.lua. Prints what differs
and exits 1 on any difference.
"""

import collections
import difflib
import json
import pathlib
import re
import sys

LINE = re.compile(r"^(.*?):(\d+):(\d+): (.*)$")


def sort_key(line):
    path, row, column, rest = LINE.match(line).groups()
    return path, int(row), int(column), rest


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def tolvar_lines(report, docs_url):
    """The report in client.lua's form: the diagnostic a finding should give."""
    lines = []
    for finding in report:
        anchor = f"{finding['code']}-{finding['name']}".lower()
        message = escaped(finding["message"] + "\n" + finding["recommendation"])
        lines.append(
            f"{finding['path']}:{finding['line']}:{finding['column']}: {finding['code']} "
            f"{finding['severity']} tolvar <{docs_url}#{anchor}> {message}"
        )
    return sorted(lines, key=sort_key)


def same(expected, actual, what):
    actual = sorted(actual, key=sort_key)
    if expected == actual:
        return True
    print(f"{what}: Neovim's diagnostics differ from tolvar --json")
    sys.stdout.writelines(
        line + "\n"
        for line in difflib.unified_diff(expected, actual, "tolvar --json", "neovim", lineterm="")
    )
    return False


def read_lines(path):
    return path.read_text(encoding="utf-8").splitlines()


def utf16_column(fixtures, finding):
    """The finding's 1-based column in UTF-16 code units, from its source."""
    relative = finding["path"][2:]
    sources = (fixtures / tree / relative for tree in ("lsp", "golden"))
    source = next(path for path in sources if path.exists())
    line = source.read_bytes().split(b"\n")[finding["line"] - 1]
    return len(line[: finding["column"] - 1].decode("utf-8").encode("utf-16-le")) // 2 + 1


def main():
    work, docs_url, fixtures = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    before = json.loads((work / "before.json").read_text(encoding="utf-8"))
    after = json.loads((work / "after.json").read_text(encoding="utf-8"))
    ok = same(tolvar_lines(before, docs_url), read_lines(work / "opened.lines"), "as opened")
    fixed = read_lines(work / "fixed.lines")
    ok = same(tolvar_lines(after, docs_url), fixed, "after the quick fixes") and ok

    # Each quick fix took away its finding and changed no other.
    expected = collections.Counter((f["path"], f["code"]) for f in before)
    expected.subtract(tuple(line.split(" ")) for line in read_lines(work / "fixes.lines"))
    remaining = collections.Counter((f["path"], f["code"]) for f in after)
    if +expected != remaining:
        print(f"after the quick fixes tolvar reports {sorted(remaining.elements())},"
              f" not {sorted(expected.elements())}")
        ok = False

    # Without a finding whose byte and UTF-16 columns differ, the comparison
    # would not show a client and server counting columns differently.
    if all(utf16_column(fixtures, f) == f["column"] for f in before):
        print("no finding has a UTF-16 column other than its byte column")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
