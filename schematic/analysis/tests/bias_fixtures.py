#!/usr/bin/env python3
"""Writes bias-point result files for the tests, from the format alone.

A file: three little-endian 32-bit words (80, a time stamp, the record
count), a counted title, then records: a kind byte, a counted name and the
payload (a little-endian IEEE 754 double for 'n' and 'p', one state byte for
's'). A counted name is a little-endian 32-bit length and that many bytes.

usage: bias_fixtures.py DIR   (writes DIR/<name>.1op for every fixture)
"""
import os
import struct
import sys


def name(text):
    data = text.encode("ascii")
    return struct.pack("<I", len(data)) + data


def header(count, title=""):
    return struct.pack("<III", 80, 1700000000, count) + name(title)


def voltage(node, volts, kind=b"n"):
    return kind + name(node) + struct.pack("<d", volts)


def current(pin, amps, kind=b"p"):
    return kind + name(pin) + struct.pack("<d", amps)


def level(node, state, kind=b"s"):
    return kind + name(node) + state.encode("ascii")


def fixtures():
    records = [
        voltage("OUT", 5.0, b"N"),
        current("X1.R1:1", 0.0015, b"P"),
        level("D1", "1", b"S"),
        level("D2", "Z"),
        voltage("out", -2.5e-6),  # the same entry as OUT, after its value
        current("OUT", 1e-3),
        voltage("", 1.0),  # a length of 0: the name "NULL"
    ]
    yield "header", header(0)
    yield "kinds", header(len(records)) + b"".join(records)
    yield "third", header(1) + voltage("N1", 1.0 / 3.0)
    good = voltage("A", 2.0)
    yield "cut_payload", header(2) + good + voltage("B", 1.0)[:-4]
    yield "cut_name", header(2) + good + b"n" + struct.pack("<I", 10) + b"ABC"
    yield "huge_length", header(1) + good + b"n" + struct.pack("<I", 0xFFFFFFF0) + b"x" * 16
    yield "unknown_kind", header(2) + good + b"x" + name("C") + struct.pack("<d", 1.0)
    yield "cut_level", header(2) + good + b"s" + name("D")
    yield "short_header", struct.pack("<II", 80, 0) + b"\x00\x00"
    yield "no_title", struct.pack("<III", 80, 0, 0)


def main():
    out = sys.argv[1]
    for fixture, data in fixtures():
        with open(os.path.join(out, fixture + ".1op"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
