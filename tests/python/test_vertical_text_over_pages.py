"""Vertical text keeps every word, however long. Its columns run at most the height of the page area (or of a box of
given height around it), as a browser sets them; a paragraph or cell of more columns than a page holds side by side
goes on in bands below, and over as many pages as it needs. Words are read back with pdftotext -bbox (after qpdf
--check), on every page."""
import pathlib
import re
import subprocess
from collections import Counter

import page
import pytest

from _vellumdex import PdfEngine

FONTS = "/usr/share/fonts/truetype/dejavu"
SQUARES = str(pathlib.Path(__file__).resolve().parents[1] / "data" / "fonts" / "cjk_squares.ttf")
CSS = "body{margin:0;font-family:'DejaVu Sans';font-size:12pt} p{margin:0} .ja{font-family:'CJK Squares'}"
# The page area of A4 with the engine's 36 pt margins.
AREA = (36, 36, 595.28 - 36, 841.89 - 36)

W300 = [f"w{i:03d}" for i in range(300)]
W1200 = [f"w{i:04d}" for i in range(1200)]
JA = "日本語の文章です。" * 200
LINES = [f"line {i}" for i in range(20)]


def vertical(tag, mode, words, style=""):
    return f"<{tag} style='writing-mode:{mode};{style}'>{' '.join(words)}</{tag}>"


def cell(mode, text, cls=""):
    return f"<table><tr><th>h</th></tr><tr><td class='{cls}' style='writing-mode:{mode}'>{text}</td></tr></table>"


# name: (body, the words it shows, pages, words in each full column or None). Where a browser keeps every word its
# pages and columns are these: 21 words of 36.5 pt fill a column of the page area's 769.9 pt; a box 200px (150 pt)
# tall holds four. Text in more columns than the page is wide goes on over a second page.
CASES = {
    "a cell of 300 words": (cell("vertical-rl", " ".join(W300)), ["h"] + W300, 2, 21),
    "a paragraph of 300 words": (vertical("p", "vertical-rl", W300), W300, 1, 21),
    "a paragraph below other lines moves on whole": (
        "".join(f"<p>{line}</p>" for line in LINES) + vertical("p", "vertical-rl", W300) + "<p>after</p>",
        " ".join(LINES).split() + W300 + ["after"], 3, 21),
    "a paragraph wider than the page": (vertical("p", "vertical-rl", W1200), W1200, 2, None),
    "a cell wider than the page": (cell("vertical-rl", " ".join(W1200)), ["h"] + W1200, 2, None),
    "vertical-lr": (vertical("div", "vertical-lr", W1200), W1200, 2, None),
    "sideways-rl": (vertical("div", "sideways-rl", W1200), W1200, 2, None),
    "sideways-lr": (vertical("div", "sideways-lr", W1200), W1200, 2, None),
    "a box of given height": (vertical("div", "vertical-rl", W300, "height:200px"), W300, 1, 4),
    "a paragraph in a box of given height": (f"<div style='height:200px'>{vertical('p', 'vertical-rl', W300)}</div>",
                                             W300, 1, 4),
    # 20 pt of padding and 2 pt of border above and below leave 725.9 pt: 19 words.
    "a paragraph in a padded box": (
        f"<div style='padding:20pt 0;border:2pt solid'>{vertical('p', 'vertical-rl', W300)}</div>", W300, 1, 19),
    "upright ideographs in a cell": (cell("vertical-rl", JA, "ja"), ["h"] + list(JA), 2, None),
}

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def pages_of_words(pdf, tmp_path):
    """Per page, the words as (xMin, yMin, xMax, yMax, text); the file passes qpdf --check first."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [[(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in WORD.findall(p)]
            for p in bbox.split("<page ")[1:]]


@pytest.mark.parametrize("body, shown, pages, per_column", CASES.values(), ids=CASES.keys())
def test_vertical_text_keeps_every_word(body, shown, pages, per_column, tmp_path):
    engine = PdfEngine(font_dirs=[FONTS], font_files=[SQUARES])
    read = pages_of_words(engine.render_pdf(f"<html><body>{body}</body></html>", CSS), tmp_path)
    assert len(read) == pages
    # Every word once (ideographs one by one), and each inside the page area, none past its edges.
    words = [w for p in read for w in p]
    if all(len(s) == 1 for s in shown):
        assert Counter(ch for w in words for ch in w[4]) == Counter(shown)
    else:
        assert Counter(w[4] for w in words) == Counter(shown)
    outside = [w for w in words if w[0] < AREA[0] - 1 or w[1] < AREA[1] - 1 or w[2] > AREA[2] + 1 or w[3] > AREA[3] + 1]
    assert outside == []
    if per_column:
        # The columns of the vertical text: runs of its words one just below the other at one left edge (a band
        # below starts a line height lower); all but the last are full.
        columns = []
        for p in read:
            last = None
            for w in sorted((w for w in p if w[4] in W300), key=lambda w: (round(w[0]), w[1])):
                if last is None or round(w[0]) != round(last[0]) or w[1] - last[3] > 8:
                    columns.append(0)
                columns[-1] += 1
                last = w
        assert sorted(columns)[1:] == [per_column] * (len(columns) - 1)


def test_vertical_cell_over_pages_validates_tagged(tmp_path):
    """Each page's part of a cell set in columns is tagged as the cell's text."""
    engine = PdfEngine(pdf_profile="pdfua1", document_lang="en", document_title="Cells", font_dirs=[FONTS])
    path = tmp_path / "ua1.pdf"
    path.write_bytes(engine.render_pdf(f"<html lang='en'><head><title>Cells</title></head><body>"
                                       f"{cell('vertical-rl', ' '.join(W1200))}</body></html>", CSS))
    words = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout.split()
    assert sorted(words) == sorted(["h"] + W1200)
    report = page.validate_pdf(str(path), profile="ua1")
    assert [(f.rule_id, f.message) for f in report.failures] == []
