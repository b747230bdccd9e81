"""Counts the parts of a schematic design as a bill of materials groups them,
reading the design file and its symbol libraries itself.

usage: count_design_parts.py DESIGN.sch

The parts are read from the "@parts" section of every "*page" block: a line
"part <id> <symbol> <x> <y> <orientation>" followed by its attribute lines
"a <8 fields> NAME=VALUE". Gates that share a package reference (PKGREF,
else the REFDES) are one component; a component's package type, value and
tolerance are the first non-blank ones among its gates, and a value or
tolerance the part does not carry is the default of its symbol, read from
the "*symbol" blocks of the libraries the design's "lib" lines name
(paths relative to the design's folder). Components of the same symbol,
package type (NONE counts as none), value and tolerance, all without regard
to case, form one row:

    <symbol>|<count>|<package type> <value> <tolerance>|<designators>

with the words that are empty left out and the designators, joined by
",", in natural order (numbers by value). Rows are printed sorted.
"""
import os
import re
import sys


def attribute(line):
    """(NAME, VALUE) of an attribute line "a f1 ... f8 NAME=VALUE", else None."""
    fields = line.rstrip("\r\n").split(None, 9)
    if len(fields) < 10 or fields[0] != "a" or "=" not in fields[9]:
        return None
    name, value = fields[9].split("=", 1)
    return name.upper(), value


def symbol_defaults(library):
    """{SYMBOL: {NAME: VALUE}} of the symbols' own attributes in a library file."""
    defaults = {}
    current = None
    with open(library, encoding="latin-1") as f:
        for line in f:
            if line.startswith("*symbol "):
                current = defaults.setdefault(line.split()[1].upper(), {})
            elif line.startswith("*"):
                current = None
            elif current is not None:
                pair = attribute(line)
                if pair:
                    current.setdefault(pair[0], pair[1])
    return defaults


def read_design(path):
    folder = os.path.dirname(os.path.abspath(path))
    defaults = {}
    parts = []  # (symbol, {NAME: VALUE}) in file order
    in_parts = False
    with open(path, encoding="latin-1") as f:
        lines = f.readlines()
    for line in lines:
        if line.startswith("lib "):
            name = line.split('"')[1].replace("\\", "/")
            library = os.path.normpath(os.path.join(folder, name))
            if os.path.exists(library):
                for symbol, values in symbol_defaults(library).items():
                    defaults.setdefault(symbol, values)
        elif line.startswith("*page "):
            in_parts = False
        elif line.startswith("@"):
            in_parts = line.strip() == "@parts"
        elif in_parts and line.startswith("part "):
            parts.append((line.split()[2], {}))
        elif in_parts and parts and line.startswith("a "):
            pair = attribute(line)
            if pair:
                parts[-1][1].setdefault(pair[0], pair[1])
    return parts, defaults


def natural(text):
    return [int(t) if t.isdigit() else t.lower() for t in re.split(r"(\d+)", text)]


def main():
    parts, defaults = read_design(sys.argv[1])
    components = {}  # package reference -> [symbol, package, value, tolerance]
    order = []
    for symbol, values in parts:
        reference = values.get("PKGREF") or values.get("REFDES", "")
        own = defaults.get(symbol.upper(), {})
        found = [values.get("PKGTYPE", ""), values.get("VALUE") or own.get("VALUE", ""),
                 values.get("TOLERANCE") or own.get("TOLERANCE", "")]
        if reference not in components:
            components[reference] = [symbol, "", "", ""]
            order.append(reference)
        held = components[reference]
        for i, value in enumerate(found, start=1):
            if not held[i].strip() and value.strip():
                held[i] = value
    rows = {}
    for reference in order:
        symbol, package, value, tolerance = components[reference]
        key = (symbol.upper(), package.upper(), value.upper(), tolerance.upper())
        words = [w for w in (package if package.upper() != "NONE" else "", value, tolerance) if w]
        rows.setdefault(key, [symbol, " ".join(words), []])[2].append(reference)
    out = []
    for symbol, words, references in rows.values():
        references.sort(key=natural)
        out.append("%s|%d|%s|%s" % (symbol, len(references), words, ",".join(references)))
    for row in sorted(out):
        print(row)


if __name__ == "__main__":
    main()
