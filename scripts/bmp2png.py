"""Converts a 24-bit BMP (as SaveBuffer writes them) into a PNG, with the
standard library alone: bmp2png.py IN.bmp OUT.png [SCALE]."""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
offset = struct.unpack_from("<I", data, 10)[0]
width, height = struct.unpack_from("<ii", data, 18)
bits = struct.unpack_from("<H", data, 28)[0]
scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
step = bits // 8
stride = (width * step + 3) & ~3
rows = []
for y in range(abs(height)):
    src = abs(height) - 1 - y if height > 0 else y
    line = data[offset + src * stride: offset + src * stride + width * step]
    pixels = b"".join(bytes((line[x * step + 2], line[x * step + 1], line[x * step])) for x in range(width))
    pixels = b"".join(pixels[x * 3: x * 3 + 3] * scale for x in range(width))
    rows += [pixels] * scale


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


header = struct.pack(">IIBBBBB", width * scale, abs(height) * scale, 8, 2, 0, 0, 0)
with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows))) + chunk(b"IEND", b""))
