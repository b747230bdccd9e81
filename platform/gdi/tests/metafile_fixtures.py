#!/usr/bin/env python3
"""Writes the metafile fixtures of the drawing layer's tests into a folder.

Every file is packed field by field with struct from the published layouts
of enhanced metafiles (records of a 32-bit type and size, the 88-byte header
with " EMF" at offset 40, the end-of-file record with its palette) and of
Windows metafiles (the 22-byte placeable header with its key 0x9AC6CDD7,
the 18-byte header, records of a 32-bit size in words and a 16-bit
function, parameters in reverse order).

The pictures draw filled shapes in red, blue and green with no outline, so
that an independent renderer's output can be compared shape by shape:
  shapes.emf     200 x 100 frame: rectangle, ellipse, triangle
  mapped.emf     the same frame, shapes given in an anisotropic window of
                 1000 x 500 (scale 1/5) with a moved origin
  palette.emf    shapes.emf with a two-entry palette in its end record
  placeable.wmf  400 x 200 placeable picture on a yellow ground: rectangle,
                 ellipse, triangle (each brush reuses a freed object slot)
  plain.wmf      the same records without the placeable header
  records.emf    one record of every kind the player draws (paths, clip
                 regions, text, bitmaps, masks, pattern brushes, arcs,
                 point-type lists, flood fills, transforms, palettes), all
                 well formed: playing it must succeed
  regions.wmf    400 x 200 on a yellow ground: a red region of two bands
                 filled, a region painted with a blue pattern brush (a DIB
                 of one pixel), a green block set by SETDIBTODEV
  clip_teeth.emf 100 x 100 frame: a clip path of 60 slanted teeth each
                 millions of pixels high (the player's target is far
                 smaller), then a filled rectangle through that clip: the
                 region must cost the device's rows, not the path's; it
                 seeds the fuzz corpus
Usage: metafile_fixtures.py OUTDIR
"""
import struct
import sys
from pathlib import Path

# The reference device of the enhanced fixtures: 1000 x 1000 pixels on
# 254 x 254 mm, so one pixel is 25.4 hundredths of a millimetre.
DEVICE_PX = (1000, 1000)
DEVICE_MM = (254, 254)

RED, BLUE, GREEN, YELLOW = 0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF  # COLORREF 0x00BBGGRR
NULL_PEN_STOCK = 0x80000008


def emr(rtype, payload):
    return struct.pack("<II", rtype, 8 + len(payload)) + payload


def emf(records, frame_px, palette=()):
    """A whole enhanced metafile: header, records, end record."""
    eof_payload = struct.pack("<II", len(palette), 16 if palette else 0)
    for r, g, b in palette:
        eof_payload += struct.pack("<BBBB", r, g, b, 0)
    eof_payload += struct.pack("<I", 20 + 4 * len(palette))
    body = b"".join(records) + emr(14, eof_payload)
    w, h = frame_px
    frame = (0, 0, round(w * 2540 / 100) - 1, round(h * 2540 / 100) - 1)  # 25.4 hundredths per pixel
    nrecords = len(records) + 2
    header_size = 88
    total = header_size + len(body)
    header = struct.pack("<II", 1, header_size)
    header += struct.pack("<4i", 0, 0, w - 1, h - 1)       # bounds, pixels
    header += struct.pack("<4i", *frame)                   # frame, 0.01 mm
    header += struct.pack("<I", 0x464D4520)                # " EMF"
    header += struct.pack("<I", 0x10000)                   # version
    header += struct.pack("<II", total, nrecords)
    header += struct.pack("<HH", 8, 0)                     # handles
    header += struct.pack("<II", 0, 0)                     # no description
    header += struct.pack("<I", len(palette))
    header += struct.pack("<2i", *DEVICE_PX)
    header += struct.pack("<2i", *DEVICE_MM)
    assert len(header) == header_size
    return header + body


def brush(index, color):
    return emr(39, struct.pack("<IIII", index, 0, color, 0))  # BS_SOLID


def select(index):
    return emr(37, struct.pack("<I", index))


def shapes_records(scale=1, org=(0, 0)):
    """The three shapes; coordinates times scale, moved by org."""
    def p(x, y):
        return (x * scale + org[0], y * scale + org[1])

    def box(l, t, r, b):
        return struct.pack("<4i", *p(l, t), *p(r, b))

    tri = [p(20, 70), p(80, 70), p(50, 95)]
    return [
        emr(38, struct.pack("<IIiiI", 4, 5, 0, 0, 0)), select(4),  # CREATEPEN PS_NULL
        brush(1, RED), select(1),
        emr(43, box(10, 10, 90, 60)),                      # RECTANGLE
        brush(2, BLUE), select(2),
        emr(42, box(110, 10, 190, 90)),                    # ELLIPSE
        brush(3, GREEN), select(3),
        emr(3, struct.pack("<4iI", 0, 0, 0, 0, 3) +        # POLYGON
            b"".join(struct.pack("<2i", *q) for q in tri)),
    ]


def mapped_records():
    # Window 1000 x 500 at (-100, -50) onto a 200 x 100 viewport: a logical
    # unit is a fifth of a pixel, logical (x, y) lands on ((x + 100) / 5,
    # (y + 50) / 5).
    return [
        emr(17, struct.pack("<I", 8)),                     # SETMAPMODE anisotropic
        emr(10, struct.pack("<2i", -100, -50)),            # SETWINDOWORGEX
        emr(9, struct.pack("<2i", 1000, 500)),             # SETWINDOWEXTEX
        emr(12, struct.pack("<2i", 0, 0)),                 # SETVIEWPORTORGEX
        emr(11, struct.pack("<2i", 200, 100)),             # SETVIEWPORTEXTEX
    ] + shapes_records(scale=5, org=(-100, -50))


def every_record():
    pts16 = lambda pts: b"".join(struct.pack("<2h", *q) for q in pts)
    pts32 = lambda pts: b"".join(struct.pack("<2i", *q) for q in pts)
    bounds = struct.pack("<4i", 0, 0, 0, 0)
    region = struct.pack("<IIII4i", 32, 1, 1, 16, 10, 10, 60, 60) + struct.pack("<4i", 10, 10, 60, 60)
    face = "DejaVu Sans".encode("utf-16-le").ljust(64, b"\0")
    font = struct.pack("<5i8B", -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0) + face
    text = "Hi".encode("utf-16-le")
    dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0)
    rows = bytes([0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0])
    xform = struct.pack("<6f", 0.98, 0.17, -0.17, 0.98, 5.0, 2.0)
    # 2 x 1 patterns of one bit per pixel: red and blue, black and white.
    pattern = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 1, 0, 4, 0, 0, 2, 0) + bytes([0, 0, 255, 0, 255, 0, 0, 0])
    mono = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 1, 0, 4, 0, 0, 2, 0) + bytes([0, 0, 0, 0, 255, 255, 255, 0])
    # A mask must cover the whole block it masks: 4 x 1, black and white.
    mask4 = struct.pack("<IiiHHIIiiII", 40, 4, 1, 1, 1, 0, 4, 0, 0, 2, 0) + bytes([0, 0, 0, 0, 255, 255, 255, 0])
    return [
        emr(33, b""),                                            # SAVEDC
        emr(35, xform),                                          # SETWORLDTRANSFORM
        emr(95, struct.pack("<5I", 1, 0, 0, 0, 0) +              # EXTCREATEPEN geometric, 3 wide
            struct.pack("<IIIIII", 0x10000, 3, 0, 0x0000FF, 0, 0)),
        emr(37, struct.pack("<I", 1)),
        emr(87, bounds + struct.pack("<I", 3) + pts16([(5, 5), (50, 20), (90, 5)])),  # POLYLINE16
        emr(2, bounds + struct.pack("<I", 4) + pts32([(10, 80), (30, 40), (60, 120), (90, 80)])),  # POLYBEZIER
        emr(45, struct.pack("<8i", 10, 10, 90, 90, 90, 50, 10, 50)),  # ARC
        emr(46, struct.pack("<8i", 20, 20, 80, 80, 80, 50, 20, 50)),  # CHORD
        emr(47, struct.pack("<8i", 30, 30, 70, 70, 70, 50, 30, 50)),  # PIE
        emr(27, struct.pack("<2i", 0, 0)),                       # MOVETOEX
        emr(55, struct.pack("<8i", 0, 0, 40, 40, 40, 20, 0, 20)),  # ARCTO
        emr(54, struct.pack("<2i", 100, 100)),                   # LINETO
        emr(41, struct.pack("<3I2f", 50, 50, 30, 30.0, 200.0)),  # ANGLEARC, turned
        emr(36, struct.pack("<6fI", 1, 0, 0, 1, 0, 0, 1)),       # MODIFYWORLDTRANSFORM identity
        emr(41, struct.pack("<3I2f", 50, 50, 20, 0.0, -120.0)),  # ANGLEARC, the circle kept
        emr(56, bounds + struct.pack("<I", 5) + pts32([(5, 5), (40, 5), (45, 20), (60, 40), (20, 40)]) +  # POLYDRAW
            bytes([6, 2, 4, 4, 4 | 1]) + b"\0" * 3),
        emr(92, bounds + struct.pack("<I", 4) + pts16([(10, 60), (30, 60), (30, 90), (10, 90)]) +  # POLYDRAW16
            bytes([6, 2, 2, 2 | 1])),
        emr(94, struct.pack("<6I", 5, 0, 32, 48, 80, 4) + pattern + bytes([0x40, 0, 0, 0])),  # CREATEDIBPATTERNBRUSHPT
        emr(93, struct.pack("<6I", 6, 0, 32, 48, 80, 4) + mono + bytes([0x40, 0, 0, 0])),     # CREATEMONOBRUSH
        emr(71, bounds + struct.pack("<II", len(region), 5) + region),                       # FILLRGN, the pattern
        emr(72, bounds + struct.pack("<II", len(region), 6) + struct.pack("<ii", 3, 2) + region),  # FRAMERGN
        emr(73, bounds + struct.pack("<I", len(region)) + region),                           # INVERTRGN
        emr(80, bounds + struct.pack("<6i", 70, 5, 0, 0, 2, 2) +                              # SETDIBITSTODEVICE
            struct.pack("<4I3I", 76, 40, 116, 16, 0, 0, 2) + dib + rows),
        emr(78, bounds + struct.pack("<4iI2i", 70, 20, 4, 1, 0xF0CC0020, 0, 0) +              # MASKBLT
            struct.pack("<6f", 1, 0, 0, 1, 0, 0) + struct.pack("<6I", 0xFFFFFF, 0, 128, 40, 168, 16) +
            struct.pack("<2i5I", 0, 0, 0, 184, 48, 232, 4) +
            struct.pack("<IiiHHIIiiII", 40, 4, 1, 1, 32, 0, 16, 0, 0, 0, 0) + bytes([0, 0, 255, 0] * 4) +
            mask4 + bytes([0xA0, 0, 0, 0])),
        emr(79, bounds + struct.pack("<6i", 80, 30, 90, 35, 75, 40) + struct.pack("<4i", 0, 0, 2, 2) +  # PLGBLT
            struct.pack("<6f", 1, 0, 0, 1, 0, 0) + struct.pack("<6I", 0xFFFFFF, 0, 140, 40, 180, 16) +
            struct.pack("<2i5I", 0, 0, 0, 196, 48, 244, 8) + dib + rows + mono + bytes([0x40, 0, 0, 0, 0x80, 0, 0, 0])),
        emr(53, struct.pack("<2iII", 95, 95, 0xFFFFFF, 1)),       # EXTFLOODFILL of the surface
        emr(59, b""),
        emr(92, bounds + struct.pack("<I", 4) + pts16([(60, 60), (90, 60), (90, 90), (60, 90)]) +  # POLYDRAW16 in a path
            bytes([6, 4, 4, 4 | 1])),
        emr(60, b""),
        emr(62, bounds),                                         # FILLPATH
        emr(44, struct.pack("<6i", 10, 10, 90, 50, 8, 8)),       # ROUNDRECT
        emr(82, struct.pack("<I", 2) + font),                    # EXTCREATEFONTINDIRECTW
        emr(37, struct.pack("<I", 2)),
        emr(24, struct.pack("<I", 0x00008000)),                  # SETTEXTCOLOR
        emr(18, struct.pack("<I", 1)),                           # SETBKMODE transparent
        emr(84, bounds + struct.pack("<Iff", 1, 1.0, 1.0) +      # EXTTEXTOUTW
            struct.pack("<2iIII4iI", 20, 40, 2, 76, 0, 0, 0, 0, 0, 80) + text + struct.pack("<2i", 8, 8)),
        emr(81, bounds + struct.pack("<6i", 60, 60, 0, 0, 2, 2) +  # STRETCHDIBITS
            struct.pack("<6I2i", 80, 40, 120, 16, 0, 0x00CC0020, 20, 20) + dib + rows),
        emr(76, bounds + struct.pack("<5i2i", 0, 90, 20, 5, 0x00F00021, 0, 0) +  # BITBLT, no source
            struct.pack("<6f", 1, 0, 0, 1, 0, 0) + struct.pack("<6I", 0, 0, 0, 0, 0, 0)),
        emr(49, struct.pack("<IHH", 3, 0x300, 2) + bytes([255, 0, 0, 0, 0, 0, 255, 0])),  # CREATEPALETTE
        emr(48, struct.pack("<I", 3)),                           # SELECTPALETTE
        emr(52, b""),                                            # REALIZEPALETTE
        emr(39, struct.pack("<IIII", 4, 2, 0x00FF00, 5)),        # CREATEBRUSHINDIRECT hatched
        emr(37, struct.pack("<I", 4)),
        emr(91, bounds + struct.pack("<III", 2, 6, 3) + struct.pack("<I", 3) +  # POLYPOLYGON16
            pts16([(0, 0), (20, 0), (10, 20), (30, 30), (50, 30), (40, 50)])),
        emr(7, bounds + struct.pack("<III", 2, 4, 2) + struct.pack("<I", 2) +  # POLYPOLYLINE
            pts32([(0, 99), (99, 99), (99, 0), (99, 99)])),
        emr(59, b""),                                            # BEGINPATH
        emr(27, struct.pack("<2i", 60, 10)),
        emr(54, struct.pack("<2i", 90, 10)),
        emr(54, struct.pack("<2i", 75, 40)),
        emr(61, b""),                                            # CLOSEFIGURE
        emr(42, struct.pack("<4i", 5, 60, 35, 90)),              # ELLIPSE into the path
        emr(60, b""),                                            # ENDPATH
        emr(63, bounds),                                         # STROKEANDFILLPATH
        emr(59, b""),
        emr(43, struct.pack("<4i", 0, 0, 50, 50)),
        emr(60, b""),
        emr(67, struct.pack("<I", 1)),                           # SELECTCLIPPATH and
        emr(75, struct.pack("<II", len(region), 2) + region),    # EXTSELECTCLIPRGN or
        emr(26, struct.pack("<2i", 2, 2)),                       # OFFSETCLIPRGN
        emr(71, bounds + struct.pack("<II", len(region), 4) + region),  # FILLRGN
        emr(74, bounds + struct.pack("<I", len(region)) + region),      # PAINTRGN
        emr(75, struct.pack("<II", 0, 5)),                       # EXTSELECTCLIPRGN copy: no clip
        emr(15, struct.pack("<2iI", 3, 3, 0x00FF00FF)),          # SETPIXELV
        emr(17, struct.pack("<I", 2)),                           # SETMAPMODE lometric
        emr(31, struct.pack("<4i", 2, 1, 2, 1)),                 # SCALEVIEWPORTEXTEX
        emr(43, struct.pack("<4i", 0, 0, 100, -100)),
        emr(40, struct.pack("<I", 1)),                           # DELETEOBJECT (selected)
        emr(34, struct.pack("<i", -1)),                          # RESTOREDC
    ]


def wmr(function, *words):
    body = struct.pack("<H", function) + b"".join(struct.pack("<h", w) for w in words)
    return struct.pack("<I", (4 + len(body)) // 2) + body


def wmr_colour(function, head, color, tail=()):
    """A record whose parameters hold a 32-bit colour among 16-bit words."""
    body = struct.pack("<H", function)
    body += b"".join(struct.pack("<H", w) for w in head)
    body += struct.pack("<I", color)
    body += b"".join(struct.pack("<h", w) for w in tail)
    return struct.pack("<I", (4 + len(body)) // 2) + body


def wmf_records():
    tri = [(20, 150), (180, 150), (100, 190)]
    return [
        wmr(0x020B, 0, 0),                                 # SETWINDOWORG y, x
        wmr(0x020C, 200, 400),                             # SETWINDOWEXT y, x
        wmr_colour(0x02FA, (5, 0, 0), 0),                  # CREATEPENINDIRECT PS_NULL -> slot 0
        wmr(0x012D, 0),                                    # SELECTOBJECT 0
        # A yellow ground over the whole window, so that renderers which
        # crop a picture to what it draws keep the whole window.
        wmr_colour(0x02FC, (0,), YELLOW, (0,)),            # CREATEBRUSHINDIRECT -> slot 1
        wmr(0x012D, 1),
        wmr(0x041B, 200, 400, 0, 0),                       # RECTANGLE bottom, right, top, left
        wmr(0x01F0, 1),                                    # DELETEOBJECT 1 (frees slot 1)
        wmr_colour(0x02FC, (0,), RED, (0,)),               # -> slot 1 again
        wmr(0x012D, 1),
        wmr(0x041B, 120, 180, 20, 20),                     # RECTANGLE bottom, right, top, left
        wmr_colour(0x02FC, (0,), BLUE, (0,)),              # -> slot 2
        wmr(0x012D, 2),
        wmr(0x0418, 180, 380, 20, 220),                    # ELLIPSE
        wmr(0x01F0, 1),                                    # DELETEOBJECT 1 (frees slot 1)
        wmr_colour(0x02FC, (0,), GREEN, (0,)),             # -> slot 1 again
        wmr(0x012D, 1),
        wmr(0x0324, 3, *[c for q in tri for c in q]),      # POLYGON count, x, y ...
        wmr(0x0000),                                       # EOF
    ]


def wmf(records, objects=3):
    body = b"".join(records)
    size_words = (18 + len(body)) // 2
    largest = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, size_words, objects, largest, 0)
    assert len(header) == 18
    return header + body


def wmr_raw(function, params):
    """A record of raw parameter bytes (padded to a word)."""
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", (6 + len(params)) // 2, function) + params


def wmf_region(scans):
    """CREATEREGION: the region header (next in chain, type 6, object
    count, size, scan count, largest scan, bounds), then per scan the count
    of x coordinates, top, bottom, the left/right pairs and the count again."""
    body = struct.pack("<hhIhhh4h", 0, 6, 0, 0, len(scans), 0, 0, 0, 0, 0)
    for (top, bottom), pairs in scans:
        body += struct.pack("<hhh", 2 * len(pairs), top, bottom)
        body += b"".join(struct.pack("<hh", l, r) for l, r in pairs)
        body += struct.pack("<h", 2 * len(pairs))
    return wmr_raw(0x06FF, body)


def dib24(w, h, bgr):
    """A bottom-up 24-bit DIB of one colour: header, rows padded to 4 bytes."""
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, 0, 0, 0, 0, 0)
    row = bytes(bgr) * w
    row += b"\0" * (-len(row) % 4)
    return header + row * h


def region_records():
    return [
        wmr(0x020B, 0, 0),                                 # SETWINDOWORG
        wmr(0x020C, 200, 400),                             # SETWINDOWEXT
        wmr_colour(0x02FA, (5, 0, 0), 0), wmr(0x012D, 0),  # null pen, slot 0
        wmr_colour(0x02FC, (0,), YELLOW, (0,)), wmr(0x012D, 1),
        wmr(0x041B, 200, 400, 0, 0),                       # the ground
        wmr_colour(0x02FC, (0,), RED, (0,)),               # slot 2
        wmf_region([((20, 60), [(20, 120), (160, 180)]), ((60, 100), [(20, 60)])]),  # slot 3
        wmr(0x0228, 3, 2),                                 # FILLREGION region, brush
        wmr_raw(0x0142, struct.pack("<hh", 5, 0) + dib24(1, 1, (255, 0, 0))),  # DIBCREATEPATTERNBRUSH blue, slot 4
        wmr(0x012D, 4),
        wmf_region([((120, 180), [(20, 80)])]),            # slot 5
        wmr(0x012B, 5),                                    # PAINTREGION with the pattern
        wmr_raw(0x0D33, struct.pack("<9h", 0, 20, 0, 0, 0, 20, 40, 150, 100) + dib24(40, 20, (0, 255, 0))),  # SETDIBTODEV
        wmr(0x0000),
    ]


def placeable(inner, bbox, inch=96):
    key = 0x9AC6CDD7
    head = struct.pack("<IH4hHI", key, 0, *bbox, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", head):
        checksum ^= word
    return head + struct.pack("<H", checksum) + inner


def clip_teeth_records():
    # Teeth 200000 units apart whose tips lie 10^7 units up and down from
    # the frame, so that every edge crosses millions of device rows at a
    # slant (its spans change from row to row).
    pts = []
    for i in range(60):
        x = -6000000 + i * 200000
        pts += [(x, 10000000), (x + 100000, -10000000)]
    pts32 = b"".join(struct.pack("<2i", *q) for q in pts)
    bounds = struct.pack("<4i", 0, 0, 0, 0)
    return [
        emr(59, b""),                                                # BEGINPATH
        emr(3, bounds + struct.pack("<I", len(pts)) + pts32),        # POLYGON
        emr(60, b""),                                                # ENDPATH
        emr(67, struct.pack("<I", 5)),                               # SELECTCLIPPATH, RGN_COPY
        brush(1, RED), select(1),
        emr(43, struct.pack("<4i", 0, 0, 100, 100)),                 # RECTANGLE
    ]


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "shapes.emf").write_bytes(emf(shapes_records(), (200, 100)))
    (out / "mapped.emf").write_bytes(emf(mapped_records(), (200, 100)))
    (out / "palette.emf").write_bytes(emf(shapes_records(), (200, 100), palette=[(10, 20, 30), (200, 100, 50)]))
    (out / "records.emf").write_bytes(emf(every_record(), (100, 100)))
    inner = wmf(wmf_records())
    (out / "plain.wmf").write_bytes(inner)
    (out / "placeable.wmf").write_bytes(placeable(inner, (0, 0, 400, 200)))
    (out / "regions.wmf").write_bytes(wmf(region_records(), objects=6))
    (out / "clip_teeth.emf").write_bytes(emf(clip_teeth_records(), (100, 100)))


if __name__ == "__main__":
    main()
