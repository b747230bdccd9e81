#!/usr/bin/env python3
"""An independent indexer of simulation model libraries, written from the
description of the index alone (not from the program's code).

The file is read as lines of at most 1023 bytes (a longer line comes in
pieces; a last line without a line end counts). Entries are closed by the
next ".SUBCKT" or ".MODEL" line or by a "*$" separator line, so that an
entry runs from where the one before it was closed; "*DEVICE=" comment
lines and ".MODEL" types give the class and kind that the entry being
gathered carries. Offsets and lengths are byte counts of the file.

Usage: modidx.py LIBRARY   prints one line per entry:
NAME<TAB>CLASS TEXT<TAB>CLASS<TAB>KIND<TAB>OFFSET<TAB>LENGTH
"""
import sys

# .MODEL type -> (class, kind)
MODEL_TYPES = {
    "D": (1, 1), "NPN": (2, 2), "PNP": (2, 3), "NJF": (3, 4), "PJF": (3, 5),
    "NMOS": (4, 6), "PMOS": (4, 7), "CORE": (5, 8), "NIGBT": (6, 9),
    "GASFET": (12, 15), "CAP": (13, 16), "IND": (14, 17), "RES": (15, 18),
    "VSWITCH": (16, 19), "TRN": (17, 20), "ISWITCH": (18, 21), "LPNP": (19, 23),
}
# *DEVICE= kind word prefixes, tried in this order: (prefix, class, kind,
# {fourth field: kind}); kind None means "from the fourth field, else kept".
DEVICE_WORDS = [
    ("OPAMP", 7, None, {"INT": 10, "EXT": 11}),
    ("VCOMP", 8, None, {"GND": 12, "FLT": 22}),
    ("VREG", 9, 13, {}), ("VREF", 10, 14, {}),
    ("NPN", 2, 2, {}), ("PNP", 2, 3, {}), ("NJF", 3, 4, {}), ("PJF", 3, 5, {}),
    ("NMOS", 4, 6, {}), ("PMOS", 4, 7, {}), ("NIGB", 6, 9, {}), ("PIGB", 6, 9, {}),
    ("D", 1, 1, {}), ("CORE", 5, 8, {}),
]
CLASS_TEXT = {1: "D", 2: "Q", 3: "J", 4: "M", 5: "K", 6: "Z",
              7: "OPAMP", 8: "VCOMP", 9: "VREG", 10: "VREF"}

LETTERS = set(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_$/*%")
DIGITS = set(b"0123456789.+-")
ENDS = set(b"\x00\n;")
OTHER = set(b'{}"|')


def kind_of(byte):
    byte &= 0x7F
    if byte in LETTERS:
        return "name"
    if byte in DIGITS:
        return "name"
    if byte in ENDS:
        return "end"
    if byte in OTHER:
        return "other"
    return "sep"


def word_at(text, i):
    """The name word at i (separators skipped) and the index after it."""
    while i < len(text) and kind_of(text[i]) == "sep":
        i += 1
    if i >= len(text) or kind_of(text[i]) == "end":
        return b"", i
    j = i
    while j < len(text) and kind_of(text[j]) == "name":
        j += 1
    return text[i:j], j


def pieces(data):
    """(start, bytes) of each line piece of at most 1023 bytes."""
    at = 0
    while at < len(data):
        end = data.find(b"\n", at)
        end = len(data) if end < 0 else end + 1
        end = min(end, at + 1023)
        yield at, data[at:end]
        at = end


def index(data):
    entries = []
    state = {"name": b"", "cls": -1, "kind": 0, "start": 0, "length": 0, "seen": False}

    def close(next_start):
        if state["name"] and state["length"]:
            entries.append((state["name"].decode("latin-1"), state["cls"], state["kind"],
                            state["start"], state["length"]))
            state.update(name=b"", cls=-1, kind=0, length=0, start=next_start)

    lines = list(pieces(data))
    k = 0
    while k < len(lines):
        start, raw = lines[k]
        k += 1
        n = len(raw)
        stripped = raw.lstrip(bytes(b for b in range(256) if kind_of(b) == "sep"))
        if not stripped or kind_of(stripped[0]) == "end":
            state["length"] += n
            continue
        if stripped.startswith(b"*$"):
            state["length"] += n
            if state["seen"] and state["name"]:
                close(start)
                state["start"] = start + n
            continue
        up = stripped.upper()
        if up.startswith(b".SUBCKT"):
            if state["seen"] and state["name"]:
                close(start)
            state["length"] += n
            state["name"] = word_at(up, 7)[0]
            if state["cls"] < 1:
                state["cls"] = 11
            state["seen"] = True
            while k < len(lines):
                body_start, body = lines[k]
                k += 1
                state["length"] += len(body)
                b = body.upper().lstrip(bytes(x for x in range(256) if kind_of(x) == "sep"))
                if b.startswith(b".END") or b.startswith(b".SUBCKT"):
                    break
            continue
        if up.startswith(b".MODEL"):
            if state["seen"] and state["name"]:
                close(start)
            state["seen"] = True
            state["length"] += n
            name, i = word_at(up, 6)
            state["name"] = name
            if i < len(up):
                i += 1
            mtype = word_at(up, i)[0].decode("latin-1")
            state["cls"] = -1
            if mtype in MODEL_TYPES:
                state["cls"], state["kind"] = MODEL_TYPES[mtype]
            continue
        if up.startswith(b"*DEVICE="):
            comma = up.find(b",")
            if comma >= 0:
                rest = up[comma + 1:]
                for prefix, cls, kind, fields in DEVICE_WORDS:
                    if rest.startswith(prefix.encode()):
                        state["cls"] = cls
                        if kind is not None:
                            state["kind"] = kind
                        else:
                            field = up[comma + 11:comma + 14].decode("latin-1")
                            if len(field) == 3 and field in fields:
                                state["kind"] = fields[field]
                        break
        state["length"] += n
    if state["seen"] and state["name"]:
        close(len(data))
    return entries


def main():
    data = open(sys.argv[1], "rb").read()
    out = sys.stdout
    for name, cls, kind, start, length in index(data):
        out.write("%s\t%s\t%d\t%d\t%d\t%d\n" % (name, CLASS_TEXT.get(cls, "unknown"), cls, kind, start, length))


if __name__ == "__main__":
    main()
