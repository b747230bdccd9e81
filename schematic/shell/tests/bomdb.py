#!/usr/bin/env python3
"""Reads the bill of materials' database records with Python's csv module.

Every record is one line ending in ";" and a line feed; the rest of the line
is one comma-separated row (fields that hold a comma, a semicolon or a quote
are quoted, inner quotes doubled). Prints each row's fields joined by "|".
"""
import csv
import sys

with open(sys.argv[1], newline="") as records:
    for line in records:
        if not line.endswith(";\n"):
            sys.exit("a record that does not end in ';': " + repr(line))
        print("|".join(next(csv.reader([line[:-2]]))))
