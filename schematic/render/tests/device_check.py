#!/usr/bin/python3
"""Checks where the schematic's screen and printer devices put a page's
boxes, circles and wires, from the page block of a design file and the
published rules of an isotropic mapping, independently of the program.

  device_check.py render <png> <design> <page> <zoom>
  device_check.py print <pdf> <design> <page> <zoom>
  device_check.py tiles <pdf> <design> <page> <zoom>

render: the PNG of `kstv-schtool render`: the display is 1920 x 1080 pixels
and 508 x 286 mm, so the edit window's base extent (page factor 10, scale
10) is 10 * mm * 1000 / 2540 hundredths of an inch; the window extent is
base * 100 / zoom; the view is scrolled by the border margins (38 x 25 on a
user page), which shifts the drawing by their pixels.

print: the PDF of `kstv-schtool print` at a zoom that fits one sheet, turned
into pixels by poppler's pdftoppm at the printer's 300 dpi: Letter paper of
216 x 279 mm (850 x 1098 hundredths) on 2550 x 3300 pixels, the device
scale zoom - 1, the margins of half an inch (12.7 mm) as viewport origin,
the page's corner at minus the border margins.

tiles: as print, for a page cut into sheets: every sheet is checked for the
boxes of its own tile, and for no box that belongs to another tile.

render also checks the page's bitmap pictures: the bitmap, read here with
PIL from the design's folder (by the file name of the record), is
stretched into the mapped box, so the centre of every bitmap pixel's share
of the box shows that pixel's colour.

Prints OK, or what differs, and exits 1 then.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

BOX = (0, 0, 255)      # the graphics' default line colour
WIRE = (0, 128, 0)     # the wires' default line colour
BORDER = (38, 25)      # the user size's border margins
DISPLAY_PIXELS = (1920, 1080)
DISPLAY_MM = (508, 286)
PAPER_MM = (216, 279)
PRINT_PIXELS = (2550, 3300)
MARGIN_INCH = 0.5


def round_div(n, d):
    """n / d rounded to the nearest integer, halves away from zero."""
    q = (abs(n) * 2 + abs(d)) // (2 * abs(d))
    return q if (n >= 0) == (d > 0) else -q


class Mapping:
    """An isotropic mapping: window origin and extent, viewport extent (the
    larger scale gives way) and viewport origin."""

    def __init__(self, window_extent, viewport_extent, window_origin=(0, 0)):
        wx, wy = window_extent
        vx, vy = viewport_extent
        if vx * wy > vy * wx:
            vx = round_div(wx * vy, wy)
        elif vy * wx > vx * wy:
            vy = round_div(wy * vx, wx)
        self.w = (wx, wy)
        self.v = (vx, vy)
        self.origin = window_origin
        self.viewport_origin = (0, 0)

    def length(self, dx, dy):
        return round_div(dx * self.v[0], self.w[0]), round_div(dy * self.v[1], self.w[1])

    def point(self, x, y):
        return (self.viewport_origin[0] + round_div((x - self.origin[0]) * self.v[0], self.w[0]),
                self.viewport_origin[1] + round_div((y - self.origin[1]) * self.v[1], self.w[1]))


def read_page(design, number):
    """Boxes, circles and wire segments of one page block."""
    text = open(design, encoding='latin-1').read().replace('\r\n', '\n')
    boxes, circles, wires, pictures = [], [], [], []
    page, section, size = None, None, None
    for line in text.split('\n'):
        words = line.split()
        if not words:
            continue
        if words[0] == '*page':
            page = int(words[1])
            if page == number:
                size = (int(words[3]), int(words[4]))
            continue
        if page != number:
            continue
        if words[0].startswith('@'):
            section = words[0]
        elif section == '@graphics' and words[0] == 'r' and words[2] == 'r':
            boxes.append(tuple(int(v) for v in words[4:8]))
        elif section == '@graphics' and words[0] == 'c' and words[2] == 'c':
            circles.append(tuple(int(v) for v in words[4:7]))
        elif section == '@conn' and words[0] == 's':
            wires.append(tuple(int(v) for v in words[1:5]))
        elif section == '@graphics' and words[0] == 'i' and words[2] == 'i' and words[3] == 'b':
            name = line[line.index('"') + 1:line.rindex('"')]
            pictures.append((tuple(int(v) for v in words[4:8]), name.replace('\\', '/').split('/')[-1]))
    return size, boxes, circles, wires, pictures


class Checker:
    """Pixels of one image: exactly the colour (screen captures), or, for
    sheets that poppler smooths, a pixel whose channel of the colour
    exceeds the other two by at least 40."""

    def __init__(self, image, smoothed=False):
        self.image = image.convert('RGB')
        self.smoothed = smoothed
        self.problems = []

    def at(self, x, y):
        if 0 <= x < self.image.width and 0 <= y < self.image.height:
            return self.image.getpixel((x, y))
        return None

    def matches(self, pixel, colour):
        if pixel is None or not self.smoothed:
            return pixel == colour
        main = colour.index(max(colour))
        return all(pixel[main] - pixel[i] >= 40 for i in range(3) if i != main)

    def expect(self, what, points, colour, any_of=False):
        found = [self.matches(self.at(x, y), colour) for x, y in points]
        if (any(found) if any_of else all(found)):
            return
        self.problems.append('%s: %s at %s, found %s' % (what, colour, points, [self.at(x, y) for x, y in points]))

    def refuse(self, what, points, colour):
        for x, y in points:
            if self.matches(self.at(x, y), colour):
                self.problems.append('%s: %s not expected at %s' % (what, colour, (x, y)))

    def box(self, m, b, present=True):
        (l, t), (r, bt) = m.point(b[0], b[1]), m.point(b[2], b[3])
        # The outline covers [left, right - 1] x [top, bottom - 1].
        corners = [(l, t), (r - 1, t), (l, bt - 1), (r - 1, bt - 1), ((l + r) // 2, t), (l, (t + bt) // 2)]
        if present:
            self.expect('box %s' % (b,), corners, BOX)
            self.refuse('inside box %s' % (b,), [(l + 3, t + 3), ((l + r) // 2, (t + bt) // 2)], BOX)
        else:
            self.refuse('box %s of another sheet' % (b,), corners, BOX)

    def circle(self, m, c):
        cx, cy = m.point(c[0], c[1])
        r, _ = m.length(c[2], 0)
        # The ellipse of box (cx - r, cy - r, cx + r, cy + r) covers pixels
        # up to cx + r - 1: its leftmost pixels lie on rows cy - 1 and cy,
        # its topmost on columns cx - 1 and cx.
        self.expect('circle %s left' % (c,), [(cx - r, cy - 1), (cx - r, cy)], BOX, any_of=True)
        self.expect('circle %s top' % (c,), [(cx - 1, cy - r), (cx, cy - r)], BOX, any_of=True)
        self.expect('circle %s right' % (c,), [(cx + r - 1, cy - 1), (cx + r - 1, cy)], BOX, any_of=True)
        self.refuse('circle %s centre' % (c,), [(cx, cy)], BOX)

    def picture(self, m, box, bitmap):
        (l, t), (r, bt) = m.point(box[0], box[1]), m.point(box[2], box[3])
        source = bitmap.convert('RGB')
        w, h = source.size
        for sy in range(h):
            for sx in range(w):
                x = l + (2 * sx + 1) * (r - l) // (2 * w)
                y = t + (2 * sy + 1) * (bt - t) // (2 * h)
                self.expect('picture %s pixel %d,%d' % (box, sx, sy), [(x, y)], source.getpixel((sx, sy)))

    def wire(self, m, w):
        (x1, y1), (x2, y2) = m.point(w[0], w[1]), m.point(w[2], w[3])
        # The last pixel of a line is left out.
        self.expect('wire %s' % (w,), [(x1, y1), ((x1 + x2) // 2, (y1 + y2) // 2), (x2 - 1, y2)], WIRE)
        self.refuse('past wire %s' % (w,), [(x2 + 1, y2)], WIRE)


def screen_mapping(zoom):
    base = tuple(10 * mm * 1000 // (10 * 254) for mm in DISPLAY_MM)
    m = Mapping(tuple(b * 100 // zoom for b in base), DISPLAY_PIXELS)
    # The border margins as overscroll: the drawing moves by their pixels.
    m.viewport_origin = m.length(*BORDER)
    return m


def sheet_mapping(zoom, window_origin):
    base = tuple(int(mm * 3.937007874015748) for mm in PAPER_MM)
    m = Mapping(tuple(b * 100 // (zoom - 1) for b in base), PRINT_PIXELS, window_origin)
    m.viewport_origin = tuple(int(px / mm * MARGIN_INCH * 25.4) for px, mm in zip(PRINT_PIXELS, PAPER_MM))
    return m


def sheets(pdf):
    folder = tempfile.mkdtemp()
    subprocess.run(['/usr/bin/pdftoppm', '-r', '300', '-png', pdf, os.path.join(folder, 's')], check=True)
    names = sorted(n for n in os.listdir(folder) if n.endswith('.png'))
    images = [Image.open(os.path.join(folder, n)) for n in names]
    for n in names:
        os.unlink(os.path.join(folder, n))
    os.rmdir(folder)
    return images


def tile_origins(zoom, size):
    """The page rectangle corners of the sheets, column by column, with the
    tile of each: the usable sheet is the printable size less the margin
    beyond half the (here empty) unprintable border."""
    width, height = size
    scale = (zoom - 1) * 0.01
    usable = (int(PAPER_MM[0] * 3.937007874015748) - MARGIN_INCH * 100,
              int(PAPER_MM[1] * 3.937007874015748) - MARGIN_INCH * 100)
    tile_x = int(usable[0] / (scale * (width + 2 * BORDER[0])) * 100)
    tile_y = int(usable[1] / (scale * (height + 2 * BORDER[1])) * 100)
    tile_w = tile_x * (width + 2 * BORDER[0]) // 100
    tile_h = tile_y * (height + 2 * BORDER[1]) // 100
    out = []
    for px in range(0, 100, tile_x):
        for py in range(0, 100, tile_y):
            x = px * width // 100 - (BORDER[0] if px == 0 else 0)
            y = py * height // 100 - (BORDER[1] if py == 0 else 0)
            out.append(((x, y), (x, y, x + tile_w, y + tile_h)))
    return out


def main(argv):
    kind, target, design, page, zoom = argv[1], argv[2], argv[3], int(argv[4]), int(argv[5])
    size, boxes, circles, wires, pictures = read_page(design, page)
    if kind == 'render':
        checkers = [(Checker(Image.open(target)), screen_mapping(zoom), boxes, [])]
    elif kind == 'print':
        images = sheets(target)
        if len(images) != 1:
            print('%d sheets, 1 expected' % len(images))
            return 1
        checkers = [(Checker(images[0], True), sheet_mapping(zoom, (-BORDER[0], -BORDER[1])), boxes, [])]
    else:
        images = sheets(target)
        tiles = tile_origins(zoom, size)
        if len(images) != len(tiles):
            print('%d sheets, %d expected' % (len(images), len(tiles)))
            return 1
        checkers = []
        for image, (origin, clip) in zip(images, tiles):
            inside = [b for b in boxes if clip[0] <= b[0] and b[2] <= clip[2] and clip[1] <= b[1] and b[3] <= clip[3]]
            others = [b for b in boxes if b not in inside]
            checkers.append((Checker(image, True), sheet_mapping(zoom, origin), inside, others))
        circles, wires = [], []
    if kind != 'render':
        pictures = []
    folder = os.path.dirname(os.path.abspath(design))
    problems = []
    for number, (checker, mapping, present, absent) in enumerate(checkers, 1):
        for b in present:
            checker.box(mapping, b)
        for b in absent:
            checker.box(mapping, b, present=False)
        for c in circles:
            checker.circle(mapping, c)
        for w in wires:
            checker.wire(mapping, w)
        for box, name in pictures:
            checker.picture(mapping, box, Image.open(os.path.join(folder, name)))
        problems += ['sheet %d: %s' % (number, p) for p in checker.problems]
        if kind == 'tiles' and not present:
            problems.append('sheet %d shows none of the boxes' % number)
    if problems:
        print('\n'.join(problems))
        return 1
    print('OK')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
