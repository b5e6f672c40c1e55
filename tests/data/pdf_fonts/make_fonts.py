#!/usr/bin/env python3
"""Builds the small crafted fonts the PDF font tests read. Run it from anywhere; it writes next to itself.

The glyphs are rectangles (or empty); what matters are their advances, character maps and layout features, chosen
so that kerning, ligatures, mark offsets, astral characters, collections, CFF outlines and symbol maps each show
up in the written PDF; the variable font's CFF2 outlines are what no PDF font program holds. The outputs are
committed; rerun this script only when a fixture changes.
"""
import os

from fontTools import varLib
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

HERE = os.path.dirname(os.path.abspath(__file__))


def rect_glyph(width):
    pen = TTGlyphPen(None)
    if width > 0:
        pen.moveTo((50, 0))
        pen.lineTo((50, 600))
        pen.lineTo((max(width - 50, 60), 600))
        pen.lineTo((max(width - 50, 60), 0))
        pen.closePath()
    return pen.glyph()


def finish(fb, family, style="Regular", ps=None):
    fb.setupNameTable({"familyName": family, "styleName": style,
                       "psName": ps or family.replace(" ", "") + "-" + style}, mac=False)
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200, sCapHeight=700)
    fb.setupPost()
    # Fixed dates, so a rerun gives the same bytes.
    fb.font["head"].created = fb.font["head"].modified = 0
    fb.font.recalcTimestamp = False


def truetype(family, advances, cmap, upem=1000, features=None, ps=None, symbol_cmap=None):
    fb = FontBuilder(upem, isTTF=True)
    order = list(advances)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({g: rect_glyph(advances[g]) for g in order})
    fb.setupHorizontalMetrics({g: (advances[g], 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    finish(fb, family, ps=ps)
    fb.setupMaxp()
    if symbol_cmap is not None:
        sub = CmapSubtable.newSubtable(4)
        sub.platformID, sub.platEncID, sub.language = 3, 0, 0
        sub.cmap = dict(symbol_cmap)
        fb.font["cmap"].tables = [sub]
    if features:
        addOpenTypeFeaturesFromString(fb.font, features)
    return fb.font


# Kerning of A and V, an f+i ligature, a combining acute placed on e by a mark anchor, an astral character and
# 260 plain glyphs for bulk use. Units per em 2048, so every distance is scaled on its way to 1/1000 em.
SHAPED_ADVANCES = {".notdef": 1024, "space": 512, "A": 1400, "V": 1360, "T": 1200, "e": 1100, "f": 700, "i": 500,
                   "f_i": 1150, "acutecomb": 0, "o": 1150, "smile": 2048, "H": 1480}
SHAPED_CMAP = {0x20: "space", 0x41: "A", 0x56: "V", 0x54: "T", 0x65: "e", 0x66: "f", 0x69: "i", 0x301: "acutecomb",
               0x6F: "o", 0x1F600: "smile", 0x48: "H"}
for k in range(260):
    SHAPED_ADVANCES["bulk%03d" % k] = 1000 + k
    SHAPED_CMAP[0x3400 + k] = "bulk%03d" % k
SHAPED_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@MARKS = [acutecomb];
table GDEF { GlyphClassDef [A V T e f i o H], [f_i], @MARKS, ; } GDEF;
feature liga { sub f i by f_i; } liga;
feature kern { pos A V -160; pos V A -160; pos T o -100; } kern;
markClass acutecomb <anchor 0 1400> @TOP;
feature mark { pos base e <anchor 600 1400> mark @TOP; } mark;
"""


def cff_font(family="Cff Test", stem=500):
    fb = FontBuilder(1000, isTTF=False)
    order = [".notdef", "space", "A", "B"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B"})
    charstrings = {}
    for g in order:
        pen = T2CharStringPen(600, None)
        if g not in (".notdef", "space"):
            pen.moveTo((50, 0))
            pen.lineTo((50, 600))
            pen.lineTo((50 + stem, 600))
            pen.lineTo((50 + stem, 0))
            pen.closePath()
        charstrings[g] = pen.getCharString()
    ps = family.replace(" ", "") + "-Regular"
    fb.setupCFF(ps, {"FullName": family}, charstrings, {})
    fb.setupHorizontalMetrics({g: (600, 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    finish(fb, family)
    return fb.font


def cff2_font():
    """A variable font with CFF2 outlines, built from two masters of the CFF font (stems 300 and 500 units)."""
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 400, 400, 700
    doc.addAxis(axis)
    for weight, stem in ((400, 300), (700, 500)):
        source = SourceDescriptor()
        source.font = cff_font("Cff2 Test", stem)
        source.location = {"Weight": weight}
        source.name = "master%d" % weight
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    font["head"].created = font["head"].modified = 0
    font.recalcTimestamp = False
    return font


def main():
    shaped = truetype("Shaped Test", SHAPED_ADVANCES, SHAPED_CMAP, upem=2048, features=SHAPED_FEATURES)
    shaped.save(os.path.join(HERE, "shaped.ttf"))

    # WinAnsi glyphs whose code points differ from their bytes (euro 0x80, en dash 0x96, trade mark 0x99), and a
    # glyph at U+0080 that the byte 0x80 must not pick up.
    winansi = truetype("Win Test", {".notdef": 500, "space": 250, "A": 600, "Euro": 777, "endash": 555,
                                    "trademark": 999, "ctrl80": 123},
                       {0x20: "space", 0x41: "A", 0x20AC: "Euro", 0x2013: "endash", 0x2122: "trademark",
                        0x80: "ctrl80"})
    winansi.save(os.path.join(HERE, "winansi.ttf"))

    # Only a Windows Symbol map, characters at 0xF020 and up.
    symbol = truetype("Sym Test", {".notdef": 500, "space": 250, "bullet": 700},
                      {}, symbol_cmap={0xF020: "space", 0xF0B7: "bullet"})
    symbol.save(os.path.join(HERE, "symbol.ttf"))

    # No glyph for the space.
    nospace = truetype("No Space", {".notdef": 500, "A": 600}, {0x41: "A"})
    nospace.save(os.path.join(HERE, "nospace.ttf"))

    cff_font().save(os.path.join(HERE, "cff.otf"))
    cff2_font().save(os.path.join(HERE, "cff2.otf"))

    # A collection whose first face is the shaped font and whose second is another face.
    other = truetype("Other Face", {".notdef": 500, "space": 300, "A": 900}, {0x20: "space", 0x41: "A"})
    collection = TTCollection()
    first = TTFont(os.path.join(HERE, "shaped.ttf"), recalcTimestamp=False)
    collection.fonts = [first, other]
    collection.save(os.path.join(HERE, "collection.ttc"))


if __name__ == "__main__":
    main()
