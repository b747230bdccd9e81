#!/usr/bin/env python3
"""Reads the display override tokens of a page block or design file, as a
reader that knows only the record layout does, independently of the
editor's own reader.

Each record line that carries an override token holds it as one word: the
word is taken up to the next ASCII blank (as every reader of these files
takes it), "d_info:" is cut off and the rest split at ",". Fourteen
positional fields, each followed by ","; the 13th is the font face (a blank
of the face is written as 0xA0, the code page's non-breaking space), the
14th the font height.

Prints one line per token:
    <record letter> <fields> <face>|<height>
where <fields> is the number of fields the word holds (14 for a whole
record), <face> the face with its blanks (empty when inherited) and
<height> the height field as written (empty when inherited or missing).
Exit status 2 when a token holds fewer than 14 fields.
"""
import sys


def main(path):
    data = open(path, "rb").read()
    status = 0
    for line in data.split(b"\n"):
        line = line.rstrip(b"\r")
        words = line.split(b" ")
        for word in words:
            if not word.lower().startswith(b"d_info:"):
                continue
            fields = word[len(b"d_info:"):].split(b",")
            # Each field is followed by a comma: the piece after the last
            # comma is empty and is no field.
            if fields and fields[-1] == b"":
                fields.pop()
            if len(fields) < 14:
                status = 2
            face = fields[12].replace(b"\xa0", b" ") if len(fields) > 12 else b""
            height = fields[13] if len(fields) > 13 else b""
            print("%s %d %s|%s" % (words[0].decode("cp1252"), len(fields), face.decode("cp1252"),
                                   height.decode("cp1252")))
    return status


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write("usage: dinfo_faces.py <file>\n")
        sys.exit(1)
    sys.exit(main(sys.argv[1]))
