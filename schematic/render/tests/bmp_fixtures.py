#!/usr/bin/env python3
"""Writes the bitmap fixtures of the picture tests into a folder and prints
what PIL decodes from each: a line "name width height", then one line per
row, top row first, of "rrggbb" colours. With "+1" after the name the
picture is PIL's nearest-neighbour resize one pixel wider and higher.

The OS/2 and the 108/124-byte headers, the 16-colour 8-bit file and the
broken files are written field by field here; the 24-bit file is PIL's own.
"""
import struct
import sys

from PIL import Image

out = sys.argv[1]


def rows_padded(pixel_rows, bits):
    data = b""
    for row in pixel_rows:
        if bits == 24:
            raw = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        elif bits == 8:
            raw = bytes(row)
        elif bits == 4:
            nib = list(row) + ([0] if len(row) % 2 else [])
            raw = bytes((nib[i] << 4) | nib[i + 1] for i in range(0, len(nib), 2))
        data += raw + b"\0" * ((-len(raw)) % 4)
    return data


def write(name, header, table, bits_data):
    body = header + table + bits_data
    offset = 14 + len(header) + len(table)
    with open(f"{out}/{name}", "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset) + body)


def win_header(w, h, bits, used=0, size=40, compression=0):
    head = struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, compression, 0, 2835, 2835, used, 0)
    return head + b"\0" * (size - 40)


# 16 distinct palette colours; rows are stored bottom-up.
palette16 = [((i * 37) % 256, (i * 91 + 20) % 256, (255 - i * 13) % 256) for i in range(16)]
idx_rows = [[(x + 3 * y) % 16 for x in range(5)] for y in range(4)]  # top row first

# 8 bits per pixel, 16 colours used: the rows start 16 x 4 bytes after the table.
write("win8_16colours.bmp", win_header(5, 4, 8, used=16),
      b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette16), rows_padded(idx_rows[::-1], 8))
# OS/2 header, 4 bits: a table of sixteen three-byte entries.
write("os2_4bit.bmp", struct.pack("<IHHHH", 12, 5, 4, 1, 4),
      b"".join(bytes((b, g, r)) for (r, g, b) in palette16), rows_padded(idx_rows[::-1], 4))
# OS/2 header, 24 bits: no table.
rgb_rows = [[((x * 50) % 256, (y * 70) % 256, (x * y * 30) % 256) for x in range(6)] for y in range(3)]
write("os2_24bit.bmp", struct.pack("<IHHHH", 12, 6, 3, 1, 24), b"", rows_padded(rgb_rows[::-1], 24))
# PIL's own 24-bit file (40-byte header, no table).
img = Image.new("RGB", (7, 5))
img.putdata([((x * 36) % 256, (y * 60) % 256, ((x + y) * 25) % 256) for y in range(5) for x in range(7)])
img.save(f"{out}/pil24.bmp")
# Later headers of 108 and 124 bytes.
write("v4header.bmp", win_header(2, 2, 24, size=108), b"", rows_padded([[(1, 2, 3)] * 2] * 2, 24))
write("v5header.bmp", win_header(2, 2, 24, size=124), b"", rows_padded([[(1, 2, 3)] * 2] * 2, 24))
# Not "BM".
with open(f"{out}/notbm.bmp", "wb") as f:
    f.write(b"PK" + b"\0" * 60)
# Rows promised but not there.
write("shortrows.bmp", win_header(100, 100, 24), b"", b"\0" * 30)
# A table promised but not there.
write("shorttable.bmp", win_header(4, 4, 8, used=200), b"\0" * 16, b"")
# Run-length compressed rows.
write("rle8.bmp", win_header(4, 4, 8, used=2, compression=1), b"\0" * 8, b"\0" * 64)
# A bit count the drawing calls do not know.
write("bits7.bmp", win_header(4, 4, 7), b"", b"\0" * 64)


def dump(name, image):
    image = image.convert("RGB")
    w, h = image.size
    print(name, w, h)
    px = image.load()
    for y in range(h):
        print(" ".join("%02x%02x%02x" % px[x, y] for x in range(w)))


for name in ["win8_16colours.bmp", "os2_4bit.bmp", "os2_24bit.bmp", "pil24.bmp"]:
    with Image.open(f"{out}/{name}") as im:
        im.load()
        dump(name, im)
        w, h = im.size
        dump(name + "+1", im.convert("RGB").resize((w + 1, h + 1), Image.NEAREST))
