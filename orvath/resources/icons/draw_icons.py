#!/usr/bin/env python3
"""Draws the engine's file-kind icons (ids 102 and 107 to 145) at 16, 32 and
48 pixels and writes icons.kres, which lists each id under the names
"<id>@16", "<id>@32", "<id>@48" and, for the 32-pixel image, the integer id.
Kinds of file get a page with a folded corner, groups of files a folder;
each id has its own colour band and a three-character label. Run from this
folder; standard library only."""
import colorsys
import struct
import zlib

SIZES = (16, 32, 48)

# id -> (label, folder). Ids that no table row names yet get their number.
KINDS = {
    102: ("FIL", False), 109: ("MVL", False), 111: ("OPT", False), 114: ("MOD", True),
    115: ("TRZ", True), 118: ("SND", True), 119: ("KAV", True), 120: ("LOG", False),
    122: ("DAT", False), 125: ("SIM", False), 126: ("TVK", True), 128: ("STM", True),
    129: ("STL", False), 130: ("SYM", False), 132: ("TXT", False), 134: ("DIR", True),
    135: ("NET", False), 137: ("FPT", False), 138: ("RPT", False), 139: ("BOM", False),
    140: ("OOT", False), 142: ("BRD", False), 143: ("PAD", True), 144: ("USR", True),
    145: ("CHK", False),
}
IDS = [102] + list(range(107, 146))

# A 3 x 5 pixel font: rows top-down, '#' set.
FONT = {
    "A": ".#.#.####.##.##", "B": "##.#.###.#.###.", "C": ".###..#..#...##", "D": "##.#.##.##.###.",
    "E": "####..###..####", "F": "####..###..#..#", "G": ".###..#.##.#.##", "H": "#.##.####.##.##", "I": "###.#..#..#.###",
    "K": "#.##.###.#.##.#", "L": "#..#..#..#..###", "M": "#.####.##.##.##", "N": "##.#.##.##.##.#",
    "O": ".#.#.##.##.#.#.", "P": "##.#.###.#..#..", "R": "##.#.###.#.##.#", "S": ".###...#...###.",
    "T": "###.#..#..#..#.", "U": "#.##.##.##.####", "V": "#.##.##.##.#.#.", "X": "#.##.#.#.#.##.#", "Y": "#.##.#.#..#..#.",
    "Z": "###..#.#.#..###",
    "0": "####.##.##.####", "1": ".#.##..#..#.###", "2": "##...#.#.#..###", "3": "##...#.#...###.",
    "4": "#.##.####..#..#", "5": "####..##...###.", "6": ".###..####.####", "7": "###..#.#..#..#.",
    "8": "####.#####.####", "9": "####.####..###.",
}

INK = (32, 32, 32, 255)
PAPER = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def colour(icon_id):
    # Hues spread by the golden ratio, so neighbouring ids differ clearly.
    hue = ((icon_id - 100) * 0.618034) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.75, 0.80)
    return (round(r * 255), round(g * 255), round(b * 255), 255)


def draw(icon_id, size):
    label, folder = KINDS.get(icon_id, (str(icon_id), False))
    s = size // 16  # 1, 2 or 3: the scale of every stroke and letter
    img = [[CLEAR] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, c):  # x1, y1 excluded
        for y in range(max(y0, 0), min(y1, size)):
            for x in range(max(x0, 0), min(x1, size)):
                img[y][x] = c

    left, right, bottom = s, size - s, size - s
    top = 2 * s if folder else s
    # Outline, then paper inside.
    rect(left, top, right, bottom, INK)
    rect(left + s, top + s, right - s, bottom - s, PAPER)
    if folder:
        rect(left, top - s, left + 6 * s, top, INK)  # the tab
    else:
        fold = 4 * s  # the folded top-right corner: cut off, then its edges
        for i in range(fold):
            rect(right - fold + i, top + i, right, top + i + 1, CLEAR)
            rect(right - fold + i, top + i, min(right, right - fold + i + s), top + i + 1, INK)
        rect(right - fold, top + fold - s, right, top + fold, INK)
        rect(right - fold, top, right - fold + s, top + fold, INK)
    # The kind's colour band with its label.
    band_top = 6 * s  # below the fold
    rect(left + s, band_top, right - s, band_top + 7 * s, colour(icon_id))
    text_width = (4 * len(label) - 1) * s
    x0 = (size - text_width) // 2
    for n, ch in enumerate(label):
        glyph = FONT[ch]
        for row in range(5):
            for col in range(3):
                if glyph[row * 3 + col] == "#":
                    x = x0 + (n * 4 + col) * s
                    y = band_top + s + row * s
                    rect(x, y, x + s, y + s, PAPER)
    return img


def main():
    lines = ["# The engine's file-kind icons, written by draw_icons.py: each id at",
             "# 16, 32 and 48 pixels as \"<id>@<size>\", and the 32-pixel one under",
             "# the integer id as well."]
    for icon_id in IDS:
        for size in SIZES:
            name = "%d_%d.png" % (icon_id, size)
            png(name, draw(icon_id, size))
            lines.append('icon "%d@%d" "%s"' % (icon_id, size, name))
        lines.append('icon %d "%d_32.png"' % (icon_id, icon_id))
    with open("icons.kres", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
