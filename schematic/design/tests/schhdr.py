#!/usr/bin/env python3
"""An independent reader of a design file's header, for the tests.

The file: a "*version M.m STAMP" line, "lib" records, a "u N" line, name
counter lines, then the sections "@libraries", "@analysis", "@sendrik",
"@targets", "@attributes", "@translators", "@setup", "@index" (one
"pageloc NUMBER OFFSET LENGTH TITLE" line per page, offsets relative to the
first block), "@status" and its records; the page blocks follow, each
beginning with "*page". The header length is the position of the first line
after "@status" that begins with '*'.

Checks: sections in that order (the required ones present), every block
starts with "*page" at header length plus its offset, the blocks follow one
another and end at the end of the file, STAMP is the stamp of the block
bytes (stampsum.py), LF line ends only; a file without pages ends with the
line "*end". Prints one "key value" line per
fact and exits 1 on the first failed check.

Usage: schhdr.py FILE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "library", "tests"))
from stampsum import stamp  # noqa: E402

ORDER = ["@libraries", "@analysis", "@sendrik", "@targets", "@attributes", "@translators", "@setup",
         "@index", "@status"]
REQUIRED = {"@attributes", "@index", "@status"}


def fail(text):
    print("FAIL " + text)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if b"\r" in data:
        fail("CR in file")
    pos = 0
    lines = []  # (start, text)
    while pos < len(data):
        end = data.find(b"\n", pos)
        end = len(data) if end < 0 else end + 1
        lines.append((pos, data[pos:end].rstrip(b"\n").decode("latin-1")))
        pos = end
    first = lines[0][1].split()
    if len(first) != 3 or first[0] != "*version":
        fail("version line " + lines[0][1])
    print("version " + first[1])
    i = 1
    libs = []
    while lines[i][1].startswith("lib "):
        libs.append(lines[i][1])
        i += 1
    for lib in libs:
        print(lib)
    if not lines[i][1].startswith("u "):
        fail("no u line")
    print("nextid " + lines[i][1][2:])
    seen = []
    pages = []
    header_length = None
    for start, text in lines[i + 1:]:
        if text.startswith("@"):
            name = text.split()[0].lower()
            keys = [k for k in ORDER if k.lower() == name]
            if keys:
                seen.append(keys[0])
            continue
        if seen and seen[-1] == "@index" and text.startswith("pageloc"):
            f = text[8:].split(" ", 3)
            pages.append((int(f[0]), int(f[1]), int(f[2]), f[3] if len(f) > 3 else ""))
        if seen and seen[-1] == "@status" and text.startswith("*"):
            header_length = start
            break
    if [k for k in ORDER if k in seen] != seen:
        fail("sections out of order: " + " ".join(seen))
    for k in REQUIRED:
        if k not in seen:
            fail("missing " + k)
    print("sections " + " ".join(seen))
    if header_length is None:
        fail("no page block after @status")
    print("header %d" % header_length)
    expect = 0
    for number, offset, length, title in pages:
        at = header_length + offset
        if offset != expect:
            fail("page %d offset %d, expected %d" % (number, offset, expect))
        if data[at:at + 5] != b"*page":
            fail("page %d does not start with *page" % number)
        print("page %d %d %d %s" % (number, offset, length, title))
        expect += length
    # A design without pages ends with the end marker after its status records.
    if not pages and data[header_length:] == b"*end\n":
        print("end marker")
        expect = 0
        data = data[:header_length]
    if header_length + expect != len(data):
        fail("blocks end at %d, file size %d" % (header_length + expect, len(data)))
    if int(first[2]) != stamp(data[header_length:]):
        fail("stamp %s, blocks give %d" % (first[2], stamp(data[header_length:])))
    print("stamp ok")


if __name__ == "__main__":
    main(sys.argv[1])
