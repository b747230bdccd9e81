#!/usr/bin/env python3
"""The nets of a layout netlist, read independently of the writer.

usage: layoutnets.py <format> <file>
  format: pads, pcad, protel, tango, cadstar or scicards (read from the
  format descriptions: headers, part lines, signal heads, connections and
  tails), or edif (the EDIF 2 0 0 netlist: the design's top cell, its
  instances and the joined port references of its nets).

Prints one line per net with at least two connections: its name, a blank
and its connections "<reference>.<pin>" sorted and separated by blanks
(in EDIF a connection to a port of the top cell itself is the port's name
alone); the lines sorted by name. A file the reader cannot follow ends
with a message on standard error and status 1.
"""
import re
import sys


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


def sexpr(text):
    """The one list an EDIF file holds: lists of atoms and strings, a
    string kept as ("string", text)."""
    stack, top = [[]], None
    for token in re.findall(r'\(|\)|"[^"]*"|[^\s()"]+|"', text):
        if token == "(":
            stack.append([])
        elif token == ")":
            if len(stack) < 2:
                fail("a ')' closes nothing")
            done = stack.pop()
            stack[-1].append(done)
        elif token == '"':
            fail("a string that does not end")
        elif token.startswith('"'):
            stack[-1].append(("string", token[1:-1]))
        else:
            stack[-1].append(token)
    if len(stack) != 1:
        fail("%d lists left open" % (len(stack) - 1))
    if len(stack[0]) != 1 or not isinstance(stack[0][0], list):
        fail("not one list")
    return stack[0][0]


def keyword(form):
    # Keywords are not case sensitive.
    return form[0].lower() if isinstance(form, list) and form and isinstance(form[0], str) else None


def forms(form, *names):
    return [f for f in form[1:] if keyword(f) in names]


def form(parent, name, optional=False):
    found = forms(parent, name)
    if len(found) > 1 or (not found and not optional):
        fail("%d %s forms in %s" % (len(found), name, keyword(parent)))
    return found[0] if found else None


def ident(name):
    # A name is an identifier or (rename identifier "text"); an identifier's
    # leading '&' only lets it start with something other than a letter.
    if keyword(name) == "rename":
        name = name[1]
    if not isinstance(name, str) or not re.fullmatch(r"&?[A-Za-z0-9_]+", name):
        fail("not an identifier: %r" % (name,))
    return name[1:] if name.startswith("&") else name


def edif(path):
    tree = sexpr("\n".join(lines_of(path)))
    if keyword(tree) != "edif":
        fail("the list is not an edif")
    libraries = {}
    for library in forms(tree, "library", "external"):
        libraries[ident(library[1])] = {ident(c[1]): c for c in forms(library, "cell")}

    def cell(ref, default_library):
        library = form(ref, "libraryref", optional=True)
        name, cell_name = ident(library[1]) if library else default_library, ident(ref[1])
        if library is None and cell_name not in libraries.get(name, {}):
            # The logic file's instances name their primitives' cells without
            # the library that holds them: the one library with that cell.
            holders = [n for n in libraries if cell_name in libraries[n]]
            name = holders[0] if len(holders) == 1 else name
        if cell_name not in libraries.get(name, {}):
            fail("no cell %s in library %s" % (cell_name, name))
        return name, libraries[name][cell_name]

    def ports(cell_form, view_name):
        views = [v for v in forms(cell_form, "view") if ident(v[1]) == view_name]
        if len(views) != 1:
            fail("no view %s of cell %s" % (view_name, ident(cell_form[1])))
        return views[0], {ident(p[1]) for p in forms(form(views[0], "interface"), "port")}

    top_library, top = cell(form(form(tree, "design"), "cellref"), None)
    with_contents = [v for v in forms(top, "view") if form(v, "contents", optional=True)]
    if len(with_contents) != 1:
        fail("the top cell has %d views with contents" % len(with_contents))
    view, own_ports = ports(top, ident(with_contents[0][1]))
    contents = form(view, "contents")
    instances = {}
    for instance in forms(contents, "instance"):
        view_ref = form(instance, "viewref")
        _, instance_cell = cell(form(view_ref, "cellref"), top_library)
        instances[ident(instance[1])] = ports(instance_cell, ident(view_ref[1]))[1]
    nets, seen = {}, {}
    for net in forms(contents, "net"):
        name = ident(net[1])
        if name in nets:
            fail("net %s twice" % name)
        nets[name] = []
        for ref in forms(form(net, "joined"), "portref"):
            port, instance = ident(ref[1]), form(ref, "instanceref", optional=True)
            if instance is None:
                if port not in own_ports:
                    fail("net %s joins %s, no port of the top cell" % (name, port))
                end = port
            else:
                owner = ident(instance[1])
                if port not in instances.get(owner, ()):
                    fail("net %s joins %s.%s, no port of an instance" % (name, owner, port))
                end = "%s.%s" % (owner, port)
            if end in seen:
                fail("%s is in nets %s and %s" % (end, seen[end], name))
            seen[end] = name
            nets[name].append(end)
    return nets


READERS = {
    "pads": pads,
    "pcad": pcad,
    "protel": lambda p: protel(p, 3),
    "tango": lambda p: protel(p, 2),
    "cadstar": cadstar,
    "scicards": scicards,
    "edif": edif,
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
