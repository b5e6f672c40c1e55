"""Inline-blocks whose text runs past their given height, and text in a vertical writing mode, as a browser sets them.

An inline-block sits on the baseline of its last line: a link of `height: 1.6rem` whose text wraps to three lines
(a documentation theme's "On this page" list) makes its line as tall as that text, so the next link is not drawn
over it, while its own box keeps its height. In a vertical writing mode Chinese, Japanese and Korean characters stand
upright, one a line height down the column; other text (Persian, Arabic, Latin) is set sideways, a horizontal run
turned a quarter clockwise with its letters joined. Words and boxes are read with pdftotext -bbox (after qpdf
--check), painted pixels with pdftoppm.
"""
import pathlib
import subprocess

import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine
from pdf_words import first_page_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
SQUARES = str(pathlib.Path(__file__).resolve().parents[1] / "data" / "fonts" / "cjk_squares.ttf")
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt;font-family:'DejaVu Sans'}"


def engine():
    return PdfEngine(font_dirs=[DEJAVU], font_files=[SQUARES])


def page_image(pdf, dpi, tmp_path):
    (tmp_path / "page.pdf").write_bytes(pdf)
    subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "-singlefile", "-f", "1", "-l", "1", str(tmp_path / "page.pdf"),
                    str(tmp_path / "page")], check=True)
    return Image.open(tmp_path / "page.png").convert("RGB")


def overlapping(words):
    """Pairs of words whose boxes overlap, each box trimmed by a quarter of its height and a tenth of its width."""
    def inner(w):
        dx, dy = (w[2] - w[0]) / 10, (w[3] - w[1]) / 4
        return w[0] + dx, w[1] + dy, w[2] - dx, w[3] - dy
    boxes = [inner(w) for w in words]
    return [(words[i][4], words[j][4]) for i in range(len(words)) for j in range(i + 1, len(words))
            if boxes[i][0] < boxes[j][2] and boxes[j][0] < boxes[i][2] and boxes[i][1] < boxes[j][3]
            and boxes[j][1] < boxes[i][3]]


# A contents list 120px wide: the links wrap to 3, 2 and 4 lines of 14.4 pt (12 pt text, line height 1.2), each in a
# box 1.6rem (19.2 pt) tall.
ITEMS = ["Nested Handling and Contexts", "Decorating Commands", "Group Invocation Without Command"]
TOC = "<div class=toc><ul>" + "".join(f"<li><a href='#{i}'>{t}</a></li>" for i, t in enumerate(ITEMS)) + \
      "</ul></div><p>After</p>"
TOC_CSS = PAGE + " .toc{width:120px} ul{margin:0;padding:0;list-style:none} p{margin:0}" \
                 " li a{display:inline-block;height:1.6rem;background:#ff0}"

# name: (extra CSS, the link's top padding in pt, whether each link's line holds its text, the words written when
# not all); a box that clips its text, or is not set on its baseline, keeps its line at its own height, and what
# overflows it meets the next line, as in a browser. A link that clips its text shows its first line and the top of
# its second: the lines wholly below it are not written.
TOC_CASES = {
    "on the baseline, the default": ("", 0, True, None),
    "with padding": (" li a{padding:4px 0}", 3, True, None),
    "clipped by overflow: hidden": (" li a{overflow:hidden}", 0, False,
                                    "Nested Handling and Decorating Commands Group Invocation After"),
    "vertical-align: middle": (" li a{vertical-align:middle}", 0, False, None),
}
LINE = 14.4


def top_of(words, text):
    return next(w[1] for w in words if w[4] == text)


@pytest.mark.parametrize("css, padding, holds, written", TOC_CASES.values(), ids=TOC_CASES.keys())
def test_inline_block_line_holds_text_past_its_height(css, padding, holds, written, tmp_path):
    words = first_page_words(engine().render_pdf(f"<html><body>{TOC}</body></html>", TOC_CSS + css), tmp_path)
    assert sorted(w[4] for w in words) == sorted((written or " ".join(ITEMS + ["After"])).split())
    assert top_of(words, "Handling") - top_of(words, "Nested") == pytest.approx(LINE, abs=0.01)
    if holds:
        # Each link starts one line (and its padding) below the last line of the one before: no word over another.
        assert overlapping(words) == []
        for last, first in (("Contexts", "Decorating"), ("Commands", "Group"), ("Command", "After")):
            own = padding if first != "After" else 0
            assert top_of(words, first) == pytest.approx(top_of(words, last) + LINE + own, abs=0.01)
    else:
        # 19.2 pt apart whatever their text: each link's overflowing lines meet the next link.
        tops = [top_of(words, w) for w in ("Nested", "Decorating", "Group")]
        assert [b - a for a, b in zip(tops, tops[1:])] == pytest.approx([19.2, 19.2], abs=0.01)
        assert overlapping(words) != []


def test_inline_block_box_keeps_its_height_while_its_line_holds_its_text(tmp_path):
    pdf = engine().render_pdf(f"<html><body>{TOC}</body></html>", TOC_CSS)
    words = first_page_words(pdf, tmp_path)
    tops = [top_of(words, w) for w in ("Nested", "Decorating", "Group")]
    # At 72 dpi a pixel is a point: the rows painted yellow at the links' left (x 36 to 50) form one band per link,
    # 19.2 pt tall from its top, and no more.
    image = page_image(pdf, 72, tmp_path)
    rows = [y for y in range(0, 300) if any(image.getpixel((x, y)) == (255, 255, 0) for x in range(36, 50))]
    bands = []
    for y in rows:
        if bands and y == bands[-1][1] + 1:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    assert len(bands) == 3
    for (first, last), top in zip(bands, tops):
        # The box starts at its line's top, a point above its first word's box (the font's ascent is below 1 em).
        assert abs(first - top) <= 2
        assert last - first + 1 == pytest.approx(19.2, abs=1)


VERTICAL_CSS = PAGE + " table{border-collapse:collapse} td{padding:0} .v{writing-mode:vertical-rl} p{margin:0}"
# name: (markup with {} where the word goes)
CONTAINERS = {
    "a cell's own text": "<table><tr><td class=v>{}</td></tr></table>",
    "an element in a cell": "<table><tr><td class=v><span>{}</span></td></tr></table>",
    "a block": "<div class=v>{}</div>",
}
# The word, and how pdftotext reads it back (right-to-left words in visual order).
WORDS = {
    "Persian": ("فروشنده", "هدنشورف"),
    "Arabic": ("البائع", "عئابلا"),
    "Latin": ("Seller", "Seller"),
}


def horizontal_and_vertical(word, container, tmp_path):
    html = f"<html><body><p>{word}</p>{container.format(word)}</body></html>"
    pdf = engine().render_pdf(html, VERTICAL_CSS)
    # The horizontal word first: pdftotext may read the turned one before it.
    return pdf, sorted(first_page_words(pdf, tmp_path), key=lambda w: w[1])


@pytest.mark.parametrize("word, read", WORDS.values(), ids=WORDS.keys())
@pytest.mark.parametrize("container", CONTAINERS.values(), ids=CONTAINERS.keys())
def test_vertical_word_is_its_horizontal_run_turned(word, read, container, tmp_path):
    _, words = horizontal_and_vertical(word, container, tmp_path)
    # One word each way, the vertical one as long down the page as the horizontal one is wide, and as wide as it
    # is tall: one joined run, not its letters one line height apart.
    assert [w[4] for w in words] == [read, read]
    flat, turned = words
    assert turned[3] - turned[1] == pytest.approx(flat[2] - flat[0], abs=0.01)
    assert turned[2] - turned[0] == pytest.approx(flat[3] - flat[1], abs=0.01)
    assert turned[1] == pytest.approx(36 + LINE, abs=0.01)


@pytest.mark.parametrize("word", [w for w, _ in WORDS.values()], ids=WORDS.keys())
def test_vertical_word_draws_the_horizontal_glyphs_turned_clockwise(word, tmp_path):
    pdf, words = horizontal_and_vertical(word, CONTAINERS["a cell's own text"], tmp_path)
    image = page_image(pdf, 144, tmp_path)
    scale = 144 / 72

    def ink(box):
        # The ink of the word inside its box, widened by a point for glyphs that reach past it.
        left, top, right, bottom = (round(v * scale) for v in (box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1))
        crop = image.crop((left, top, right, bottom)).convert("L")
        return crop.crop(ImageChops.invert(crop).getbbox())

    flat, turned = ink(words[0]), ink(words[1])
    # Turned a quarter clockwise, the horizontal glyphs cover the vertical ones: the same size, and most of their
    # ink in common (turned the other way, far less).
    assert abs(flat.height - turned.width) <= 1 and abs(flat.width - turned.height) <= 1
    assert overlap_of_ink(flat.rotate(-90, expand=True), turned) > 0.7
    assert overlap_of_ink(flat.rotate(90, expand=True), turned) < 0.5


def overlap_of_ink(a, b):
    """The dark pixels the two images share, over those either has (their top-left corners laid together)."""
    size = (min(a.width, b.width), min(a.height, b.height))
    dark_a, dark_b = ([p < 128 for p in img.crop((0, 0) + size).tobytes()] for img in (a, b))
    both = sum(x and y for x, y in zip(dark_a, dark_b))
    either = sum(x or y for x, y in zip(dark_a, dark_b))
    return both / either


def test_cjk_stands_upright_beside_sideways_words(tmp_path):
    pdf = engine().render_pdf("<html><body><table><tr><td class=v>日本語 Seller 12</td></tr></table></body></html>",
                              VERTICAL_CSS + " td{font-family:'CJK Squares','DejaVu Sans'}")
    words = first_page_words(pdf, tmp_path)
    assert [w[4] for w in words] == ["日", "本", "語", "Seller", "12"]
    upright, sideways = words[:3], words[3:]
    # One ideograph a line height down the column, each as wide as it is tall; then the space standing upright,
    # and the Latin word and the number sideways, one after the other down the same column.
    steps = [b[1] - a[1] for a, b in zip(upright, upright[1:])]
    assert steps[0] == pytest.approx(steps[1], abs=0.01) and steps[0] > 12
    assert all(w[2] - w[0] == pytest.approx(w[3] - w[1], abs=0.01) for w in upright)
    # The column starts at the page's top margin, 36 pt.
    assert sideways[0][1] == pytest.approx(36 + 4 * steps[0], abs=0.01)
    assert sideways[0][3] - sideways[0][1] > 2 * (sideways[0][2] - sideways[0][0])
    assert sideways[1][0] == sideways[0][0] and sideways[1][1] > sideways[0][3]
    assert overlapping(words) == []
