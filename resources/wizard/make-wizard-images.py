#!/usr/bin/env python3
"""Writes the default wizard pictures: the large one of the welcome and finished pages
(164x313) and the small one of the page header (55x55), each also at twice the size for
high-DPI screens.

The pictures are 256-colour bitmaps whose palette indexes are shades, not colours: the setup
compiler writes the palette from the project's wizard_image_back_color (the accent) and
wizard_small_image_back_color, so a publisher recolours them with one key
(compiler/DefaultWizardImages.cpp holds the same scheme):
  0..63    the accent darkened towards black, 63 - i steps of 35 % / 63
  64..255  the accent lightened towards white, i - 64 steps of 100 % / 191 (64: the accent)
and in the small picture, where the shape meets the header's colour,
  128..255 the accent mixed into the small picture's back colour (255: that colour)
  0..127   the accent lightened towards white, i steps of 100 % / 127
The palette written here is the default's, so the files look right in a viewer.
Run it in this folder to write the .bmp files again.
"""
import math
import struct

ACCENT = (0x56, 0x67, 0x7A)  # the compiler's default wizard_image_back_color
SMALL_BACK = (255, 255, 255)
SAMPLES = 4  # per pixel and axis, for smooth edges


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def large_palette():
    dark = [mix(ACCENT, (0, 0, 0), (63 - i) * 0.35 / 63) for i in range(64)]
    light = [mix(ACCENT, (255, 255, 255), (i - 64) / 191) for i in range(64, 256)]
    return dark + light


def small_palette():
    light = [mix(ACCENT, (255, 255, 255), i / 127) for i in range(128)]
    edge = [mix(ACCENT, SMALL_BACK, (i - 128) / 127) for i in range(128, 256)]
    return light + edge


def write_bmp(name, rows, palette):
    height, width = len(rows), len(rows[0])
    stride = (width + 3) // 4 * 4
    pixels = b"".join(bytes(row) + bytes(stride - width) for row in reversed(rows))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(name + ".bmp", "wb") as f:
        f.write(header + info + pal + pixels)


# ---- shapes, in units where the picture is 1 wide; each returns 0..1 coverage of a point

def in_polygon(x, y, pts):
    inside = False
    for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def cube_faces(cx, cy, r):
    """An upright cube seen from above at an angle: top, left and right faces."""
    dx, dy = r * math.cos(math.pi / 6), r * 0.5
    top = [(cx, cy - r), (cx + dx, cy - r + dy), (cx, cy), (cx - dx, cy - r + dy)]
    left = [(cx - dx, cy - r + dy), (cx, cy), (cx, cy + r), (cx - dx, cy + dy)]
    right = [(cx, cy), (cx + dx, cy - r + dy), (cx + dx, cy + dy), (cx, cy + r)]
    return top, left, right


def rounded_rect(x, y, x0, y0, x1, y1, rad):
    qx = max(x0 + rad - x, 0, x - (x1 - rad))
    qy = max(y0 + rad - y, 0, y - (y1 - rad))
    return qx * qx + qy * qy <= rad * rad and x0 <= x <= x1 and y0 <= y <= y1


def render(width, height, shade):
    """Rows of the average of shade(x, y) over SAMPLES^2 points of each pixel, x in 0..1 of the
    width and y in the same unit."""
    rows = []
    n = SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            total = 0.0
            for sy in range(n):
                for sx in range(n):
                    total += shade((px + (sx + 0.5) / n) / width, (py + (sy + 0.5) / n) / width)
            row.append(total / (n * n))
        rows.append(row)
    return rows


def large_shade(x, y):
    """Lightness: negative darker than the accent, positive lighter (-1..1). The edges are the
    accent itself, so the picture meets the colour around it without a seam at any size."""
    v = 0.0
    # Soft discs of light below the cube, well inside the edges.
    for cx, cy, rad, light in ((0.5, 1.28, 0.36, 0.06), (0.36, 1.5, 0.24, 0.05), (0.64, 1.56, 0.2, 0.05)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
            v += light
    top, left, right = cube_faces(0.5, 0.62, 0.2)
    for face, light in ((top, 0.92), (left, 0.62), (right, 0.42)):
        if in_polygon(x, y, face):
            return light
    return v


def large_index(v):
    if v >= 0:
        return 64 + round(min(v, 1.0) * 191)
    return max(0, 63 - round(-v / 0.35 * 63))


def small_rows(size):
    n = SAMPLES
    top, left, right = cube_faces(0.5, 0.5, 0.27)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            inside = 0
            light = 0.0
            for sy in range(n):
                for sx in range(n):
                    x, y = (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size
                    if not rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2):
                        continue
                    inside += 1
                    for face, lv in ((top, 0.95), (left, 0.7), (right, 0.5)):
                        if in_polygon(x, y, face):
                            light += lv
                            break
            if inside == n * n:
                row.append(round(light / (n * n) * 127))
            else:
                row.append(128 + round((1 - inside / (n * n)) * 127))
        rows.append(row)
    return rows


def main():
    for scale, suffix in ((1, ""), (2, "-2x")):
        shades = render(164 * scale, 313 * scale, large_shade)
        write_bmp("wizard-image" + suffix, [[large_index(v) for v in row] for row in shades], large_palette())
        write_bmp("wizard-small-image" + suffix, small_rows(55 * scale), small_palette())


if __name__ == "__main__":
    main()
