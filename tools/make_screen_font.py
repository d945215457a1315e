#!/usr/bin/env python3
"""Build screen/font/vga16.psf, the 8x16 text-cell font of the screen.

The glyphs come from the VGA-style console fonts of Debian's
console-setup-linux package: Uni2-VGA16 first, FullGreek-VGA16 for the
characters Uni2 lacks.  The few code page 437 symbols neither font has are
drawn here by hand in the same style.

Output: a PSF1 file (header 36 04 00 10, then 256 glyphs of 16 bytes, one
byte per row, bit 7 = leftmost pixel), glyphs in code page 437 order.

Usage: python3 tools/make_screen_font.py [--out PATH]
"""

import argparse
import gzip
import os
import struct
import sys

CONSOLEFONTS = "/usr/share/consolefonts"
SOURCES = [
    ("Uni2-VGA16", os.path.join(CONSOLEFONTS, "Uni2-VGA16.psf.gz")),
    ("FullGreek-VGA16", os.path.join(CONSOLEFONTS, "FullGreek-VGA16.psf.gz")),
]
HEIGHT = 16

# The PC's symbols for control codes 1..31 (0 is blank).
LOW_SYMBOLS = "\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640" \
              "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191" \
              "\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC"
assert len(LOW_SYMBOLS) == 31


def cp437_to_unicode(code):
    if code == 0:
        return None
    if code < 32:
        return LOW_SYMBOLS[code - 1]
    if code == 127:
        return "\u2302"
    return bytes([code]).decode("cp437")


def _rows(picture):
    """Turn a 16-line picture ('#' = ink, '.' = none, 8 columns) into bytes."""
    lines = [line.strip() for line in picture.strip().splitlines()]
    if len(lines) != HEIGHT or any(len(line) != 8 for line in lines):
        raise ValueError("hand-drawn glyph must be 8x16")
    out = bytearray()
    for line in lines:
        value = 0
        for col, ch in enumerate(line):
            if ch == "#":
                value |= 0x80 >> col
            elif ch != ".":
                raise ValueError("bad pixel character %r" % ch)
        out.append(value)
    return bytes(out)


# Drawn to match the solid triangles U+25B2/U+25BC that FullGreek-VGA16
# has: 7x7 pixels in columns 0..6, widening in steps of two every second
# row.  These are the same triangles turned on their side, centred on the
# middle row of the arrows and the diamond (row 7).
HAND_DRAWN = {
    "\u25BA": _rows("""
        ........
        ........
        ........
        ........
        ##......
        ####....
        ######..
        #######.
        ######..
        ####....
        ##......
        ........
        ........
        ........
        ........
        ........
    """),
    "\u25C4": _rows("""
        ........
        ........
        ........
        ........
        .....##.
        ...####.
        .######.
        #######.
        .######.
        ...####.
        .....##.
        ........
        ........
        ........
        ........
        ........
    """),
}


def read_psf(path):
    """Return ({unicode char: glyph bytes}, height, width) of a PSF1/PSF2 file."""
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    if data[:4] == b"\x72\xb5\x4a\x86":
        (_magic, _version, headersize, flags, count, charsize, height,
         width) = struct.unpack_from("<8I", data, 0)
        if not flags & 1:
            raise SystemExit("%s: PSF2 without a Unicode table" % path)
        glyphs = [data[headersize + i * charsize: headersize + (i + 1) * charsize]
                  for i in range(count)]
        pos = headersize + count * charsize
        table = {}
        for index in range(count):
            end = data.index(b"\xff", pos)
            entry = data[pos:end]
            pos = end + 1
            # Sequences after 0xFE are combining sequences; keep single chars.
            single = entry.split(b"\xfe")[0]
            for ch in single.decode("utf-8"):
                table.setdefault(ch, glyphs[index])
        return table, height, width
    if data[:2] == b"\x36\x04":
        mode, charsize = data[2], data[3]
        count = 512 if mode & 1 else 256
        if not mode & 2:
            raise SystemExit("%s: PSF1 without a Unicode table" % path)
        glyphs = [data[4 + i * charsize: 4 + (i + 1) * charsize] for i in range(count)]
        pos = 4 + count * charsize
        table = {}
        for index in range(count):
            while True:
                (value,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    continue
                table.setdefault(chr(value), glyphs[index])
        return table, charsize, 8
    raise SystemExit("%s: not a PSF font" % path)


def build():
    fonts = []
    for name, path in SOURCES:
        table, height, width = read_psf(path)
        if height != HEIGHT or width != 8:
            raise SystemExit("%s: expected 8x16 glyphs, got %dx%d" % (path, width, height))
        fonts.append((name, table))

    # A font may stand in for a character it lacks with the glyph of a
    # similar one (Uni2 draws the double-line box pieces with single lines
    # and the solid triangles as arrows).  Such a glyph then appears under
    # several code page 437 codes; take those codes from another font when
    # it has a glyph of its own for them.
    shared = []
    for name, table in fonts:
        users = {}
        for code in range(1, 256):
            glyph = table.get(cp437_to_unicode(code))
            if glyph is not None and any(glyph):
                users.setdefault(glyph, []).append(code)
        shared.append({code for codes in users.values() if len(codes) > 1 for code in codes})

    glyphs = []
    origin = {}
    for code in range(256):
        ch = cp437_to_unicode(code)
        if ch is None or code in (32, 255):
            glyphs.append(bytes(HEIGHT))
            origin[code] = "blank"
            continue
        candidates = []
        for (name, table), ambiguous in zip(fonts, shared):
            glyph = table.get(ch)
            if glyph is not None and any(glyph):
                candidates.append((code in ambiguous, name, bytes(glyph)))
        if candidates:
            # Own glyphs first, in font order; a stand-in only as a last resort.
            ambiguous, name, glyph = sorted(candidates, key=lambda c: c[0])[0]
            glyphs.append(glyph)
            origin[code] = name + (" (stand-in)" if ambiguous else "")
        elif ch in HAND_DRAWN:
            glyphs.append(HAND_DRAWN[ch])
            origin[code] = "hand-drawn"
        else:
            glyphs.append(bytes(HEIGHT))
            origin[code] = "MISSING"
    return glyphs, origin


def report(origin):
    groups = {}
    for code, where in origin.items():
        groups.setdefault(where, []).append(code)
    for where, codes in groups.items():
        ranges = []
        start = prev = codes[0]
        for code in codes[1:] + [None]:
            if code is not None and code == prev + 1:
                prev = code
                continue
            ranges.append("%d" % start if start == prev else "%d-%d" % (start, prev))
            if code is not None:
                start = prev = code
        print("%-16s %3d codes: %s" % (where, len(codes), ", ".join(ranges)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "screen", "font", "vga16.psf"))
    args = parser.parse_args()

    glyphs, origin = build()
    report(origin)
    missing = [code for code, where in origin.items() if where == "MISSING"]
    if missing:
        print("error: no glyph for codes %s" % missing, file=sys.stderr)
        return 1
    blank_but_should_not = [code for code in range(1, 255)
                            if code != 32 and not any(glyphs[code])]
    if blank_but_should_not:
        print("error: empty glyph for codes %s" % blank_but_should_not, file=sys.stderr)
        return 1

    data = bytes([0x36, 0x04, 0x00, HEIGHT]) + b"".join(glyphs)
    assert len(data) == 4 + 256 * HEIGHT
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.normpath(args.out), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
