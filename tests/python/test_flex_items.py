"""Flex items as CSS builds them: inline elements are blockified into boxes of their own, a flex container takes
none of its flex settings from an enclosing one, and an item held off every page by its top margin breaks inside
that margin instead of being cut at the page's bottom. Pages are 600 x 800 px without margins and rendered at
96 DPI, so one CSS pixel is one image pixel; the expected numbers are worked out from CSS by hand (and agree with
what a browser prints)."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 800px;margin:0} body{margin:0}"
UTILITY = ".flex{display:flex}.flex-col{flex-direction:column}.justify-between{justify-content:space-between}"
GREEN, RED = (0, 128, 0), (255, 0, 0)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def box(colour, width=100, height=20):
    return f"<span style='width:{width}px;height:{height}px;background:{colour}'></span>"


# (html, row y, runs of green and of red along that row of page 1)
PIXEL_CASES = {
    # Blockified: the span's width and background are its own box's, not its glyph's.
    "a span with a width in a flex row": (
        "<div style='display:flex'><span style='width:100px;background:green'>x</span></div>", 1, [(0, 100)], []),
    "a span in a flex column is stretched": (
        "<div style='display:flex;flex-direction:column'><span style='background:green'>x</span></div>", 1,
        [(0, 600)], []),
    "an inline element with padding is a box around its text": (
        "<div style='display:flex'><a style='padding:10px;background:green'>x</a>"
        f"{box('red', 50)}</div>", 1, [(0, 28)], [(28, 78)]),
    # A row inside a column is a row: Left at the start, Right at the end, on one line.
    "a justified row inside a flex column": (
        f"<div class='flex flex-col'><header class='flex justify-between'>{box('green')}{box('red')}</header>"
        "</div>", 10, [(0, 100)], [(500, 600)]),
    # An item's flex:1 is its own: the container it also is keeps its items at their widths.
    "a flex item that grows holding a row of boxes": (
        f"<div style='display:flex'><div style='flex:1;display:flex'>{box('green')}{box('red')}</div></div>", 10,
        [(0, 100)], [(100, 200)]),
}


@pytest.mark.parametrize("name", PIXEL_CASES)
def test_flex_item_boxes(name):
    html, y, green, red = PIXEL_CASES[name]
    png = engine().render_image_pages(html, PAGE + UTILITY, 96)[0]
    image = Image.open(io.BytesIO(png)).convert("RGB")
    assert (pixel_runs.runs(image, GREEN, y=y), pixel_runs.runs(image, RED, y=y)) == (green, red)


MARGIN_ITEM = "<div style='margin-top:3000px'><p>word</p></div>"

# (html, words on each page). A 3000px top margin keeps its item off every 800px page: the margin fills the rest of
# the page it starts on and is truncated at the break, as a block's is, and the item's text starts the next page.
WORD_CASES = {
    "a flex row": (f"<div style='display:flex'>{MARGIN_ITEM}</div><p>after</p>", [[], ["word", "after"]]),
    "a flex column": (
        f"<div style='display:flex;flex-direction:column'>{MARGIN_ITEM}</div><p>after</p>", [[], ["word", "after"]]),
    "a flex list": (
        "<ul style='display:flex;list-style:none'><li style='margin-top:3000px'>word</li></ul><p>after</p>",
        [[], ["word", "after"]]),
    "a flex row beside a short item": (
        f"<div style='display:flex'>{MARGIN_ITEM}<div>other</div></div><p>after</p>",
        [["other"], ["word", "after"]]),
    "a flex column after an item": (
        f"<div style='display:flex;flex-direction:column'><p>first</p>{MARGIN_ITEM}<p>last</p></div><p>after</p>",
        [["first"], ["word", "last", "after"]]),
    "a wrapping row after a paragraph": (
        f"<p>before</p><div style='display:flex;flex-wrap:wrap'>{MARGIN_ITEM}</div><p>after</p>",
        [["before"], ["word", "after"]]),
    "the block it matches": (f"{MARGIN_ITEM}<p>after</p>", [[], ["word", "after"]]),
}


def pdf_pages_text(pdf, tmp_path, layout=False):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    args = ["pdftotext"] + (["-layout"] if layout else []) + [str(path), "-"]
    return subprocess.run(args, capture_output=True, check=True, text=True).stdout.split("\f")[:-1]


@pytest.mark.parametrize("name", WORD_CASES)
def test_item_held_off_by_its_top_margin_keeps_its_text(name, tmp_path, capfd):
    html, expected = WORD_CASES[name]
    pages = pdf_pages_text(engine().render_pdf(html, PAGE), tmp_path)
    assert [page.split() for page in pages] == expected
    assert "cut at the page's bottom" not in capfd.readouterr().err


def test_row_inside_column_keeps_its_words_on_one_line(tmp_path):
    html = ("<div class='flex flex-col'><header class='flex justify-between'><span>Left</span><span>Right</span>"
            "</header><main><p>Body text</p></main></div>")
    (page,) = pdf_pages_text(engine().render_pdf(html, PAGE + UTILITY), tmp_path, layout=True)
    lines = [line.split() for line in page.splitlines() if line.strip()]
    assert lines == [["Left", "Right"], ["Body", "text"]]
