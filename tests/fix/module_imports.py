"""Imports each module of a tree in a fresh interpreter, the tree first on sys.path.

Used by real_code.py to tell whether a fixed tree still imports where the
original did. Each import runs as `PYTHON -s -X frozen_modules=off` with
PYTHONPATH set to the tree, in an empty folder, without standard input or a
display, under a time limit, two at a time: so even the modules that an
interpreter freezes or loads at start-up (os, codecs, site) come from the tree.

An import that succeeds also reports its closure: the tree's files that the
interpreter had loaded by then, start-up included. An import runs only the
code of its closure, so after a fix only the modules whose closure holds a
changed file can import differently.
"""
import concurrent.futures
import os
import subprocess
import tempfile

# Modules whose import runs a program rather than defining one: a package's
# __main__, the browser that antigravity opens, IDLE, the whole test suite.
NEVER_IMPORTED = {"antigravity", "idlelib.idle", "test.autotest"}

_TIMED_OUT = "no answer within"

_CHILD = """
import importlib, os, sys
name, root = sys.argv[1], os.path.realpath(sys.argv[2])
module = importlib.import_module(name)
where = os.path.realpath(getattr(module, "__file__", None) or "")
if not where.startswith(root + os.sep):
    sys.exit("imported from outside the tree: " + where)
for loaded in list(sys.modules.values()):
    path = os.path.realpath(getattr(loaded, "__file__", None) or "")
    if path.startswith(root + os.sep):
        print(os.path.relpath(path, root))
"""


def modules_of(root):
    """Dotted names of the .py files under root that Python can import as
    modules: each folder on the way is a package (has an __init__.py)."""
    names = []
    for directory, folders, files in os.walk(root):
        relative = os.path.relpath(directory, root)
        parts = [] if relative == "." else relative.split(os.sep)
        if parts and not os.path.isfile(os.path.join(directory, "__init__.py")):
            folders[:] = []
            continue
        if not all(part.isidentifier() for part in parts):
            folders[:] = []
            continue
        folders.sort()
        for name in sorted(files):
            stem = name[:-3]
            if not name.endswith(".py") or not stem.isidentifier() or stem == "__main__":
                continue
            dotted = ".".join(parts if stem == "__init__" else parts + [stem])
            if dotted and dotted not in NEVER_IMPORTED:
                names.append(dotted)
    return names


def _environment(search_path, write_bytecode):
    environment = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON") and k != "DISPLAY"}
    environment["PYTHONPATH"] = search_path
    environment["MPLBACKEND"] = "Agg"
    environment["QT_QPA_PLATFORM"] = "offscreen"
    # setuptools' .pth file would otherwise answer `import distutils`.
    environment["SETUPTOOLS_USE_DISTUTILS"] = "stdlib"
    if not write_bytecode:
        environment["PYTHONDONTWRITEBYTECODE"] = "1"
    return environment


def import_one(python, search_path, module, timeout, folder, write_bytecode=True):
    """(None and the closure when the module imports from the tree, else one
    line saying why not and an empty closure)."""
    try:
        done = subprocess.run([python, "-s", "-X", "frozen_modules=off", "-c", _CHILD, module, search_path],
                              cwd=folder, env=_environment(search_path, write_bytecode), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                              start_new_session=True)
    except subprocess.TimeoutExpired:
        return f"{_TIMED_OUT} {timeout} s", frozenset()
    if done.returncode == 0:
        return None, frozenset(done.stdout.decode("utf-8", "replace").splitlines())
    lines = done.stderr.decode("utf-8", "replace").strip().splitlines()
    if not lines:
        return f"exit status {done.returncode}", frozenset()
    return lines[-1][:300] + _innermost_frame(lines, search_path), frozenset()


def _innermost_frame(traceback, search_path):
    """` (at FILE:LINE)` for the traceback's last frame in the tree: where the
    import failed, which is seldom the module imported."""
    for line in reversed(traceback):
        words = line.strip().split('"')
        if line.lstrip().startswith('File "') and len(words) >= 3 and words[1].startswith(search_path + os.sep):
            number = words[2].split(",")[1].split()[-1] if "," in words[2] else "?"
            return f" (at {os.path.relpath(words[1], search_path)}:{number})"
    return ""


def _start_fails(python, search_path, timeout, write_bytecode):
    """Why the interpreter does not even start with the tree, or None: then
    every import fails alike, and need not be tried one by one."""
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([python, "-s", "-X", "frozen_modules=off", "-c", "pass"], cwd=folder,
                              env=_environment(search_path, write_bytecode), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout * 2)
    if done.returncode == 0:
        return None
    lines = done.stderr.decode("utf-8", "replace").strip().splitlines() or [f"exit status {done.returncode}"]
    return "the interpreter does not start: " + lines[-1][:300] + _innermost_frame(lines, search_path)


def import_each(python, search_path, modules, timeout=30, jobs=2, write_bytecode=True):
    """{module: (None or why it did not import, closure)}, jobs imports at a time.
    A tree whose files change and change back within a second must not get
    bytecode written: Python would take it as current when the size is kept."""
    with tempfile.TemporaryDirectory() as folder:
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
        try:
            answers = pool.map(lambda m: import_one(python, search_path, m, timeout, folder, write_bytecode), modules)
            return dict(zip(modules, answers))
        finally:
            # A stopped run must not wait for the imports not yet begun.
            pool.shutdown(wait=True, cancel_futures=True)


def broken_after(python, search_path, modules, timeout=30, jobs=2, write_bytecode=True):
    """{module: why} for the modules (that imported before) that do not now;
    a time-out is tried once more alone with twice the time, so that a busy
    machine does not make a break."""
    start = _start_fails(python, search_path, timeout, write_bytecode)
    if start and modules:
        return {m: start for m in modules}
    first = {m: why for m, (why, _) in import_each(python, search_path, modules, timeout, jobs, write_bytecode).items()}
    again = [m for m, why in first.items() if why is not None and why.startswith(_TIMED_OUT)]
    first.update((m, why) for m, (why, _) in
                 import_each(python, search_path, again, timeout * 2, 1, write_bytecode).items())
    return {m: why for m, why in first.items() if why is not None}
