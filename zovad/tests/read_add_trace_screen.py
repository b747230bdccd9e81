"""Reads two lines of the add-trace dialog from an xwd screenshot.

usage: read_add_trace_screen.py SHOT.xwd RECTS LEFT TOP WORK_DIR [STATE ROW]

RECTS holds the lines "state L T R B" and "row L T R B" the dialog's test
program writes (pixels from the top-left corner of the dialog's window);
LEFT and TOP place that window on the screen. Each rectangle is cut out,
its ink found (dark text on a light ground, or light text on the dark band
of a selected row, whose dotted focus frame is left out), enlarged and read
by tesseract as one line. Prints the list state's reading, then the row's.
With the texts expected (STATE, ROW), each cut-out is read at a few
enlargements and the first reading equal to its text is printed, else the
reading at the first enlargement: small screen fonts are read well at some
scales only, and which ones can change with tesseract's version.
"""
import os
import struct
import subprocess
import sys

from PIL import Image, ImageOps

# tesseract's worker threads spin while they wait; on a machine busy with
# other tests that makes a reading take minutes instead of a second.
ONE_THREAD = dict(os.environ, OMP_THREAD_LIMIT='1')

SCALES = (3, 4, 2, 5, 6)
BORDER = 30


def read_xwd(path):
    data = open(path, 'rb').read()
    head = struct.unpack('>25I', data[:100])
    size, width, height, byte_order, bits, line, colours = (head[0], head[4], head[5], head[7], head[11], head[12],
                                                            head[19])
    # Depth 24 comes as 3 or 4 bytes a pixel, as bits_per_pixel says; rows
    # may be padded beyond that.
    if bits not in (24, 32) or line < bits // 8 * width:
        sys.exit('only xwd dumps of 24 or 32 bits a pixel are read')
    modes = {(24, 0): 'BGR', (24, 1): 'RGB', (32, 0): 'BGRX', (32, 1): 'XRGB'}
    pixels = data[size + colours * 12:size + colours * 12 + line * height]
    return Image.frombuffer('RGB', (width, height), pixels, 'raw', modes[(bits, 1 if byte_order else 0)], line, 1)


def ink_image(grey):
    """Black ink on white: the text of the cut-out grey image."""
    w, h = grey.size
    px = grey.load()
    dark_rows = [y for y in range(h) if sum(px[x, y] < 100 for x in range(w)) > w // 2]
    if len(dark_rows) >= 6:
        # A selected row: its band without the dotted frame on its edges.
        top, bottom = dark_rows[0] + 1, dark_rows[-1] - 1
        middle = (top + bottom) // 2
        left = next(x for x in range(w) if px[x, middle] < 100) + 1
        right = max(x for x in range(w) if px[x, middle] < 100) - 1
        grey = grey.crop((left, top, right + 1, bottom + 1))
        ink = grey.point(lambda v: 0 if v > 155 else 255)
    else:
        ink = grey.point(lambda v: 0 if v < 155 else 255)
    box = ImageOps.invert(ink).getbbox()
    return ink.crop(box) if box else ink


def read_line(image, name, scale):
    big = image.resize((image.width * scale, image.height * scale), Image.NEAREST)
    ImageOps.expand(big, border=BORDER, fill=255).save(name)
    out = subprocess.run(['tesseract', name, 'stdout', '--psm', '7'], capture_output=True, text=True, check=True,
                         env=ONE_THREAD)
    return out.stdout.strip()


def main():
    shot, rects, left, top, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    expected = dict(zip(('state', 'row'), sys.argv[6:8]))
    screen = read_xwd(shot)
    boxes = {}
    for line in open(rects):
        words = line.split()
        if len(words) == 5:
            boxes[words[0]] = [int(v) for v in words[1:]]
    for key in ('state', 'row'):
        l, t, r, b = boxes[key]
        cut = screen.crop((left + l - 3, top + t - 3, left + r + 3, top + b + 3))
        grey = cut.convert('L', (1 / 3, 1 / 3, 1 / 3, 0))
        ink = ink_image(grey)
        readings = []
        for scale in SCALES:
            readings.append(read_line(ink, '%s/%s.png' % (work, key), scale))
            if key not in expected or readings[-1] == expected[key]:
                break
        print(readings[-1] if readings[-1] == expected.get(key) else readings[0])


if __name__ == '__main__':
    main()
