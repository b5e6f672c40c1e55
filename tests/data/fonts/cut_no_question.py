#!/usr/bin/env python3
"""Cuts no_question.ttf from DejaVu Sans: the ASCII letters, digits, space and a little punctuation, without the
question mark, with DejaVu's missing-glyph box kept, named "No Question Sans". A font without a question mark has no
placeholder of its own for the characters it lacks. Run it from anywhere; it writes next to itself. The output is
committed; rerun this script only when the fixture changes.
"""
import os

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
KEPT = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;!-'"
FAMILY = "No Question Sans"


def main():
    font = TTFont(SOURCE)
    options = subset.Options()
    options.notdef_outline = True
    options.layout_features = []
    options.hinting = False
    options.name_IDs = [1, 2, 3, 4, 6]
    options.drop_tables += ["FFTM", "GPOS", "GSUB", "GDEF", "kern", "MATH"]
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in KEPT])
    cutter.subset(font)
    names = {1: FAMILY, 2: "Book", 3: FAMILY.replace(" ", ""), 4: FAMILY, 6: FAMILY.replace(" ", "")}
    for record in font["name"].names:
        if record.nameID in names:
            record.string = names[record.nameID]
    font["head"].created = font["head"].modified = 0
    font.recalcTimestamp = False
    font.save(os.path.join(HERE, "no_question.ttf"))


if __name__ == "__main__":
    main()
