#!/usr/bin/env python3
"""Crafted asset files for the fault tests: small files of our own, each made to ask a loader for
something absurd (no channels, a 4.2 MHz sample rate, a 45 GB text surface, a 20000 x 20000
picture...). Every entry of FILES is (name, asset it stands in for, maker); the makers return the
file's bytes.

    tests/sim/crafted.py OUTDIR    # writes every file into OUTDIR, to look at or replay by hand
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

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


def riff(*chunks):
    body = b"WAVE" + b"".join(kind + struct.pack("<I", len(data)) + data + b"\0" * (len(data) & 1)
                              for kind, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_two_data():
    """Seven and a half minutes of 8-bit mono at 4 kHz (1.8 MB) in a first data chunk, and a
    second data chunk of a hundredth of a second: a reader of the last chunk takes it for a short
    sound, SDL's decoder converts the first, whole, to the mixer's format."""
    fmt = struct.pack("<HHIIHH", 1, 1, 4000, 4000, 1, 8)
    return riff((b"fmt ", fmt), (b"data", b"\x80" * 1800000), (b"data", b"\x80" * 40))


def wav_two_formats():
    """A format chunk of 8-bit mono at 4 kHz, the data, then a second format chunk of 32-bit
    stereo at 192 kHz: which one the data is read by depends on the reader."""
    first = struct.pack("<HHIIHH", 1, 1, 4000, 4000, 1, 8)
    second = struct.pack("<HHIIHH", 3, 2, 192000, 192000 * 8, 8, 32)
    return riff((b"fmt ", first), (b"data", b"\x80" * 4000), (b"fmt ", second))


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def ogg_pages(data):
    """The pages of an Ogg stream: (header bytes, segment table, body)."""
    pages, at = [], 0
    while at + 27 <= len(data):
        n = data[at + 26]
        table = data[at + 27:at + 27 + n]
        size = sum(table)
        pages.append((bytearray(data[at:at + 27]), table, bytearray(data[at + 27 + n:at + 27 + n + size])))
        at += 27 + n + size
    return pages


def ogg_page(header, table, body, serial=None):
    header = bytearray(header)
    if serial is not None:
        header[14:18] = struct.pack("<I", serial)
    header[22:26] = b"\0\0\0\0"
    page = bytes(header) + bytes(table) + bytes(body)
    return page[:22] + struct.pack("<I", ogg_crc(page)) + page[26:]


def tone_ogg():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz",
                           "corpus", "ogg", "tone.ogg"), "rb") as f:
        return f.read()


def ogg_chained_bad_link():
    """The fuzz corpus's tone, then a second link of it whose identification header says 4.2 MHz
    (good checksums throughout): a check of the first link alone lets it through."""
    out = tone_ogg()
    for header, table, body in ogg_pages(tone_ogg()):
        if header[5] & 2:  # the identification header's page
            body[12:16] = struct.pack("<I", 4200000)
        out += ogg_page(header, table, body, serial=0x7A11)
    return out


def ogg_bomb():
    """The tone's headers, then its audio packets repeated until they decode to some two hours,
    every page's granule position saying a tenth of a second: the header claims a short sound."""
    pages = ogg_pages(tone_ogg())
    head = [p for p in pages if p[0][5] & 2 or struct.unpack("<q", bytes(p[0][6:14]))[0] == 0]
    audio = [p for p in pages if p not in head]
    out = b"".join(ogg_page(*p) for p in head)
    seq = len(head)
    for _ in range(4000):
        for header, table, body in audio:
            header = bytearray(header)
            header[5] &= ~4 & 0xFF  # no end of stream before the last page
            header[6:14] = struct.pack("<q", 4410)
            header[18:22] = struct.pack("<I", seq)
            seq += 1
            out += ogg_page(header, table, body)
    return out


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


def png_bomb(gigabytes=1):
    """A 1 x 1 PNG whose image data inflates on to `gigabytes` of zeros (about 1 MB a GB), every
    checksum good: the header declares two bytes."""
    mb = b"\0" * (1 << 20)
    packer = zlib.compressobj(9)
    first = packer.compress(mb) + packer.flush(zlib.Z_FULL_FLUSH)
    again = packer.compress(mb) + packer.flush(zlib.Z_FULL_FLUSH)  # the same bytes every time
    tail = packer.flush()[:-4]
    adler = 1
    for _ in range(gigabytes * 1024):
        adler = zlib.adler32(mb, adler)
    idat = first + again * (gigabytes * 1024 - 1) + tail + struct.pack(">I", adler)
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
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
    ("png-1x1-inflating-to-1-GB", IMAGE, png_bomb),
    ("wav-two-data", SOUND, wav_two_data),
    ("wav-two-formats", SOUND, wav_two_formats),
    ("ogg-chained-4.2-MHz-link", SOUND, ogg_chained_bad_link),
    ("ogg-bomb", SOUND, ogg_bomb),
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
