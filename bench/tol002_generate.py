#!/usr/bin/env python3
"""Writes hostile inputs for the loft-from-caller rule (TOL-002) into a directory.

Each case NAME.py holds one function; NAME.control.py holds the same body
under a function without parameters, so the difference between the two run
times is what the rule's pattern matching costs.
"""
import sys
from pathlib import Path

MEGABYTE = 1 << 20


def repeat_to(piece: str, size: int) -> str:
    return piece * (size // len(piece))


def long_line_local() -> tuple[str, str]:
    # The parameter is flagged; no call precedes it on its line, and the next
    # line is a megabyte of calls: the plain argument pattern backtracks over
    # the whole line from every call.
    body = "    x = obj.m()\n    return " + repeat_to("f(1) + ", MEGABYTE) + "g(x)\n"
    return "obj", body


def long_line_calls() -> tuple[str, str]:
    # One megabyte line of calls with the parameter at its end: flagged, and
    # its callee is the first call of the line.
    body = "    return " + repeat_to("f(1) + ", MEGABYTE) + "g(obj.m())\n"
    return "obj", body


def many_parameters_flagged() -> tuple[str, str]:
    count = 10000
    params = ", ".join(f"p{i}" for i in range(count))
    uses = ", ".join(f"p{i}.a()" for i in range(count))
    body = f"    return g({uses}, " + repeat_to("h(1), ", MEGABYTE) + "0)\n"
    return params, body


def many_parameters_unflagged() -> tuple[str, str]:
    # Every name occurs many times; defaults keep names like p7=7.
    count = 10000
    params = ", ".join(f"p{i}=p{i}" for i in range(count))
    piece = "".join(f"q(p{i}=p{i}) + p{i}.a() + " for i in range(count))
    body = "    return " + repeat_to(piece, MEGABYTE) + "0\n"
    return params, body


def many_parameters_through_locals() -> tuple[str, str]:
    count = 5000
    params = ", ".join(f"p{i}: T" for i in range(count))
    assigns = "".join(f"    v{i} = p{i}.a()\n" for i in range(count))
    calls = "".join(f"    use{i % 7}(v{i})\n" for i in range(count))
    return params, assigns + calls


CASES = {
    "long_line_local": long_line_local,
    "long_line_calls": long_line_calls,
    "many_parameters_flagged": many_parameters_flagged,
    "many_parameters_unflagged": many_parameters_unflagged,
    "many_parameters_through_locals": many_parameters_through_locals,
}


def main() -> None:
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, make in CASES.items():
        params, body = make()
        (out / f"{name}.py").write_text(f"def f({params}):\n{body}")
        (out / f"{name}.control.py").write_text(f"def f():\n{body}")


if __name__ == "__main__":
    main()
