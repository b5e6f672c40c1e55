#!/usr/bin/env python3
"""Cuts the two small OpenType fonts with CFF outlines that the CFF font tests read, from Debian's packages:

- cjk_cid.otf: Noto Sans CJK JP (fonts-noto-cjk, face 0 of NotoSansCJK-Regular.ttc), SIL Open Font License 1.1.
  Its CFF program stays CID-keyed; the subset keeps the glyphs' CIDs, so they differ from the glyph ids (a whole
  face numbers them alike). The charstrings are desubroutinized: page-validation 0.11 misses a glyph's width
  given before a subroutine call, and would refuse the file for a width it misreads.
- latin_modern.otf: LM Roman 10 Regular (lmodern), GUST Font License; a name-keyed CFF program. As the licence
  asks of derived works, the cut is renamed (LM Subset Test).
- latin_modern_gids.otf: the same font cut to "abc do" keeping every glyph's id (the glyphs between are empty),
  renamed LM Gids Test: its letters are glyphs 28 to 81, as in the whole font, which a reader that takes a bare
  name-keyed program's CIDs through its charset does not find.

Run it from anywhere; it writes next to itself. The outputs are committed; rerun this only when a fixture changes.
"""
import os

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
LATIN_MODERN = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"


def cut(font, text, desubroutinize, retain_gids=False):
    options = subset.Options()
    options.retain_gids = retain_gids
    options.hinting = False
    options.desubroutinize = desubroutinize
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    font.recalcTimestamp = False
    return font


def rename(font, family, postscript):
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (3, 4):
            record.string = family + " Regular"
        elif record.nameID == 6:
            record.string = postscript
    font["CFF "].cff.fontNames = [postscript]


def main():
    # U+00A0 shares the space's glyph, the radical U+2F47 the glyph of 日, and U+2027 the glyph of the katakana
    # middle dot: uses that a CFF font gives no code of their own.
    cjk = cut(TTCollection(NOTO_CJK).fonts[0], "日本語 abc?\u00a0\u2f47アイ\u30fb\u2027", desubroutinize=True)
    cjk.save(os.path.join(HERE, "cjk_cid.otf"))
    latin = cut(TTFont(LATIN_MODERN), "ąčęė Ω abc?AV\u00a0", desubroutinize=False)
    rename(latin, "LM Subset Test", "LMSubsetTest-Regular")
    latin.save(os.path.join(HERE, "latin_modern.otf"))
    gids = cut(TTFont(LATIN_MODERN), "abc do", desubroutinize=False, retain_gids=True)
    rename(gids, "LM Gids Test", "LMGidsTest-Regular")
    gids.save(os.path.join(HERE, "latin_modern_gids.otf"))


if __name__ == "__main__":
    main()
