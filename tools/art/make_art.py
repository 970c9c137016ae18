#!/usr/bin/env python3
"""Draws every image of the game as SVG and renders each to PNG at its exact size with rsvg-convert.

Usage: make_art.py --out ASSETS_DIR [--svg SVG_DIR] [--only SUBSTRING] [--list]
Each asset is (path, width, height, svg text); the PNG goes to ASSETS_DIR/<path>.png.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import crates  # noqa: E402
import gui  # noqa: E402
import hero  # noqa: E402
import robots  # noqa: E402
import scenery  # noqa: E402


def all_assets():
    out = []
    for module in (crates, hero, robots, scenery, gui):
        out += module.assets()
    return out


# Kept in full colour: the doors, copied a pixel per pixel from their texture while they slide,
# the dropper's tiled texture and the desktop icon. The factory backdrop, the lava and the menu
# backdrop look the same with 256 colours and are resampled from their palette straight into the
# picture anyway, so they take a quarter (the backdrop in full colour held 4 MB as a texture).
FULL_COLOUR = {"Background/TransDoor", "MAT_DROPPER", "Icons/tavik"}


def render(rsvg, pngquant, svg_file, png_file, w, h, path):
    os.makedirs(os.path.dirname(png_file), exist_ok=True)
    subprocess.run([rsvg, "-w", str(w), "-h", str(h), "-f", "png", "-o", png_file, svg_file], check=True)
    # Every other image gets a palette of 256 colours (with alpha), which the game keeps at one
    # byte a pixel instead of four: crates, the hero and the rest fit in a quarter of the memory.
    if pngquant and path not in FULL_COLOUR:
        subprocess.run([pngquant, "--force", "--speed", "1", "--strip", "--output", png_file, "256", png_file],
                       check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True, help="assets folder the PNG files go to")
    ap.add_argument("--svg", help="folder for the SVG sources written on the way (default: OUT/../art-svg)")
    ap.add_argument("--only", help="render only assets whose path contains this text")
    ap.add_argument("--list", action="store_true", help="print the PNG files it would write, separated by ';'")
    args = ap.parse_args()
    if args.list:
        names = [os.path.join(args.out, p + ".png") for p, _, _, _ in all_assets()]
        print(";".join(names + [os.path.join(args.out, "Icons", "tavik.svg")]), end="")
        return
    svg_dir = args.svg or os.path.join(os.path.dirname(os.path.abspath(args.out)), "art-svg")
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        sys.exit("rsvg-convert not found (Debian package librsvg2-bin)")
    pngquant = shutil.which("pngquant")
    if not pngquant:
        print("art: pngquant not found (Debian package pngquant): images stay in full colour, "
              "which takes more memory", file=sys.stderr)

    jobs = []
    seen = set()
    for path, w, h, svg in all_assets():
        assert path not in seen, path
        seen.add(path)
        if args.only and args.only not in path:
            continue
        svg_file = os.path.join(svg_dir, path + ".svg")
        os.makedirs(os.path.dirname(svg_file), exist_ok=True)
        with open(svg_file, "w", encoding="utf-8") as f:
            f.write(svg)
        jobs.append((svg_file, os.path.join(args.out, path + ".png"), w, h, path))
        if path == "Icons/tavik":  # the scalable icon ships next to the PNG
            os.makedirs(os.path.join(args.out, "Icons"), exist_ok=True)
            shutil.copyfile(svg_file, os.path.join(args.out, "Icons", "tavik.svg"))

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for f in [pool.submit(render, rsvg, pngquant, *job) for job in jobs]:
            f.result()
    print(f"art: {len(jobs)} images in {args.out}")


if __name__ == "__main__":
    main()
