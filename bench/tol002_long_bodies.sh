#!/usr/bin/env bash
# Counts the instructions of tolvar (text and --json) against the parse-only
# floor on files of one function whose body is 300,000 lines long, one file
# for each path of the loft-from-caller rule (TOL-002) that reads the whole
# body. Instruction counts (valgrind's callgrind) do not move when the
# machine is busy, so a before/after comparison of two builds is exact.
# Usage: bash bench/tol002_long_bodies.sh [BUILD_DIR] [LINES]   (needs valgrind)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
lines=${2:-300000}
for binary in tolvar tolvar_floor; do
  [ -x "$build/$binary" ] || { echo "no $binary binary in $build" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$lines" <<'PY'
import sys
from pathlib import Path

out, lines = Path(sys.argv[1]), int(sys.argv[2])
cases = {
    # The parameter on every line, never before a ".".
    "use_each_line": ("x", "    assert x\n" * lines),
    # The parameter before a "." on every line, never in a call.
    "attribute_each_line": ("x", "    assert x.a\n" * lines),
    # One method call and one local: every call of the body is read for
    # the call that passes the local on.
    "local_passed_on": ("x", "    v = x.m()\n" + "    assert y\n" * lines + "    g(v)\n"),
    # More names than are searched one by one: every word of the body.
    "many_names": ("a, b, c, d, e, g, h, i, x", "    assert x\n" * lines),
}
for name, (params, body) in cases.items():
    (out / f"{name}.py").write_text(f"def f({params}):\n{body}")
PY

count() {  # output file, then the command
  local out=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$out" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out"
}
printf '%-22s %9s %9s %9s %7s %7s\n' case floor_G text_G json_G text/fl json/fl
for file in "$work"/*.py; do
  floor=$(count "$work/err" "$build/tolvar_floor" "$file")
  text=$(count "$work/err" "$build/tolvar" "$file")
  json=$(count "$work/err" "$build/tolvar" --json "$file")
  python3 - "$(basename "$file" .py)" "$floor" "$text" "$json" <<'PY'
import sys
name, floor, text, json = sys.argv[1], *map(int, sys.argv[2:])
print(f"{name:<22} {floor / 1e9:9.2f} {text / 1e9:9.2f} {json / 1e9:9.2f} "
      f"{text / floor:7.2f} {json / floor:7.2f}")
PY
done
