#!/usr/bin/python3
# Independent circumcentres for the three-point arc's test: for each line
# "n ax ay bx by cx cy" prints "n x y r", the centre found with complex
# numbers (the centre z solves |z - a| = |z - b| = |z - c|) and the radius
# from math.hypot.
import math
import sys


def centre(a, b, c):
    # Moving a to the origin: z = b c (conj(b) - conj(c)) / (conj(b) c - b conj(c)).
    b, c = b - a, c - a
    num = b * c * (b.conjugate() - c.conjugate())
    den = b.conjugate() * c - b * c.conjugate()
    return a + num / den


def main():
    with open(sys.argv[1]) as cases:
        for line in cases:
            f = line.split()
            if not f:
                continue
            n = f[0]
            ax, ay, bx, by, cx, cy = (float(x) for x in f[1:])
            a, b, c = complex(ax, ay), complex(bx, by), complex(cx, cy)
            z = centre(a, b, c)
            r = math.hypot(z.real - ax, z.imag - ay)
            print(n, repr(z.real), repr(z.imag), repr(r))


main()
