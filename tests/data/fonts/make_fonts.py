#!/usr/bin/env python3
"""Builds the tiny crafted fonts the font tests read. Run it from anywhere; it writes next to itself.

Each font has a handful of empty (outline-less) glyphs whose advances, character maps, kerning and metric
tables are chosen to exercise one corner of registration, metrics or glyph lookup. The outputs are committed;
rerun this script only when a fixture changes.
"""
import os
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

HERE = os.path.dirname(os.path.abspath(__file__))


def glyph(rect=None):
    pen = TTGlyphPen(None)
    if rect:
        x0, y0, x1, y1 = rect
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def build(file_name, advances, cmap=None, upem=1000, names=None, os2=None, post=True, hhea=(800, -200, 0),
          cmap_tables=None, kern=None, name_records=None, post_args=None, boxes=None):
    """advances: ordered {glyph name: advance}; '.notdef' first. cmap: {code point: glyph name} for the default
    Unicode subtables; cmap_tables: [(platform, encoding, format, {code: glyph})] replaces them; boxes: {glyph name:
    (x min, y min, x max, y max)} gives a glyph a rectangle outline (the others are empty)."""
    fb = FontBuilder(upem, isTTF=True)
    order = list(advances)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap or {})
    fb.setupGlyf({g: glyph((boxes or {}).get(g)) for g in order})
    fb.setupHorizontalMetrics({g: (advances[g], 0) for g in order})
    asc, desc, gap = hhea
    fb.setupHorizontalHeader(ascent=asc, descent=desc, lineGap=gap)
    if names is not None:
        fb.setupNameTable(names, mac=False)
    else:
        fb.font["name"] = newTable("name")
        fb.font["name"].names = []
    for (text, name_id, platform, encoding, lang) in name_records or []:
        fb.font["name"].setName(text, name_id, platform, encoding, lang)
    fb.setupOS2(**(os2 or {}))
    fb.setupPost(**(post_args or {}))
    fb.setupMaxp()
    font = fb.font
    if cmap_tables is not None:
        tables = []
        for platform, encoding, fmt, mapping in cmap_tables:
            sub = CmapSubtable.newSubtable(fmt)
            sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
            sub.cmap = dict(mapping)
            tables.append(sub)
        font["cmap"].tables = tables
    if os2 is False:
        del font["OS/2"]
    if not post:
        del font["post"]
    if kern is not None:
        table = DefaultTable("kern")
        table.data = kern
        font["kern"] = table
    font.save(os.path.join(HERE, file_name))
    return font


def ms_kern(subtables):
    """A version-0 kern table from (coverage, body) pairs; coverage holds the format in its high byte."""
    out = struct.pack(">HH", 0, len(subtables))
    for coverage, body in subtables:
        out += struct.pack(">HHH", 0, 6 + len(body), coverage) + body
    return out


def apple_kern(subtables):
    out = struct.pack(">II", 0x00010000, len(subtables))
    for coverage, body in subtables:
        out += struct.pack(">IHH", 8 + len(body), coverage, 0) + body
    return out


def kern0_body(pairs):
    pairs = sorted(pairs)
    n = len(pairs)
    body = struct.pack(">HHHH", n, 6, 0, 0)
    for left, right, value in pairs:
        body += struct.pack(">HHh", left, right, value)
    return body


def kern2_body(header_len, left_classes, right_classes, values, first=1):
    """Class-based kerning: left_classes/right_classes list the class of glyphs first.. in order; values[l][r]."""
    rows, cols = len(values), len(values[0])
    row_width = cols * 2
    start = header_len + 8  # subtable header, then rowWidth and the three offsets
    left_off = start
    left_tab_len = 4 + 2 * len(left_classes)
    right_off = left_off + left_tab_len
    right_tab_len = 4 + 2 * len(right_classes)
    array_off = right_off + right_tab_len
    body = struct.pack(">HHHH", row_width, left_off, right_off, array_off)
    body += struct.pack(">HH", first, len(left_classes))
    body += b"".join(struct.pack(">H", array_off + c * row_width) for c in left_classes)
    body += struct.pack(">HH", first, len(right_classes))
    body += b"".join(struct.pack(">H", c * 2) for c in right_classes)
    for row in values:
        body += b"".join(struct.pack(">h", v) for v in row)
    return body


LATIN = {".notdef": 500, "space": 250, "A": 600, "B": 700, "V": 650}
LATIN_CMAP = {0x20: "space", 0x41: "A", 0x42: "B", 0x56: "V"}


def main():
    # Windows Symbol map only: characters live at U+F020..U+F0FF.
    build("symbol_only.ttf", LATIN, names={"familyName": "Sym Only", "styleName": "Regular"},
          cmap_tables=[(3, 0, 4, {0xF020: "space", 0xF041: "A"})])
    # A Unicode map and a Windows Symbol map: not symbolic, no fallback.
    build("unicode_and_symbol.ttf", LATIN, names={"familyName": "Uni Sym", "styleName": "Regular"},
          cmap_tables=[(3, 0, 4, {0xF042: "B"}), (3, 1, 4, {0x41: "A"})])
    # Macintosh Roman map only (format 0).
    build("mac_only.ttf", LATIN, names={"familyName": "Mac Only", "styleName": "Regular"},
          cmap_tables=[(1, 0, 0, {0x20: "space", 0x41: "A", 0x42: "B"})])
    # 2048 units per em; zero advance for B; no OS/2 and no post table.
    build("bare_2048.ttf", {".notdef": 1000, "space": 1229, "A": 1024, "B": 0}, upem=2048,
          cmap={0x20: "space", 0x41: "A", 0x42: "B"}, names={"familyName": "Bare", "styleName": "Regular"},
          os2=False, post=False, hhea=(1800, -400, 90), boxes={"A": (100, -200, 900, 1500)})
    # 16 units per em: a 1100-unit advance scales past 65535.
    build("wide_16.ttf", {".notdef": 8, "space": 4, "A": 1100}, upem=16, cmap={0x20: "space", 0x41: "A"},
          names={"familyName": "Wide", "styleName": "Regular"})
    # Legacy kerning in four subtables: format 0 and format 2 are read; a cross-stream and a vertical
    # subtable must be ignored. Glyph ids: .notdef 0, space 1, A 2, B 3, V 4.
    build("kern_ms.ttf", LATIN, cmap=LATIN_CMAP, names={"familyName": "Kern MS", "styleName": "Regular"},
          kern=ms_kern([
              (0x0001, kern0_body([(2, 4, -80), (4, 2, -3000)])),  # A V, and V A overshooting
              (0x0201, kern2_body(6, [0, 1, 0, 0], [0, 0, 0, 1], [[0, 0], [0, -20]])),  # A before V: -20 more
              (0x0005, kern0_body([(2, 3, -500)])),  # cross-stream: ignored
              (0x0000, kern0_body([(3, 2, -400)])),  # vertical: ignored
          ]))
    # Apple-style kern table with a format 3 subtable and a state-machine subtable (ignored).
    f3_counts = (5, 2, 2, 2)  # glyphCount, kernValueCount, leftClassCount, rightClassCount
    f3 = struct.pack(">HBBBB", *f3_counts, 0)
    f3 += struct.pack(">hh", 0, -40)            # kern values
    f3 += bytes([0, 0, 1, 0, 0])                 # left classes of glyphs 0..4: A is 1
    f3 += bytes([0, 0, 0, 1, 0])                 # right classes: B is 1
    f3 += bytes([0, 0, 0, 1])                    # kernIndex[left * rightClassCount + right]
    build("kern_apple.ttf", LATIN, cmap=LATIN_CMAP, names={"familyName": "Kern Apple", "styleName": "Regular"},
          kern=apple_kern([(0x0003, f3), (0x0001, b"\x00" * 8)]))
    # Names: PostScript, family and full; plus a Macintosh record that must be skipped.
    build("alpha.ttf", LATIN, cmap=LATIN_CMAP,
          names={"familyName": "Alpha", "styleName": "Regular", "fullName": "Alpha Regular",
                 "psName": "Alpha-Regular"},
          name_records=[("Mac Alpha", 6, 1, 0, 0)])
    # Two faces of one family, with their own full and PostScript names.
    build("beta_regular.ttf", LATIN, cmap=LATIN_CMAP,
          names={"familyName": "Beta", "styleName": "Regular", "fullName": "Beta Regular",
                 "psName": "Beta-Regular"})
    build("beta_bold.ttf", LATIN, cmap=LATIN_CMAP,
          names={"familyName": "Beta", "styleName": "Bold", "fullName": "Beta Bold", "psName": "Beta-Bold"})
    # Only Macintosh name records: none is decodable.
    build("mac_names.ttf", LATIN, cmap=LATIN_CMAP, name_records=[("Mac Name", 6, 1, 0, 0), ("Mac Fam", 1, 1, 0, 0)])
    # An empty PostScript name record first: it becomes the primary name but never a key.
    build("empty_ps.ttf", LATIN, cmap=LATIN_CMAP, name_records=[("", 6, 3, 1, 0x409), ("Gamma", 1, 3, 1, 0x409)])
    # Typographic metrics switched on (OS/2 v4, USE_TYPO_METRICS), with post underline and italic angle.
    build("typo.ttf", LATIN, cmap=LATIN_CMAP, names={"familyName": "Typo", "styleName": "Regular"},
          hhea=(900, -300, 10),
          os2={"version": 4, "fsSelection": 0x80 | 0x40, "sTypoAscender": 750, "sTypoDescender": -250,
               "sTypoLineGap": 200, "usWinAscent": 1000, "usWinDescent": 400, "sCapHeight": 700,
               "yStrikeoutPosition": 300, "yStrikeoutSize": 50},
          post_args={"underlinePosition": -120, "underlineThickness": 60, "italicAngle": -12.5,
                     "isFixedPitch": 1})
    # hhea ascender and descender 0: the OS/2 values step in (typo zero too, so the Windows ones).
    build("hhea_zero.ttf", LATIN, cmap=LATIN_CMAP, names={"familyName": "Hhea Zero", "styleName": "Regular"},
          hhea=(0, 0, 33),
          os2={"version": 1, "sTypoAscender": 0, "sTypoDescender": 0, "sTypoLineGap": 77, "usWinAscent": 950,
               "usWinDescent": 260})
    build_cjk_squares()


# The characters of the CJK line breaking tests, each a full-width square.
CJK_TEXT = "日本語の文章です。「かぎ括弧」、読点句点"


def build_cjk_squares():
    advances = {".notdef": 500, "space": 250, "question": 500}
    cmap = {0x20: "space", 0x3F: "question"}
    boxes = {"question": (50, 0, 450, 700)}
    for c in dict.fromkeys(CJK_TEXT):
        name = f"uni{ord(c):04X}"
        advances[name] = 1000
        cmap[ord(c)] = name
        boxes[name] = (100, -100, 900, 700)
    build("cjk_squares.ttf", advances, cmap=cmap, names={"familyName": "CJK Squares", "styleName": "Regular"},
          boxes=boxes)


if __name__ == "__main__":
    main()
