#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's pictures: the five button glyphs (XPM), each also at twice its size for scaled
screens, and the icon (PNG at several sizes, a scalable SVG, and the small sizes as C arrays that the
program builds in).

The pictures are committed; run this again only to change them:  python3 resources/draw_pictures.py
Pure Python, no imaging library. Each picture is a list of shapes in a 32 x 32 design space, rendered
with 4 x 4 supersampling. Glyphs are reduced to the colour depth of their button (16 or 256 colours)
with their bottom-left pixel in the key colour, which the button draws transparent.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUPER = 4

# The 16 colours of the classic VGA palette.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
KEY16 = (128, 128, 0)  # olive: never used by a drawing
KEY256 = (255, 0, 255)
FACE = (239, 239, 239)  # what anti-aliased edges of 256-colour glyphs are blended against


def hexc(s):
    return tuple(int(s[i:i + 2], 16) for i in (1, 3, 5))


# --- shapes: each is (inside(x, y) -> bool, colour(x, y) -> rgb) in design units -----------------

def solid(c):
    c = hexc(c) if isinstance(c, str) else c
    return lambda x, y: c


def vertical(top, bottom, y0, y1):
    a, b = hexc(top), hexc(bottom)
    def f(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))
    return f


def radial(inner, outer, cx, cy, r):
    a, b = hexc(inner), hexc(outer)
    def f(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / r)
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))
    return f


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, w, start=None, end=None):
    def f(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > w / 2:
            return False
        if start is None:
            return True
        a = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return f


def rect(x0, y0, x1, y1, radius=0):
    def f(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return dx * dx + dy * dy <= radius * radius
    return f


def segment(x0, y0, x1, y1, w):
    def f(x, y):
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) <= w / 2
    return f


def polygon(points):
    def f(x, y):
        inside = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside
    return f


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def outlined(test, grow):
    """The shape grown by `grow` design units (for outlines drawn under the shape)."""
    offsets = [(grow * math.cos(a), grow * math.sin(a)) for a in [i * math.pi / 8 for i in range(16)]]
    return lambda x, y: test(x, y) or any(test(x + dx, y + dy) for dx, dy in offsets)


# --- the pictures --------------------------------------------------------------------------------

def bubble(cx, cy, rx, ry, tail):
    return union(ellipse(cx, cy, rx, ry), polygon(tail))


def generation():
    b = bubble(15, 13, 13, 9.5, [(7, 19), (4, 29), (15, 21)])
    spark = polygon([(26, 1), (23.5, 9), (27, 9), (24, 17), (31, 6.5), (27.5, 6.5), (30, 1)])
    return [
        (outlined(b, 1.2), solid("#000000")),
        (b, solid("#ffffff")),
        (rect(6, 9, 19, 11), solid("#ff0000")),
        (rect(6, 13, 23, 15), solid("#0000ff")),
        (rect(6, 17, 14, 19), solid("#008000")),
        (outlined(spark, 1.0), solid("#000000")),
        (spark, solid("#ffff00")),
    ]


def copier():
    back = rect(1, 1, 11, 12)
    front = rect(5, 4, 15, 15)
    lines = union(*[rect(7, y, 13, y + 1) for y in (6, 8, 10, 12)])
    return [
        (outlined(back, 0.8), solid("#303848")),
        (back, vertical("#dfe8f5", "#9fb3d1", 1, 12)),
        (outlined(front, 0.8), solid("#303848")),
        (front, vertical("#ffffff", "#dde3ec", 4, 15)),
        (lines, solid("#2a5db0")),
    ]


def aide():
    ball = circle(16, 16, 14.5)
    hook = ring(16, 11.5, 5.2, 3.6, -40, 200)
    stem = union(segment(19.6, 15.3, 16, 19, 3.6), segment(16, 19, 16, 21, 3.6))
    dot = circle(16, 25.5, 2.2)
    question = union(hook, stem, dot)
    shine = ellipse(11.5, 8.5, 6, 3.5)
    return [
        (outlined(ball, 0.8), solid("#0b2a66")),
        (ball, radial("#6fa8ff", "#0a3f9e", 11, 9, 22)),
        (shine, vertical("#cfe2ff", "#6fa8ff", 5, 12)),
        (outlined(question, 0.9), solid("#0b2a66")),
        (question, solid("#ffffff")),
    ]


def go():
    face = circle(16, 16, 14)
    eye = ellipse(11, 11.5, 2, 2.8)
    wink = union(segment(18, 11.5, 23.5, 10, 2.2), segment(18, 11.5, 23, 13.5, 2.2))
    mouth = ring(16, 21.5, 3.2, 2.2)
    return [
        (outlined(face, 1.2), solid("#000000")),
        (face, solid("#ffff00")),
        (eye, solid("#000000")),
        (wink, solid("#000000")),
        (mouth, solid("#000000")),
        (ellipse(7, 18, 2.2, 1.4), solid("#ff0000")),
        (ellipse(25, 18, 2.2, 1.4), solid("#ff0000")),
    ]


def quitter():
    frame = rect(4, 2, 19, 30)
    door = polygon([(6, 4), (15, 7), (15, 31), (6, 28)])
    arrow = union(rect(17, 14.5, 26, 17.5), polygon([(24, 10), (31, 16), (24, 22)]))
    return [
        (outlined(frame, 1.0), solid("#000000")),
        (frame, solid("#000000")),
        (rect(5, 3, 18, 29), solid("#ffffff")),
        (outlined(door, 1.0), solid("#000000")),
        (door, solid("#800000")),
        (circle(13, 18, 1.1), solid("#ffff00")),
        (outlined(arrow, 1.0), solid("#000000")),
        (arrow, solid("#ff0000")),
    ]


def icon():
    b = bubble(16, 13.5, 14.5, 11, [(6, 20), (3, 31), (15, 23.5)])
    return [
        (outlined(b, 1.3), solid("#3b2300")),
        (b, radial("#ffe066", "#f08c00", 12, 8, 20)),
        (circle(9.5, 14, 2.4), solid("#ffffff")),
        (circle(16, 14, 2.4), solid("#ffffff")),
        (circle(22.5, 14, 2.4), solid("#ffffff")),
    ]


# --- rendering -----------------------------------------------------------------------------------

def render(shapes, size, design=32):
    """RGBA pixels (lists of floats 0..255, alpha 0..1) of the shapes at `size` pixels."""
    n = size * SUPER
    scale = design / n
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (px * SUPER + sx + 0.5) * scale
                    y = (py * SUPER + sy + 0.5) * scale
                    colour = None
                    for test, paint in shapes:
                        if test(x, y):
                            colour = paint(x, y)
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            if acc[3]:
                row.append([acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / SUPER ** 2])
            else:
                row.append([0, 0, 0, 0])
        pixels.append(row)
    return pixels


def nearest(colour, palette):
    return min(palette, key=lambda p: sum((p[i] - colour[i]) ** 2 for i in range(3)))


def glyph16(pixels):
    out = []
    for row in pixels:
        out.append([nearest(p, VGA16) if p[3] >= 0.5 else KEY16 for p in row])
    return out


def glyph256(pixels):
    out = []
    for row in pixels:
        line = []
        for r, g, b, a in row:
            if a < 0.15:
                line.append(KEY256)
                continue
            blended = [c * a + f * (1 - a) for c, f in zip((r, g, b), FACE)]
            line.append(tuple(min(255, round(c / 8) * 8) for c in blended))
        out.append(line)
    colours = {c for line in out for c in line}
    assert len(colours) <= 256, len(colours)
    return out


def write_xpm(path, name, rows):
    colours = sorted({c for row in rows for c in row})
    chars = "".join(chr(c) for c in range(35, 127) if chr(c) not in '"\\')
    width = 1 if len(colours) <= len(chars) else 2
    codes = {}
    for i, c in enumerate(colours):
        codes[c] = chars[i % len(chars)] + (chars[i // len(chars)] if width == 2 else "")
    lines = [
        "/* XPM */",  # first, as XPM readers expect
        "/* SPDX-License-Identifier: GPL-3.0-or-later */",
        f"static const char *{name}[] = {{",
        f'"{len(rows[0])} {len(rows)} {len(colours)} {width}",',
    ]
    lines += [f'"{codes[c]} c #{c[0]:02X}{c[1]:02X}{c[2]:02X}",' for c in colours]
    lines += ['"' + "".join(codes[c] for c in row) + '",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path, pixels):
    size = len(pixels)
    raw = b""
    for row in pixels:
        raw += b"\x00" + b"".join(
            bytes((round(r), round(g), round(b), round(a * 255))) for r, g, b, a in row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_pixels_header(path, images):
    """The icon as C arrays of 0xAARRGGBB pixels, row by row, for the program to build in."""
    lines = ["// SPDX-License-Identifier: GPL-3.0-or-later",
             "// Generated by draw_pictures.py: the program's icon as 0xAARRGGBB pixels, row by row.", ""]
    for size, pixels in images:
        values = [(round(a * 255) << 24) | (round(r) << 16) | (round(g) << 8) | round(b)
                  for row in pixels for r, g, b, a in row]
        lines.append(f"static const unsigned int jactomat_icon_{size}[{size * size}] = {{")
        for i in range(0, len(values), 8):
            lines.append("    " + ", ".join(f"0x{v:08X}u" for v in values[i:i + 8]) + ",")
        lines.append("};")
        lines.append("")
    with open(path, "w") as f:
        f.write("\n".join(lines))


GLYPHS = [
    # file name, drawing, size in pixels, design space, colour reduction
    ("generation", generation, 32, 32, "glyph16"),
    ("copier", copier, 17, 17, "glyph256"),
    ("aide", aide, 32, 32, "glyph256"),
    ("go", go, 32, 32, "glyph16"),
    ("quitter", quitter, 32, 32, "glyph16"),
]
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def write_icon_svg(path):
    """The icon as a scalable picture: the same bubble as icon(), in the same 32 x 32 design space."""
    ellipse_ = '<ellipse cx="16" cy="13.5" rx="14.5" ry="11"/>'
    tail = '<polygon points="6,20 3,31 15,23.5"/>'
    dots = "".join(f'<circle cx="{x}" cy="14" r="2.4"/>' for x in (9.5, 16, 22.5))
    svg = f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <title>Jactomat Universel</title>
  <defs>
    <radialGradient id="fill" gradientUnits="userSpaceOnUse" cx="12" cy="8" r="20">
      <stop offset="0" stop-color="#ffe066"/>
      <stop offset="1" stop-color="#f08c00"/>
    </radialGradient>
  </defs>
  <g fill="#3b2300" stroke="#3b2300" stroke-width="2.6" stroke-linejoin="round">{ellipse_}{tail}</g>
  <g fill="url(#fill)">{ellipse_}{tail}</g>
  <g fill="#ffffff">{dots}</g>
</svg>
"""
    with open(path, "w") as f:
        f.write(svg)


def main():
    glyphs = os.path.join(HERE, "glyphs")
    reduce = {"glyph16": glyph16, "glyph256": glyph256}
    for name, drawing, size, design, depth in GLYPHS:
        write_xpm(os.path.join(glyphs, f"{name}.xpm"), name, reduce[depth](render(drawing(), size, design)))
        # The same picture at twice the size, with the same colour depth, for screens scaled 1.5x and more.
        write_xpm(os.path.join(glyphs, f"{name}@2x.xpm"), f"{name}_2x",
                  reduce[depth](render(drawing(), 2 * size, design)))
    built_in = []
    for size in ICON_SIZES:
        pixels = render(icon(), size)
        write_png(os.path.join(HERE, "icons", f"jactomat-{size}.png"), pixels)
        if size <= 48:
            built_in.append((size, pixels))
    write_pixels_header(os.path.join(HERE, "icons", "jactomat_icon.h"), built_in)
    write_icon_svg(os.path.join(HERE, "icons", "jactomat.svg"))


if __name__ == "__main__":
    main()
