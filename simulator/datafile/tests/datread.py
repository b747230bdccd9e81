#!/usr/bin/env python3
"""Independent reader of the simulator's waveform data files.

Written from the file layout alone (binary ".dat" form and text ".csd"
form), without looking at the writer, so that it can cross-check it. It
walks the sections by their extent words, reads the file index, the header,
the name lists, follows every chained chunk by its link words (also inside
DC-sweep blocks), decodes the rows, and checks every structural rule it can.
Any violation ends it with a message on standard error and exit status 1.

    datread.py FILE            prints a stable text dump of the file
    datread.py --check FILE    only checks
    datread.py --summary FILE  checks every row of a binary file of any size
                               (mapped, the values read and let go) and
                               prints each section's row counts and sweep
    datread.py --selftest      checks the reader on hand-made byte strings

Standard library only.
"""

import re
import struct
import sys

# --- binary form ----------------------------------------------------------------------------

SIGNATURE = b"\xff\xff\xff\xff\xff\xff\xff\xf8"
FRAME = 9  # letter, link word, size word
INDEX_KEYS = ["i", "H", "h", "N", "n", "S", "s", "A", "D", "M"]
BLOCK_INDEX_KEYS = ["h", "S", "s", "A", "D", "M"]
INDEX_RECORD = 13  # key letter, "=", "0x" + 8 hex digits, zero byte
INDEX_SIZE = FRAME + len(INDEX_KEYS) * INDEX_RECORD  # 139
BLOCK_INDEX_SIZE = FRAME + len(BLOCK_INDEX_KEYS) * INDEX_RECORD  # 87
SLOT_CHUNK_SIZE = 88  # "S" and "s": size word (letter not counted)
READER_RECORD_MAX = 132  # the viewer's record buffer without its terminator

# Header records in the written order with their value types.
HEADER = [
    ("AllCol", "short"), ("AnaCols", "short"), ("Analysis", "text"), ("AnaRows", "position"),
    ("CirName", "text"), ("CirSub", "text"), ("Complex", "short"), ("DataType", "short"),
    ("Date", "text"), ("DigCols", "short"), ("DigRows", "position"), ("EndSweep", "real"),
    ("Param1", "text"), ("Param2", "text"), ("ProgID", "long"), ("RevNo", "text"),
    ("StartSweep", "real"), ("SweepMode", "short"), ("Temp", "real"), ("Time", "text"),
]
BLOCK_HEADER = [("AnaRows", "position"), ("DigRows", "position"), ("Param2Val", "real")]
ANALYSES = ("AC Sweep", "DC Sweep", "Transient Analysis")
LEVELS = "01XRFZ"

POSITION_RE = re.compile(rb"0x[0-9A-F]{8}\Z")
SHORT_RE = re.compile(rb"-?[0-9]+\Z")
REAL_RE = re.compile(rb"[-+]?(inf|nan|[0-9.]+([eE][-+]?[0-9]+)?)\Z", re.I)


class Violation(Exception):
    """A structural rule the file breaks."""


def fail(where, what):
    raise Violation("%s: %s" % (where, what))


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def check_value(where, key, kind, raw):
    """Parses one keyword record value of a type; returns the value."""
    if kind == "position":
        if not POSITION_RE.match(raw):
            fail(where, "%s: position value %r is not 0x and 8 upper-case hex digits" % (key, raw))
        return int(raw[2:], 16)
    if kind in ("short", "long"):
        if not SHORT_RE.match(raw):
            fail(where, "%s: %r is not an integer" % (key, raw))
        v = int(raw)
        lo, hi = (-32768, 32767) if kind == "short" else (-(2 ** 31), 2 ** 31 - 1)
        if not lo <= v <= hi:
            fail(where, "%s: %d out of range" % (key, v))
        return v
    if kind == "real":
        if not REAL_RE.match(raw):
            fail(where, "%s: %r is not a number" % (key, raw))
        return float(raw)
    if kind == "char":
        if len(raw) != 1:
            fail(where, "%s: %r is not one character" % (key, raw))
        return raw.decode("latin-1")
    return raw.decode("latin-1")


def keyword_records(data, start, end, where):
    """The (key, raw value, record length) of the records in data[start:end]."""
    out = []
    at = start
    while at < end:
        z = data.find(b"\0", at, end)
        if z < 0:
            fail(where, "record at %d has no zero byte before the chunk end" % at)
        rec = data[at:z]
        eq = rec.find(b"=")
        if eq <= 0:
            fail(where, "record at %d has no key=value form: %r" % (at, rec[:40]))
        out.append((rec[:eq].decode("latin-1"), rec[eq + 1:], len(rec)))
        at = z + 1
    return out


class Chunk:
    def __init__(self, pos, letter, link, size, end):
        self.pos, self.letter, self.link, self.size, self.end = pos, letter, link, size, end


class Section:
    def __init__(self, number, pos):
        self.number = number
        self.pos = pos          # signature
        self.ipos = pos + 8     # "I" letter
        self.extent = 0
        self.end = None
        self.header = []        # (key, value) in file order
        self.hv = {}            # lower-case key -> value
        self.analog_names = None
        self.digital_names = None
        self.blocks = []        # dicts: param2, rows, drows
        self.rows = []          # (sweep, [values]) of a section without blocks
        self.drows = []         # (time, [(index, code)])
        self.messages = []      # [(key, value)]
        self.rows_note = ""
        self.chunks = []        # every chunk found (extent checks)


class BinaryReader:
    def __init__(self, data, name="file", keep_values=True):
        self.data = data
        self.name = name
        self.sections = []
        # Without the values a row keeps only its sweep value: files of
        # gigabytes are read whole without holding their rows.
        self.keep_values = keep_values

    # -- frames and chains --
    def chunk_at(self, sec, pos, letter, where):
        d = self.data
        limit = sec.end if sec.end is not None else len(d)
        if pos < sec.ipos or pos + FRAME > limit:
            fail(where, "chunk %r at %d lies outside the section (%d..%d)" % (letter, pos, sec.ipos, limit))
        got = chr(d[pos])
        if got != letter:
            fail(where, "expected chunk %r at %d, found %r" % (letter, pos, got))
        link, size = u32(d, pos + 1), u32(d, pos + 5)
        if letter in "SsA":
            end = pos + 1 + size
        else:
            end = pos + size
        if size == 0 or end < pos + FRAME:
            fail(where, "chunk %r at %d has size word %d" % (letter, pos, size))
        if end > limit:
            fail(where, "chunk %r at %d ends at %d, past the section's extent %d" % (letter, pos, end, limit))
        c = Chunk(pos, letter, link, size, end)
        sec.chunks.append(c)
        return c

    def chain(self, sec, first, letter, where, seen):
        """The chunks of one chain, from its first chunk's position."""
        out = []
        pos = first
        while pos:
            if pos in seen:
                fail(where, "chunk %r at %d reached twice (a loop or two chains share it)" % (letter, pos))
            seen.add(pos)
            c = self.chunk_at(sec, pos, letter, where)
            out.append(c)
            pos = c.pos + c.link if c.link else 0
        return out

    def index(self, sec, pos, keys, size, where):
        """Reads an index chunk ("I" or "i"): its records as key -> target position."""
        d = self.data
        c = self.chunk_at(sec, pos, keys is INDEX_KEYS and "I" or "i", where)
        if c.size != size:
            fail(where, "index size word %d, expected %d" % (c.size, size))
        recs = keyword_records(d, pos + FRAME, c.end, where)
        if [r[0] for r in recs] != keys:
            fail(where, "index keys %s, expected %s" % ([r[0] for r in recs], keys))
        targets = {}
        for key, raw, _ in recs:
            off = check_value(where, key, "position", raw)
            targets[key] = pos + off if off else 0
        return c, targets

    # -- sections --
    def read(self):
        d = self.data
        pos = 0
        if d[:8] != SIGNATURE:
            fail(self.name, "no section signature at offset 0")
        while pos + 8 <= len(d) and d[pos:pos + 8] == SIGNATURE:
            sec = Section(len(self.sections) + 1, pos)
            self.sections.append(sec)
            self.read_section(sec)
            if sec.extent == 0:
                break  # a section just begun: nothing tells where another would start
            pos = sec.end
            if len(self.sections) > 400:
                fail(self.name, "more than 400 sections")
        return self

    def read_section(self, sec):
        d = self.data
        where = "%s section %d" % (self.name, sec.number)
        if sec.ipos + INDEX_SIZE > len(d):
            fail(where, "file ends inside the file index")
        sec.extent = u32(d, sec.ipos + 1)
        if sec.extent:
            sec.end = sec.ipos + sec.extent
            if sec.end > len(d):
                fail(where, "extent %d runs past the end of the file (%d bytes)" % (sec.extent, len(d)))
        icnk, idx = self.index(sec, sec.ipos, INDEX_KEYS, INDEX_SIZE, where + " file index")
        hpos = sec.ipos + INDEX_SIZE
        if idx["H"] != hpos:
            fail(where, "file index names the header at %d, it must be right behind the index (%d)" % (idx["H"], hpos))
        self.read_header(sec, hpos, where + " header")
        if sec.extent == 0:
            for k in INDEX_KEYS:
                if k != "H" and idx[k]:
                    fail(where, "extent 0 but the index names a %r chunk" % k)
            return
        seen = set()
        hv = sec.hv
        anacols = hv["anacols"] if hv["anacols"] != 1 else 0
        cplx = hv["complex"]
        width = max(anacols - 1, 0) * cplx
        sec.width = width
        # Name lists.
        if idx["N"]:
            c = self.chain(sec, idx["N"], "N", where + " analog names", seen)
            if len(c) != 1 or c[0].link:
                fail(where, "more than one analog name list")
            sec.analog_names = self.names(c[0], where + " analog names")
            if len(sec.analog_names) != max(hv["anacols"], 0):
                fail(where, "%d analog name entries, AnaCols is %d" % (len(sec.analog_names), hv["anacols"]))
        elif anacols >= 2:
            fail(where, "AnaCols %d but no analog name list" % anacols)
        if idx["n"]:
            c = self.chain(sec, idx["n"], "n", where + " digital names", seen)
            if len(c) != 1 or c[0].link:
                fail(where, "more than one digital name list")
            sec.digital_names = self.names(c[0], where + " digital names")
            if len(sec.digital_names) != hv["digcols"]:
                fail(where, "%d digital name entries, DigCols is %d" % (len(sec.digital_names), hv["digcols"]))
        elif hv["digcols"] > 0:
            fail(where, "DigCols %d but no digital name list" % hv["digcols"])
        # Blocks.
        if bool(idx["i"]) != bool(idx["h"]):
            fail(where, "file index names block indexes and block headers unevenly")
        if idx["i"]:
            bidx = self.chain(sec, idx["i"], "i", where + " block indexes", seen)
            bhdr = self.chain(sec, idx["h"], "h", where + " block headers", seen)
            if len(bidx) != len(bhdr):
                fail(where, "%d block indexes but %d block headers" % (len(bidx), len(bhdr)))
            if len(bidx) > 100:
                fail(where, "more than 100 blocks")
            for k in "SsADM":
                if idx[k]:
                    fail(where, "a section with blocks has a %r chunk in its file index" % k)
            for n, (bi, bh) in enumerate(zip(bidx, bhdr), 1):
                bwhere = "%s block %d" % (where, n)
                if bi.size != BLOCK_INDEX_SIZE:
                    fail(bwhere, "block index size word %d, expected %d" % (bi.size, BLOCK_INDEX_SIZE))
                recs = keyword_records(d, bi.pos + FRAME, bi.end, bwhere)
                if [r[0] for r in recs] != BLOCK_INDEX_KEYS:
                    fail(bwhere, "block index keys %s" % [r[0] for r in recs])
                targets = {}
                for key, raw, _ in recs:
                    off = check_value(bwhere, key, "position", raw)
                    targets[key] = bi.pos + off if off else 0
                if targets["h"] != bh.pos:
                    fail(bwhere, "its index names header %d, the header chain has %d" % (targets["h"], bh.pos))
                hrecs = keyword_records(d, bh.pos + FRAME, bh.end, bwhere + " header")
                if [r[0] for r in hrecs] != [k for k, _ in BLOCK_HEADER]:
                    fail(bwhere, "block header keys %s" % [r[0] for r in hrecs])
                bvals = {k: check_value(bwhere, k, t, raw) for (k, t), (_, raw, _) in zip(BLOCK_HEADER, hrecs)}
                rows, drows, note = self.data_chunks(sec, targets, bvals["AnaRows"], bvals["DigRows"], bwhere, seen)
                sec.blocks.append({"param2": bvals["Param2Val"], "rows": rows, "drows": drows, "note": note})
            if hv["anarows"]:
                fail(where, "a section with blocks has AnaRows %d in its header" % hv["anarows"])
        else:
            sec.rows, sec.drows, sec.rows_note = self.data_chunks(
                sec, idx, hv["anarows"], hv["digrows"], where, seen)
        # The extent covers exactly the chunks written.
        last = max(c.end for c in sec.chunks)
        if last != sec.end:
            fail(where, "extent ends at %d but the last chunk ends at %d" % (sec.end, last))

    def read_header(self, sec, pos, where):
        d = self.data
        c = self.chunk_at(sec, pos, "H", where)
        if c.link != 0:
            fail(where, "header link word %d, must be 0" % c.link)
        recs = keyword_records(d, pos + FRAME, c.end, where)
        wanted = [k.lower() for k, _ in HEADER]
        types = {k.lower(): t for k, t in HEADER}
        got = []
        for key, raw, length in recs:
            if key.lower() == "comment":
                continue
            if length > READER_RECORD_MAX:
                fail(where, "record %s is %d characters long; the reader takes at most %d" %
                     (key, length, READER_RECORD_MAX))
            if key.lower() not in types:
                fail(where, "unknown header key %r" % key)
            value = check_value(where, key, types[key.lower()], raw)
            sec.header.append((key, value))
            sec.hv[key.lower()] = value
            got.append(key.lower())
        if got != wanted:
            fail(where, "header keys %s, expected %s" % (got, wanted))
        hv = sec.hv
        if hv["analysis"] not in ANALYSES:
            fail(where, "Analysis %r" % hv["analysis"])
        if hv["complex"] not in (1, 2):
            fail(where, "Complex %d" % hv["complex"])
        if hv["datatype"] not in (0, 1, 2):
            fail(where, "DataType %d" % hv["datatype"])
        if hv["sweepmode"] not in (1, 2, 3, 4):
            fail(where, "SweepMode %d" % hv["sweepmode"])
        if hv["anacols"] < 0 or hv["digcols"] < 0:
            fail(where, "negative column count")
        if hv["revno"] != "8.0":
            fail(where, "RevNo %r" % hv["revno"])

    def names(self, c, where):
        body = self.data[c.pos + FRAME:c.end]
        if body and not body.endswith(b"\0"):
            fail(where, "the last entry has no zero byte")
        entries = body.split(b"\0")[:-1] if body else []
        out = []
        for e in entries:
            names = e.split(b";")
            for n in names:
                if not n or n.startswith(b" ") or b"  " in n:
                    fail(where, "name %r is empty or has leading or doubled blanks" % n)
                if len(n) > READER_RECORD_MAX:
                    fail(where, "name %r longer than the reader takes" % n[:40])
            out.append([n.decode("latin-1") for n in names])
        return out

    def data_chunks(self, sec, idx, anarows, digrows, where, seen):
        """Rows of a section or block from its S, A, s, D and M chains."""
        d = self.data
        width = sec.width
        schunks = self.chain(sec, idx["S"], "S", where + " sweep values", seen)
        achunks = self.chain(sec, idx["A"], "A", where + " analog rows", seen)
        tchunks = self.chain(sec, idx["s"], "s", where + " digital times", seen)
        dchunks = self.chain(sec, idx["D"], "D", where + " digital rows", seen)
        mchunks = self.chain(sec, idx["M"], "M", where + " messages", seen)
        for c in schunks + tchunks:
            if c.size != SLOT_CHUNK_SIZE:
                fail(where, "%r chunk at %d has size word %d" % (c.letter, c.pos, c.size))
        for c in achunks:
            if c.size != 40 * width + 8:
                fail(where, "A chunk at %d has size word %d, rows of %d slots need %d" %
                     (c.pos, c.size, width, 40 * width + 8))
        if width == 0 and achunks:
            fail(where, "an A chunk in a section without analog values")
        note = ""
        # Analog rows.
        if anarows:
            need = (anarows + 9) // 10
            if len(schunks) != need:
                fail(where, "AnaRows %d needs %d S chunks, found %d" % (anarows, need, len(schunks)))
            if width and len(achunks) != need:
                fail(where, "AnaRows %d needs %d A chunks, found %d" % (anarows, need, len(achunks)))
            nrows = anarows
        else:
            if width and len(achunks) not in (len(schunks), len(schunks) - 1):
                fail(where, "%d S chunks but %d A chunks" % (len(schunks), len(achunks)))
            nrows = 10 * len(achunks) if width else 10 * len(schunks)
            if schunks:
                note = "row count not written"
        rows = []
        for r in range(min(nrows, 10 * len(schunks))):
            sc = schunks[r // 10]
            sweep = struct.unpack_from("<d", d, sc.pos + FRAME + 8 * (r % 10))[0]
            vals = []
            if width:
                ac = achunks[r // 10]
                vals = struct.unpack_from("<%df" % width, d, ac.pos + FRAME + 4 * width * (r % 10))
                vals = list(vals) if self.keep_values else None
            rows.append((sweep, vals))
        if anarows:
            # Slots past the last row keep their zeros, except those of
            # one row: a save taken while the simulation goes on completes
            # the file after a row was written and before it was counted.
            for r in range(anarows + 1, 10 * len(schunks)):
                sc = schunks[r // 10]
                if struct.unpack_from("<d", d, sc.pos + FRAME + 8 * (r % 10))[0] != 0.0:
                    fail(where, "sweep slot %d past the last row is not zero" % r)
                if width:
                    ac = achunks[r // 10]
                    at = ac.pos + FRAME + 4 * width * (r % 10)
                    if any(d[at:at + 4 * width]):
                        fail(where, "value slots of row %d past the last row are not zero" % r)
        # Digital rows.
        if digrows and len(dchunks) != digrows:
            fail(where, "DigRows %d but %d D chunks" % (digrows, len(dchunks)))
        if len(tchunks) != (len(dchunks) + 9) // 10:
            fail(where, "%d digital rows need %d s chunks, found %d" %
                 (len(dchunks), (len(dchunks) + 9) // 10, len(tchunks)))
        drows = []
        ndig = sec.hv["digcols"]
        for r, c in enumerate(dchunks):
            count = struct.unpack_from("<H", d, c.pos + FRAME)[0]
            if c.size != 11 + 4 * count:
                fail(where, "D chunk at %d: size word %d for %d entries" % (c.pos, c.size, count))
            time = struct.unpack_from("<d", d, tchunks[r // 10].pos + FRAME + 8 * (r % 10))[0]
            entries = []
            for k in range(count):
                at = c.pos + FRAME + 2 + 4 * k
                code = (d[at] << 8) | d[at + 1]
                node = struct.unpack_from("<H", d, at + 2)[0]
                if not 1 <= node <= ndig:
                    fail(where, "digital row %d names node %d of %d" % (r, node, ndig))
                decode_state(code, "%s digital row %d" % (where, r))
                entries.append((node, code))
            drows.append((time, entries))
        for c in mchunks:
            recs = keyword_records(d, c.pos + FRAME, c.end, where + " message")
            sec.messages.append([(k, v.decode("latin-1")) for k, v, _ in recs])
        return rows, drows, note


def decode_state(code, where):
    """The text of a digital state code: strength/level or message id/level."""
    level = code & 7
    if level > 5:
        fail(where, "state code 0x%04X has level %d" % (code, level))
    if code & 8:
        if code & 0xC000:
            fail(where, "state code 0x%04X has bits above the message id" % code)
        return "m%d/%s" % ((code >> 4) & 0x3FF, LEVELS[level])
    if code & 0xF0:
        fail(where, "state code 0x%04X has bits between level and strength" % code)
    strength = code >> 8
    if strength > 63:
        fail(where, "state code 0x%04X has strength %d" % (code, strength))
    if (strength == 0) != (level == 5):
        fail(where, "state code 0x%04X: strength 0 goes with level 5 and only with it" % code)
    return "%02d/%s" % (strength, LEVELS[level])


def g(x):
    return "%.6g" % x


def dump_binary(reader):
    out = []
    for sec in reader.sections:
        out.append("section %d at %d extent %d" % (sec.number, sec.pos, sec.extent))
        out.append("header")
        for k, v in sec.header:
            out.append("  %s=%s" % (k, g(v) if isinstance(v, float) else v))
        dump_names(out, "analog names", sec.analog_names)
        dump_names(out, "digital names", sec.digital_names)
        width_c = sec.hv.get("complex", 1) == 2
        if sec.blocks:
            for n, b in enumerate(sec.blocks, 1):
                out.append("block %d Param2Val=%s" % (n, g(b["param2"])))
                dump_rows(out, b["rows"], width_c, b["note"])
                dump_drows(out, b["drows"])
        elif sec.extent:
            dump_rows(out, sec.rows, width_c, sec.rows_note)
            dump_drows(out, sec.drows)
        for m in sec.messages:
            out.append("message " + " ".join("%s=%s" % kv for kv in m))
    return "\n".join(out) + "\n"


def dump_names(out, title, names):
    if names is None:
        return
    out.append("%s %d" % (title, len(names)))
    for n, e in enumerate(names):
        out.append("  %d: %s" % (n, ";".join(e)))


def dump_rows(out, rows, complex_values, note=""):
    out.append("analog rows %d%s" % (len(rows), " (%s)" % note if note else ""))
    for r, (x, vals) in enumerate(rows):
        if complex_values:
            text = " ".join("%s/%s" % (g(vals[k]), g(vals[k + 1])) for k in range(0, len(vals), 2))
        else:
            text = " ".join(g(v) for v in vals)
        out.append("  %d: %s%s" % (r, g(x), " " + text if text else ""))


def dump_drows(out, drows):
    if not drows:
        return
    out.append("digital rows %d" % len(drows))
    for r, (t, entries) in enumerate(drows):
        out.append("  %d: %s %s" % (r, g(t), " ".join("%d=%s" % (n, decode_state(c, "dump")) for n, c in entries)))


# --- text form --------------------------------------------------------------------------------

TEXT_KEYS = ["SOURCE", "VERSION", "TITLE", "SUBTITLE", "TIME", "DATE", "TEMPERATURE", "ANALYSIS", "SERIALNO",
             "ALLVALUES", "COMPLEXVALUES", "NODES", "SWEEPVAR", "SWEEPMODE", "XBEGIN", "XEND", "FORMAT",
             "DGTLDATA"]
SWEEP_MODES = ("LINEAR", "LOG", "LIST", "VAR_STEP")
FORMAT_REAL = "0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  "
FORMAT_AC = "0 R_VOLTSorAMPS;EFLOAT / I_VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  "
FORMAT_DIGITAL = "+ STRENGTHandLEVEL;TEXT : NODE;NODE  "
NUMBER = r"-?[0-9]\.[0-9]+E-?[0-9]{2}|0"
SWEEP_RE = re.compile(r"-?[0-9]\.[0-9]{10}E-?[0-9]{2}\Z|0\Z")
REAL_VALUE_RE = re.compile(r"(%s):([0-9a-f]+)\Z" % NUMBER)
COMPLEX_VALUE_RE = re.compile(r"(%s)/(%s):([0-9A-F]+)\Z" % (NUMBER, NUMBER))
DIGITAL_VALUE_RE = re.compile(r"\+([0-9]{2})([01XRF]):([0-9A-F]+)\Z")
PAIR_RE = re.compile(r"([A-Z0-9]+)='([^']*)'")
LINE_MAX = 130


class TextSection:
    def __init__(self, number):
        self.number = number
        self.header = []
        self.hv = {}
        self.names = []
        self.rows = []
        self.digital = False
        self.complex = False


def read_text(data, name="file"):
    text = data.decode("latin-1")
    if not text.startswith("#H"):
        fail(name, "a text-form file starts with #H")
    if not text.endswith("\r\n"):
        fail(name, "the file does not end with CR LF")
    lines = text[:-2].split("\r\n")
    for n, l in enumerate(lines, 1):
        if "\r" in l or "\n" in l:
            fail(name, "line %d has a bare CR or LF" % n)
    sections = []
    at = 0
    while at < len(lines):
        if lines[at] == "" and at == len(lines) - 1:
            break
        sec = TextSection(len(sections) + 1)
        sections.append(sec)
        at = read_text_section(lines, at, sec, "%s section %d" % (name, sec.number))
        if len(sections) > 400:
            fail(name, "more than 400 sections")
    return sections


def read_text_section(lines, at, sec, where):
    if lines[at] != "#H":
        fail(where, "line %d: expected #H, found %r" % (at + 1, lines[at][:40]))
    at += 1
    head = []
    while at < len(lines) and lines[at] != "#N ":
        if lines[at].startswith("#"):
            fail(where, "line %d: %r before the #N line" % (at + 1, lines[at][:20]))
        head.append(lines[at])
        at += 1
    if at >= len(lines):
        fail(where, "no #N line")
    joined = " ".join(head)
    for k, v in PAIR_RE.findall(joined):
        if len(v) > 153:
            fail(where, "%s value longer than the reader's 153 characters" % k)
        sec.header.append((k, v))
        sec.hv[k] = v
    rest = PAIR_RE.sub("", joined).strip()
    if rest:
        fail(where, "header text outside KEY='value' pairs: %r" % rest[:40])
    keys = [k for k, _ in sec.header]
    extra = [k for k in keys if k not in TEXT_KEYS and not re.match(r"SWEEP[0-9]+(PARM|VALUE)\Z", k)]
    if [k for k in keys if k in TEXT_KEYS] != TEXT_KEYS or extra:
        fail(where, "header keys %s" % keys)
    hv = sec.hv
    if hv["SOURCE"] != "SORVAN" or hv["VERSION"] != "Sorvan 8.0 (July 1997)":
        fail(where, "SOURCE %r VERSION %r" % (hv["SOURCE"], hv["VERSION"]))
    if hv["ANALYSIS"] not in ANALYSES:
        fail(where, "ANALYSIS %r" % hv["ANALYSIS"])
    if hv["SWEEPMODE"] not in SWEEP_MODES:
        fail(where, "SWEEPMODE %r" % hv["SWEEPMODE"])
    for k in ("ALLVALUES", "COMPLEXVALUES", "DGTLDATA"):
        if hv[k] not in ("YES", "NO"):
            fail(where, "%s %r" % (k, hv[k]))
    if not re.match(r"[0-9]+\Z", hv["NODES"]) or not re.match(r"-?[0-9]+\Z", hv["SERIALNO"]):
        fail(where, "NODES %r SERIALNO %r" % (hv["NODES"], hv["SERIALNO"]))
    for k in ("TEMPERATURE", "XBEGIN", "XEND"):
        try:
            float(hv[k])
        except ValueError:
            fail(where, "%s %r is not a number" % (k, hv[k]))
    sec.digital = hv["FORMAT"] == FORMAT_DIGITAL
    ac = hv["ANALYSIS"].startswith("AC")
    if sec.digital:
        if hv["COMPLEXVALUES"] != "NO":
            fail(where, "a digital section with COMPLEXVALUES %r" % hv["COMPLEXVALUES"])
    else:
        if hv["FORMAT"] != (FORMAT_AC if ac else FORMAT_REAL):
            fail(where, "FORMAT %r for %s" % (hv["FORMAT"], hv["ANALYSIS"]))
        if hv["COMPLEXVALUES"] != ("YES" if ac else "NO"):
            fail(where, "COMPLEXVALUES %r for %s" % (hv["COMPLEXVALUES"], hv["ANALYSIS"]))
    sec.complex = hv["COMPLEXVALUES"] == "YES"
    nodes = int(hv["NODES"])
    # Names: up to the first #C or #; line.
    at += 1
    name_lines = []
    while at < len(lines) and not lines[at].startswith("#"):
        name_lines.append(lines[at])
        at += 1
    sec.names = parse_names("".join(name_lines), where)
    if len(sec.names) != nodes:
        fail(where, "%d names, NODES is %d" % (len(sec.names), nodes))
    # Rows.
    while at < len(lines) and lines[at].startswith("#C "):
        parts = lines[at].split(" ")
        if len(parts) != 3 or not SWEEP_RE.match(parts[1]) or not parts[2].isdigit():
            fail(where, "line %d: bad row line %r" % (at + 1, lines[at]))
        sweep, count = float(parts[1]), int(parts[2])
        at += 1
        tokens = []
        while at < len(lines) and not lines[at].startswith("#"):
            if len(lines[at]) > LINE_MAX:
                fail(where, "line %d is %d characters long" % (at + 1, len(lines[at])))
            if not lines[at].endswith(" "):
                fail(where, "line %d: a value is not followed by its blank" % (at + 1))
            tokens.extend(lines[at].split())
            at += 1
        if len(tokens) != count:
            fail(where, "row at %s announces %d values, has %d" % (parts[1], count, len(tokens)))
        values = []
        for k, tok in enumerate(tokens, 1):
            if sec.digital:
                m = DIGITAL_VALUE_RE.match(tok)
                if not m:
                    fail(where, "digital entry %r" % tok)
                node = int(m.group(3), 16)
                if not 1 <= node <= nodes or int(m.group(1)) > 63:
                    fail(where, "digital entry %r out of range" % tok)
                values.append((node, "%s/%s" % (m.group(1), m.group(2))))
            elif sec.complex:
                m = COMPLEX_VALUE_RE.match(tok)
                if not m or int(m.group(3), 16) != k:
                    fail(where, "complex value %r (column %d)" % (tok, k))
                values.append((float(m.group(1)), float(m.group(2))))
            else:
                m = REAL_VALUE_RE.match(tok)
                if not m or int(m.group(2), 16) != k:
                    fail(where, "real value %r (column %d)" % (tok, k))
                values.append(float(m.group(1)))
        if not sec.digital and count != nodes:
            fail(where, "row at %s has %d values, NODES is %d" % (parts[1], count, nodes))
        sec.rows.append((sweep, values))
    if at >= len(lines) or lines[at] != "#;":
        fail(where, "line %d: expected the end line #;" % (at + 1))
    return at + 1


def parse_names(text, where):
    """Variables of a name list: 'a';'b' entries, each ended by one blank."""
    out = []
    i = 0
    while i < len(text):
        entry = []
        while True:
            if i >= len(text) or text[i] != "'":
                fail(where, "name list: expected a quote at %r" % text[i:i + 20])
            j = text.find("'", i + 1)
            if j < 0:
                fail(where, "name list: unterminated name")
            name = text[i + 1:j]
            if not name or name.startswith(" ") or "  " in name:
                fail(where, "name %r is empty or has leading or doubled blanks" % name)
            entry.append(name)
            i = j + 1
            if i < len(text) and text[i] == ";":
                i += 1
                continue
            break
        if i >= len(text) or text[i] != " ":
            fail(where, "name list: a variable does not end with a blank")
        i += 1
        out.append(entry)
    return out


def dump_text(sections):
    out = []
    for sec in sections:
        out.append("section %d" % sec.number)
        out.append("header")
        for k, v in sec.header:
            out.append("  %s=%s" % (k, v))
        dump_names(out, "digital names" if sec.digital else "analog names", sec.names)
        if sec.digital:
            out.append("digital rows %d" % len(sec.rows))
            for r, (t, entries) in enumerate(sec.rows):
                out.append("  %d: %s %s" % (r, g(t), " ".join("%d=%s" % e for e in entries)))
        else:
            rows = [(x, [c for v in vals for c in v] if sec.complex else vals) for x, vals in sec.rows]
            dump_rows(out, rows, sec.complex)
    return "\n".join(out) + "\n"


# --- entry ----------------------------------------------------------------------------------

def read_any(data, name="file"):
    """The dump text of a file's bytes; raises Violation."""
    if data.startswith(b"#H"):
        return dump_text(read_text(data, name))
    return dump_binary(BinaryReader(data, name).read())


def summary(path):
    """Checks a binary file of any size and prints what each section holds."""
    import mmap
    with open(path, "rb") as f:
        data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        reader = BinaryReader(data, path, keep_values=False).read()
        for sec in reader.sections:
            rows = sec.rows if not sec.blocks else [r for b in sec.blocks for r in b["rows"]]
            sweep = (" sweep %s to %s" % (g(rows[0][0]), g(rows[-1][0]))) if rows else ""
            print("section %d: %s, AnaRows %d, DigRows %d, %d analog rows read%s%s" % (
                sec.number, sec.hv.get("analysis", "?"), sec.hv.get("anarows", 0), sec.hv.get("digrows", 0),
                len(rows), sweep, (", " + sec.rows_note) if sec.rows_note else ""))
        print("end of the last section %d, file %d bytes" % (reader.sections[-1].end or 0, len(data)))
    return 0


def main(argv):
    if argv[1:] == ["--selftest"]:
        return selftest()
    if len(argv) == 3 and argv[1] == "--summary":
        try:
            return summary(argv[2])
        except Violation as e:
            sys.stderr.write("datread: %s\n" % e)
            return 1
        except OSError as e:
            sys.stderr.write("datread: %s\n" % e)
            return 2
    check = len(argv) == 3 and argv[1] == "--check"
    if not (len(argv) == 2 and not argv[1].startswith("--")) and not check:
        sys.stderr.write("usage: datread.py [--check | --summary] FILE | --selftest\n")
        return 2
    path = argv[-1]
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("datread: %s\n" % e)
        return 2
    try:
        text = read_any(data, path)
    except Violation as e:
        sys.stderr.write("datread: %s\n" % e)
        return 1
    except (struct.error, IndexError, KeyError, ValueError) as e:
        sys.stderr.write("datread: %s: malformed: %s\n" % (path, e))
        return 1
    if not check:
        sys.stdout.write(text)
    return 0


# --- self-test: files built by hand from the layout ---------------------------------------------

class Builder:
    """Writes sections the way the layout describes, for the self-test."""

    def __init__(self):
        self.b = bytearray()

    def rec(self, key, value):
        return key.encode() + b"=" + value + b"\0"

    def pos(self, v):
        return b"0x%08X" % v

    def begin(self, header):
        self.sig = len(self.b)
        self.b += SIGNATURE
        self.i = len(self.b)
        body = b"".join(self.rec(k, self.pos(0)) for k in INDEX_KEYS)
        self.b += b"I" + struct.pack("<II", 0, FRAME + len(body)) + body
        h = len(self.b)
        body = b"".join(self.rec(k, v) for k, v in header)
        self.b += b"H" + struct.pack("<II", 0, FRAME + len(body)) + body
        self.set_index(self.i, "H", h - self.i)
        self.last = {}
        self.block_index = None
        self.header_pos = h

    def set_index(self, index, key, value):
        keys = INDEX_KEYS if self.b[index:index + 1] == b"I" else BLOCK_INDEX_KEYS
        at = index + FRAME + keys.index(key) * INDEX_RECORD + 2
        self.b[at:at + 10] = self.pos(value)

    def extent(self):
        struct.pack_into("<I", self.b, self.i + 1, len(self.b) - self.i)

    def new_chunk(self, letter, size, body_len):
        at = len(self.b)
        prev = self.last.get(letter)
        if prev is not None:
            struct.pack_into("<I", self.b, prev + 1, at - prev)
        else:
            index = self.block_index if self.block_index is not None and letter in BLOCK_INDEX_KEYS else self.i
            self.set_index(index, letter, at - index)
        self.last[letter] = at
        self.b += letter.encode() + struct.pack("<II", 0, size) + bytes(body_len)
        return at

    def names(self, letter, entries):
        at = self.new_chunk(letter, 0, 0)
        for e in entries:
            self.b += ";".join(e).encode() + b"\0"
        struct.pack_into("<I", self.b, at + 5, len(self.b) - at)
        self.extent()

    def analog_rows(self, rows, width):
        for r, (x, vals) in enumerate(rows):
            if r % 10 == 0:
                self.s_at = self.new_chunk("S", SLOT_CHUNK_SIZE, 80)
                self.extent()
                if width:
                    self.a_at = self.new_chunk("A", 40 * width + 8, 40 * width)
                    self.extent()
            struct.pack_into("<d", self.b, self.s_at + FRAME + 8 * (r % 10), x)
            if width:
                struct.pack_into("<%df" % width, self.b, self.a_at + FRAME + 4 * width * (r % 10), *vals)

    def digital_row(self, r, t, entries):
        if r % 10 == 0:
            self.t_at = self.new_chunk("s", SLOT_CHUNK_SIZE, 80)
            self.extent()
        struct.pack_into("<d", self.b, self.t_at + FRAME + 8 * (r % 10), t)
        at = self.new_chunk("D", 11 + 4 * len(entries), 2 + 4 * len(entries))
        self.extent()
        struct.pack_into("<H", self.b, at + FRAME, len(entries))
        for k, (node, code) in enumerate(entries):
            struct.pack_into(">HH", self.b, at + FRAME + 2 + 4 * k, code, 0)
            struct.pack_into("<H", self.b, at + FRAME + 4 + 4 * k, node)

    def begin_block(self, param2):
        i = self.new_chunk_plain("i", BLOCK_INDEX_SIZE,
                                 b"".join(self.rec(k, self.pos(0)) for k in BLOCK_INDEX_KEYS))
        body = b"".join(self.rec(k, v) for k, v in
                        (("AnaRows", self.pos(0)), ("DigRows", self.pos(0)), ("Param2Val", b"%.15g" % param2)))
        h = self.new_chunk_plain("h", FRAME + len(body), body)
        self.set_index(i, "h", h - i)
        self.block_index = i
        self.block_header = h
        for k in "SsADM":
            self.last.pop(k, None)

    def new_chunk_plain(self, letter, size, body):
        at = len(self.b)
        prev = self.last.get(letter)
        if prev is not None:
            struct.pack_into("<I", self.b, prev + 1, at - prev)
        else:
            self.set_index(self.i, letter, at - self.i)
        self.last[letter] = at
        self.b += letter.encode() + struct.pack("<II", 0, size) + body
        return at

    def end_rows(self, at_chunk, anarows, digrows):
        """Rewrites AnaRows / DigRows of an "H" or "h" chunk in place."""
        end = at_chunk + u32(self.b, at_chunk + 5)
        for key, n in (("AnaRows", anarows), ("DigRows", digrows)):
            if not n:
                continue
            k = self.b.find(key.encode() + b"=", at_chunk, end)
            self.b[k + len(key) + 1:k + len(key) + 11] = self.pos(n)


def header_records(anacols=3, complex_values=1, digcols=0, analysis=b"Transient Analysis", title=b"t",
                   datatype=0):
    return [
        ("AllCol", b"0"), ("AnaCols", b"%d" % anacols), ("Analysis", analysis), ("AnaRows", b"0x00000000"),
        ("CirName", title), ("CirSub", b""), ("Complex", b"%d" % complex_values), ("DataType", b"%d" % datatype),
        ("Date", b"12/17/26"), ("DigCols", b"%d" % digcols), ("DigRows", b"0x00000000"), ("EndSweep", b"1e-06"),
        ("Param1", b"Time"), ("Param2", b""), ("ProgID", b"1234"), ("RevNo", b"8.0"),
        ("StartSweep", b"0"), ("SweepMode", b"4"), ("Temp", b"27"), ("Time", b"04:36:16"),
    ]


def selftest():
    failures = []

    def expect_ok(what, data, contains=()):
        try:
            text = read_any(bytes(data), what)
        except (Violation, struct.error, IndexError, KeyError, ValueError) as e:
            failures.append("%s: unexpected violation: %s" % (what, e))
            return ""
        for c in contains:
            if c not in text:
                failures.append("%s: dump lacks %r\n%s" % (what, c, text))
        return text

    def expect_bad(what, data, message):
        try:
            read_any(bytes(data), what)
        except Violation as e:
            if message not in str(e):
                failures.append("%s: violation %r lacks %r" % (what, str(e), message))
            return
        failures.append("%s: accepted" % what)

    # A section just begun: "I" at 8 and 139 bytes long, "H" at 147, named
    # H=0x0000008B, extent 0.
    b = Builder()
    b.begin(header_records())
    if bytes(b.b[8:9]) != b"I" or b.b[147:148] != b"H" or b"H=0x0000008B\0" not in b.b[8:147]:
        failures.append("builder layout: I at 8, H at 147")
    if u32(b.b, 8 + 5) != 139:
        failures.append("builder layout: I size")
    expect_ok("just begun", b.b, ["section 1 at 0 extent 0", "  RevNo=8.0"])

    # Eleven analog rows of two real values: two S and two A chunks, linked.
    def eleven(b):
        b.begin(header_records(anacols=3))
        b.names("N", [["Time"], ["V(1)"], ["n1", "I(R1)"]])
        rows = [(1e-9 * r, [r + 0.5, -r * 1e-3]) for r in range(11)]
        b.analog_rows(rows, 2)
        b.end_rows(b.header_pos, 11, 0)
        return rows
    b = Builder()
    eleven(b)
    text = expect_ok("eleven rows", b.b, ["analog rows 11", "  10: 1e-08 10.5 -0.01", "  2: n1;I(R1)"])
    if text.count("\n  ") < 11:
        failures.append("eleven rows: too few lines")
    # The same file and a second section behind it: starts at I + extent.
    first_len = len(b.b)
    eleven(b)
    expect_ok("two sections", b.b, ["section 2 at %d" % first_len])

    # Violations, each on a copy of the good file.
    good = Builder()
    eleven(good)
    g0 = bytes(good.b)
    bad = bytearray(g0)
    bad[7] = 0xF7
    expect_bad("signature", bad, "no section signature")
    bad = bytearray(g0)
    struct.pack_into("<I", bad, 9, len(g0))  # extent past the end of the file
    expect_bad("extent", bad, "past the end of the file")
    bad = bytearray(g0)
    struct.pack_into("<I", bad, 9, len(g0) - 8 - 4)  # extent cuts into the last chunk
    expect_bad("extent short", bad, "past the section's extent")
    bad = bytearray(g0)
    bad = bad.replace(b"AnaRows=0x0000000B", b"AnaRows=0x00000015")
    expect_bad("row count", bad, "needs 3 S chunks")
    bad = bytearray(g0)
    bad = bad.replace(b"AnaRows=0x0000000B", b"AnaRows=0x0000000b")
    expect_bad("position form", bad, "upper-case hex")
    bad = bytearray(g0)
    first_s = 8 + int(bytes(bad[8 + FRAME + 5 * 13 + 2:8 + FRAME + 5 * 13 + 12]), 16)
    struct.pack_into("<I", bad, first_s + 1, 0x7000)  # link far outside the section
    expect_bad("link", bad, "outside the section")
    bad = bytearray(g0)
    struct.pack_into("<I", bad, first_s + 5, 80)
    expect_bad("size word", bad, "size word")
    bad = bytearray(g0)
    bad += b"trailing bytes that are no section"
    expect_ok("trailing bytes", bad)
    # A title longer than the reader takes: "CirName=" + 125 characters.
    b = Builder()
    b.begin(header_records(title=b"x" * 125))
    expect_bad("long title", b.b, "takes at most 132")
    b = Builder()
    b.begin(header_records(title=b"x" * 124))
    expect_ok("title at the limit", b.b)
    # No analog variables: no A chunk.
    b = Builder()
    b.begin(header_records(anacols=1))
    b.names("N", [["Time"]])
    b.analog_rows([(0.0, []), (1.0, [])], 0)
    b.end_rows(b.header_pos, 2, 0)
    expect_ok("no analog values", b.b, ["analog rows 2", "  1: 1"])

    # Digital rows: message id 5, level 1 is 00 59; strength 63 level 1 is
    # 3F 01; strength 0 is written with level 5.
    b = Builder()
    b.begin(header_records(anacols=0, digcols=2, datatype=1))
    b.names("n", [["A"], ["B"]])
    b.digital_row(0, 0.0, [(1, 0x3F01), (2, 0x0005)])
    b.digital_row(1, 1e-9, [(1, 0x0059)])
    b.end_rows(b.header_pos, 0, 2)
    expect_ok("digital", b.b, ["digital rows 2", "  0: 0 1=63/1 2=00/Z", "  1: 1e-09 1=m5/1"])
    raw = bytearray(b.b)
    at = raw.find(b"\x3f\x01\x01\x00")
    raw[at:at + 2] = b"\x00\x01"  # strength 0 with level 1
    expect_bad("strength 0", raw, "strength 0 goes with level 5")

    # A DC sweep with two blocks of three rows.
    b = Builder()
    hdr = header_records(anacols=2, analysis=b"DC Sweep")
    b.begin(hdr)
    b.names("N", [["V1"], ["V(2)"]])
    for n in range(2):
        b.begin_block(float(n))
        b.analog_rows([(float(r), [10.0 * n + r]) for r in range(3)], 1)
        b.end_rows(b.block_header, 3, 0)
    text = expect_ok("blocks", b.b, ["block 2 Param2Val=1", "  2: 2 12"])
    raw = bytearray(b.b)
    raw = raw.replace(b"AnaRows=0x00000003", b"AnaRows=0x0000000B", 1)
    expect_bad("block rows", raw, "AnaRows 11 needs")

    # Text form: the value -2.5E-12 at NUMDGT 6 as the first value of a row.
    header = ("#H\r\nSOURCE='SORVAN' VERSION='Sorvan 8.0 (July 1997)'\r\nTITLE='t'\r\nSUBTITLE=''\r\n"
              "TIME='04:36:16' DATE='12/17/26' TEMPERATURE='2.70000E01'\r\n"
              "ANALYSIS='Transient Analysis' SERIALNO='1234'\r\n"
              "ALLVALUES='NO' COMPLEXVALUES='NO' NODES='2'\r\nSWEEPVAR='Time' SWEEPMODE='VAR_STEP'\r\n"
              "XBEGIN='0.00000E00' XEND='1.00000E-06'\r\nFORMAT='%s'\r\nDGTLDATA='NO' " % FORMAT_REAL)
    csd = (header + "\r\n#N \r\n'V(1)' 'n1';'I(R1)' \r\n#C 0.0000000000E00 2\r\n-2.50000E-12:1 1.00000E00:2 "
           "\r\n#C 1.0000000000E-06 2\r\n3.00000E00:1 4.00000E00:2 \r\n#;\r\n")
    expect_ok("text", csd.encode(), ["  TITLE=t", "  1: n1;I(R1)", "  0: 0 -2.5e-12 1", "  1: 1e-06 3 4"])
    expect_ok("text two sections", (csd + csd).encode(), ["section 2"])
    expect_bad("text count", csd.replace("#C 0.0000000000E00 2", "#C 0.0000000000E00 3").encode(),
               "announces 3 values")
    expect_bad("text column", csd.replace("1.00000E00:2", "1.00000E00:3").encode(), "column 2")
    long_row = "#C 0.0000000000E00 40\r\n" + "".join("1.0000000000E00:%x " % k for k in range(1, 41)) + "\r\n"
    wide = header.replace("NODES='2'", "NODES='40'") + "\r\n#N \r\n" + "'a' " * 40 + "\r\n" + long_row + "#;\r\n"
    expect_bad("text line length", wide.encode(), "characters long")
    expect_bad("text CR LF", csd.replace("\r\n#;", "\n#;").encode(), "bare CR or LF")

    if failures:
        for f in failures:
            sys.stderr.write("selftest: %s\n" % f)
        return 1
    sys.stdout.write("datread selftest passed\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
