"""Writes srgb.icc, the output-intent profile of the structure and profile tests: a version 2 RGB display
profile (matrix and gamma 2.2 curves over sRGB primaries adapted to D50), small enough to read in a dump."""
import struct
from pathlib import Path


def s15f16(v):
    return struct.pack(">i", round(v * 65536))


def xyz(x, y, z):
    return b"XYZ " + bytes(4) + s15f16(x) + s15f16(y) + s15f16(z)


def desc(text):
    ascii_text = text.encode("ascii") + b"\0"
    return (b"desc" + bytes(4) + struct.pack(">I", len(ascii_text)) + ascii_text
            + struct.pack(">II", 0, 0) + struct.pack(">HB", 0, 0) + bytes(67))


def text(t):
    return b"text" + bytes(4) + t.encode("ascii") + b"\0"


curve = b"curv" + bytes(4) + struct.pack(">IH", 1, 0x0233)  # gamma 2.2 as u8Fixed8
tags = [
    (b"desc", desc("VellumDex test sRGB")),
    (b"cprt", text("No copyright, use freely")),
    (b"wtpt", xyz(0.9642, 1.0, 0.8249)),
    (b"rXYZ", xyz(0.4361, 0.2225, 0.0139)),
    (b"gXYZ", xyz(0.3851, 0.7169, 0.0971)),
    (b"bXYZ", xyz(0.1431, 0.0606, 0.7141)),
    (b"rTRC", curve),
    (b"gTRC", curve),
    (b"bTRC", curve),
]

table = struct.pack(">I", len(tags))
data = b""
offset = 128 + 4 + 12 * len(tags)
for sig, body in tags:
    table += sig + struct.pack(">II", offset + len(data), len(body))
    data += body
    data += bytes(-len(data) % 4)

size = 128 + len(table) + len(data)
header = (struct.pack(">I", size) + bytes(4) + bytes([2, 0x10, 0, 0]) + b"mntr" + b"RGB " + b"XYZ "
          + struct.pack(">6H", 1970, 1, 1, 0, 0, 0) + b"acsp" + bytes(4) + struct.pack(">I", 0)
          + bytes(16) + struct.pack(">I", 0) + s15f16(0.9642) + s15f16(1.0) + s15f16(0.8249) + bytes(4))
header += bytes(128 - len(header))
Path(__file__).with_name("srgb.icc").write_bytes(header + table + data)
