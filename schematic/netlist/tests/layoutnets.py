#!/usr/bin/env python3
"""The nets of a layout netlist, read independently of the writer.

usage: layoutnets.py <format> <file>
  format: pads, pcad, protel, tango, cadstar or scicards (read from the
  format descriptions: headers, part lines, signal heads, connections and
  tails), or pcb-rnd (the file given to pcb-rnd's netlist import in batch
  mode and the nets read back from the board it saves).

Prints one line per net with at least two connections: its name, a blank
and its connections "<reference>.<pin>" sorted and separated by blanks;
the lines sorted by name. A file the reader cannot follow ends with a
message on standard error and status 1.
"""
import os
import re
import subprocess
import sys
import tempfile


def fail(message):
    sys.stderr.write("layoutnets: %s\n" % message)
    sys.exit(1)


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").replace("\r\n", "\n").split("\n")


def pads(path):
    lines = lines_of(path)
    if lines[0] != "*PADS-PCB*":
        fail("no *PADS-PCB* line")
    nets, current, section = {}, None, None
    for line in lines[1:]:
        if line in ("*Part*", "*Net*", "*End*"):
            section = line
            continue
        if section == "*Net*":
            if line.startswith("*Signal*"):
                current = line[len("*Signal*"):].strip()
                nets[current] = []
            elif line.strip():
                if current is None:
                    fail("connection before a signal")
                # Twelve-character cells: eleven for the item, one blank.
                if not line.endswith(" "):
                    fail("a connection line does not end in a blank")
                for item in line.split():
                    ref, pin = item.rsplit(".", 1)
                    nets[current].append("%s.%s" % (ref, pin))
    if section != "*End*":
        fail("no *End* line")
    return nets


def pcad(path):
    text = "\n".join(lines_of(path))
    if not re.match(r"BOARD = [^;]*\.pcb;\n\nPARTS\n\n", text):
        fail("no BOARD and PARTS lines")
    at = text.find("\nNETS\n\n")
    if at < 0:
        fail("no NETS line")
    nets = {}
    for block in text[at + len("\nNETS\n\n"):].split(";\n"):
        if not block.strip():
            continue
        name, rest = block.split(" = ", 1)
        nets[name] = ["%s.%s" % tuple(c.rsplit("/", 1)) for c in rest.split()]
    return nets


def protel(path, blank_lines):
    lines = lines_of(path)
    nets, i = {}, 0
    while i < len(lines):
        if lines[i] == "[":
            body = lines[i + 1:i + 3 + blank_lines]
            if any(body[2:]) or lines[i + 3 + blank_lines] != "]":
                fail("a component block that is not reference, component and %d empty lines" % blank_lines)
            i += 4 + blank_lines
        elif lines[i] == "(":
            name = lines[i + 1]
            i += 2
            pins = []
            while lines[i] != ")":
                ref, pin = lines[i].rsplit("-", 1)
                pins.append("%s.%s" % (ref, pin))
                i += 1
            nets[name] = pins
            i += 1
        elif lines[i] == "":
            i += 1
        else:
            fail("unexpected line %r" % lines[i])
    return nets


def cadstar(path):
    lines = lines_of(path)
    if lines[0] != ".csp 23":
        fail("no .csp line")
    at = lines.index(".con")
    nets, current = {}, None
    for line in lines[at + 1:]:
        if line == ".eod":
            break
        if line.startswith('"'):
            current = line.strip('"')
            nets[current] = []
            continue
        first, second = line.split("  ")
        for item in (first, second):
            ref, pin = item.split(" ")
            if "%s.%s" % (ref, pin) not in nets[current]:
                nets[current].append("%s.%s" % (ref, pin))
    return nets


def scicards(path):
    nets = {}
    for line in lines_of(path):
        if line.startswith("N1 "):
            _, ref, pin, net = line.split(" ")
            nets.setdefault(net, []).append("%s.%s" % (ref, pin))
        elif line and line.split(" ")[0] not in ("H1", "L1", "P1", "P2", "P4"):
            fail("unexpected line %r" % line)
    return nets


def pcb_rnd(path):
    with tempfile.TemporaryDirectory() as work:
        board = os.path.join(work, "out.lht")
        actions = "LoadFrom(Netlist, %s)\nSaveTo(LayoutAs, %s)\n" % (os.path.abspath(path), board)
        run = subprocess.run(["pcb-rnd", "--gui", "batch"], input=actions.encode(), cwd=work,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        output = run.stdout.decode("latin-1")
        if "error" in output.lower() and "footprint" not in output.lower():
            fail("pcb-rnd: " + output)
        if not os.path.exists(board):
            fail("pcb-rnd saved no board: " + output)
        text = open(board, encoding="latin-1").read()
    at = text.find("ha:netlists {")
    if at < 0:
        fail("the board has no netlists")
    nets = {}
    for name, conns in re.findall(r"ha:([^ {]+) \{\s*li:conn \{([^}]*)\}", text[at:]):
        nets[name] = [c.strip().replace("-", ".", 1) for c in conns.split(";") if c.strip()]
    return nets


READERS = {
    "pads": pads,
    "pcad": pcad,
    "protel": lambda p: protel(p, 3),
    "tango": lambda p: protel(p, 2),
    "cadstar": cadstar,
    "scicards": scicards,
    "pcb-rnd": pcb_rnd,
}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in READERS:
        fail(__doc__)
    nets = READERS[sys.argv[1]](sys.argv[2])
    for name in sorted(nets):
        if len(nets[name]) >= 2:
            print(name + " " + " ".join(sorted(nets[name])))


if __name__ == "__main__":
    main()
