#!/usr/bin/env python3
"""Subsets of Debian's fonts made as users make them: fontTools' subsetter with its default options (layout
features, hinting and subroutines kept, an empty .notdef), beside the fixtures cut_fonts.py cuts by hand. The font
tests hold that each one registers and draws: a rule that refuses damaged fonts must not refuse these.

- noto_cjk_kana_subset.otf: Noto Sans CJK JP (fonts-noto-cjk, face 0 of NotoSansCJK-Regular.ttc), printable ASCII
  and 「あア」、。. The alternates the layout features keep sit at CIDs 65158 and 65250: the charset (format 1)
  has ranges starting there.
- noto_cjk_fullwidth_subset.otf: the same font, the full-width forms U+FF01 to U+FF5E (alternates at CIDs 65154
  and 65453 to 65456).
- noto_cjk_format2_subset.otf: the same font, the characters of CIDs 14 to 299 (a run of glyphs long enough for a
  charset of format 2) and 「あア」、。 (ranges from 65140 on).
- lm_roman_subset.otf: LM Roman 10 Regular (lmodern), a name-keyed CFF program, printable ASCII, renamed
  LM Default Subset as the GUST Font License asks of derived works.
- dejavu_sans_subset.ttf: DejaVu Sans (fonts-dejavu-core), TrueType outlines, printable ASCII and Latin-1 letters.

Licences: FONT_LICENSES.txt. Run it from anywhere; it writes next to itself. The outputs are committed; rerun this
only when a fixture changes.
"""
import os

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

from cut_fonts import rename

HERE = os.path.dirname(os.path.abspath(__file__))
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
LATIN_MODERN = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
KANA = "「あア」、。"


def subset_of(font, text):
    subsetter = subset.Subsetter(subset.Options())  # the defaults, as `pyftsubset --text=...` uses them
    subsetter.populate(text=text)
    subsetter.subset(font)
    font.recalcTimestamp = False
    return font


def noto_cjk():
    return TTCollection(NOTO_CJK).fonts[0]


def main():
    subset_of(noto_cjk(), ASCII + KANA).save(os.path.join(HERE, "noto_cjk_kana_subset.otf"))
    subset_of(noto_cjk(), "".join(chr(c) for c in range(0xFF01, 0xFF5F))).save(
        os.path.join(HERE, "noto_cjk_fullwidth_subset.otf"))
    cmap = noto_cjk().getBestCmap()
    run = sorted((int(glyph[3:]), code) for code, glyph in cmap.items()
                 if glyph.startswith("cid") and 14 <= int(glyph[3:]) < 300)
    first = {}
    for cid, code in run:
        first.setdefault(cid, chr(code))
    subset_of(noto_cjk(), "".join(first.values()) + KANA).save(os.path.join(HERE, "noto_cjk_format2_subset.otf"))
    latin = subset_of(TTFont(LATIN_MODERN), ASCII)
    rename(latin, "LM Default Subset", "LMDefaultSubset-Regular")
    latin.save(os.path.join(HERE, "lm_roman_subset.otf"))
    letters = "".join(chr(c) for c in range(0xC0, 0x100) if c not in (0xD7, 0xF7))
    subset_of(TTFont(DEJAVU_SANS), ASCII + letters).save(os.path.join(HERE, "dejavu_sans_subset.ttf"))


if __name__ == "__main__":
    main()
