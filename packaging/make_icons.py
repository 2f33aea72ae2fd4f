#!/usr/bin/env python3
"""Draws the game's icon: a wooden block with a chisel at it, on a rounded tile.

Writes packaging/icons/<size>.png for the usual hicolor sizes and scalable.svg from the same shapes, so
every size shows the same picture. Run from anywhere; the outputs are committed.
"""
import math
import os
import struct
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
SUPERSAMPLE = 4
UNITS = 64.0  # shapes are drawn on a 64 x 64 board


def rounded_rect(x0, y0, x1, y1, r, steps=8):
    points = []
    corners = ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180))
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def rotated_rect(cx, cy, length, width, angle_degrees):
    a = math.radians(angle_degrees)
    ux, uy = math.cos(a), math.sin(a)
    vx, vy = -uy, ux
    hl, hw = length / 2, width / 2
    return [(cx + sx * hl * ux + sy * hw * vx, cy + sx * hl * uy + sy * hw * vy)
            for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


def below_line(polygon, a, b):
    """The part of a polygon below the line through a and b (y grows downwards)."""
    def side(p):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    out = []
    for i, p in enumerate(polygon):
        q = polygon[(i + 1) % len(polygon)]
        sp, sq = side(p), side(q)
        if sp >= 0:
            out.append(p)
        if (sp >= 0) != (sq >= 0):
            t = sp / (sp - sq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def along(x, y, angle_degrees, distance):
    a = math.radians(angle_degrees)
    return x + distance * math.cos(a), y + distance * math.sin(a)


# Back to front: (colour RGBA, polygon in board units, y down).
CHISEL_ANGLE = -45  # the chisel comes in from the top right, edge first
tip = (34.0, 30.0)
blade_centre = along(*tip, CHISEL_ANGLE + 180, -7)
ferrule_centre = along(*tip, CHISEL_ANGLE + 180, -16)
handle_centre = along(*tip, CHISEL_ANGLE + 180, -25)
TILE = rounded_rect(2, 2, 62, 62, 12)
SHAPES = [
    ((0x2E, 0x5A, 0x5F, 255), TILE),
    ((0x24, 0x47, 0x4B, 255), below_line(TILE, (2, 44), (62, 36))),  # the floor
    # The block: side, front, top.
    ((0xA4, 0x66, 0x31, 255), [(40, 28), (48, 22), (48, 48), (40, 54)]),
    ((0xC8, 0x8A, 0x4B, 255), [(14, 28), (40, 28), (40, 54), (14, 54)]),
    ((0xE3, 0xAE, 0x6E, 255), [(14, 28), (22, 22), (48, 22), (40, 28)]),
    # A chunk knocked out of the front corner, showing the pale wood inside.
    ((0xF1, 0xCF, 0x98, 255), [(30, 28), (40, 28), (40, 38), (35, 36)]),
    ((0xB9, 0x7A, 0x3E, 255), [(30, 28), (35, 36), (40, 38), (34, 33)]),
    # Chips in the air.
    ((0xE3, 0xAE, 0x6E, 255), rotated_rect(47, 14, 4, 3, 20)),
    ((0xC8, 0x8A, 0x4B, 255), rotated_rect(54, 27, 3.5, 2.5, -30)),
    ((0xF1, 0xCF, 0x98, 255), rotated_rect(10, 18, 3, 2.5, 40)),
    # The chisel: blade, ferrule, handle.
    ((0xD8, 0xDD, 0xE3, 255), rotated_rect(*blade_centre, 14, 6, CHISEL_ANGLE)),
    ((0x9A, 0xA3, 0xAD, 255), rotated_rect(*along(*tip, CHISEL_ANGLE + 180, -1), 2, 6, CHISEL_ANGLE)),
    ((0x6E, 0x76, 0x80, 255), rotated_rect(*ferrule_centre, 4, 7, CHISEL_ANGLE)),
    ((0x8A, 0x4B, 0x22, 255), rotated_rect(*handle_centre, 14, 8, CHISEL_ANGLE)),
    ((0xA8, 0x62, 0x30, 255), rotated_rect(*along(*handle_centre, CHISEL_ANGLE + 90, -1.8), 14, 2.5, CHISEL_ANGLE)),
]


def spans(polygon, y):
    """The x ranges of a polygon on the horizontal line y (even-odd)."""
    xs = []
    count = len(polygon)
    for i in range(count):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % count]
        if (y0 <= y < y1) or (y1 <= y < y0):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    xs.sort()
    return list(zip(xs[0::2], xs[1::2]))


def render(size):
    samples = size * SUPERSAMPLE
    scale = samples / UNITS
    polygons = [[(x * scale, y * scale) for x, y in shape] for _, shape in SHAPES]
    rows = []
    for sy in range(samples):
        row = bytearray(samples)  # 0: empty, else 1 + index into SHAPES
        y = sy + 0.5
        for index, polygon in enumerate(polygons):
            for x0, x1 in spans(polygon, y):
                a = max(0, math.ceil(x0 - 0.5))
                b = min(samples, math.ceil(x1 - 0.5))
                if b > a:
                    row[a:b] = bytes([index + 1]) * (b - a)
        rows.append(row)

    colours = [(0, 0, 0, 0)] + [c for c, _ in SHAPES]
    n = SUPERSAMPLE * SUPERSAMPLE
    pixels = bytearray()
    for py in range(size):
        pixels.append(0)  # PNG filter: none
        block = rows[py * SUPERSAMPLE:(py + 1) * SUPERSAMPLE]
        for px in range(size):
            r = g = b = a = 0
            for row in block:
                for sample in row[px * SUPERSAMPLE:(px + 1) * SUPERSAMPLE]:
                    cr, cg, cb, ca = colours[sample]
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a:
                pixels += bytes((round(r / a), round(g / a), round(b / a), round(a / n)))
            else:
                pixels += bytes(4)
    return bytes(pixels)


def png(size, pixels):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def svg():
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">']
    for (r, g, b, _), shape in SHAPES:
        points = " ".join(f"{x:.2f},{y:.2f}" for x, y in shape)
        lines.append(f'  <polygon fill="#{r:02x}{g:02x}{b:02x}" points="{points}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, f"{size}.png"), "wb") as f:
            f.write(png(size, render(size)))
    with open(os.path.join(out, "scalable.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
