#!/usr/bin/env python3
"""Checks the photoplot format dialog's road, knowing nothing of the suite's
code: the ini file (read by configparser) holds the defaults the dialog
saved, the saved board's "*CAM" record holds its settings, and each page
plotted from the saved board is an RS-274-D page in millimetres (G71, no
%FS, %AD or %LN statement) whose every flash, draw and move is the one of
the page plotted from the untouched board, its coordinates that page's
inches times 25.4.

usage: check_metric_page.py INI SAVED_BOARD METRIC_FOLDER INCH_FOLDER
"""
import configparser
import os
import re
import sys

MM_PER_INCH = 25.4
# The metric page rounds to 1e-4 mm, the inch page to 1e-4 inch (2.54e-3
# mm): half of each is the most two roundings of one point can differ.
TOLERANCE_MM = 0.5e-4 + 0.5e-4 * MM_PER_INCH + 1e-9

failures = []


def fail(text):
    failures.append(text)


def statements(text):
    """The data blocks of a page outside %...% parameters, without G04."""
    blocks = []
    in_parameter = False
    for piece in re.split(r"(%)", text):
        if piece == "%":
            in_parameter = not in_parameter
            continue
        if in_parameter:
            continue
        for block in piece.split("*"):
            block = block.strip()
            if block and not block.startswith("G04"):
                blocks.append(block)
    return blocks


def number(digits, integers, decimals, suppression):
    sign = -1 if digits.startswith("-") else 1
    digits = digits.lstrip("+-")
    width = integers + decimals
    if suppression == "trailing":
        digits = digits.ljust(width, "0")
    else:
        digits = digits.rjust(width, "0")
    return sign * int(digits) / 10 ** decimals


def operations(text, integers, decimals, suppression):
    """(aperture, operation, x, y) for every D01/D02/D03, coordinates in
    the page's unit."""
    x = y = 0.0
    aperture = None
    ops = []
    for block in statements(text):
        body = block[3:] if block.startswith("G54") else block
        for word, value in re.findall(r"([XYD])([+-]?\d+)", body):
            if word == "X":
                x = number(value, integers, decimals, suppression)
            elif word == "Y":
                y = number(value, integers, decimals, suppression)
            else:
                code = int(value)
                if code >= 10:
                    aperture = code
                else:
                    ops.append((aperture, code, x, y))
    return ops


def main():
    ini, board, metric_folder, inch_folder = sys.argv[1:5]
    config = configparser.ConfigParser(strict=False, interpolation=None)
    config.read(ini)
    section = config["Trazelon"] if config.has_section("Trazelon") else {}
    for key, wanted in (("PPformat", "RS274D"), ("PPmetricUnits", "ON"), ("PPintegerDigits", "3")):
        if section.get(key) != wanted:
            fail("ini %s is %r, not %r" % (key, section.get(key), wanted))

    with open(board, encoding="latin-1") as f:
        board_lines = [line.rstrip("\r\n") for line in f]
    if "PP m5c3 RS274D 3 4 trailing" not in board_lines:
        fail("the saved board has no line 'PP m5c3 RS274D 3 4 trailing': %r"
             % [l for l in board_lines if l.startswith("PP ")])

    pages = sorted(n for n in os.listdir(metric_folder) if re.search(r"\.g\d\d$", n))
    if not pages:
        fail("no page in " + metric_folder)
    for name in pages:
        with open(os.path.join(metric_folder, name), encoding="latin-1") as f:
            metric = f.read()
        with open(os.path.join(inch_folder, name), encoding="latin-1") as f:
            inch = f.read()
        if "G71*" not in metric:
            fail(name + ": no G71")
        for statement in ("%FS", "%AD", "%LN"):
            if statement in metric:
                fail(name + ": holds " + statement)
        fs = re.search(r"%FS([LT])AX(\d)(\d)Y\d\d\*%", inch)
        if not fs:
            fail(name + ": the inch page has no %FS")
            continue
        inch_ops = operations(inch, int(fs.group(2)), int(fs.group(3)),
                              "trailing" if fs.group(1) == "T" else "leading")
        metric_ops = operations(metric, 3, 4, "trailing")
        if not inch_ops:
            fail(name + ": the inch page has no operations")
        if len(inch_ops) != len(metric_ops):
            fail("%s: %d operations, the inch page %d" % (name, len(metric_ops), len(inch_ops)))
            continue
        for i, (m, n) in enumerate(zip(metric_ops, inch_ops)):
            if m[:2] != n[:2] or abs(m[2] - n[2] * MM_PER_INCH) > TOLERANCE_MM or \
                    abs(m[3] - n[3] * MM_PER_INCH) > TOLERANCE_MM:
                fail("%s: operation %d is %r, the inch page's %r" % (name, i, m, n))
                break
    for text in failures:
        print(text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
