#!/usr/bin/env python3
"""Draws the game's UI icons (white on clear, tinted by the image that shows them) into
content/ui/icons/ as PNG files: the video mark of buttons that play an advertisement, the exit door,
the padlock of locked weapons.

Run: python3 tools/contentgen/icons.py
Each icon is a union of simple shapes minus holes, sampled 4x4 per pixel for smooth edges.
"""
import math
import os
import struct
import zlib

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ui", "icons"))
SAMPLES = 4


# Shapes answer whether a point (x right, y down, in pixels of the icon) is inside.

def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: r - width <= math.hypot(x - cx, y - cy) <= r


def paint(size, solids, holes=()):
    rows = []
    step = 1.0 / SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    if any(s(x, y) for s in solids) and not any(h(x, y) for h in holes):
                        hits += 1
            row += bytes((255, 255, 255, round(255 * hits / (SAMPLES * SAMPLES))))
        rows.append(bytes(row))
    return rows


def write_png(name, size, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def video(s=128):
    """A film camera seen from the side: a rounded body with a play mark cut out, the lens cone on the right."""
    body = rounded_rect(6, 30, 88, 98, 16)
    lens = polygon([(84, 56), (122, 34), (122, 94), (84, 72)])
    play = polygon([(36, 46), (36, 82), (64, 64)])
    return s, paint(s, [body, lens], [play])


def exit_door(s=128):
    """A door frame open to the right, with an arrow leaving through it."""
    frame = rounded_rect(8, 8, 72, 120, 14)
    inside = rounded_rect(24, 24, 90, 104, 4)
    shaft = rounded_rect(42, 56, 100, 72, 4)
    head = polygon([(90, 34), (124, 64), (90, 94)])
    return s, paint(s, [lambda x, y: frame(x, y) and not inside(x, y), shaft, head])


def padlock(s=128):
    """A padlock: a shackle over a rounded body with a keyhole."""
    shackle = ring(64, 50, 34, 12)
    body = rounded_rect(18, 54, 110, 122, 14)
    hole = circle(64, 80, 10)
    slot = rounded_rect(59, 82, 69, 104, 3)
    return s, paint(s, [lambda x, y: shackle(x, y) and y < 60, body], [hole, slot])


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in (("video", video), ("exit", exit_door), ("lock", padlock)):
        size, rows = draw()
        write_png(name, size, rows)


if __name__ == "__main__":
    main()
