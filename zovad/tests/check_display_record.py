#!/usr/bin/env python3
"""Reads the [DISPLAYS] section of a .prb file by the display grammar (a
keyword, optionally a blank and its argument; BEGIN/END blocks nested as
DISPLAY > ANAPLOT > YAXIS > LABEL) and checks one display record.

usage: check_display_record.py FILE NAME ANALYSIS TRACECOLOR TRACE...
Each TRACE is "AXIS:EXPRESSION" (AXIS the y-axis number of plot 1).
Prints what it found and exits 0 when the record holds all of it."""
import sys


def records(path):
    with open(path, newline="") as f:
        lines = [l.rstrip("\r\n") for l in f]
    section = None
    stack, current = [], None
    found = {}
    for raw in lines:
        upper = raw.upper()
        for tag in ("[DISPLAYS]", "[MACROS]", "[GOAL FUNCTIONS]"):
            if tag in upper:
                section = tag
        if section != "[DISPLAYS]":
            continue
        words = raw.strip().split(None, 1)
        if not words:
            continue
        keyword = words[0]
        argument = words[1].strip() if len(words) > 1 else ""
        if keyword == "BEGIN":
            kind, _, rest = argument.partition(" ")
            if kind == "DISPLAY":
                current = {"name": rest.strip(), "traces": [], "fields": {}}
                stack = [("DISPLAY", rest.strip())]
                continue
            stack.append((kind, rest.strip()))
        elif keyword == "END" and stack:
            kind = argument.partition(" ")[0]
            if stack[-1][0] != kind:
                raise SystemExit("END %s closes %s" % (kind, stack[-1][0]))
            stack.pop()
            if kind == "DISPLAY":
                found[current["name"]] = current
        elif current is not None:
            if keyword == "TRACE" and stack and stack[-1][0] == "YAXIS":
                plots = [b for b in stack if b[0] == "ANAPLOT"]
                current["traces"].append((plots[-1][1], stack[-1][1], argument))
            elif len(stack) == 1:
                current["fields"][keyword] = argument
    return found


def main():
    path, name, analysis, color = sys.argv[1:5]
    wanted = [tuple(t.split(":", 1)) for t in sys.argv[5:]]
    found = records(path)
    if name not in found:
        print("no record", name, "in", sorted(found))
        return 1
    r = found[name]
    print(r["fields"], r["traces"])
    ok = r["fields"].get("ANALYSIS") == analysis and r["fields"].get("TRACECOLOR") == color
    for axis, expression in wanted:
        ok = ok and ("1", axis, expression) in r["traces"]
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
