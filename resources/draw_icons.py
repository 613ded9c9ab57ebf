#!/usr/bin/env python3
"""Draws the browser window's icons into the folder given as the one argument.

A picture is a list of (colour, shape), painted in order. A shape gives a point's distance from its outline, negative
inside, on a square of 16 units. That one number also smooths the edges, at any size.
"""
import math
import struct
import sys
from pathlib import Path

SIZES = (16, 20, 24, 32, 48, 64)
UNITS = 16

SLATE, BLUE, STEEL = (0x3C, 0x4A, 0x5A), (0x0A, 0x6E, 0xD1), (0x6B, 0x75, 0x80)
GOLD, BROWN, SILVER = (0xE3, 0xA5, 0x21), (0x5E, 0x43, 0x08), (0xB8, 0xBE, 0xC6)


def stroke(x1, y1, x2, y2, width):
    def distance(x, y):
        dx, dy = x2 - x1, y2 - y1
        along = min(1, max(0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x1 - along * dx, y - y1 - along * dy) - width / 2
    return distance


def rounded_box(left, top, right, bottom, radius):
    def distance(x, y):
        dx, dy = max(left - x, x - right) + radius, max(top - y, y - bottom) + radius
        return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - radius
    return distance


def outline(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def union(*shapes):
    return lambda x, y: min(shape(x, y) for shape in shapes)


def mirrored(shape):
    return lambda x, y: shape(UNITS - x, y)


BACK = union(stroke(3, 8, 13, 8, 2), stroke(3, 8, 7.5, 3.5, 2), stroke(3, 8, 7.5, 12.5, 2))
PICTURES = {
    "Back": [(SLATE, BACK)],
    "BackHot": [(BLUE, BACK)],
    "BackDisabled": [(SILVER, BACK)],
    "Forward": [(SLATE, mirrored(BACK))],
    "ForwardHot": [(BLUE, mirrored(BACK))],
    "ForwardDisabled": [(SILVER, mirrored(BACK))],
    "Padlock": [
        (STEEL, outline(rounded_box(5, 2, 11, 12, 3), 1.6)),
        (GOLD, rounded_box(3, 7, 13, 15, 1.5)),
        (BROWN, stroke(8, 10, 8, 12, 2)),
    ],
}


def pixel(picture, column, row, size):
    """Blue, green, red and alpha, not premultiplied."""
    scale = size / UNITS
    colour, alpha = (0, 0, 0), 0
    for paint, shape in picture:
        cover = min(1, max(0, 0.5 - shape((column + 0.5) / scale, (row + 0.5) / scale) * scale))
        if cover:
            alpha += cover * (1 - alpha)
            colour = [old + (new - old) * cover / alpha for old, new in zip(colour, paint)]
    return bytes(round(value) for value in (*reversed(colour), alpha * 255))


def bitmap(picture, size):
    rows = [[pixel(picture, column, row, size) for column in range(size)] for row in reversed(range(size))]
    mask_bits = (size + 31) // 32 * 32
    mask = b"".join(
        sum((point[3] < 128) << (mask_bits - 1 - column) for column, point in enumerate(row))
        .to_bytes(mask_bits // 8, "big")
        for row in rows)
    header = struct.pack("<IiiHH24x", 40, size, 2 * size, 1, 32)
    return header + b"".join(point for row in rows for point in row) + mask


def icon(picture):
    images = [bitmap(picture, size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, image in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


if __name__ == "__main__":
    for name, picture in PICTURES.items():
        Path(sys.argv[1], name + ".ico").write_bytes(icon(picture))
