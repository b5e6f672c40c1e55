"""SVG symbols drawn where use places them, SVG content the vector drawing leaves out named on standard error, cells of
a table made of display values as wide as their columns, and the starter sheet's link style on links only.

Every expectation below is what a browser prints for the same markup on an A4 page with 36pt margins."""
import io
import json
import pathlib
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

REPO = pathlib.Path(__file__).resolve().parents[2]
PAGE = "@page { size: A4; margin: 36pt } body { margin: 0 } "

# ---------------------------------------------------------------------------------------------------------------------
# SVG symbols: a drawing of viewBox 0 0 40 10 in a 120 x 30 px box (one user unit is 2.25pt) at the page's content
# corner; what it draws is read back as the box of its dark pixels in user units.

DPI = 144
UNIT = 2.25 * DPI / 72  # pixels per user unit
SQUARE_ABOVE = '<path d="M0 -8 L8 -8 L8 0 L0 0 Z"/>'  # a glyph drawn above its baseline, as formula converters write
SQUARE = '<path d="M0 1 L8 1 L8 9 L0 9 Z"/>'
TEN = '<path d="M0 0 L10 0 L10 10 L0 10 Z"/>'
WIDE = '<path d="M0 0 L20 0 L20 10 L0 10 Z"/>'


def drawing(defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 40 10" '
            f'width="120" height="30"><defs>{defs}</defs>{body}</svg>')


# (markup, the ink's box in user units (x0, y0, x1, y1), or None for nothing drawn)
SYMBOLS = [
    # The reported markup: the symbol's viewport is the use element's place and the drawing's size, and a symbol
    # clips to it by default; the glyph above the viewport's top is cut away.
    (drawing(f'<symbol id="s">{SQUARE_ABOVE}</symbol>', '<use xlink:href="#s" x="2" y="9"/>'), None),
    (drawing(f'<symbol id="s" overflow="visible">{SQUARE_ABOVE}</symbol>', '<use xlink:href="#s" x="2" y="9"/>'),
     (2, 1, 10, 9)),
    (drawing(f'<symbol id="s" style="overflow: visible">{SQUARE_ABOVE}</symbol>', '<use href="#s" x="2" y="9"/>'),
     (2, 1, 10, 9)),
    (drawing(f'<symbol id="s" overflow="auto">{SQUARE_ABOVE}</symbol>', '<use href="#s" x="2" y="9"/>'), (2, 1, 10, 9)),
    (drawing(f'<symbol id="s">{SQUARE}</symbol>', '<use href="#s" x="2"/>'), (2, 1, 10, 9)),
    # A viewBox fitted into the use element's width and height as preserveAspectRatio says.
    (drawing(f'<symbol id="s" viewBox="0 0 10 10">{TEN}</symbol>', '<use href="#s" x="2" width="20" height="10"/>'),
     (7, 0, 17, 10)),
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin meet">{TEN}</symbol>',
             '<use href="#s" x="2" width="20" height="10"/>'), (2, 0, 12, 10)),
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="none">{TEN}</symbol>',
             '<use href="#s" x="2" width="20" height="10"/>'), (2, 0, 22, 10)),
    (drawing('<symbol id="s" viewBox="5 5 10 10" preserveAspectRatio="xMinYMin">'
             '<path d="M5 5 L10 5 L10 10 L5 10 Z"/></symbol>', '<use href="#s" x="2" width="10" height="10"/>'),
     (2, 0, 7, 5)),
    # Content past the viewBox is clipped to the viewport unless the overflow is visible.
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin">{WIDE}</symbol>',
             '<use href="#s" x="2" width="10" height="10"/>'), (2, 0, 12, 10)),
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin" overflow="visible">{WIDE}</symbol>',
             '<use href="#s" x="2" width="10" height="10"/>'), (2, 0, 22, 10)),
    # ... and a shape's own clip path applies within it.
    (drawing('<clipPath id="c"><rect x="5" width="25" height="10"/></clipPath><symbol id="s" viewBox="0 0 10 10" '
             'preserveAspectRatio="xMinYMin"><path clip-path="url(#c)" d="M0 0 L20 0 L20 10 L0 10 Z"/></symbol>',
             '<use href="#s" x="2" width="10" height="10"/>'), (7, 0, 12, 10)),
    # Without a size on use: the symbol's own, else the whole drawing (centred here).
    (drawing(f'<symbol id="s" viewBox="0 0 10 10">{TEN}</symbol>', '<use href="#s" x="2"/>'), (17, 0, 27, 10)),
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" width="5" height="5" preserveAspectRatio="xMinYMin">{TEN}</symbol>',
             '<use href="#s" x="2"/>'), (2, 0, 7, 5)),
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin">{TEN}</symbol>',
             '<use href="#s" x="2" width="5"/>'), (2, 0, 7, 5)),
    (drawing(f'<symbol id="s" x="5" overflow="visible">{SQUARE}</symbol>', '<use href="#s" x="2"/>'), (7, 1, 15, 9)),
    # The use element's transform moves the viewport with its content.
    (drawing(f'<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin">{WIDE}</symbol>',
             '<use href="#s" x="1" width="10" height="10" transform="translate(10 0)"/>'), (11, 0, 21, 10)),
    # A use of a use of a symbol; a symbol met in the tree draws nothing.
    (drawing(f'<symbol id="s" overflow="visible">{SQUARE_ABOVE}</symbol><use id="u" href="#s" x="2" y="9"/>',
             '<use href="#u" x="10"/>'), (12, 1, 20, 9)),
    (drawing('', f'<symbol id="s" overflow="visible">{SQUARE}</symbol>'), None),
]


def ink_box(png, origin_pt):
    """The dark pixels' box in user units within the drawing at `origin_pt`; None when there are none."""
    image = Image.open(io.BytesIO(png)).convert("L")
    x0 = y0 = round(origin_pt * DPI / 72)
    w, h = round(40 * UNIT), round(10 * UNIT)
    pixels = image.crop((x0, y0, x0 + w, y0 + h)).load()
    xs, ys = [], []
    for y in range(h):
        for x in range(w):
            if pixels[x, y] < 96:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return (min(xs) / UNIT, min(ys) / UNIT, (max(xs) + 1) / UNIT, (max(ys) + 1) / UNIT)


def pdf_page_png(pdf):
    return subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-png", "-"], input=pdf,
                          capture_output=True, check=True).stdout


@pytest.mark.parametrize("svg, expected", SYMBOLS)
def test_symbols_are_drawn_where_use_places_them(svg, expected):
    engine = PdfEngine()
    css = PAGE + "svg { display: block }"
    roads = {"pdf": pdf_page_png(engine.render_pdf(svg, css)), "png": engine.render_image_pages(svg, css, DPI)[0]}
    for road, png in roads.items():
        box = ink_box(png, 36)
        if expected is None:
            # nothing, or the one row of pixels that a clip edge touching the shape's edge may leave (so too in print)
            assert box is None or box[3] - box[1] < 0.3, road
        else:
            assert box is not None, road
            assert box == pytest.approx(expected, abs=0.3), road


# A sprite sheet: symbols in a hidden svg of the page, which the drawings' use elements name across the document,
# before or after them; a symbol of the sheet may use another element of the sheet.
SHEET = ('<svg style="display: none"><symbol id="i" viewBox="0 0 10 10"><path d="M0 0 L10 0 L10 10 L0 10 Z"/></symbol>'
         '<symbol id="j" overflow="visible"><use href="#k" x="1"/></symbol><path id="k" d="M0 1 L8 1 L8 9 L0 9 Z"/></svg>')


@pytest.mark.parametrize("html, expected", [
    (drawing("", '<use href="#i" x="2" width="10" height="10"/>') + SHEET, (2, 0, 12, 10)),
    (SHEET + drawing("", '<use xlink:href="#i" x="2" width="10" height="10"/>'), (2, 0, 12, 10)),
    (SHEET + drawing("", '<use href="#j" x="2"/>'), (3, 1, 11, 9)),
    (SHEET + drawing("", '<use href="#nowhere" x="2"/>'), None),
])
def test_symbols_of_a_sprite_sheet_elsewhere_in_the_page_are_drawn(html, expected):
    engine = PdfEngine()
    css = PAGE + "svg { display: block }"
    for road, png in (("pdf", pdf_page_png(engine.render_pdf(html, css))),
                      ("png", engine.render_image_pages(html, css, DPI)[0])):
        box = ink_box(png, 36)
        if expected is None:
            assert box is None, road
        else:
            assert box == pytest.approx(expected, abs=0.3), road


# ---------------------------------------------------------------------------------------------------------------------
# SVG content that only the raster fallback draws: one line per document naming the drawing and what is left out.

FALLBACK = "; set svg_raster_fallback=True to draw "
TEXT = '<svg class="formula" width="40" height="10"><text y="8">x</text></svg>'
MASK = '<svg id="m" width="40" height="10"><mask id="k"/><rect width="9" height="9" mask="url(#k)"/></svg>'
PATTERN = '<svg width="40" height="10"><pattern id="p"/><rect width="9" height="9" fill="url(#p)"/></svg>'
SYMBOL = '<svg width="40" height="10"><symbol id="s"><rect width="9" height="9"/></symbol><use href="#s"/></svg>'


def file_svg(tmp_path, markup):
    path = tmp_path / "chart.svg"
    path.write_text(markup.replace("<svg ", '<svg xmlns="http://www.w3.org/2000/svg" ', 1), encoding="utf-8")
    return path


# (html, with {file} for an img's file, options, the one line expected, or None for no line)
LEFT_OUT = [
    (f"<p>a</p>{TEXT}", {},
     "[vellumdex][svg] doc 0: svg.formula:nth-child(2) holds text that the vector drawing leaves out" + FALLBACK +
     "it as an image"),
    # several drawings, each kind named once, in one line; the same drawing in a table laid out twice counts once
    (f"{MASK}<table><tr><td>{PATTERN}</td></tr></table>{TEXT}{TEXT}", {},
     "[vellumdex][svg] doc 0: svg#m:nth-child(1) and 3 more SVG drawings hold text, masks, patterns that the vector "
     "drawing leaves out" + FALLBACK + "them as images"),
    ('<img class="chart" src="{file}">', {},
     "[vellumdex][svg] doc 0: img.chart:nth-child(1) holds text that the vector drawing leaves out" + FALLBACK +
     "it as an image"),
    # a control character in a class name cannot end the line early or forge another
    ('<svg class="a&#27;b"><text>x</text></svg>', {},
     "[vellumdex][svg] doc 0: svg.a\\u001bb:nth-child(1) holds text that the vector drawing leaves out" + FALLBACK +
     "it as an image"),
    # drawn as an image by the fallback, or drawn whole: nothing to say
    (TEXT, {"svg_raster_fallback": True}, None),
    (SYMBOL, {}, None),
]


@pytest.mark.parametrize("html, options, line", LEFT_OUT)
def test_svg_content_left_out_is_named_once_per_document(tmp_path, capfd, html, options, line):
    html = html.replace("{file}", str(file_svg(tmp_path, TEXT)))
    PdfEngine(**options).render_pdf(html, "")
    lines = [l for l in capfd.readouterr().err.splitlines() if l.startswith("[vellumdex][svg]")]
    assert lines == ([line] if line else [])


def test_svg_content_left_out_is_logged_per_drawing(tmp_path, capfd):
    log = tmp_path / "debug.jsonl"
    PdfEngine(debug=True, debug_out=str(log)).render_pdf(MASK + TEXT, "")
    events = [json.loads(l) for l in log.read_text(encoding="utf-8").splitlines()]
    assert [(e["selector"], e["left_out"]) for e in events if e.get("type") == "svg.content_left_out"] == [
        ("svg#m:nth-child(1)", ["masks"]), ("svg.formula:nth-child(2)", ["text"])]
    assert capfd.readouterr().err.count("[vellumdex][svg]") == 1


# ---------------------------------------------------------------------------------------------------------------------
# Cells of a table made of display values: the text of a 65% cell fills its column (523.3pt of content width: the
# column runs from 36 + 35% = 219.2pt to 559.3pt), as a td of the same widths does.

LONG = " ".join(f"word{i}" for i in range(120))
CELLS = ".t { display: table; width: 100% } .l, .r { display: table-cell } .l { width: 35% } .r { width: 65% } "

# (html, css, the column's left edge, the right edge the words reach at least, and at most)
COLUMNS = [
    (f'<div class="t"><div class="l">Left</div><div class="r">{LONG}</div></div>', CELLS, 219.2, 540, 559.3),
    (f'<div class="t"><div class="row"><div class="l">Left</div><div class="r">{LONG}</div></div></div>',
     CELLS + ".row { display: table-row }", 219.2, 540, 559.3),
    # the cell's padding lies inside its column
    (f'<div class="t"><div class="l">Left</div><div class="r">{LONG}</div></div>',
     CELLS + ".r { padding: 0 10pt }", 229.2, 530, 549.3),
    (f'<table style="width: 100%"><tr><td style="width: 35%">Left</td><td style="width: 65%">{LONG}</td></tr></table>',
     "table { border-spacing: 0 } td { padding: 0 }", 219.2, 540, 559.3),
]


def words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    return [(w, float(x0), float(x1)) for x0, x1, w in
            re.findall(r'xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<', out)]


@pytest.mark.parametrize("html, css, left, reach, right", COLUMNS)
def test_a_cell_fills_its_column(html, css, left, reach, right):
    pdf = PdfEngine().render_pdf(html, PAGE + "body { font: 10pt serif } " + css)
    cell = [w for w in words(pdf) if w[0].startswith("word")]
    assert len(cell) == 120
    assert min(x0 for _, x0, _ in cell) == pytest.approx(left, abs=0.5)
    assert reach <= max(x1 for _, _, x1 in cell) <= right + 0.5


# ---------------------------------------------------------------------------------------------------------------------
# The starter sheet colours links, not anchors: an a without href wrapping a heading and a listing keeps the text's
# colour, as an a with href is blue.

STARTER = (REPO / "examples" / "starter.css").read_text(encoding="utf-8")
BLUE, BLACK = (6, 69, 173), (0, 0, 0)


def word_colours(pdf):
    """Each word's colour: that of its darkest pixel, as pdftoppm draws the page."""
    image = Image.open(io.BytesIO(subprocess.run(
        ["pdftoppm", "-r", "144", "-f", "1", "-l", "1", "-png", "-"], input=pdf, capture_output=True,
        check=True).stdout)).convert("RGB")
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", "-", "-"], input=pdf, capture_output=True,
                         check=True).stdout.decode()
    colours = {}
    for x0, y0, x1, y1, w in re.findall(
            r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', out):
        box = image.crop(tuple(round(float(v) * 2) for v in (x0, y0, x1, y1)))
        pixels = box.load()
        colours[w] = min((pixels[x, y] for x in range(box.width) for y in range(box.height)), key=sum)
    return colours


@pytest.mark.parametrize("html, expected", [
    ('<a name="top"><h2>Heading</h2><pre>listing</pre></a>', {"Heading": BLACK, "listing": BLACK}),
    ('<a name="f"><p>anchored</p></a><ul><li><a href="#f">linked</a></li></ul>', {"anchored": BLACK, "linked": BLUE}),
])
def test_the_starter_sheet_colours_links_only(html, expected):
    colours = word_colours(PdfEngine().render_pdf(html, STARTER + PAGE))
    for word, colour in expected.items():
        assert colours[word] == pytest.approx(colour, abs=40), word
