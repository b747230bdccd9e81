#!/usr/bin/env python3
"""The stamp of a library or design file, computed independently of the
program: start with 0xFFFFFFFF; for every byte b, s ^= b; when the low bit of
that value is set, s is shifted right once and then eight more times, each
time XORing 0xEDB88320 in when the new low bit is set; otherwise s is only
shifted right once. No final inversion. (The standard CRC-32 takes the low
bit before each shift and runs eight steps per byte: it gives other values.)

Usage: stampsum.py FILE...   prints one decimal stamp per file.
"""
import sys


def stamp(data: bytes) -> int:
    s = 0xFFFFFFFF
    for b in data:
        s ^= b
        odd = s & 1
        s >>= 1
        if odd:
            for _ in range(8):
                s >>= 1
                if s & 1:
                    s ^= 0xEDB88320
    return s


if __name__ == "__main__":
    assert stamp(b"123456789") == 1504008706
    for name in sys.argv[1:]:
        with open(name, "rb") as f:
            print(stamp(f.read()))
