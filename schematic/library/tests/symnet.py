#!/usr/bin/env python3
"""Turns every symbol of a symbol index file into one instance of a circuit
that a simulator can run, written from the file layout and the template
language alone (not from the program's code).

The index file: a "*version" line, "@index", one "symloc NAME OFFSET LENGTH"
line per symbol, then the symbol texts back to back, offsets counted from
the first line that begins with "*symbol". Each text must begin with
"*symbol NAME". Its "@attributes" section gives the attributes (the "a"
lines: nine fields, then NAME=VALUE), its "@pins" section the pins (the "p"
lines: the sixth field after the letter is the pin name).

The TEMPLATE attribute is expanded as the netlister does it at the top of a
design: "^" gives "!" (an empty hierarchy path), "@NAME" the attribute's
value (an error when it is missing), "?NAME/then/" the then-text when the
attribute has a value, "\\n" a new line; passes repeat while they replace
something. Then each line's first word is the device name with "!" turned
into "_", and each "%PIN" becomes the node of that pin. Every pin of symbol
k gets the node "nK_J" (J its place in the pin list), tied to ground through
1 Mohm so that every node has a DC path. REFDES takes its prefix (the value
before "?") and the symbol's number.

Checks: every "%" word of the template names a pin of the symbol and every
pin is named. Usage: symnet.py INDEXFILE MODELLIBRARY CIRCUIT
"""
import re
import sys


def fail(message):
    sys.stderr.write("symnet.py: %s\n" % message)
    sys.exit(1)


def read_index(path):
    data = open(path, "rb").read()
    lines = data.split(b"\n")
    if not lines[0].startswith(b"*version"):
        fail("no version line")
    entries = []
    at = 0
    start = None
    for line in lines:
        if line.startswith(b"*symbol"):
            start = at
            break
        if line.startswith(b"symloc"):
            name, offset, length = line.split()[1:4]
            entries.append((name.decode(), int(offset), int(length)))
        at += len(line) + 1
    if entries and start is None:
        fail("no symbol texts")
    symbols = []
    for name, offset, length in entries:
        text = data[start + offset:start + offset + length].decode("latin-1")
        if len(text) != length or not text.startswith("*symbol " + name + "\n"):
            fail("text of %s is not where its index line says" % name)
        symbols.append((name, text))
    return symbols


def parse_symbol(text):
    attributes, pins = {}, []
    section = None
    for line in text.split("\n")[1:]:
        if line.startswith("@"):
            section = line.split()[0].lower()
            continue
        if section == "@attributes" and line.startswith("a "):
            fields = line.split(" ", 9)
            if len(fields) < 10:
                fail("short attribute line %r" % line)
            name, _, value = fields[9].partition("=")
            attributes[name.upper()] = value
        elif section == "@pins" and line.startswith("p "):
            pins.append(line.split()[6])
    return attributes, pins


NAME = re.compile(r"[A-Za-z][A-Za-z0-9_$]*")


def expand(template, attributes):
    text = template
    while True:
        out, replaced, i = [], False, 0
        while i < len(text):
            c = text[i]
            if c in "@?" and NAME.match(text, i + 1):
                name = NAME.match(text, i + 1).group(0)
                value = attributes.get(name.upper(), "").strip()
                j = i + 1 + len(name)
                if c == "@":
                    if not value:
                        fail("no %s attribute" % name)
                    out.append(value)
                else:
                    sep = text[j]
                    end = text.index(sep, j + 1)
                    if value:
                        out.append(text[j + 1:end])
                    j = end + 1
                replaced = True
                i = j
            elif c == "^":
                out.append("!")
                i += 1
            elif c == "\\" and i + 1 < len(text):
                out.append("\n" if text[i + 1] == "n" else text[i + 1])
                i += 2
            else:
                out.append(c)
                i += 1
        text = "".join(out)
        if not replaced:
            return text


def main():
    index, library, circuit = sys.argv[1:4]
    lines = ["* one instance of every generated symbol", ".include %s" % library]
    nodes = []
    for k, (name, text) in enumerate(read_index(index), 1):
        attributes, pins = parse_symbol(text)
        if "TEMPLATE" not in attributes:
            fail("%s has no TEMPLATE" % name)
        attributes["REFDES"] = attributes.get("REFDES", "X?").split("?")[0] + str(k)
        node_of = {pin.upper(): "n%d_%d" % (k, j) for j, pin in enumerate(pins, 1)}
        nodes += node_of.values()
        used = set()
        for line in expand(attributes["TEMPLATE"], attributes).split("\n"):
            words = line.split()
            if not words:
                continue
            device = [words[0].replace("!", "_")]
            for w in words[1:]:
                if w.startswith("%"):
                    pin = w[1:].upper()
                    if pin not in node_of:
                        fail("%s: %s names no pin" % (name, w))
                    used.add(pin)
                    device.append(node_of[pin])
                else:
                    device.append(w.replace("!", "_"))
            lines.append(" ".join(device))
        if used != set(node_of):
            fail("%s: pins %s are not in its TEMPLATE" % (name, sorted(set(node_of) - used)))
    for node in nodes:
        lines.append("R_%s %s 0 1meg" % (node, node))
    lines += [".op", ".end", ""]
    open(circuit, "w").write("\n".join(lines))


if __name__ == "__main__":
    main()
