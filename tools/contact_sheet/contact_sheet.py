#!/usr/bin/env python3
"""Lays every built PNG out on one sheet with its path, at the size the game draws it (or native).

Usage: contact_sheet.py ASSETS_DIR OUT.png [--native] [--only SUBSTRING] [--width PX]
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import argparse
import base64
import os
import re
import struct
import subprocess
import tempfile

# How big the game draws each family, as a factor on the image's pixels (100 px per world unit
# at the 1136 x 640 design view).
GAME_SCALE = [
    ("Boxes/", 0.4), ("Character", 0.4), ("Enemies/", 0.4), ("Weapons/", 0.667),
    ("Sprites/Explosion", 0.8), ("Sprites/Blood", 0.4), ("Sprites/Ground", 0.4), ("Sprites/Logo", 1.0),
    ("GameTitle", 0.75), ("Background/TransDoor", 0.25), ("Background/Rail", 0.2),
    ("Background/Cable", 0.4), ("Background/Dropper", 1.2), ("Background/", 0.5), ("Icons/", 0.5),
    ("MAT_DROPPER", 1.0), ("Menu/MenuBack", 0.5), ("Gui/Muted", 0.5), ("Gui/Sound", 0.5),
    ("Gui/Pause", 0.5), ("", 1.0),
]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("assets")
    ap.add_argument("out")
    ap.add_argument("--native", action="store_true", help="draw images at their own pixel size")
    ap.add_argument("--only", help="only paths containing this text")
    ap.add_argument("--width", type=int, default=1800)
    ap.add_argument("--zoom", type=float, default=1.0, help="extra magnification for close looks")
    ap.add_argument("--short", action="store_true", help="label with the file name only")
    args = ap.parse_args()

    files = []
    for root, _, names in os.walk(args.assets):
        for n in names:
            if n.endswith(".png"):
                rel = os.path.relpath(os.path.join(root, n), args.assets)[:-4]
                if not args.only or args.only in rel:
                    files.append(rel)
    files.sort(key=lambda p: [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", p)])

    cells, x, y, row_h, pad = [], 10, 10, 0, 14
    for rel in files:
        w, h = png_size(os.path.join(args.assets, rel + ".png"))
        k = 1.0 if args.native else next(s for key, s in GAME_SCALE if key in rel)
        dw, dh = w * k * args.zoom, h * k * args.zoom
        if dw > args.width - 20:  # very wide images are shrunk to fit the sheet
            dh *= (args.width - 20) / dw
            dw = args.width - 20
        cw = max(dw, min(300, 6.4 * len(os.path.basename(rel) if args.short else rel)))
        if x + cw > args.width - 10:
            x, y, row_h = 10, y + row_h + pad, 0
        cells.append((rel, x, y, dw, dh))
        x += cw + pad
        row_h = max(row_h, dh + 20)
    height = int(y + row_h + 10)

    parts = [f'<rect width="{args.width}" height="{height}" fill="#7a8294"/>',
             '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
             '<rect width="16" height="16" fill="#9aa1b0"/><rect width="8" height="8" fill="#8a92a2"/>'
             '<rect x="8" y="8" width="8" height="8" fill="#8a92a2"/></pattern></defs>']
    for rel, x, y, dw, dh in cells:
        with open(os.path.join(args.assets, rel + ".png"), "rb") as f:
            data = base64.b64encode(f.read()).decode()
        parts.append(f'<rect x="{x}" y="{y}" width="{dw:.1f}" height="{dh:.1f}" fill="url(#chk)"/>')
        parts.append(f'<image x="{x}" y="{y}" width="{dw:.1f}" height="{dh:.1f}" preserveAspectRatio="none" '
                     f'xlink:href="data:image/png;base64,{data}"/>')
        label = (os.path.basename(rel) if args.short else rel).replace("&", "&amp;")
        parts.append(f'<text x="{x}" y="{y + dh + 14:.1f}" font-family="Arimo" font-size="11" fill="#fff">{label}</text>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{args.width}" height="{height}">{"".join(parts)}</svg>')
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
    try:
        subprocess.run(["rsvg-convert", "-o", args.out, f.name], check=True)
    finally:
        os.unlink(f.name)
    print(f"contact sheet: {len(cells)} images -> {args.out}")


if __name__ == "__main__":
    main()
