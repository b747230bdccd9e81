#!/usr/bin/python3
"""Places footprint-local points as a component does, with numpy matrices.

Each input line: name px py angle mirrored x y. The point is turned by the
angle (degrees, counter-clockwise), then, for a mirrored (bottom-side)
component, reflected about the vertical axis, then moved to (x, y). Prints
"name X Y" per line with 17 significant digits.
"""
import sys

import numpy as np


def main(path):
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            name = fields[0]
            px, py, angle, mirrored, x, y = (float(v) for v in fields[1:7])
            t = np.radians(angle)
            turn = np.array([[np.cos(t), -np.sin(t)], [np.sin(t), np.cos(t)]])
            flip = np.diag([-1.0, 1.0]) if mirrored else np.eye(2)
            placed = flip @ turn @ np.array([px, py]) + np.array([x, y])
            print("%s %.17g %.17g" % (name, placed[0], placed[1]))


if __name__ == "__main__":
    main(sys.argv[1])
