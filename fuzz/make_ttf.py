#!/usr/bin/env python3
"""Writes a tiny TrueType font of our own for the font fuzzer's corpus: every printable ASCII
character is a box (a square, or with --hollow a square with a hole), the space is empty.
`font()` also takes the design units and metrics, for the fault tests' damaged fonts.

    fuzz/make_ttf.py fuzz/corpus/ttf/boxes.ttf
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import struct
import sys

UNITS = 1000


def box_glyph(hollow):
    """A simple glyph: one or two square contours of on-curve points."""
    contours = [[(100, 0), (100, 700), (500, 700), (500, 0)]]
    if hollow:
        contours.append([(200, 100), (400, 100), (400, 600), (200, 600)])
    points = [p for c in contours for p in c]
    ends, n = [], 0
    for c in contours:
        n += len(c)
        ends.append(n - 1)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    data += b"".join(struct.pack(">H", e) for e in ends)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on curve, coordinates as 16-bit deltas
    px = py = 0
    for x, _ in points:
        data += struct.pack(">h", x - px)
        px = x
    for _, y in points:
        data += struct.pack(">h", y - py)
        py = y
    return data


def cmap_table():
    # Segments: space -> glyph 2, '!'..'~' -> glyph 1 (through the glyph id array), the end mark.
    starts, ends = [0x20, 0x21, 0xFFFF], [0x20, 0x7E, 0xFFFF]
    deltas = [2 - 0x20, 0, 1]
    seg = len(starts)
    offsets = [0, (seg - 1) * 2, 0]
    glyph_ids = [1] * (0x7E - 0x21 + 1)
    body = struct.pack(">HHHH", seg * 2, 4, 1, 2)  # segCountX2, searchRange, entrySel, rangeSh
    body += b"".join(struct.pack(">H", e) for e in ends) + struct.pack(">H", 0)
    body += b"".join(struct.pack(">H", s) for s in starts)
    body += b"".join(struct.pack(">h", d) for d in deltas)
    body += b"".join(struct.pack(">H", o) for o in offsets)
    body += b"".join(struct.pack(">H", g) for g in glyph_ids)
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def name_table():
    names = [(1, "Tavik Boxes"), (2, "Regular"), (4, "Tavik Boxes"), (6, "TavikBoxes")]
    records, strings = b"", b""
    for nid, text in names:
        raw = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, nid, len(raw), len(strings))
        strings += raw
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def font(hollow, units=UNITS, ascent=800, descent=-200, advance=600):
    glyphs = [b"", box_glyph(hollow), b""]
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf) // 2)
        glyf += g + b"\0" * (-len(g) % 4)
    loca.append(len(glyf) // 2)
    n = len(glyphs)
    tables = {
        b"cmap": cmap_table(),
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B,
                             units, 0, 0, 0, 0, 600, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, ascent, descent, 100, advance, 0, 0,
                             500, 1, 0, 0, 0, 0, 0, 0, 0, n),
        b"hmtx": b"".join(struct.pack(">Hh", advance, 100 if g else 0) for g in glyphs),
        b"loca": b"".join(struct.pack(">H", o) for o in loca),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, n, 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                             0),
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    count = len(tables)
    out = struct.pack(">IHHHH", 0x10000, count, 128, 3, count * 16 - 128)
    offset = 12 + 16 * count
    directory, data = b"", b""
    for tag in sorted(tables):
        t = tables[tag]
        padded = t + b"\0" * (-len(t) % 4)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(data), len(t))
        data += padded
    return out + directory + data


def main():
    hollow = "--hollow" in sys.argv
    paths = [a for a in sys.argv[1:] if not a.startswith("--")]
    with open(paths[0], "wb") as f:
        f.write(font(hollow))


if __name__ == "__main__":
    main()
