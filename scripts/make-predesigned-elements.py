#!/usr/bin/env python3
"""Writes the six predesigned structuring elements into data/ee/.

Each is a black square with its origin at the centre. data/README.md says how
the sizes were chosen; tests/core/morphology/PredesignedElements_test.cpp
checks them on synthetic cells at each magnification.

  scripts/make-predesigned-elements.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FOLDER = os.path.join(ROOT, "data", "ee")

# magnification: (side of the EE1_ square that merges, side of the EE2_ square that separates)
SIDES = {800: (9, 7), 1260: (13, 9), 2000: (21, 13)}


def square(side):
    centre = side // 2
    return bytes([side, side, centre, centre] + [0] * (side * side))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for magnification, (merge, separate) in SIDES.items():
        for number, side in ((1, merge), (2, separate)):
            name = "EE%d_X%d.ee" % (number, magnification)
            with open(os.path.join(FOLDER, name), "wb") as f:
                f.write(square(side))
            print("%s: %d x %d, origin (%d, %d)" % (name, side, side, side // 2, side // 2))


if __name__ == "__main__":
    main()
