"""tolvar-fix on a real Python tree: do the fixed copies still compile and import?

Usage: real_code.py BUILD_DIR TREE --name NAME --python PYTHON [options]

TREE is a folder that goes first on sys.path (a standard library, or the
folder holding a program's packages); `stdlib` names PYTHON's own. It is copied three times: the original,
one fixed with the safe fixes, one with --unsafe. Then:
  - every changed file compiles with PYTHON, and after the safe run its
    syntax tree equals the original's apart from the safe changes
    (ast_equal.py); a second --unsafe run changes nothing;
  - each module imports in a fresh PYTHON, the copy first on sys.path:
    every module that imported from the original copy imports from the safe
    copy, and from the unsafe copy too unless the by-design list (--expected)
    names it; the modules that did not import from the original are skipped
    and counted;
  - only the modules whose import loaded a changed file are imported
    again: the others run no changed code;
  - with --bisect, when the run broke an import, each rule's fix alone is
    tried too (tolvar-fix --select
    CODE on the original), which shows the breaks that an earlier break
    hides, and names the rules behind each break of the whole run.
Prints the findings per rule before and after each run, the imports and
breaks, and the CPU time of the fix runs against one tolvar run. Exits with 1
when a check fails.

Options: --fix PATH... (folders or files of the tree to fix; default all of
it), --modules all|fixed|NAME,... (which modules to import; `fixed`: those
under the fixed paths; default all), --no-import (compile only),
--timeout S, --jobs N, --out DIR (lists of the modules that did not import
before, per tree).
"""
import argparse
import collections
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import module_imports

HERE = os.path.dirname(os.path.abspath(__file__))
RULES = [f"TOL-{n:03}" for n in range(1, 15)]


def run(command, folder, **keywords):
    """(completed process, CPU seconds of the children)."""
    before = os.times()
    done = subprocess.run(command, cwd=folder, capture_output=True, text=True, **keywords)
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return done, cpu


def copy_tree(source, target):
    """Copies the tree without its installed third-party packages; cp -a keeps
    the times, so the tree's own __pycache__ stays valid."""
    os.mkdir(target)
    entries = [os.path.join(source, e) for e in sorted(os.listdir(source))
               if e not in ("site-packages", "dist-packages")]
    subprocess.run(["cp", "-a", *entries, target], check=True)


def finding_counts(tolvar, folder, paths):
    done, cpu = run([tolvar, "--json", *paths], folder)
    return collections.Counter(f["code"] for f in json.loads(done.stdout or "[]")), cpu


def changed_python_files(original, fixed):
    changed = []
    for directory, _, names in os.walk(fixed):
        for name in names:
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, fixed)
            if name.endswith(".py") and open(path, "rb").read() != open(os.path.join(original, relative), "rb").read():
                changed.append(relative)
    return sorted(changed)


def module_of(relative):
    parts = relative[:-3].split(os.sep)
    return ".".join(parts[:-1] if parts[-1] == "__init__" else parts)


def under(module, paths):
    if paths == ["."]:
        return True
    prefixes = [module_of(p if p.endswith(".py") else os.path.join(p, "__init__.py")) for p in paths]
    return any(module == p or module.startswith(p + ".") for p in prefixes)


class Report:
    def __init__(self, name):
        self.name = name
        self.failed = False

    def fail(self, line):
        print(f"{self.name}: FAIL {line}", flush=True)
        self.failed = True

    def say(self, line):
        print(f"{self.name}: {line}", flush=True)


def read_expected(path):
    """{module: reason} from the by-design list: `MODULE reason` lines, # comments."""
    expected = {}
    for line in open(path, encoding="utf-8") if path else []:
        line = line.split("#", 1)[0].strip()
        if line:
            module, _, reason = line.partition(" ")
            expected[module] = reason.strip()
    return expected


def check_syntax(report, python, original, fixed, safe):
    command = [python, os.path.join(HERE, "ast_equal.py"), original, fixed] + (["--safe"] if safe else [])
    done = subprocess.run(command, capture_output=True, text=True)
    for line in done.stdout.splitlines():
        (report.fail if done.returncode and not line.endswith(" bad") else report.say)(
            ("safe" if safe else "unsafe") + " run: " + line)


def changed_by(diff):
    """The files a tolvar-fix --diff changes."""
    return {line[6:].rstrip("\n") for line in diff.splitlines() if line.startswith("+++ b/")}


def reaching(closures, changed):
    """The modules whose import loads a changed file: only they can break."""
    return sorted(m for m, files in closures.items() if files & changed)


def breaks_per_rule(options, fix, work, closures, unsafe):
    """{code: {module: why}}: what each rule's fix alone breaks, the rule's
    diff applied to a scratch copy of the original and taken back after."""
    scratch = os.path.join(work, "bisect")
    if not os.path.isdir(scratch):
        copy_tree(os.path.join(work, "original"), scratch)
    breaks = {}
    for code in RULES:
        command = [fix, "--diff", "--select", code] + (["--unsafe"] if unsafe else []) + options.fix
        diff, _ = run(command, os.path.join(work, "original"))
        modules = reaching(closures, changed_by(diff.stdout))
        if not modules:
            continue
        subprocess.run(["patch", "-s", "-p1"], cwd=scratch, input=diff.stdout, text=True, check=True)
        broken = module_imports.broken_after(options.python, scratch, modules, options.timeout, options.jobs,
                                             write_bytecode=False)
        subprocess.run(["patch", "-s", "-R", "-p1"], cwd=scratch, input=diff.stdout, text=True, check=True)
        breaks[code] = {m: why.replace(scratch + os.sep, "") for m, why in broken.items()}
    return breaks


def check_imports(report, options, fix, work, expected):
    original = os.path.join(work, "original")
    every = module_imports.modules_of(original)
    if options.modules == "all":
        modules = every
    elif options.modules == "fixed":
        modules = [m for m in every if under(m, options.fix)]
    else:
        modules = options.modules.split(",")
    start = time.monotonic()
    before = module_imports.import_each(options.python, original, modules, options.timeout, options.jobs)
    closures = {m: files for m, (why, files) in before.items() if why is None}
    report.say(f"imports: {len(modules)} modules, {len(closures)} import from the original"
               f" ({time.monotonic() - start:.0f} s)")
    if options.out:
        with open(os.path.join(options.out, f"{options.name}.not-importable.txt"), "w") as listing:
            listing.writelines(f"{m}\t{why}\n" for m, (why, _) in sorted(before.items()) if why is not None)
    for copy, unsafe in (("safe", False), ("unsafe", True)):
        start = time.monotonic()
        fixed = os.path.join(work, copy)
        tried = reaching(closures, set(changed_python_files(original, fixed)))
        broken = module_imports.broken_after(options.python, fixed, tried, options.timeout, options.jobs)
        broken = {m: why.replace(fixed + os.sep, "") for m, why in broken.items()}
        report.say(f"{copy} run: {len(closures) - len(broken)} of {len(closures)} still import ({len(tried)} tried,"
                   f" the others load no changed file; {time.monotonic() - start:.0f} s)")
        per_rule = breaks_per_rule(options, fix, work, closures, unsafe) if options.bisect and broken else {}
        causes = {m: ",".join(c for c in sorted(per_rule) if m in per_rule[c]) or "?" for m in broken}
        report_breaks(report, f"{copy} run", broken, causes, expected if unsafe else {}, report.fail)
        for code, alone in sorted(per_rule.items()):
            report_breaks(report, f"{copy} {code} alone", alone, {m: code for m in alone},
                          expected if unsafe else {}, report.say)


def report_breaks(report, label, broken, causes, expected, tell):
    """One line per error: the rules, the modules it breaks."""
    groups = collections.defaultdict(list)
    for module in sorted(broken):
        groups[(module in expected, causes.get(module, "?"), broken[module])].append(module)
    for (by_design, rules, why), modules in sorted(groups.items()):
        shown = " ".join(modules[:8]) + (f" and {len(modules) - 8} more" if len(modules) > 8 else "")
        line = f"{label} breaks {len(modules)} imports (rule {rules}): {shown}: {why}"
        if by_design:
            report.say(line + " -- by design: " + "; ".join(sorted({expected[m] for m in modules})))
        else:
            tell(line)


def fix_runs(report, options, tolvar, fix, work):
    counts = {}
    counts["before"], lint_cpu = finding_counts(tolvar, os.path.join(work, "original"), options.fix)
    cpu = {}
    for copy, flags in (("safe", []), ("unsafe", ["--unsafe"])):
        done, cpu[copy] = run([fix, *flags, *options.fix], os.path.join(work, copy))
        summary = done.stderr.strip().splitlines()[-1:] or ["no summary"]
        report.say(f"{copy} run: {summary[0]}")
        check_syntax(report, options.python, os.path.join(work, "original"), os.path.join(work, copy), copy == "safe")
        counts[copy], _ = finding_counts(tolvar, os.path.join(work, copy), options.fix)
    second, _ = run([fix, "--unsafe", "--diff", *options.fix], os.path.join(work, "unsafe"))
    if second.stdout:
        report.fail("a second --unsafe run changes: " + second.stdout[:2000])
    report.say("rule before after-safe after-unsafe")
    for code in sorted(set().union(*counts.values())):
        report.say(f"{code} {counts['before'][code]} {counts['safe'][code]} {counts['unsafe'][code]}")
    report.say(f"CPU: tolvar {lint_cpu:.2f} s, tolvar-fix {cpu['safe']:.2f} s (ratio {cpu['safe'] / max(lint_cpu, 0.01):.2f}),"
               f" tolvar-fix --unsafe {cpu['unsafe']:.2f} s (ratio {cpu['unsafe'] / max(lint_cpu, 0.01):.2f})")


def main():
    # A stopped run still removes its copies.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("tree")
    parser.add_argument("--name", required=True)
    parser.add_argument("--python", required=True)
    parser.add_argument("--fix", nargs="+", default=["."])
    parser.add_argument("--modules", default="all")
    parser.add_argument("--no-import", action="store_true")
    parser.add_argument("--bisect", action="store_true")
    parser.add_argument("--expected")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--out")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    tolvar, fix = os.path.join(build, "tolvar"), os.path.join(build, "tolvar-fix")
    report = Report(options.name)
    if options.tree == "stdlib" and os.access(options.python, os.X_OK):
        options.tree = subprocess.run([options.python, "-c", "import sysconfig; print(sysconfig.get_paths()['stdlib'])"],
                                      capture_output=True, text=True).stdout.strip()
    if not os.path.isdir(options.tree) or not os.access(options.python, os.X_OK):
        report.say(f"skipped: no {options.tree} or no {options.python}")
        return 0
    report.say(f"{options.tree} with {options.python}")
    with tempfile.TemporaryDirectory() as work:
        for copy in ("original", "safe", "unsafe"):
            copy_tree(options.tree, os.path.join(work, copy))
        fix_runs(report, options, tolvar, fix, work)
        if not options.no_import:
            check_imports(report, options, fix, work, read_expected(options.expected))
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main())
