#!/usr/bin/env python3
"""Writes the small PNG and JPEG pictures the image tests read. Run from this directory; the outputs are
checked in, so the tests do not need Pillow."""
import struct
import zlib

from PIL import Image


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_file(width, height, color_type, bit_depth, idat, interlace=0):
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def adam7_rgba(width, height, pixel):
    """An interlaced 8-bit RGBA PNG, pixel(x, y) giving each (r, g, b, a)."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        for y in range(y0, height, dy):
            if len(xs) == 0:
                continue
            raw += b"\x00" + b"".join(bytes(pixel(x, y)) for x in xs)
    return png_file(width, height, 6, 8, zlib.compress(raw), interlace=1)


def main():
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
               (10, 20, 30), (200, 100, 50), (0, 0, 0), (255, 255, 255), (128, 128, 128), (1, 2, 3)]
    im = Image.new("RGB", (4, 3))
    im.putdata(colours)
    im.save("rgb_4x3.png")

    im = Image.new("RGBA", (2, 2), (10, 20, 30, 255))
    im.putpixel((1, 0), (40, 50, 60, 254))
    im.save("rgba_alpha254_2x2.png")

    Image.new("RGBA", (2, 2), (10, 20, 30, 255)).save("rgba_opaque_2x2.png")

    im = Image.new("L", (3, 2))
    im.putdata([0, 64, 128, 192, 255, 7])
    im.save("gray_3x2.png")

    im = Image.new("1", (9, 1))
    im.putdata([0, 255, 0, 255, 255, 0, 0, 0, 255])
    im.save("gray1bit_9x1.png")

    im = Image.new("P", (3, 1))
    im.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255])
    im.putdata([0, 1, 2])
    im.info["transparency"] = 1
    im.save("palette_trns_3x1.png", transparency=1)

    # 16-bit RGB: samples 0x1234, 0xFFFF, 0x0080 in every pixel.
    raw = b"".join(b"\x00" + struct.pack(">HHH", 0x1234, 0xFFFF, 0x0080) * 2 for _ in range(2))
    open("rgb16_2x2.png", "wb").write(png_file(2, 2, 2, 16, zlib.compress(raw)))

    open("interlaced_rgba_10x9.png", "wb").write(
        adam7_rgba(10, 9, lambda x, y: (x * 20, y * 25, (x + y) * 10, 255 if (x + y) % 3 else 100)))

    # Announces 20000 x 20000 pixels; its data is a single empty row.
    open("huge_20000x20000.png", "wb").write(png_file(20000, 20000, 0, 8, zlib.compress(b"\x00")))

    im = Image.new("RGB", (16, 8))
    im.putdata([(x * 16, y * 32, 128) for y in range(8) for x in range(16)])
    im.save("rgb_16x8.jpg", quality=90)
    im.save("progressive_16x8.jpg", quality=90, progressive=True)
    im.convert("L").save("gray_16x8.jpg", quality=90)
    # Pillow writes CMYK as the Adobe encoders do: inverted samples and the APP14 "Adobe" marker.
    Image.new("CMYK", (8, 8), (0, 255, 255, 0)).save("cmyk_adobe_8x8.jpg", quality=90)


if __name__ == "__main__":
    main()
