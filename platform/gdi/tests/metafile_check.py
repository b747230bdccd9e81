#!/usr/bin/env python3
"""Compares a metafile as the drawing layer played it with an independent
renderer's picture of the same file.

The independent picture: emf2svg-conv (libemf2svg) for enhanced metafiles,
wmf2svg (libwmf) for Windows metafiles, the SVG rendered by rsvg-convert;
or, with RASTER as the fourth argument, libwmf's own raster picture
(wmf2gd), which draws the region fills, pattern brushes and device
bitmaps that its SVG output leaves out.
Both pictures draw the fixtures' red, blue and green shapes in the
picture's own coordinates (libwmf crops a picture to what it draws, so the
Windows fixtures lay a yellow ground over their whole window). Ours is
drawn by pixel rules, theirs anti-aliased, so for each colour we take
their coverage of every pixel (worked out from the channels the colour
leaves alone and the ones it takes away) and ask that the shapes agree
within one pixel both ways:
  - every pixel we paint has, within one pixel, a pixel they cover at
    least a tenth;
  - every pixel they cover at least nine tenths has, within one pixel, a
    pixel we paint.

Usage: metafile_check.py METAFILE PLAYED_PNG WORKDIR [RASTER]
Prints one line per colour; exits 1 on a mismatch.
"""
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image

# Coverage of a pixel by each colour, 0..1, on a white or yellow ground.
COVERAGE = {
    "red": lambda r, g, b: np.minimum(np.minimum(255 - g, 255 - b), r) / 255,
    "blue": lambda r, g, b: np.minimum(np.minimum(255 - r, 255 - g), b) / 255,
    "green": lambda r, g, b: np.minimum(np.minimum(255 - r, 255 - b), g) / 255,
}
EXACT = {"red": (255, 0, 0), "blue": (0, 0, 255), "green": (0, 255, 0)}


def channels(path):
    img = np.asarray(Image.open(path).convert("RGBA")).astype(int)
    alpha = img[..., 3:4] / 255
    rgb = img[..., :3] * alpha + 255 * (1 - alpha)  # transparent areas as white
    return rgb[..., 0], rgb[..., 1], rgb[..., 2]


def near(mask):
    """The mask grown by one pixel in every direction."""
    grown = mask.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            shifted = np.zeros_like(mask)
            h, w = mask.shape
            ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
            xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
            shifted[yd, xd] = mask[ys, xs]
            grown |= shifted
    return grown


def fit(a, shape):
    """a cut or padded (with zeros) to shape."""
    out = np.zeros(shape, dtype=a.dtype)
    h, w = min(shape[0], a.shape[0]), min(shape[1], a.shape[1])
    out[:h, :w] = a[:h, :w]
    return out


def reference(metafile, work, raster=False):
    svg = work / (metafile.stem + ".svg")
    png = work / (metafile.stem + "_ref.png")
    if raster:
        # wmf2gd fills a pixel x over x .. x + 1, as the drawing layer does.
        # (It reports its progress on standard error.)
        subprocess.run(["wmf2gd", "-t", "png", "-o", str(png), str(metafile)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return png
    if metafile.suffix.lower() == ".emf":
        subprocess.run(["emf2svg-conv", "-i", str(metafile), "-o", str(svg)], check=True)
    else:
        subprocess.run(["wmf2svg", "-o", str(svg), str(metafile)], check=True)
        # libwmf puts a device pixel's point at the pixel's centre (x + 0.5);
        # the drawing layer's pixel x spans x .. x + 1. Half a pixel back
        # lines the two up.
        text = svg.read_text()
        head = text.index(">", text.index("<svg")) + 1
        tail = text.rindex("</svg>")
        text = text[:head] + '<g transform="translate(-0.5,-0.5)">' + text[head:tail] + "</g>" + text[tail:]
        svg.write_text(text)
    subprocess.run(["rsvg-convert", "-o", str(png), str(svg)], check=True)
    return png


def main():
    metafile, played, work = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    r, g, b = channels(played)
    raster = len(sys.argv) > 4 and sys.argv[4] == "RASTER"
    tr, tg, tb = channels(reference(metafile, work, raster))
    bad = False
    for name, coverage in COVERAGE.items():
        ours = (r == EXACT[name][0]) & (g == EXACT[name][1]) & (b == EXACT[name][2])
        theirs = fit(coverage(tr, tg, tb), ours.shape)
        stray = ours & ~near(theirs >= 0.1)
        missed = (theirs >= 0.9) & ~near(ours)
        print(name, "ours", int(ours.sum()), "theirs", int((theirs >= 0.5).sum()),
              "ours far from theirs", int(stray.sum()), "theirs far from ours", int(missed.sum()))
        bad |= not ours.any() or bool(stray.any()) or bool(missed.any())
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
