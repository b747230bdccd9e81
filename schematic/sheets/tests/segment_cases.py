#!/usr/bin/python3
"""Random horizontal and vertical net segments with a point each, and the
distance between them as shapely measures it, rounded to whole units the
way integer lengths are: the smallest g with g >= 2 * distance, halved and
truncated (nearest whole unit, an exact half going up):
  x1 y1 x2 y2 px py distance
Usage: segment_cases.py seed count"""
import math
import random
import sys

from shapely.geometry import LineString, Point


def main():
    rng = random.Random(int(sys.argv[1]))
    count = int(sys.argv[2])
    for _ in range(count):
        a = rng.randint(-500, 500)
        lo, hi = sorted(rng.sample(range(-500, 501), 2))
        if rng.random() < 0.5:
            ends = (lo, a, hi, a)  # horizontal
        else:
            ends = (a, lo, a, hi)  # vertical
        if rng.random() < 0.5:
            ends = (ends[2], ends[3], ends[0], ends[1])
        px, py = rng.randint(-700, 700), rng.randint(-700, 700)
        d = LineString([(ends[0], ends[1]), (ends[2], ends[3])]).distance(Point(px, py))
        print(*ends, px, py, math.ceil(2 * d - 1e-7) // 2)


if __name__ == "__main__":
    main()
