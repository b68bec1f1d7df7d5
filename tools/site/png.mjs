// SPDX-License-Identifier: MIT
// png.mjs - RGBA pixels as a PNG file, for the site's preview picture.
//
//   encodePng(rgba, width, height) -> Buffer
//
// Writes 8-bit RGB (the alpha of a frame is always opaque, so it is left
// out), each row under the PNG filter whose filtered bytes, taken as
// signed values, have the smallest sum (the usual cheap guess at which
// deflates best), then deflated at zlib's highest level. Only Node's own
// zlib is used: the site maker needs nothing beyond what builds the site.
import { deflateSync } from 'node:zlib';

// The CRC-32 every PNG chunk ends with (reflected polynomial 0xEDB88320),
// by a table: Debian 12's Node 18 has no zlib.crc32 yet.
const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
}

// PNG's filter 4: whichever of left, up and upper left is nearest to
// left + up - upper left, ties going in that order.
function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function encodePng(rgba, width, height) {
    if (rgba.length !== width * height * 4) throw new Error(`${rgba.length} bytes are not ${width}x${height} RGBA`);
    const stride = width * 3;
    const rgb = Buffer.alloc(stride * height);
    for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) {
        rgb[o] = rgba[i];
        rgb[o + 1] = rgba[i + 1];
        rgb[o + 2] = rgba[i + 2];
    }
    const raw = Buffer.alloc((stride + 1) * height);
    const candidate = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const row = rgb.subarray(y * stride, (y + 1) * stride);
        const above = y > 0 ? rgb.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        let best = -1;
        let bestCost = Infinity;
        for (let filter = 0; filter < 5; ++filter) {
            let cost = 0;
            for (let x = 0; x < stride; ++x) {
                const a = x >= 3 ? row[x - 3] : 0;
                const b = above[x];
                const c = x >= 3 ? above[x - 3] : 0;
                const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
                const value = (row[x] - predicted) & 0xff;
                candidate[x] = value;
                cost += value < 128 ? value : 256 - value;
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = filter;
                raw[y * (stride + 1)] = filter;
                candidate.copy(raw, y * (stride + 1) + 1);
            }
        }
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', deflateSync(raw, { level: 9 })),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}
