"""Boxes where CSS places and paints them: absolutely positioned children of flex containers, lists the author
lays out otherwise, percentage heights in flex containers of auto height, inline-blocks placed by text-align,
columns in a parent of font-size 0, the final line feed of preserved text, inset shadows inside the border, and
positioned boxes painted in document order.

Pages are 600 x 800 px without margins, rendered at 96 DPI, so one CSS pixel is one image pixel; every expected
number is worked out from the CSS by hand."""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
from pixel_runs import runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 800px;margin:0} body{margin:0;font-family:'DejaVu Sans'}"
RED, BLUE, GREEN, WHITE = (255, 0, 0), (0, 0, 255), (0, 128, 0), (255, 255, 255)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def first_page(html, css=""):
    png = engine().render_image_pages(html, PAGE + css, 96)[0]
    return Image.open(io.BytesIO(png)).convert("RGB")


ABS_RED = "position:absolute;width:50px;height:50px;background:red"
BOX = "width:100px;height:20px"
PCT_ITEM = "<div style='height:50%;background:red'><div style='height:30px'></div></div>"
INLINE_ROW = (f"<div style='width:400px;text-align:{{}}'><p style='margin:0'>Top</p>"
              f"<div style='display:inline-block;{BOX};background:red'></div><p style='margin:0'>Bottom</p></div>")
PRE = "<pre style='margin:0;font:16px/20px \"DejaVu Sans Mono\"'>{}</pre><div style='height:10px;background:red'></div>"
INSET = ("<div style='width:100px;height:100px;border:10px solid blue;box-shadow:inset 0 0 0 10px green{}'>"
         "</div>")
LATER_RELATIVE = f"<div style='{ABS_RED};top:0;left:0;width:100px;height:100px'></div>" \
                 "<div style='position:relative;width:100px;height:100px;background:blue'></div>"

# (html, {(axis, at, colour): runs}), axis "x" for a column of pixels, "y" for a row.
PIXEL_CASES = {
    # No slot for the absolute child: the one item is centred alone, (300 - 100) / 2 from the left.
    "an absolute child of a spaced flex row takes no slot": (
        "<div style='display:flex;justify-content:space-around;width:300px;height:100px;position:relative'>"
        f"<div style='{ABS_RED};left:10px;top:10px'></div><div style='{BOX};background:blue'></div></div>",
        {("y", 30, RED): [(10, 60)], ("y", 5, BLUE): [(100, 200)]}),
    # Without offsets it stands at the content edge, above the item that takes the row's first place.
    "an absolute child without offsets stands at the content edge": (
        f"<div style='display:flex;width:300px'><div style='{ABS_RED}'></div>"
        f"<div style='{BOX};background:blue'></div></div>",
        {("y", 30, RED): [(0, 50)], ("y", 5, BLUE): [(50, 100)]}),
    "list items as a flex row with a gap": (
        "<ul style='display:flex;list-style:none;gap:8px;margin:0;padding:0'>"
        "<li style='width:50px;height:20px;background:red'></li><li style='width:50px;height:20px;background:red'></li>"
        "<li style='width:50px;height:20px;background:red'></li></ul>",
        {("y", 10, RED): [(0, 50), (58, 108), (116, 166)]}),
    "list items as a grid of two columns": (
        "<ol style='display:grid;grid-template-columns:1fr 1fr;width:200px;list-style:none;margin:0;padding:0'>"
        + "<li style='height:20px;background:red'></li><li style='height:20px;background:blue'></li>" * 2 + "</ol>",
        {("x", 50, RED): [(0, 40)], ("x", 150, BLUE): [(0, 40)], ("y", 30, RED): [(0, 100)]}),
    # The item's height is that of its content (30px), in a column and in a row alike.
    "height 50% in a column flex of auto height": (
        f"<div style='display:flex;flex-direction:column;width:300px'>{PCT_ITEM}"
        "<div style='height:20px;background:blue'></div></div>",
        {("x", 150, RED): [(0, 30)], ("x", 150, BLUE): [(30, 50)]}),
    "height 50% in a flex row of auto height": (
        f"<div style='display:flex;width:300px'>{PCT_ITEM.replace('height:50%', 'height:50%;width:50px')}"
        "<div style='width:20px;height:10px;background:blue'></div></div>", {("x", 0, RED): [(0, 30)]}),
    "an inline-block between paragraphs, centred": (
        INLINE_ROW.format("center"), {("y", 30, RED): [(150, 250)]}),
    "an inline-block between paragraphs, right": (
        INLINE_ROW.format("right"), {("y", 30, RED): [(300, 400)]}),
    "two inline-blocks centred as one line": (
        "<div style='width:400px;text-align:center'>"
        f"<div style='display:inline-block;{BOX};background:red'></div>"
        f"<div style='display:inline-block;{BOX};background:blue'></div></div>",
        {("y", 10, RED): [(100, 200)], ("y", 10, BLUE): [(200, 300)]}),
    # Two lines of 20px: the block after the pre starts at 40px, the text's final line feed adding nothing.
    "pre ending in a line feed": (PRE.format("one\ntwo\n"), {("x", 300, RED): [(40, 50)]}),
    "pre without a final line feed": (PRE.format("one\ntwo"), {("x", 300, RED): [(40, 50)]}),
    "pre ending in an empty line": (PRE.format("one\ntwo\n\n"), {("x", 300, RED): [(60, 70)]}),
    "white-space pre on a div": (
        "<div style='white-space:pre;font:16px/20px \"DejaVu Sans Mono\"'>one\ntwo\n</div>"
        "<div style='height:10px;background:red'></div>", {("x", 300, RED): [(40, 50)]}),
    # Border 10px, then the 10px shadow inside the padding box, then the box's white middle.
    "inset shadow inside the border": (
        INSET.format(""), {("x", 60, BLUE): [(0, 10), (110, 120)], ("x", 60, GREEN): [(10, 20), (100, 110)]}),
    "inset shadow inside a thicker border": (
        INSET.format(";border-top-width:20px"),
        {("x", 60, BLUE): [(0, 20), (120, 130)], ("x", 60, GREEN): [(20, 30), (110, 120)]}),
    "a later relative box over an earlier absolute box": (LATER_RELATIVE, {("x", 50, BLUE): [(0, 100)]}),
    "the same inside a positioned div": (
        f"<div style='position:relative'>{LATER_RELATIVE}</div>", {("x", 50, BLUE): [(0, 100)]}),
    "the same with a class on the relative box": (
        LATER_RELATIVE.replace("<div style='position:relative", "<div class=card style='position:relative"),
        {("x", 50, BLUE): [(0, 100)]}),
    "an earlier relative box under a later absolute box": (
        "<div style='position:relative;width:100px;height:100px;background:blue'></div>"
        f"<div style='{ABS_RED};top:0;left:0;width:100px;height:100px'></div>", {("x", 50, RED): [(0, 100)]}),
}


@pytest.mark.parametrize("name", PIXEL_CASES)
def test_boxes_are_placed_and_painted_where_css_puts_them(name):
    html, expected = PIXEL_CASES[name]
    image = first_page(html)
    got = {key: runs(image, key[2], **{key[0]: key[1]}) for key in expected}
    assert got == expected


def test_an_inline_block_sized_by_its_text_is_centred():
    image = first_page("<div style='width:400px;text-align:center'><p style='margin:0'>Top</p>"
                       "<div style='display:inline-block;background:red'>Ada Example</div></div>")
    ys = [y for y in range(60) if runs(image, RED, y=y)]
    left, right = runs(image, RED, y=ys[0])[0][0], runs(image, RED, y=ys[0])[-1][1]
    assert abs(left - (400 - right)) <= 1 and 0 < left < 200


def pdf_lines(html, tmp_path):
    """The words of each line of the first page, by pdftotext's layout."""
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE))
    text = subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, check=True,
                          text=True).stdout
    return [line.split() for line in text.split("\f")[0].splitlines() if line.strip()]


LINE_CASES = {
    "a flex list without markers is one row": (
        "<ul style='display:flex;list-style:none;gap:8px'><li>Alpha</li><li>Beta</li><li>Gamma</li></ul>",
        [["Alpha", "Beta", "Gamma"]]),
    "a flex ol keeps its numbers, from its start": (
        "<ol start=3 style='display:flex;gap:40px'><li>One</li><li>Two</li></ol>", [["3.", "One", "4.", "Two"]]),
    "a grid list of two columns": (
        "<ul style='display:grid;grid-template-columns:1fr 1fr;list-style:none'><li>A</li><li>B</li><li>C</li>"
        "<li>D</li></ul>", [["A", "B"], ["C", "D"]]),
    # Only list items have markers and count.
    "an li displayed as a block has no marker": (
        "<ol><li style='display:block'>Plain</li><li>Marked</li></ol>", [["Plain"], ["1.", "Marked"]]),
    "li displayed inline share a line": (
        "<ul><li style='display:inline'>One</li> <li style='display:inline'>Two</li></ul>", [["One", "Two"]]),
    "a flex row of li displayed as blocks": (
        "<ul style='display:flex;gap:20px'><li style='display:block'>Left</li><li style='display:block'>Right</li>"
        "</ul>", [["Left", "Right"]]),
    "an li outside a list is a list item": ("<li>Loose</li>", [["•", "Loose"]]),
    "an li displayed as a flex row in a list": (
        "<ul><li style='display:flex;gap:20px'><div>Left</div><div>Right</div></li><li>Next</li></ul>",
        [["Left", "Right"], ["•", "Next"]]),
}


@pytest.mark.parametrize("name", LINE_CASES)
def test_lists_are_laid_out_by_the_authors_display(name, tmp_path):
    html, expected = LINE_CASES[name]
    assert pdf_lines(html, tmp_path) == expected


def word_boxes(html, tmp_path):
    """{word: (x_min, height)} in pt of the first page's words, by pdftotext's bounding boxes."""
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE))
    text = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True,
                          text=True).stdout
    out = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', text):
        out[m.group(4)] = (float(m.group(1)), float(m.group(3)) - float(m.group(2)))
    return out


@pytest.mark.parametrize("column", ["div", "span"])
def test_columns_in_a_parent_of_font_size_0_keep_their_own_sizes(column, tmp_path):
    """Two 200px (150pt) inline-block columns side by side, their text at 28px and 14px."""
    cell = ("<{0} style='display:inline-block;width:200px;font-size:{1}px;vertical-align:top'>{2}</{0}>")
    html = (f"<div style='font-size:0'>{cell.format(column, 28, 'Left')}\n  {cell.format(column, 14, 'Right')}</div>")
    boxes = word_boxes(html, tmp_path)
    assert set(boxes) == {"Left", "Right"}
    assert boxes["Left"][0] < 150 <= boxes["Right"][0] < 300
    assert boxes["Left"][1] == pytest.approx(2 * boxes["Right"][1], rel=0.05)


@pytest.mark.parametrize("html", [
    "<ul style='display:flex;gap:8px'><li>Alpha</li><li>Beta</li></ul>",
    "<ol style='display:grid;grid-template-columns:1fr 1fr'><li>A</li><li>B</li><li>C</li></ol>",
    "<ul><li style='display:flex'><div>Alpha</div><div>Beta</div></li></ul>",
    "<ul><li style='display:inline'>Alpha</li> <li style='display:inline'>Beta</li></ul>",
    "<ul style='display:flex'><li style='display:inline-block'>A</li><li style='display:block'><p>B</p><p>C</p></li>"
    "</ul>",
], ids=["flex list", "grid list", "flex item", "inline items", "block items in a flex list"])
def test_lists_laid_out_by_the_author_keep_their_list_structure(tmp_path, html):
    import page
    import pdfua

    path = tmp_path / "tagged.pdf"
    path.write_bytes(PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_lang="en", document_title="T")
                     .render_pdf("<h1>Lists</h1>" + html, PAGE))
    failures = [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
    assert failures == []
