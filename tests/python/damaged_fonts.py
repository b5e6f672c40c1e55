"""Fonts damaged on purpose, made from the small fixtures of tests/data/pdf_fonts: CFF programs whose charset,
INDEXes, DICT entries or FDSelect cannot be read, files cut short, TrueType tables that do not fit each other, and
the edits the font fuzz target made to its CJK seed that other readers do not read. Each damage is a few bytes
written where fontTools says the part lies."""
import struct
from pathlib import Path

from fontTools.misc.psCharStrings import encodeIntCFF
from fontTools.ttLib import TTFont

FONTS = Path(__file__).resolve().parents[1] / "data" / "pdf_fonts"


def _table(path, tag):
    """(offset, length) of the table in the file."""
    entry = TTFont(str(path)).reader.tables[tag]
    return entry.offset, entry.length


def _cff_parts(path):
    """The CFF table's offset in the file, its header size, and its Top DICT's offsets (charset, CharStrings)."""
    font = TTFont(str(path))
    at, _ = _table(path, "CFF ")
    raw = font["CFF "].cff.topDictIndex[0].rawDict
    data = Path(path).read_bytes()
    return at, data[at + 2], raw


def _patched(path, patches):
    data = bytearray(Path(path).read_bytes())
    for offset, new in patches:
        data[offset:offset + len(new)] = new
    return bytes(data)


def cid_charset(name, fixture="cjk_cid.otf"):
    """The CID-keyed fixture with its charset replaced: "format 7", or "range 65534" (one range from CID 65534,
    claiming past 65535)."""
    path = FONTS / fixture
    at, _, raw = _cff_parts(path)
    charset = at + raw["charset"]
    new = {"format 7": b"\x07", "range 65534": b"\x02\xff\xfe\x00\x10"}[name]
    return _patched(path, [(charset, new)])


def cff_damage(name, fixture="cjk_cid.otf"):
    """The fixture with its CFF table damaged: "CharStrings count 65535", "offset size 5" (of the CharStrings
    INDEX), "major version 2", "Name INDEX count 65535", "cut" (the file ends half-way through the table),
    "CharStrings two operands" (the Top DICT's CharStrings entry given two operands), or, for a fixture whose
    FDSelect is of format 3, "FDSelect past the glyphs" (its sentinel past the glyph count)."""
    path = FONTS / fixture
    at, header_size, raw = _cff_parts(path)
    char_strings = at + raw["CharStrings"]
    if name == "cut":
        _, length = _table(path, "CFF ")
        return Path(path).read_bytes()[:at + length // 2]
    if name == "CharStrings two operands":
        # The offset's operand bytes become two one-byte operands (0 and 0) before the operator (17).
        data = bytearray(Path(path).read_bytes())
        operand = encodeIntCFF(raw["CharStrings"])
        entry = data.index(operand + b"\x11", at)
        data[entry:entry + len(operand)] = b"\x8b" * len(operand)
        return bytes(data)
    if name == "FDSelect past the glyphs":
        fd_select = at + raw["FDSelect"]
        data = Path(path).read_bytes()
        assert data[fd_select] == 3
        ranges = struct.unpack(">H", data[fd_select + 1:fd_select + 3])[0]
        return _patched(path, [(fd_select + 3 + 3 * ranges, b"\xff\xff")])
    patch = {"CharStrings count 65535": (char_strings, b"\xff\xff"),
             "offset size 5": (char_strings + 2, b"\x05"),
             "major version 2": (at, b"\x02"),
             "Name INDEX count 65535": (at + header_size, b"\xff\xff")}[name]
    return _patched(path, [patch])


def truetype_damage(name, fixture="winansi.ttf"):
    """The TrueType fixture damaged: "cut" (the file ends half-way through its glyf table), "cut in head" (the file
    ends inside its head table, its table directory whole), "cut in directory" (the file ends inside its third table
    record), or "loca past glyf" (glyph 1's outline placed past the
    end of the glyf table)."""
    path = FONTS / fixture
    glyf_at, glyf_length = _table(path, "glyf")
    if name == "cut":
        return Path(path).read_bytes()[:glyf_at + glyf_length // 2]
    if name == "cut in head":
        head_at, _ = _table(path, "head")
        return Path(path).read_bytes()[:head_at + 10]
    if name == "cut in directory":
        return Path(path).read_bytes()[:12 + 16 * 2 + 4]
    loca_at, _ = _table(path, "loca")
    long_offsets = TTFont(str(path))["head"].indexToLocFormat == 1
    entry = struct.pack(">I", glyf_length + 64) if long_offsets else struct.pack(">H", (glyf_length + 64) // 2)
    return _patched(path, [(loca_at + len(entry), entry)])


# The font fuzz target's edits to its CJK seed (cjk_cid.otf), found by scripts/font_reader_agreement.py: each font
# registered, and poppler drew or read nothing of its text (or FreeType did not open its CFF program on its own).
# name: (table, [(offset in the table, byte the fuzzer wrote)])
FUZZ_EDITS = {
    # 130 encoding records in a cmap of two: HarfBuzz reads no cmap, the engine its first records.
    "cmap records": ("cmap", [(3, 0x82)]),
    "cmap version": ("cmap", [(1, 141), (46, 50), (123, 128)]),
    # The (3, 1) record points into the middle of the format 4 subtable, which HarfBuzz takes and the engine,
    # asking the (0, 3) record first, does not.
    "cmap subtable offset": ("cmap", [(19, 86), (38, 73), (121, 72)]),
    # No Unicode record left: the engine maps through the first subtable, HarfBuzz through none.
    "cmap no unicode": ("cmap", [(9, 211), (14, 228), (99, 202)]),
    # The CharStrings offset read as two operands (-19 and 31): FreeType takes the first, the engine the last.
    "CharStrings operands": ("CFF ", [(93, 120), (414, 70), (443, 233)]),
    # The FDSelect moved into the CharStrings: glyph 0 of font 66 of 7.
    "FDSelect offset": ("CFF ", [(85, 175), (291, 255), (456, 58)]),
}


def fuzz_made(name):
    """cjk_cid.otf with the fuzz target's edits named."""
    path = FONTS / "cjk_cid.otf"
    tag, edits = FUZZ_EDITS[name]
    at, _ = _table(path, tag)
    return _patched(path, [(at + offset, bytes([value])) for offset, value in edits])


def _cmap_format4_at(path):
    """The offset in the file of the (3, 1) format 4 subtable, and its segment count."""
    cmap_at, _ = _table(path, "cmap")
    data = Path(path).read_bytes()
    records = struct.unpack(">H", data[cmap_at + 2:cmap_at + 4])[0]
    for i in range(records):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap_at + 4 + 8 * i:cmap_at + 12 + 8 * i])
        if (platform, encoding) == (0, 3):
            at = cmap_at + offset
            return at, struct.unpack(">H", data[at + 6:at + 8])[0] // 2
    raise AssertionError("no (0, 3) subtable")


def table_damage(name, fixture="dejavu_sans_subset.ttf"):
    """The TrueType fixture whose tables disagree as HarfBuzz or a PDF viewer takes them: its format 4 cmap
    subtable with "segCountX2 odd", "segCountX2 0xFFFE", "idRangeOffset past the table" (segment 0's), "start after
    end" (segment 1's start past its end); "numGlyphs 1" (maxp, where the cmap maps ASCII to glyphs up to 100);
    "numberOfHMetrics 0" (hhea); or "hmtx 4 bytes" (the hmtx table's length cut to one metric)."""
    path = FONTS / fixture
    at, segments = _cmap_format4_at(path)
    if name == "segCountX2 odd":
        return _patched(path, [(at + 6, struct.pack(">H", 2 * segments + 1))])
    if name == "segCountX2 0xFFFE":
        return _patched(path, [(at + 6, b"\xff\xfe")])
    if name == "idRangeOffset past the table":
        return _patched(path, [(at + 16 + 6 * segments, b"\xff\xf0")])
    if name == "start after end":
        return _patched(path, [(at + 16 + 2 * segments + 2, struct.pack(">H", 300))])
    if name == "numGlyphs 1":
        maxp_at, _ = _table(path, "maxp")
        return _patched(path, [(maxp_at + 4, b"\x00\x01")])
    if name == "numberOfHMetrics 0":
        hhea_at, _ = _table(path, "hhea")
        return _patched(path, [(hhea_at + 34, b"\x00\x00")])
    assert name == "hmtx 4 bytes"
    data = bytearray(Path(path).read_bytes())
    tables = struct.unpack(">H", data[4:6])[0]
    for i in range(tables):
        record = 12 + 16 * i
        if data[record:record + 4] == b"hmtx":
            data[record + 12:record + 16] = struct.pack(">I", 4)
            return bytes(data)
    raise AssertionError("no hmtx table")


def closing_segment_without_glyph(fixture="dejavu_sans_subset.ttf"):
    """The sound fixture whose closing format 4 segment (U+FFFF alone) carries idRangeOffset 0xFFFF, the mark some
    font tools write for "no glyph": every reader maps the text as before."""
    path = FONTS / fixture
    at, segments = _cmap_format4_at(path)
    return _patched(path, [(at + 16 + 6 * segments + 2 * (segments - 1), b"\xff\xff")])
