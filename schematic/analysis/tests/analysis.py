#!/usr/bin/env python3
"""An independent reader of a design file's "@analysis" section.

Written from the section's table of line formats, not from the editor's
code: it finds the section (from the line "@analysis" to the next line that
begins with '@' or '*'), checks every statement line and continuation line
against its record's format, and prints one line per field it read:

    <RECORD> <field> <value>

in file order. A line that breaks its record's format is printed as
"ERROR <line>" and the exit status is 1.

usage: analysis.py <design file>
"""

import sys

TEXT_ROOM = 99  # most texts are fields of 99 characters

# Record keyword -> names of the numbers of its first line, and whether
# exactly that many must be there (True) or only the first `least` of them.
FIRST_LINES = {
    ".AC": (["enabled", "sweep", "noise"], 3, True),
    ".DC": (["primary.enabled", "nested.enabled", "primary.sweep", "primary.variable", "nested.sweep",
             "nested.variable"], 6, False),
    ".TRAN": (["enabled", "biasDetail", "skipBiasPoint", "fourier"], 4, True),
    ".MC": (["enabled", "kind", "analysis", "function", "mcList", "mcOutput", "wcOutputAll", "wcVariation",
             "wcDirection", "wcList"], 9, False),
    ".SAVEBIAS": (["enabled", "dcNoSubckt", "opNoSubckt", "tranNoSubckt", "repeat"], 0, False),
    ".STEP": (["enabled", "sweep", "variable"], 3, False),
    ".IMPL": (["capture", "adLevel", "timing"], 3, True),
    ".ZOVAD": (["textFormat", "collection", "allData", "autoRun", "autoUpdate", "startupShow"], 2, False),
    ".OP": (["enabled"], 1, False),
    ".opt_param": (["switch"], 1, True),
    ".XILINX": (["kind"], 1, True),
}

VALUE_NAMES = ["ABSTOL", "CHGTOL", "CPTIME", "DEFAD", "DEFAS", "DEFL", "DEFW", "DIGFREQ", "DIGINITSTATE",
               "DIGIOLVL", "DIGMNTYMX", "DIGMNTYSCALE", "DIGDRVZ", "DIGDRVF", "DIGOVRDRV", "DIGTYMXSCALE", "GMIN",
               "ITL1", "ITL2", "ITL4", "ITL5", "LIMPTS", "NUMDGT", "PIVREL", "PIVTOL", "RELTOL", "TNOM", "VNTOL",
               "WIDTH", "DIGERRDEFAULT", "DIGERRLIMIT", "DISTRIBUTION"]
FLAG_NAMES = ["ACCT", "EXPAND", "LIBRARY", "LIST", "OPTS", "NOBIAS", "NODE", "NOECHO", "NOMOD", "NOPAGE",
              "NOREUSE", "NOOUTMSG", "NOPRBMSG", "NOICTRANSLATE", "STEPGMIN"]


class FormatError(Exception):
    pass


def is_int(word):
    try:
        int(word, 10)
        return True
    except ValueError:
        return False


def numbers(words, names, least, exact):
    values = []
    for w in words:
        if not is_int(w):
            break
        values.append(int(w))
    if len(values) < least or (exact and len(values) != len(words)):
        raise FormatError()
    return list(zip(names, values[:len(names)]))


def continuation(line, indexes):
    """'+' followed by indexes and a text: (indexes..., text)."""
    rest = line[1:].lstrip(" \t")
    found = []
    for _ in range(indexes):
        word = rest.split(None, 1)
        if not word or not is_int(word[0]):
            raise FormatError()
        found.append(int(word[0]))
        rest = word[1] if len(word) > 1 else ""
    text = rest.lstrip(" \t")
    if not text:
        raise FormatError()
    return found + [text]


def text_field(value, room=TEXT_ROOM):
    if len(value) > room:
        raise FormatError()
    return value


def read_section(lines):
    out = []
    i = 0
    n = len(lines)
    while i < n:
        line = lines[i]
        if line.startswith("@") or line.startswith("*"):
            break
        i += 1
        words = line.split()
        key = words[0] if words else ""
        try:
            if key.upper() == ".OPT":
                flags = [int(w) for w in words[1:16] if is_int(w)]
                for name, value in zip(FLAG_NAMES, flags):
                    out.append(("OPTIONS", name, str(value)))
                while i < n:
                    w = lines[i].split()
                    if lines[i].startswith("@") or (w and w[0].startswith(".") and len(w[0]) > 1 and w[0][1].isalpha()):
                        break
                    i += 1
                    if len(w) < 2 or "." in w[0]:
                        continue
                    index = VALUE_NAMES.index(w[0]) if w[0] in VALUE_NAMES else (int(w[0]) if is_int(w[0]) else -1)
                    if 0 <= index < 32:
                        out.append(("OPTIONS", VALUE_NAMES[index], w[1]))
                continue
            if key.upper() in (".LIB", ".INC", ".STMLIB"):
                kind = {".LIB": "library", ".INC": "include", ".STMLIB": "stimulus"}[key.upper()]
                if not line[len(key):].startswith(" "):
                    raise FormatError()
                out.append(("LIB", kind, line[len(key):].strip(" \t")))
                while i < n and lines[i].startswith("+"):
                    name = lines[i][1:].strip(" \t")
                    if name:
                        out.append(("LIB", kind, name))
                    i += 1
                continue
            if key.upper() in (".TEMP", ".SENS", ".LOADBIAS", ".TF"):
                record = key.upper()[1:]
                if len(words) < 2 or not is_int(words[1]):
                    raise FormatError()
                out.append((record, "enabled", words[1]))
                rest = line.split(None, 2)[2] if len(line.split(None, 2)) > 2 else ""
                if record == "TF":
                    old = rest.split()
                    for name, value in zip(["output", "source"], old):
                        out.append(("TF", name, text_field(value)))
                    while i < n and lines[i].startswith("+"):
                        index, text = continuation(lines[i], 1)
                        if index not in (0, 1):
                            raise FormatError()
                        out.append(("TF", ["output", "source"][index], text_field(text)))
                        i += 1
                else:
                    field = {"TEMP": "temperatures", "SENS": "outputs", "LOADBIAS": "file"}[record]
                    out.append((record, field, text_field(rest)))
                continue
            first = None
            for keyword in FIRST_LINES:
                if key.upper() == keyword.upper():
                    first = keyword
            if first is None:
                raise FormatError()
            names, least, exact = FIRST_LINES[first]
            record = first[1:].upper()
            for name, value in numbers(words[1:], names, least, exact):
                out.append((record, name, str(value)))
            while i < n and lines[i].startswith("+"):
                if record == "DC":
                    block, index, text = continuation(lines[i], 2)
                    if index < 0:
                        raise FormatError()
                    side = "primary" if block == 0 else "nested"
                    field = "text%d" % index if index <= 6 else "values"
                    out.append((record, side + "." + field, text_field(text)))
                else:
                    index, text = continuation(lines[i], 1)
                    limits = {"AC": 5, "MC": 8, "SAVEBIAS": 16, "IMPL": 2, "XILINX": 0}
                    if record in limits and not 0 <= index <= limits[record]:
                        raise FormatError()
                    if record == "TRAN":
                        if 0 <= index <= 4:
                            out.append((record, "text%d" % index, text_field(text)))
                        elif index == 5:
                            out.append((record, "fourierVariables", text_field(text, 1023)))
                        elif index == 6:
                            out.append((record, "harmonics", text_field(text)))
                    elif record == "STEP":
                        field = "text%d" % index if 0 <= index <= 6 else "values"
                        out.append((record, field, text_field(text)))
                    elif record == "XILINX":
                        out.append((record, "xnf", text_field(text, 259)))
                    elif record in limits:
                        out.append((record, "text%d" % index, text_field(text)))
                    else:
                        raise FormatError()
                i += 1
        except FormatError:
            out.append(("ERROR", line, ""))
            while i < n and lines[i][:1] not in ("*", ".", "@"):
                i += 1
    return out


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], "rb") as f:
        text = f.read().decode("cp1252")
    lines = [l.rstrip("\r") for l in text.split("\n")]
    try:
        start = next(i for i, l in enumerate(lines) if l.lower().startswith("@analysis"))
    except StopIteration:
        return 0
    fields = read_section(lines[start + 1:])
    bad = False
    for record, name, value in fields:
        if record == "ERROR":
            bad = True
            print("ERROR " + name)
        else:
            print("%s %s %s" % (record, name, value))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
