#!/usr/bin/python3
"""Checks that every line of a file of autorouter statements closes each
bracket it opens and never closes one it did not open. Prints "balanced N"
(N lines) and exits 0, or prints the first bad line and exits 1."""
import sys


def balanced(text):
    depth = 0
    for c in text:
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


def main(path):
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if not balanced(line):
            print("unbalanced line %d: %s" % (number, line))
            return 1
    print("balanced %d" % len(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
