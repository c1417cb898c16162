#!/usr/bin/env python3
"""Writes the 16-colour pictures of the directory controls and the next-disk dialog.

Each picture is drawn below as rows of palette letters. The directory controls take the colour
of the bottom-left pixel as background; the disk picture's background is pure blue.
Run it in this folder to write the .bmp files again.
"""
import struct

# The standard 16-colour palette (index: colour).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# Letters of the drawings: k black, r dark red, g dark green, o olive, n navy, p purple, t teal,
# s silver, d grey, R red, G green, y yellow, B blue, M magenta, c cyan, w white; "." is the
# background (teal for the small pictures, blue for the disk).
LETTERS = "krgonptsdRGyBMcw"


def write_bmp(name, rows, background):
    height, width = len(rows), len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        assert len(row) == width, name
        line = bytearray()
        indexes = [background if ch == "." else LETTERS.index(ch) for ch in row]
        if len(indexes) % 2:
            indexes.append(0)
        for a, b in zip(indexes[0::2], indexes[1::2]):
            line.append(a << 4 | b)
        line += bytes(stride - len(line))
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(name + ".bmp", "wb") as f:
        f.write(header + info + palette + pixels)


CLOSED = [
    "................",
    "..oooo..........",
    ".oyyyyo.........",
    "oooooooooooooo..",
    "oyyyyyyyyyyyyo..",
    "oyyyyyyyyyyyyo..",
    "oyyyyyyyyyyyyo..",
    "oyyyyyyyyyyyyo..",
    "oyyyyyyyyyyyyo..",
    "oyyyyyyyyyyyyo..",
    "oyyyyyyyyyyyyo..",
    "oooooooooooooo..",
    "................",
]
OPEN = [
    "................",
    "..oooo..........",
    ".oyyyyo.........",
    "ooooooooooooo...",
    "oyyyyyyyyyyyo...",
    "oyyoooooooooooo.",
    "oyoyyyyyyyyyyyo.",
    "oyoyyyyyyyyyyo..",
    "ooyyyyyyyyyyyo..",
    "ooyyyyyyyyyyo...",
    "oyyyyyyyyyyyo...",
    "ooooooooooooo...",
    "................",
]
CURRENT = [row[:13] + ("n" if 3 <= i <= 9 else row[13]) + row[14:] for i, row in enumerate(OPEN)]
HARD = [
    "................",
    "................",
    "................",
    "................",
    "..dddddddddddd..",
    ".dsssssssssssskk",
    ".dssssssssGGssk.",
    ".dsssssssssssskk",
    "..kkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
    "................",
]
FLOPPY = [
    "................",
    "..kkkkkkkkkkkk..",
    "..kddsssssddnk..",
    "..kddsssssddnk..",
    "..kddsssksddnk..",
    "..kddsssssddnk..",
    "..knnnnnnnnnnk..",
    "..knwwwwwwwwnk..",
    "..knwddddddwnk..",
    "..knwwwwwwwwnk..",
    "..knwddddddwnk..",
    "..kkkkkkkkkkkk..",
    "................",
]
NETWORK = [
    "................",
    "..dddddddddddd..",
    ".dssssssssssssk.",
    ".dsssssssssGssk.",
    ".dssssssssssssk.",
    "..kkkkkkkkkkkk..",
    ".......kk.......",
    ".......kk.......",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
    "................",
]
CDROM = [
    "................",
    ".....ssssss.....",
    "...sswwwwccss...",
    "..swwwwwwccccs..",
    ".swwwwwdddcccds.",
    ".swwwwd..dccdds.",
    ".swwwwd..dccdds.",
    ".swwwwwdddccMMs.",
    "..swwwwwcccMMs..",
    "...ssccccMMss...",
    ".....ssssss.....",
    "................",
    "................",
]
RAM = [
    "................",
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    ".kggggggggggggk.",
    ".kgkkgkkgkkgkgk.",
    ".kgkkgkkgkkgkgk.",
    ".kggggggggggggk.",
    "..yyyyyyyyyyyy..",
    "..y.y.y.y.y.y...",
    "................",
    "................",
    "................",
]


def disk():
    rows = []
    for y in range(48):
        row = []
        for x in range(48):
            ch = "."
            if 4 <= x <= 43 and 2 <= y <= 45:
                ch = "k" if x in (4, 43) or y in (2, 45) else "n"
                if 13 <= x <= 34 and 3 <= y <= 16:
                    ch = "s" if not (27 <= x <= 31 and 5 <= y <= 14) else "n"
                if 9 <= x <= 38 and 24 <= y <= 44:
                    ch = "w" if (y - 24) % 4 != 3 or x in (9, 38) else "d"
            row.append(ch)
        rows.append("".join(row))
    return rows


if __name__ == "__main__":
    teal = LETTERS.index("t")
    for name, rows in [("NFC_CLOSEDFOLDER", CLOSED), ("NFC_OPENFOLDER", OPEN), ("NFC_CURRENTFOLDER", CURRENT),
                       ("NFC_HARD", HARD), ("NFC_FLOPPY", FLOPPY), ("NFC_NETWORK", NETWORK),
                       ("NFC_CDROM", CDROM), ("NFC_RAM", RAM)]:
        # The same pictures serve the old-style and the new-style shell.
        write_bmp(name, rows, teal)
        write_bmp(name + "95", rows, teal)
    write_bmp("DISKIMAGE", disk(), LETTERS.index("B"))
