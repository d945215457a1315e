#!/usr/bin/env python3
"""Build the two program fonts data/courier.pfn and data/test.pfn.

Sources (Debian packages, converted from PCF with pcf2bdf):
  courier.pfn  Adobe Courier, 14 pixels at 100 dpi
               /usr/share/fonts/X11/100dpi/courR10.pcf.gz (xfonts-100dpi)
  test.pfn     misc-fixed 9x15
               /usr/share/fonts/X11/misc/9x15.pcf.gz (xfonts-base)

File layout (32,777 bytes): a 9-byte tag, then 256 records of 128 bytes for
codes 0..255 in code page 437 order.  Bytes 0..119 of a record are 15 rows
of 8 bytes from the top; byte 8*(row-1)+(col-1) is pixel (col, row), the
ASCII digit "1" for ink and "0" for none.  Bytes 120..127 are "0".  The
program draws a 16th, empty row and advances 10 pixels per character.

Both sources put their baseline so that 3 rows of descent remain: a glyph
pixel at height y above the baseline goes to row 12 - y, and pixel x of the
source cell goes to column x + 1.  Courier's cell is 9 pixels wide; the few
letters that use its ninth column (or one left of it) are narrowed here by
hand.  9x15 fits except for J, which moves one pixel left, and two symbols.

Usage: python3 tools/make_pfn_fonts.py [--outdir DIR]
"""

import argparse
import os
import subprocess
import sys

ROWS = 15
COLS = 8
RECORD = 128
HEADER = b"LORPAVIN\x1a"
FILE_SIZE = len(HEADER) + 256 * RECORD
BASELINE_ROW = 12          # row (1-based) of the lowest pixel that sits on the baseline

# Codes that are letters, digits, punctuation or symbols.  The control
# symbols 1..31 and 127 and the box, shade and block pieces 176..223 are
# left empty: they cannot join up with a blank 16th row and two blank
# columns between cells.
TEXT_CODES = list(range(32, 127)) + list(range(128, 176)) + list(range(224, 255))
MUST_HAVE_INK = list(range(33, 127)) + [248]


def cp437_char(code):
    return bytes([code]).decode("cp437")


# --- BDF ---------------------------------------------------------------

def read_bdf(pcf_path):
    """Convert a PCF font with pcf2bdf and return (ascent, descent, glyphs).

    glyphs maps a Unicode code point to the set of ink pixels (x, y), x from
    the glyph origin to the right, y from the baseline upwards (0 = the row
    that sits on the baseline).
    """
    text = subprocess.run(["pcf2bdf", pcf_path], check=True, capture_output=True).stdout
    lines = iter(text.decode("latin-1").splitlines())
    ascent = descent = None
    glyphs = {}
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "FONT_ASCENT":
            ascent = int(words[1])
        elif words[0] == "FONT_DESCENT":
            descent = int(words[1])
        elif words[0] == "STARTCHAR":
            encoding = bbx = None
            rows = []
            for line in lines:
                words = line.split()
                if words[0] == "ENCODING":
                    encoding = int(words[1])
                elif words[0] == "BBX":
                    bbx = tuple(int(w) for w in words[1:5])
                elif words[0] == "BITMAP":
                    for line in lines:
                        if line.strip() == "ENDCHAR":
                            break
                        rows.append(line.strip())
                    break
            width, height, xoff, yoff = bbx
            pixels = set()
            for r, hexrow in enumerate(rows):
                value = int(hexrow, 16)
                bits = len(hexrow) * 4
                for c in range(width):
                    if value >> (bits - 1 - c) & 1:
                        pixels.add((xoff + c, yoff + height - 1 - r))
            glyphs[encoding] = pixels
    if ascent is None or descent is None:
        raise SystemExit("%s: no FONT_ASCENT/FONT_DESCENT" % pcf_path)
    return ascent, descent, glyphs


# --- glyph grids -------------------------------------------------------

def place(pixels, shift=0):
    """Put source pixels into a 15x8 grid; None if any pixel falls outside."""
    grid = [[0] * COLS for _ in range(ROWS)]
    for x, y in pixels:
        col = x + shift           # 0-based column
        row = BASELINE_ROW - 1 - y  # 0-based row
        if not (0 <= col < COLS and 0 <= row < ROWS):
            return None
        grid[row][col] = 1
    return grid


def picture(text):
    """A hand-made glyph: 15 lines of 8 characters, '#' = ink, '.' = none."""
    lines = [line.strip() for line in text.strip().splitlines()]
    if len(lines) != ROWS or any(len(line) != COLS or set(line) - set("#.") for line in lines):
        raise ValueError("hand-made glyph must be 15 lines of 8 '#'/'.'")
    return [[1 if ch == "#" else 0 for ch in line] for line in lines]


# Courier glyphs that reach into the ninth column of the source cell (or
# one column left of it).  A, Ä, Å and Æ lose the outermost pixel of their
# foot serifs; M, V, W, m and w lose the outer pixel of their right-hand
# serif, so that the diagonals keep their full length and meet in a point;
# "_" loses one pixel.  ½ and ¼ are ten pixels wide in the source and are
# redrawn here with smaller numerals.
COURIER_NARROWED = {
    "A": picture("""
        ........
        ........
        ........
        .###....
        ...#....
        ..#.#...
        ..#.#...
        .#...#..
        .#####..
        #.....#.
        #.....#.
        ###.###.
        ........
        ........
        ........
    """),
    "M": picture("""
        ........
        ........
        ........
        ###...##
        .##...##
        .#.#.#.#
        .#.#.#.#
        .#..#..#
        .#..#..#
        .#.....#
        .#.....#
        ###...##
        ........
        ........
        ........
    """),
    "V": picture("""
        ........
        ........
        ........
        ###...##
        .#.....#
        .#.....#
        ..#...#.
        ..#...#.
        ...#.#..
        ...#.#..
        ....#...
        ....#...
        ........
        ........
        ........
    """),
    "W": picture("""
        ........
        ........
        ........
        ###...##
        .#.....#
        .#..#..#
        .#..#..#
        .#.#.#.#
        .#.#.#.#
        ..#...#.
        ..#...#.
        ..#...#.
        ........
        ........
        ........
    """),
    "_": picture("""
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        ########
    """),
    "m": picture("""
        ........
        ........
        ........
        ........
        ........
        ##.##.##
        .##.##.#
        .#..#..#
        .#..#..#
        .#..#..#
        .#..#..#
        ###.##.#
        ........
        ........
        ........
    """),
    "w": picture("""
        ........
        ........
        ........
        ........
        ........
        ###...##
        .#.....#
        .#..#..#
        .#..#..#
        ..#.#.#.
        ..##.##.
        ..#...#.
        ........
        ........
        ........
    """),
    "\u00c4": picture("""
        ........
        .##.##..
        ........
        .###....
        ...#....
        ..#.#...
        ..#.#...
        .#...#..
        .#####..
        #.....#.
        #.....#.
        ###.###.
        ........
        ........
        ........
    """),
    "\u00c5": picture("""
        ..##....
        .#..#...
        ..##....
        .###....
        ...#....
        ..#.#...
        ..#.#...
        .#...#..
        .#####..
        #.....#.
        #.....#.
        ###.###.
        ........
        ........
        ........
    """),
    "\u00c6": picture("""
        ........
        ........
        ........
        ..######
        ...##..#
        ..#.#...
        ..#.#..#
        .#..####
        .####..#
        #...#...
        #...#..#
        ##.#####
        ........
        ........
        ........
    """),
    "\u00bd": picture("""
        ........
        ........
        .#......
        ##....#.
        .#...#..
        .#...#..
        ###.#...
        ...#.##.
        ..#.#..#
        ..#...#.
        .#...#..
        #...####
        ........
        ........
        ........
    """),
    "\u00bc": picture("""
        ........
        ........
        .#......
        ##....#.
        .#...#..
        .#...#..
        ###.#...
        ...#..#.
        ..#..##.
        ..#.#.#.
        .#..####
        #.....#.
        ........
        ........
        ........
    """),
}

FIXED_SHIFTS = {"J": -1}

FIXED_NARROWED = {
    "\u20a7": picture("""
        ........
        ........
        .######.
        .#.....#
        ########
        .#.....#
        .######.
        .#......
        .#......
        .#......
        .#......
        .#......
        ........
        ........
        ........
    """),
    "\u221e": picture("""
        ........
        ........
        ........
        ........
        ........
        ........
        .##..##.
        #..##..#
        #..##..#
        .##..##.
        ........
        ........
        ........
        ........
        ........
    """),
}

FONTS = [
    {
        "out": "courier.pfn",
        "pcf": "/usr/share/fonts/X11/100dpi/courR10.pcf.gz",
        "shifts": {},
        "hand": COURIER_NARROWED,
    },
    {
        "out": "test.pfn",
        "pcf": "/usr/share/fonts/X11/misc/9x15.pcf.gz",
        "shifts": FIXED_SHIFTS,
        "hand": FIXED_NARROWED,
    },
]


def build(font):
    ascent, descent, source = read_bdf(font["pcf"])
    if ascent + descent > ROWS or descent != ROWS - BASELINE_ROW:
        raise SystemExit("%s: ascent %d / descent %d do not fit %d rows with the baseline "
                         "on row %d" % (font["pcf"], ascent, descent, ROWS, BASELINE_ROW))
    grids = [None] * 256
    origin = {}
    for code in TEXT_CODES:
        ch = cp437_char(code)
        pixels = source.get(ord(ch))
        if pixels is None:
            origin[code] = "none"
            continue
        if ch in font["hand"]:
            grids[code] = font["hand"][ch]
            origin[code] = "narrowed"
            continue
        shift = font["shifts"].get(ch, 0)
        grid = place(pixels, shift)
        if grid is None:
            raise SystemExit("%s: U+%04X (code %d) does not fit 8x15 and has no hand-made "
                             "version" % (font["pcf"], ord(ch), code))
        grids[code] = grid
        origin[code] = "shifted" if shift else "source"
    unused = set(font["hand"]) - {cp437_char(c) for c in TEXT_CODES if origin.get(c) == "narrowed"}
    if unused:
        raise SystemExit("hand-made glyphs not used: %s" % sorted(unused))
    return grids, origin


def encode(grids):
    out = bytearray(HEADER)
    for grid in grids:
        record = bytearray(b"0" * RECORD)
        if grid is not None:
            for r in range(ROWS):
                for c in range(COLS):
                    if grid[r][c]:
                        record[8 * r + c] = ord("1")
        out += record
    return bytes(out)


def check(data, name):
    if len(data) != FILE_SIZE:
        raise SystemExit("%s: %d bytes, expected %d" % (name, len(data), FILE_SIZE))
    if set(data[len(HEADER):]) - {0x30, 0x31}:
        raise SystemExit("%s: record bytes other than '0'/'1'" % name)
    for code in range(256):
        record = data[len(HEADER) + RECORD * code: len(HEADER) + RECORD * (code + 1)]
        if record[120:] != b"0" * 8:
            raise SystemExit("%s: code %d has ink past row 15" % (name, code))
        inked = b"1" in record
        if code in MUST_HAVE_INK and not inked:
            raise SystemExit("%s: code %d (%r) has no ink" % (name, code, cp437_char(code)))
        if code in (0, 32, 255) and inked:
            raise SystemExit("%s: code %d should be blank" % (name, code))


def ranges(codes):
    out = []
    codes = sorted(codes)
    i = 0
    while i < len(codes):
        j = i
        while j + 1 < len(codes) and codes[j + 1] == codes[j] + 1:
            j += 1
        out.append(str(codes[i]) if i == j else "%d-%d" % (codes[i], codes[j]))
        i = j + 1
    return ", ".join(out) or "-"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--outdir", default=os.path.join(here, "..", "data"))
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for font in FONTS:
        grids, origin = build(font)
        data = encode(grids)
        check(data, font["out"])
        path = os.path.join(args.outdir, font["out"])
        with open(path, "wb") as f:
            f.write(data)
        print("%s from %s" % (font["out"], font["pcf"]))
        for kind in ("source", "shifted", "narrowed", "none"):
            codes = [c for c, k in origin.items() if k == kind]
            label = {"source": "as in source", "shifted": "moved 1 px left",
                     "narrowed": "narrowed by hand", "none": "not in source (empty)"}[kind]
            extra = ""
            if kind in ("shifted", "narrowed"):
                extra = "  " + "".join(cp437_char(c) for c in codes)
            print("  %-22s %s%s" % (label, ranges(codes), extra))
        print("  wrote %s (%d bytes)" % (os.path.normpath(path), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
