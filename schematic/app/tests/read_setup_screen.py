"""Reads the words of a dialog from an xwd screenshot with tesseract.

usage: read_setup_screen.py SHOT.xwd LEFT TOP RIGHT BOTTOM WORK_DIR WORD...

LEFT TOP RIGHT BOTTOM place the dialog on the screen. The dialog is cut
out and turned into black ink on white; the long straight lines of the
controls' frames, the mnemonics' underlines and the dotted focus frame, which would run into the
words, are wiped; the rest is
enlarged and read by tesseract. A few enlargements and page modes are
tried in turn until every WORD has been read in one of them (small screen
fonts are read well at some scales only, and which ones can change with
tesseract's version). Prints the words read, one reading after another.
"""
import os
import re
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'zovad', 'tests'))
from read_add_trace_screen import read_xwd  # noqa: E402

# tesseract's worker threads spin while they wait; on a machine busy with
# other tests that makes a reading take minutes instead of a second.
ONE_THREAD = dict(os.environ, OMP_THREAD_LIMIT='1')

# The readings tried: enlargement and tesseract page mode (11 sparse text,
# 3 automatic layout).
READINGS = [(scale, mode) for scale in (3, 4, 5, 6) for mode in ('11', '3')]
# Ink runs longer than these are frame lines: a letter is far narrower and
# lower.
LONGEST_ACROSS, LONGEST_DOWN = 24, 14


def wipe_lines(ink):
    """Whitens the frame lines, underlines and dotted frames of the ink."""
    px = ink.load()
    w, h = ink.size

    def ink_at(x, y):
        return 0 <= x < w and 0 <= y < h and px[x, y] == 0

    runs = []
    for y in range(h):
        x = 0
        while x < w:
            if px[x, y] == 0:
                end = x
                while end < w and px[end, y] == 0:
                    end += 1
                # A mnemonic's underline: a short bar with nothing just
                # above or below it.
                alone = end - x >= 4 and not any(ink_at(i, y - 1) or ink_at(i, y + 1) for i in range(x - 1, end + 1))
                if end - x > LONGEST_ACROSS or alone:
                    runs.extend((i, y) for i in range(x, end))
                x = end
            else:
                x += 1
    for x in range(w):
        y = 0
        while y < h:
            if px[x, y] == 0:
                end = y
                while end < h and px[x, end] == 0:
                    end += 1
                if end - y > LONGEST_DOWN:
                    runs.extend((x, i) for i in range(y, end))
                y = end
            else:
                y += 1
    # The dotted focus frame: lone ink pixels two apart along a row or a
    # column.
    def lone(x, y):
        return ink_at(x, y) and not any(ink_at(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    for y in range(h):
        for x in range(w):
            if lone(x, y) and any(lone(x + dx, y + dy) for dx, dy in ((2, 0), (-2, 0), (0, 2), (0, -2))):
                runs.append((x, y))
    for point in runs:
        px[point] = 255
    return ink


def main():
    shot = sys.argv[1]
    left, top, right, bottom = (int(v) for v in sys.argv[2:6])
    work, wanted = sys.argv[6], sys.argv[7:]
    grey = read_xwd(shot).crop((left, top, right, bottom)).convert('L')
    ink = wipe_lines(grey.point(lambda v: 0 if v < 100 else 255))
    words = []
    for scale, mode in READINGS:
        big = ink.resize((ink.width * scale, ink.height * scale), Image.LANCZOS)
        name = os.path.join(work, 'dialog.png')
        big.save(name)
        out = subprocess.run(['tesseract', name, 'stdout', '--psm', mode], capture_output=True, text=True,
                             check=True, env=ONE_THREAD)
        words += re.findall(r'[A-Za-z]+', out.stdout)
        if all(w in words for w in wanted):
            break
    print(' '.join(words))


main()
