"""Peak memory of drawing one large PNG image to PNG pages (and to PDF), each in a fresh child process.

usage: PYTHONPATH=build/cmake python3 bench/png_image_memory.py [side] [--pdf]

Writes a side x side RGBA PNG (default 8000, about 2 MB: repeated rows of stripes with an alpha ramp),
renders a page holding it with render_image_pages at 72 dpi, and prints the child's peak RSS, the bytes per image
pixel above the same child's peak without the image, and the SHA-256 of the page PNGs (to compare builds).
"""
import hashlib
import os
import subprocess
import sys
import tempfile
import zlib
import struct

CHILD = r"""
import hashlib, resource, sys
import _vellumdex
road, path = sys.argv[1], sys.argv[2]
html = '<p>before</p><img src="%s" style="width:400pt;height:400pt"><p>after</p>' % path if path else '<p>before</p><p>after</p>'
engine = _vellumdex.PdfEngine()
if road == "png":
    pages = engine.render_image_pages(html, "", dpi=72)
    digest = hashlib.sha256(b"".join(pages)).hexdigest()
else:
    digest = hashlib.sha256(engine.render_pdf(html, "")).hexdigest()
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, digest)
"""


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(path, side):
    # Rows repeat a few patterns so the file stays small while the decoded image is side^2 * 4 bytes.
    rows = []
    for y in range(0, 256):
        row = bytearray()
        for x in range(side):
            stripe = (x // 97 + y // 31) % 3
            row += bytes((200 if stripe == 0 else 40, 120, 60 if stripe == 2 else 220, (x * 255) // side))
        rows.append(b"\x00" + bytes(row))
    comp = zlib.compressobj(9)
    out = bytearray()
    for y in range(side):
        out += comp.compress(rows[(y // 50) % 256])
    out += comp.flush()
    ihdr = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", bytes(out)) + png_chunk(b"IEND", b""))


def run(road, path):
    env = dict(os.environ)
    out = subprocess.run([sys.executable, "-c", CHILD, road, path], capture_output=True, text=True, env=env, check=True)
    kb, digest = out.stdout.split()
    return int(kb), digest


def main(argv):
    side = int(next((a for a in argv[1:] if a.isdigit()), 8000))
    roads = ["png"] + (["pdf"] if "--pdf" in argv else [])
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "big.png")
        write_png(path, side)
        print(f"image {side}x{side}, {os.path.getsize(path)} bytes")
        for road in roads:
            base_kb, _ = run(road, "")
            kb, digest = run(road, path)
            per_px = (kb - base_kb) * 1024 / (side * side)
            print(f"{road}: peak RSS {kb / 1024:.0f} MB (without the image {base_kb / 1024:.0f} MB), "
                  f"{per_px:.2f} bytes per image pixel, pages sha256 {digest}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
