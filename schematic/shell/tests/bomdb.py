#!/usr/bin/env python3
"""Reads the bill of materials' database records.

Every record is one line ending in ";" and a line feed; the rest of the line
holds four fields separated by commas: part id, designator, attribute name
and value. The value is the last field and runs to the ";", so it may itself
hold commas and quotes. Prints each record's fields joined by "|".
"""
import sys

with open(sys.argv[1], newline="") as records:
    for line in records:
        if not line.endswith(";\n"):
            sys.exit("a record that does not end in ';': " + repr(line))
        fields = line[:-2].split(",", 3)
        if len(fields) != 4:
            sys.exit("a record without four fields: " + repr(line))
        print("|".join(fields))
