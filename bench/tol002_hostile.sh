#!/usr/bin/env bash
# Times the loft-from-caller rule (TOL-002) on hostile inputs: a megabyte of
# calls on one line, and functions with thousands of parameters.
#  1. The matching engine alone (bench/tol002_engine.cpp), median of RUNS.
#  2. The whole tool on each case and on a control file with the same body
#     and no parameters; the difference of the medians is the rule's cost
#     within a run (noisy: parsing and the walk dominate both).
# Usage: bash bench/tol002_hostile.sh [BUILD_DIR] [RUNS]   (needs hyperfine, g++)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-10}
[ -x "$build/tolvar" ] || { echo "no tolvar binary in $build" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "needs hyperfine" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/tol002_generate.py" "$work/cases"
cases=$(find "$work/cases" -name '*.py' ! -name '*.control.py' | sort)

g++ -std=c++20 -O2 -I"$root/src" \
  -I"$root/third_party/tree-sitter/lib/include" \
  "$root/bench/tol002_engine.cpp" "$build/libtolvar_core.a" \
  "$build/libtree_sitter_python.a" "$build/libtree_sitter_runtime.a" \
  $(pkg-config --libs libpcre2-8) -o "$work/tol002_engine"
echo "== matching engine alone"
(cd "$work/cases" && "$work/tol002_engine" "$runs" $(for c in $cases; do basename "$c"; done))

echo "== whole tool, case against control"
printf '%-32s %9s %11s %11s %11s\n' case bytes median_ms control_ms difference
for file in $cases; do
  name=$(basename "$file" .py)
  control=$work/cases/$name.control.py
  # tolvar exits 1 or 2 when it reports findings.
  hyperfine --style none --warmup 1 --runs "$runs" --ignore-failure \
    --export-json "$work/$name.json" \
    "$build/tolvar $file" "$build/tolvar $control" >/dev/null 2>&1
  python3 - "$work/$name.json" "$name" "$(stat -c %s "$file")" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
case, control = (r["median"] * 1000 for r in results)
print(f"{sys.argv[2]:<32} {sys.argv[3]:>9} {case:>11.1f} {control:>11.1f} {case - control:>11.1f}")
PY
done
