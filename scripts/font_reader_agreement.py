#!/usr/bin/env python3
"""Fonts the engine registers, read back by other readers: does poppler draw and read the text drawn in them?

Makes N fonts from seed font files with the edits of the fuzz targets' mutation driver (fuzz/mutate_main.cpp: bit
flips, byte changes, insertions, deletions, pieces copied within the file or spliced from another seed), or takes
the font files named with --fonts (a folder is searched below). Each one is registered through font_files; one the
engine takes has text drawn in it to PDF, which is read back with pdftotext, drawn by pdftoppm and listed by
pdffonts. A font is counted as a disagreement when poppler says anything of it, or reads other words than the
engine's own reader of the file, or draws less than half the ink that reader draws. Prints each kind with an example;
exits with 1 when a registered font disagrees.

    PYTHONPATH=build/cmake python3 scripts/font_reader_agreement.py [--count 250] [--seed 1]
        [--seeds tests/data/pdf_fonts/cjk_cid.otf ...] [--table 'CFF '] [--fonts /usr/share/fonts] [--keep DIR]
        [--verbose]

Run it after a change to what the engine refuses at font registration: over the fuzz seeds (the default) it finds
fonts taken that other readers refuse; over /usr/share/fonts (--fonts) it finds sound fonts refused.
"""
import argparse
import collections
import io
import pathlib
import random
import struct
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from PIL import Image

from _vellumdex import PdfEngine, extract_pdf_page_texts

REPO = pathlib.Path(__file__).resolve().parents[1]
SEEDS = [REPO / "tests" / "data" / "pdf_fonts" / "cjk_cid.otf"]
TEXT = "Hello abc 日本語 ア ? world"
NUMBERS = [b"1e38", b"-1e38", b"3.4e39", b"0", b"-0", b"nan", b"99999999999", b"-2147483649", b"1e-45", b".0001"]


def table_span(data, tag):
    """(offset, length) of the table in an OpenType file; the whole file when it has none."""
    if tag:
        tables = struct.unpack(">H", data[4:6])[0]
        for i in range(tables):
            record = data[12 + 16 * i:28 + 16 * i]
            if record[:4] == tag.encode("latin-1").ljust(4):
                offset, length = struct.unpack(">II", record[8:16])
                return offset, length
    return 0, len(data)


def mutate(rng, corpus, tag=None):
    """One input as the mutation driver makes it: a seed with one to four edits (all inside the table `tag`, when
    given, so that the edits reach one part of the font)."""
    s = bytearray(rng.choice(corpus))
    first, length = table_span(bytes(s), tag)
    spot = lambda: first + rng.randrange(max(length, 1))  # noqa: E731
    for _ in range(1 + rng.randrange(4)):
        kind = rng.randrange(7)
        if kind == 0 and s:
            s[spot()] ^= 1 << rng.randrange(8)
        elif kind == 1 and s:
            s[spot()] = rng.randrange(256)
        elif kind == 2:
            at = spot()
            s[at:at] = bytes([rng.randrange(256)]) * (1 + rng.randrange(4))
        elif kind == 3 and s:
            at = spot()
            del s[at:at + 1 + rng.randrange(min(16, len(s) - at))]
        elif kind in (4, 5) and s:
            other = s if kind == 4 else rng.choice(corpus)
            start = rng.randrange(len(other))
            piece = bytes(other[start:start + 1 + rng.randrange(min(64, len(other) - start))])
            at = spot()
            s[at:at] = piece
        elif kind == 6:
            at = spot()
            s[at:at] = b" " + rng.choice(NUMBERS) + b" "
    return bytes(s)


def run(args):
    return subprocess.run(args, capture_output=True, text=True, errors="replace")


def ink(png_bytes):
    image = Image.open(io.BytesIO(png_bytes)).convert("L")
    return image.point(lambda v: 255 if v < 160 else 0).histogram()[255]


def family_and_text(path):
    """The family the engine registers the font under, and the words of TEXT in characters the font maps (else
    characters of its own), read by fontTools (the seed's family and all of TEXT when it cannot read them):
    characters a font lacks are drawn as boxes by the engine and as the font's .notdef by poppler, which is no
    disagreement."""
    family, text = "Noto Sans CJK JP", TEXT
    try:
        font = TTFont(str(path), lazy=True)
        family = str(font["name"].getDebugName(16) or font["name"].getDebugName(1))
        cmap = font.getBestCmap() or {}
        words = ["".join(c for c in word if ord(c) in cmap) for word in TEXT.split()]
        own = "".join(chr(c) for c in sorted(cmap) if c > 0x20 and chr(c).isprintable())[:12]
        text = " ".join(w for w in words if w) or own or TEXT
    except Exception:  # a mutant whose tables fontTools cannot read
        pass
    return family, text


def check(path, work):
    """None when the engine refuses the font; else (kinds of disagreement, detail)."""
    try:
        engine = PdfEngine(font_files=[str(path)])
    except ValueError:
        return None
    family, text = family_and_text(path)
    css = "p { font-size: 24pt; font-family: '%s' }" % family.replace("'", "\\'")
    pdf = work / "out.pdf"
    pdf.write_bytes(engine.render_pdf(f"<p>{text}</p>", css))
    ours_words = extract_pdf_page_texts(str(pdf))["pages"][0]["text"].split()
    # The engine's own reading of the file draws the embedded program, as poppler does.
    ours_ink = ink(PdfEngine().render_finalized_pdf_image_pages(str(pdf), 72)[0])
    text = run(["pdftotext", str(pdf), "-"])
    for old in work.glob("pp*.png"):
        old.unlink()
    drawn = run(["pdftoppm", "-r", "72", "-png", str(pdf), str(work / "pp")])
    pages = sorted(work.glob("pp*.png"))
    their_ink = ink(pages[0].read_bytes()) if pages else 0
    fonts = run(["pdffonts", str(pdf)])
    kinds, detail = [], []
    said = " ".join(line for line in (text.stderr + drawn.stderr + fonts.stderr).splitlines() if line.strip())
    if said:
        kinds.append("poppler says: " + said.split(":")[0][:60])
        detail.append(said[:200])
    if text.stdout.split() != ours_words:
        kinds.append("pdftotext reads other words")
        detail.append(f"pdftotext {text.stdout.split()!r}, ours {ours_words!r}")
    if ours_ink > 0 and their_ink < ours_ink * 0.5:
        kinds.append("pdftoppm draws less ink")
        detail.append(f"pdftoppm ink {their_ink}, ours {ours_ink}")
    return kinds, "; ".join(detail)


def fonts_below(paths):
    for p in paths:
        p = pathlib.Path(p)
        if p.is_dir():
            yield from sorted(f for f in p.rglob("*") if f.suffix.lower() in (".ttf", ".otf") and f.is_file())
        else:
            yield p


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=250)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--seeds", nargs="*", default=[str(s) for s in SEEDS])
    parser.add_argument("--table", help="make every edit inside this table of the seed (such as 'CFF ' or cmap)")
    parser.add_argument("--fonts", nargs="*", help="check these font files (folders searched below) as they are")
    parser.add_argument("--keep", help="write each disagreeing font here")
    parser.add_argument("--verbose", action="store_true", help="name each disagreeing font")
    args = parser.parse_args()
    keep = pathlib.Path(args.keep) if args.keep else None
    if keep:
        keep.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        if args.fonts:
            inputs = [(str(p), p.read_bytes()) for p in fonts_below(args.fonts)]
        else:
            rng = random.Random(args.seed)
            corpus = [pathlib.Path(s).read_bytes() for s in args.seeds]
            inputs = [(f"mutant-{i:04d}", mutate(rng, corpus, args.table)) for i in range(args.count)]
        taken, kinds, examples = 0, collections.Counter(), {}
        refused = []
        for name, data in inputs:
            suffix = ".otf" if data[:4] == b"OTTO" else ".ttf"
            path = work / ("font" + suffix)
            path.write_bytes(data)
            try:
                result = check(path, work)
            except ValueError as refusal:  # the render refused what registration took
                result = (["render refused"], str(refusal))
            if result is None:
                if args.fonts:
                    refused.append(name)
                continue
            taken += 1
            found, detail = result
            for kind in found:
                kinds[kind] += 1
                examples.setdefault(kind, f"{name}: {detail}")
            if found and keep:
                (keep / (pathlib.Path(name).name + suffix)).write_bytes(data)
            if found and args.verbose:
                print(f"{name}: {', '.join(found)}: {detail}")
        print(f"{len(inputs)} fonts, {taken} registered, {sum(1 for _ in kinds.elements())} disagreements")
        for kind, n in kinds.most_common():
            print(f"  {n:5d}  {kind}\n         e.g. {examples[kind]}")
        for name in refused:
            print(f"  refused: {name}")
        return 1 if kinds or refused else 0


if __name__ == "__main__":
    sys.exit(main())
