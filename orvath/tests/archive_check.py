#!/usr/bin/env python3
"""Independent reader of the compressed archive file, written from its
layout: checks an archive against the directory (or file) it was made from.

  archive_check.py ARCHIVE SOURCE   header, records, names, depth-first
                                    order, times, CRC-32 (zlib) and every
                                    compressed stream expanded by dynamite
  archive_check.py --times SOURCE COPY
                                    last-write times of the files of COPY
                                    equal those of SOURCE (read-only files
                                    excepted: they keep their extraction time)

Prints "ok N" (N entries or files checked) or the problems found, and exits
non-zero on any problem.
"""
import os
import stat
import struct
import subprocess
import sys
import tempfile
import zlib

MAGIC = b"Kestrava Compressed Archive"
EPOCH_1601 = 116444736000000000  # 1970-01-01 in 100 ns ticks since 1601


def ticks(st):
    return st.st_mtime_ns // 100 + EPOCH_1601


def read_only(st):
    return not (st.st_mode & stat.S_IWUSR)


def expected_entries(source):
    """Depth first, each directory before its contents, siblings in the
    order the suite lists a directory (letter case ignored)."""
    if not os.path.isdir(source):
        return [(os.path.basename(source), source)]
    out = []

    def walk(directory, prefix):
        for name in sorted(os.listdir(directory), key=lambda n: (n.lower(), n)):
            full = os.path.join(directory, name)
            out.append((prefix + name, full))
            if os.path.isdir(full):
                walk(full, prefix + name + "/")

    walk(source, "")
    return out


def expand(stream, work):
    packed = os.path.join(work, "stream.bin")
    plain = os.path.join(work, "plain.bin")
    with open(packed, "wb") as f:
        f.write(stream)
    run = subprocess.run(["dynamite", packed, plain], capture_output=True)
    if run.returncode != 0:
        return None
    with open(plain, "rb") as f:
        return f.read()


def check_archive(archive, source):
    problems = []
    data = open(archive, "rb").read()
    if len(data) < 44:
        return ["header shorter than 44 bytes"], 0
    text, fmt, count = struct.unpack_from("<36sII", data, 0)
    if text != MAGIC + b"\0" * (36 - len(MAGIC)):
        problems.append("header text %r" % text)
    if fmt != 10:
        problems.append("format number %d" % fmt)
    pos = 44
    seen = []
    with tempfile.TemporaryDirectory() as work:
        for i in range(count):
            if pos + 32 > len(data):
                problems.append("record %d runs past the end" % i)
                break
            (_, name_len, zero, time_lo, time_hi, attrs, csize, usize, crc) = struct.unpack_from(
                "<IHHIIIIII", data, pos)
            pos += 32
            raw = data[pos:pos + name_len]
            pos += name_len
            if zero != 0 or name_len == 0 or name_len > 260 or raw[-1:] != b"\0" or b"\0" in raw[:-1]:
                problems.append("record %d: name field %r (length %d)" % (i, raw, name_len))
                break
            name = raw[:-1].decode("latin-1")
            stream = data[pos:pos + csize]
            pos += csize
            seen.append(name)
            full = os.path.join(source, name) if os.path.isdir(source) else source
            st = os.stat(full)
            when = (time_hi << 32) | time_lo
            if when != ticks(st):
                problems.append("%s: time %d, source %d" % (name, when, ticks(st)))
            if bool(attrs & 0x10) != stat.S_ISDIR(st.st_mode):
                problems.append("%s: directory bit %x" % (name, attrs))
            if bool(attrs & 0x01) != read_only(st):
                problems.append("%s: read-only bit %x" % (name, attrs))
            if stat.S_ISDIR(st.st_mode):
                if csize or usize or crc:
                    problems.append("%s: directory with sizes or CRC" % name)
                continue
            content = open(full, "rb").read()
            if usize != len(content) or crc != zlib.crc32(content):
                problems.append("%s: size %d crc %08x, source %d %08x" % (
                    name, usize, crc, len(content), zlib.crc32(content)))
            if not content:
                if csize:
                    problems.append("%s: empty file with data" % name)
                continue
            if expand(stream, work) != content:
                problems.append("%s: dynamite does not expand the stream to the file" % name)
    if pos != len(data):
        problems.append("archive has %d bytes after its entries" % (len(data) - pos))
    want = [n for n, _ in expected_entries(source)]
    if seen != want:
        problems.append("entries %s, expected %s" % (seen, want))
    return problems, count


def check_times(source, copy):
    problems = []
    checked = 0
    for directory, _, files in os.walk(source):
        for name in files:
            src = os.path.join(directory, name)
            dst = os.path.join(copy, os.path.relpath(src, source))
            s, d = os.stat(src), os.stat(dst)
            if read_only(s):
                if ticks(d) == ticks(s):
                    problems.append("%s: read-only file got its recorded time" % dst)
            elif ticks(d) != ticks(s):
                problems.append("%s: time %d, source %d" % (dst, ticks(d), ticks(s)))
            checked += 1
    return problems, checked


def main():
    if sys.argv[1] == "--times":
        problems, n = check_times(sys.argv[2], sys.argv[3])
    else:
        problems, n = check_archive(sys.argv[1], sys.argv[2])
    for p in problems:
        print(p)
    if problems:
        return 1
    print("ok %d" % n)
    return 0


if __name__ == "__main__":
    sys.exit(main())
