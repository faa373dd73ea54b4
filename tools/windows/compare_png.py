#!/usr/bin/env python3
"""compare_png.py - compares two 8-bit PNG pictures of the same size, pixel by pixel.

    compare_png.py A.png B.png [--max-mean M] [--max-share S --threshold T]

Prints the mean absolute difference per channel (0..255) and the share of pixels whose
largest channel difference passes the threshold; exits 1 when either passes its limit (or
the sizes differ), 2 for a file it cannot read. The default limits leave room for coplanar
faces, whose fight in the depth buffer two drivers decide differently, while a missing or
misplaced model or a wrong colour passes them. Reads the non-interlaced 8-bit grey, RGB and
RGBA files the library writes, with the standard library alone.
"""
import argparse
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, header = 8, [], None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise ValueError(f"{path}: only non-interlaced 8-bit grey, RGB and RGBA files are read")
    n = CHANNELS[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = width * n
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b = previous[i]
            c = previous[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    # Compare the colour channels only (grey spread to three).
    pixels = []
    for line in rows:
        for x in range(width):
            px = line[x * n:(x + 1) * n]
            pixels.append((px[0], px[0], px[0]) if n <= 2 else tuple(px[:3]))
    return width, height, pixels


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--max-mean", type=float, default=2.0)
    parser.add_argument("--max-share", type=float, default=0.05)
    parser.add_argument("--threshold", type=int, default=32)
    args = parser.parse_args()
    try:
        wa, ha, pa = read_png(args.a)
        wb, hb, pb = read_png(args.b)
    except (OSError, ValueError, zlib.error) as e:
        print(f"compare_png: {e}", file=sys.stderr)
        return 2
    if (wa, ha) != (wb, hb):
        print(f"compare_png: sizes differ ({wa}x{ha} and {wb}x{hb})")
        return 1
    total, far = 0, 0
    for x, y in zip(pa, pb):
        d = [abs(x[i] - y[i]) for i in range(3)]
        total += sum(d)
        if max(d) > args.threshold:
            far += 1
    mean = total / (3 * len(pa))
    share = far / len(pa)
    print(f"mean difference {mean:.3f}, pixels off by more than {args.threshold}: {share * 100:.3f}%")
    return 0 if mean <= args.max_mean and share <= args.max_share else 1


if __name__ == "__main__":
    sys.exit(main())
