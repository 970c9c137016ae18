// Reads the PNG files of the browser test: the page's screenshots and the game's pictures.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
'use strict';

const zlib = require('node:zlib');

// The width and height of a PNG, from its header alone.
function pngSize(buffer) {
  return { width: buffer.readUInt32BE(16), height: buffer.readUInt32BE(20) };
}

// Decodes an 8-bit, non-interlaced RGB or RGBA PNG (what Chromium's screenshots are) into
// { width, height, rgba } with four bytes a pixel, rows from the top.
function decodePng(buffer) {
  const { width, height } = pngSize(buffer);
  const depth = buffer[24];
  const kind = buffer[25];
  if (depth !== 8 || (kind !== 2 && kind !== 6) || buffer[28] !== 0) {
    throw new Error(`unsupported PNG: depth ${depth}, colour type ${kind}`);
  }
  const chunks = [];
  for (let pos = 8; pos < buffer.length;) {
    const length = buffer.readUInt32BE(pos);
    const tag = buffer.toString('latin1', pos + 4, pos + 8);
    if (tag === 'IDAT') chunks.push(buffer.subarray(pos + 8, pos + 8 + length));
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const bpp = kind === 6 ? 4 : 3;
  const stride = width * bpp;
  const rgba = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0;
      const b = prev[i];
      const c = i >= bpp ? prev[i - bpp] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      rgba[o] = line[x * bpp];
      rgba[o + 1] = line[x * bpp + 1];
      rgba[o + 2] = line[x * bpp + 2];
      rgba[o + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { width, height, rgba };
}

// Brightness statistics of the pixels of `image` inside [left, right) x [top, bottom) (rows from
// the top): the mean and standard deviation of the luminance (0..1) and the number of distinct
// colours, which tell a drawn picture from a flat or empty one.
function regionStats(image, left, top, right, bottom) {
  const x0 = Math.max(0, Math.floor(left)), x1 = Math.min(image.width, Math.ceil(right));
  const y0 = Math.max(0, Math.floor(top)), y1 = Math.min(image.height, Math.ceil(bottom));
  let n = 0, sum = 0, squares = 0;
  const colours = new Set();
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const o = (y * image.width + x) * 4;
      const r = image.rgba[o], g = image.rgba[o + 1], b = image.rgba[o + 2];
      const l = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      sum += l;
      squares += l * l;
      ++n;
      colours.add((r << 16) | (g << 8) | b);
    }
  }
  const mean = n ? sum / n : 0;
  return { mean, deviation: n ? Math.sqrt(Math.max(0, squares / n - mean * mean)) : 0,
           colours: colours.size, pixels: n };
}

module.exports = { pngSize, decodePng, regionStats };
