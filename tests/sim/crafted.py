#!/usr/bin/env python3
"""Crafted asset files for the fault tests: small files of our own, each made to ask a loader for
something absurd (no channels, a 4.2 MHz sample rate, a 45 GB text surface, a 20000 x 20000
picture...). Every entry of FILES is (name, asset it stands in for, maker); the makers return the
file's bytes.

    tests/sim/crafted.py OUTDIR    # writes every file into OUTDIR, to look at or replay by hand
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz"))
import make_ttf  # noqa: E402  (the fuzz corpus's own font writer)

SOUND = "Sounds/ButtonPress.wav"  # played by the title's start button
MUSIC = "Music/Tetris Theme (Korobeiniki ) - Metal Remix.ogg"  # a round's music
IMAGE = "GameTitle.png"  # the title, shown on the way to the menu
FONT = "Fonts/Arimo_Regular.ttf"


def wav(channels=1, rate=44100, bits=16, samples=600, tag=1):
    """A PCM WAV whose format chunk says what it is given, with `samples` frames of silence."""
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block or 2, bits)
    data = b"\0" * (samples * max(block, 2))
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + \
        b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def ogg_vorbis_header(channels, rate):
    """An Ogg page holding only Vorbis's identification header (checksum left at zero)."""
    packet = b"\x01vorbis" + struct.pack("<IBIiiiB", 0, channels, rate, 0, 128000, 0, 0xB8) + \
        b"\x01"
    header = b"OggS" + struct.pack("<BBqIIIB", 0, 2, 0, 1, 0, 0, 1) + bytes([len(packet)])
    return header + packet


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + \
        struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height):
    """A valid black-and-white PNG of that size: one bit a pixel, every row zero, so that even
    16384 x 16384 compresses to some 30 KB."""
    row = b"\0" * (1 + (width + 7) // 8)
    packer = zlib.compressobj(9)
    idat = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    ihdr = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) + \
        png_chunk(b"IEND", b"")


def svg():
    return (b'<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000">'
            b'<rect width="20000" height="20000"/></svg>')


def rle_bmp():
    """A run-length 8-bit BMP claiming 16384 x 16384 pixels: about 1 KB on disk."""
    palette = b"\0\0\0\0" * 256
    pixels = b"\x00\x01"  # end of the picture at once
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, 16384, 16384, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def xcf():
    """The start of a GIMP picture of 65535 x 65535 pixels."""
    return b"gimp xcf file\0" + struct.pack(">III", 65535, 65535, 0) + b"\0" * 64


# name, the asset it replaces, the file's bytes
FILES = [
    ("wav-no-channels", SOUND, lambda: wav(channels=0)),
    ("wav-4.2-MHz", SOUND, lambda: wav(channels=2, rate=4200000)),
    ("wav-music-no-channels", MUSIC, lambda: wav(channels=0, samples=2000)),
    ("ogg-music-no-channels", MUSIC, lambda: ogg_vorbis_header(0, 44100)),
    ("wav-12-bit", SOUND, lambda: wav(bits=12)),
    ("wav-adpcm", SOUND, lambda: wav(tag=2, bits=4)),
    ("ogg-no-channels", SOUND, lambda: ogg_vorbis_header(0, 44100)),
    ("ogg-4.2-MHz", SOUND, lambda: ogg_vorbis_header(2, 4200000)),
    ("font-45-GB-text", FONT, lambda: make_ttf.font(True, units=16, ascent=32767,
                                                    descent=-32768, advance=65535)),
    ("svg-20000", IMAGE, svg),
    ("bmp-rle-16384", IMAGE, rle_bmp),
    ("xcf-65535", IMAGE, xcf),
    ("png-16384", IMAGE, lambda: png(16384, 16384)),
    ("png-8192-square", IMAGE, lambda: png(8192, 8192)),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, asset, make in FILES:
        path = os.path.join(out, name + os.path.splitext(asset)[1])
        with open(path, "wb") as f:
            f.write(make())
        print("%-24s %7d bytes, for %s" % (os.path.basename(path), os.path.getsize(path), asset))


if __name__ == "__main__":
    main()
