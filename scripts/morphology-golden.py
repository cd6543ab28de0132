#!/usr/bin/env python3
"""The golden input of the morphology commands, and an independent check of
their golden pictures.

  scripts/morphology-golden.py write   writes tests/golden/apply/cells.bmp and
                                       tests/golden/apply/element.EE
  scripts/morphology-golden.py check   recomputes the five morphology pictures
                                       pixel by pixel, as the operators are
                                       defined, and compares them with
                                       tests/golden/operations/Morfologia*.bmp

Plain Python, no libraries: a second reading of the definitions, written
apart from the C++ operators, so that a golden picture is not only what the
program happened to give.
"""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
APPLY = os.path.join(ROOT, "tests", "golden", "apply")
OPERATIONS = os.path.join(ROOT, "tests", "golden", "operations")
WIDTH, HEIGHT = 40, 30

# An off-centre element with ignored corners: its origin is (1, 1) of 4 x 3,
# so that a mirrored or shifted footprint shows.
ELEMENT = (4, 3, 1, 1, [[255, 0, 0, 255],
                         [0, 0, 0, 0],
                         [255, 0, 0, 255]])


def cells_picture():
    """Black objects on white: squares, two close disks, a ring, a line, an
    isolated pixel, an object on the border and a few grey pixels."""
    grey = [[255] * WIDTH for _ in range(HEIGHT)]

    def put(x, y, g=0):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            grey[y][x] = g

    for y in range(3, 13):
        for x in range(3, 13):
            put(x, y)                           # a 10 x 10 square
    for cx, cy in ((21, 7), (29, 7)):
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 12:
                    put(x, y)                   # two disks three pixels apart
    for y in range(17, 27):
        for x in range(3, 13):
            if 9 <= (x - 7.5) ** 2 + (y - 21.5) ** 2 <= 25:
                put(x, y)                       # a ring
    for x in range(16, 30):
        put(x, 20)                              # a one-pixel line
        put(x, 21)
    put(34, 15)                                 # an isolated pixel
    for y in range(22, 30):
        for x in range(33, 40):
            put(x, y)                           # touching two borders
    for x, y in ((18, 25), (19, 25), (20, 25), (19, 26)):
        put(x, y, 128)                          # grey pixels
    put(21, 25, 60)
    return grey


def write_bmp(path, grey):
    row_bytes = (WIDTH * 3 + 3) // 4 * 4
    body = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        row = bytearray()
        for x in range(WIDTH):
            row += bytes((grey[y][x],) * 3)
        row += bytes(row_bytes - len(row))
        body += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def read_bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    row_bytes = (width * 3 + 3) // 4 * 4
    pixels = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_bytes
        pixels.append([tuple(data[start + 3 * x + 2 - i] for i in range(3)) for x in range(width)])
    return pixels  # rows from the top, (red, green, blue)


def grey_of(p):
    return sum(p) // 3


def fits(pic, element, x, y):
    w, h, ox, oy, cells = element
    if x - ox < 0 or y - oy < 0 or x - ox + w > len(pic[0]) or y - oy + h > len(pic):
        return False
    return all(cells[r][c] == 255 or grey_of(pic[y - oy + r][x - ox + c]) == cells[r][c]
               for r in range(h) for c in range(w))


def stamp(snapshot, pic, element, x, y, colour):
    w, h, ox, oy, cells = element
    if snapshot[y][x] == (255, 255, 255):
        return
    for r in range(h):
        for c in range(w):
            px, py = x - ox + c, y - oy + r
            if cells[r][c] != 255 and 0 <= px < len(pic[0]) and 0 <= py < len(pic):
                pic[py][px] = colour


def stamp_pass(pic, element, colour):
    snapshot = [row[:] for row in pic]
    for y in range(len(pic)):
        for x in range(len(pic[0])):
            if grey_of(snapshot[y][x]) != 255 and not fits(snapshot, element, x, y):
                stamp(snapshot, pic, element, x, y, colour)


WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def ultimate(pic, element):
    w, h, ox, oy, _ = element
    width, height = len(pic[0]), len(pic)
    orders = [
        [(x, y) for y in range(height) for x in range(width)],
        [(x, y) for y in range(height - 1, -1, -1) for x in range(width - 1, -1, -1)],
        [(x, y) for x in range(width) for y in range(height)],
        [(x, y) for x in range(width - 1, -1, -1) for y in range(height - 1, -1, -1)],
    ]

    def black(x, y):
        return 0 <= x < width and 0 <= y < height and grey_of(pic[y][x]) == 0

    sweep = 0
    while True:
        snapshot = [row[:] for row in pic]
        steps = 0
        for x, y in orders[sweep % 4]:
            if grey_of(snapshot[y][x]) == 255 or fits(snapshot, element, x, y):
                continue
            left, right, top, bottom = x - ox - 1, x - ox + w, y - oy - 1, y - oy + h
            ring = [(cx, cy) for cx in range(left, right + 1) for cy in (top, bottom)]
            ring += [(cx, cy) for cy in range(top, bottom + 1) for cx in (left, right)]
            if any(black(cx, cy) for cx, cy in ring):
                stamp(snapshot, pic, element, x, y, WHITE)
                steps += 1
        sweep += 1
        if steps == 0:
            return


def expected(action, pic, element):
    if action == "MorfologiaErosion":
        stamp_pass(pic, element, WHITE)
    elif action == "MorfologiaDilatacion":
        stamp_pass(pic, element, BLACK)
    elif action == "MorfologiaApertura":
        stamp_pass(pic, element, WHITE)
        stamp_pass(pic, element, BLACK)
    elif action == "MorfologiaCerradura":
        stamp_pass(pic, element, BLACK)
        stamp_pass(pic, element, WHITE)
    else:
        ultimate(pic, element)
    return pic


def main():
    if sys.argv[1:] == ["write"]:
        write_bmp(os.path.join(APPLY, "cells.bmp"), cells_picture())
        w, h, ox, oy, cells = ELEMENT
        with open(os.path.join(APPLY, "element.EE"), "wb") as f:
            f.write(bytes([w, h, ox, oy] + [v for row in cells for v in row]))
        return 0
    if sys.argv[1:] != ["check"]:
        print(__doc__)
        return 2
    data = open(os.path.join(APPLY, "element.EE"), "rb").read()
    w, h, ox, oy = data[:4]
    element = (w, h, ox, oy, [list(data[4 + r * w:4 + (r + 1) * w]) for r in range(h)])
    failed = 0
    for action in ("MorfologiaErosion", "MorfologiaErosionFinal", "MorfologiaDilatacion",
                   "MorfologiaApertura", "MorfologiaCerradura"):
        want = expected(action, read_bmp(os.path.join(APPLY, "cells.bmp")), element)
        got = read_bmp(os.path.join(OPERATIONS, action + ".bmp"))
        same = want == got
        failed += not same
        print(("same      " if same else "DIFFERENT ") + action)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
