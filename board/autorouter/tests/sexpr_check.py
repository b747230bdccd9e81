#!/usr/bin/env python3
"""An independent reader of the autorouter's design file: the file must be
one balanced list headed PCB whose sections stand in the order the router
reads them, with a closed signal boundary. Prints one line per section
found and exits 1 with the fault otherwise. Standard library only."""
import sys


def tokens(text):
    word = ""
    for ch in text:
        if ch in "()" or ch.isspace():
            if word:
                yield word
                word = ""
            if ch in "()":
                yield ch
        else:
            word += ch
    if word:
        yield word


def parse(text):
    stack = [[]]
    for tok in tokens(text):
        if tok == "(":
            stack.append([])
        elif tok == ")":
            if len(stack) == 1:
                raise ValueError("unbalanced: a ')' closes nothing")
            done = stack.pop()
            stack[-1].append(done)
        else:
            stack[-1].append(tok)
    if len(stack) != 1:
        raise ValueError("unbalanced: %d lists left open" % (len(stack) - 1))
    return stack[0]


def main(path):
    with open(path, encoding="ascii") as f:
        top = parse(f.read())
    if len(top) != 1 or not isinstance(top[0], list) or top[0][0] != "PCB":
        raise ValueError("not one list headed PCB")
    pcb = top[0]
    heads = [item[0] for item in pcb[2:] if isinstance(item, list)]
    order = ["resolution", "structure", "placement", "library", "network", "wiring"]
    wanted = order[:5]
    if heads[:5] != wanted or any(h not in order for h in heads):
        raise ValueError("sections %s" % heads)
    structure = pcb[heads.index("structure") + 2]
    paths = [b[1] for b in structure if isinstance(b, list) and b[0] == "boundary"
             and isinstance(b[1], list) and b[1][0] == "path"]
    if len(paths) != 1:
        raise ValueError("no signal path boundary")
    numbers = [float(v) for v in paths[0][3:]]
    if len(numbers) < 8 or numbers[:2] != numbers[-2:]:
        raise ValueError("the signal boundary is not closed")
    for head in heads:
        print(head)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (ValueError, IndexError, OSError) as fault:
        print("%s: %s" % (sys.argv[1], fault))
        sys.exit(1)
