"""Pieces of a line that show where the rest does not, or take no room in it: visible generated text of a hidden
element, an element set back to visibility visible inside a hidden one, white space alone in a block-level
pseudo-element, positioned boxes wrapped in inline elements that add nothing else, and positioned boxes alone in
table cells.

Most cases are checked against a reference document that writes the same words plainly: each word the case shows
must stand where the reference puts it (pdftotext -bbox), and nothing else may be read. The page is 600 x 400 px
with no margins, so the page area starts at the page's corner."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 400px;margin:0} body{margin:0;font-family:'DejaVu Sans';font-size:16px} p{margin:0}"
HIDDEN = ".h{visibility:hidden} .v{visibility:visible} "
SR = ".sr{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap} "
CLEARFIX = ".row:before,.row:after{content:' ';display:table} "


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def placed_words(html, css, tmp_path):
    """{word: (x_min, y_min)} of the first page, rounded to 0.1 pt."""
    words = pdf_words.first_page_words(engine().render_pdf(html, PAGE + css), tmp_path)
    return [(w[4], round(w[0], 1), round(w[1], 1)) for w in words]


# name: (html, css, reference html, reference css). The reference shows the same words where the case must.
AS_REFERENCE = {
    # Visible generated text of a hidden element replacing its word: drawn after the word's kept room.
    "hidden word, visible ::after": (
        "<p>Status text <span class=h>old</span></p>", HIDDEN + ".h::after{content:'SHOWN';visibility:visible}",
        "<p>Status text <span class=h>old</span><span>SHOWN</span></p>", HIDDEN),
    "empty hidden span, visible ::before": (
        "<p>Status text <span class=h></span></p>", HIDDEN + ".h::before{content:'SHOWN';visibility:visible}",
        "<p>Status text SHOWN</p>", ""),
    # A generated text that stays hidden leaves the hidden piece passed over as before.
    "hidden word, hidden ::after": (
        "<p>Status text <span class=h>old</span></p>", HIDDEN + ".h::after{content:'GONE'}",
        "<p>Status text</p>", ""),
    # Visibility is inherited and a child may set it back, inline and block alike.
    "visible span ending a hidden paragraph": (
        "<p style='visibility:hidden'>Gone <span style='visibility:visible'>Shown</span></p>", "",
        "<p><span class=h>Gone</span> Shown</p>", HIDDEN),
    "visible span between hidden words": (
        "<p class=h>Gone <span class=v>Shown</span> also hidden</p><p>Next</p>", HIDDEN,
        "<p><span class=h>Gone</span> Shown <span class=h>also hidden</span></p><p>Next</p>", HIDDEN),
    "visible word deep in a hidden block": (
        "<div class=h><p>Gone <a href='#x'><b class=v>Shown</b></a> more</p></div>", HIDDEN,
        "<p><span class=h>Gone</span> <b>Shown</b></p>", HIDDEN),
    "visible heading word": (
        "<h2 class=h>Gone <em class=v>Shown</em></h2><p>Next</p>", HIDDEN,
        "<h2><span class=h>Gone</span> <em>Shown</em></h2><p>Next</p>", HIDDEN),
    "visible block in a hidden block": (
        "<div class=h>Gone<div class=v>Shown</div>tail</div>", HIDDEN,
        "<div><span class=h>Gone</span><div>Shown</div></div>", HIDDEN),
    # Opacity 0 hides all it holds: nothing set visible below it shows.
    "visible span under opacity 0": (
        "<p style='opacity:0'>Gone <span class=v>Shown</span></p><p>Next</p>", HIDDEN,
        "<p class=h>x</p><p>Next</p>", HIDDEN),
    # White space alone in a block-level pseudo-element collapses away: no line for the clearfix.
    "clearfix around rows": (
        "<div class=row><p>A</p></div><div class=row><p>B</p></div>", CLEARFIX,
        "<div><p>A</p></div><div><p>B</p></div>", ""),
    "clearfix of a block of text": (
        "<div class=row>A</div><p>B</p>", CLEARFIX, "<div>A</div><p>B</p>", ""),
    # A positioned box among inline elements that add nothing else: the line holds nothing, the box stands where
    # its offsets put it.
    "skip link inside a span": (
        "<div><span><a class=skip>Skip</a></span></div><p>After</p>", ".skip{position:absolute;top:0;right:0}",
        "<p>After</p><div style='position:absolute;top:0;right:0'>Skip</div>", ""),
    "skip link inside nested wrappers and an empty icon": (
        "<div><span><i class=ic></i><b><a class=skip>Skip</a></b></span></div><p>After</p>",
        ".skip{position:fixed;top:0;right:0}",
        "<p>After</p><div style='position:absolute;top:0;right:0'>Skip</div>", ""),
    # A rule for generated text that reads ancestors and applies elsewhere (a sheet's `.note > *::before`) adds
    # nothing to this span's line.
    "skip link inside a span, a generated-text rule applying elsewhere": (
        "<div><span><a class=skip>Skip</a></span></div><p>After</p>",
        ".skip{position:absolute;top:0;right:0} .note>*::before{content:'P'}",
        "<p>After</p><div style='position:absolute;top:0;right:0'>Skip</div>", ""),
    # Beside text it stays in the line (the README's limit).
    "positioned link beside text": (
        "<p>Go <span><a class=skip>Skip</a></span></p>", ".skip{position:absolute;top:0;right:0}",
        "<p>Go Skip</p>", ""),
    # A wrapper that pads keeps its line.
    "positioned link in a padded wrapper": (
        "<div><span style='padding:0 8px'><a class=skip>Skip</a></span></div>",
        ".skip{position:absolute;top:0;right:0}", "<div>Skip</div>", ""),
}


@pytest.mark.parametrize("name", AS_REFERENCE)
def test_words_stand_where_the_plain_document_puts_them(name, tmp_path):
    html, css, reference, reference_css = AS_REFERENCE[name]
    expected = placed_words(reference, reference_css, tmp_path)
    assert expected
    assert placed_words(html, css, tmp_path) == expected


def test_a_page_full_section_with_a_clearfix_takes_no_blank_page():
    # 20 lines of 19.2 px fill the 400 px page but for 16 px: the clearfix after them takes no line, so the
    # forced break after the section starts the second section on page 2, with no blank page between.
    section = lambda k: "<div class=row style='break-after:page'>" + "".join(
        f"<p>s{k} line {i}</p>" for i in range(20)) + "</div>"
    pdf = engine().render_pdf(section(1) + section(2), PAGE + CLEARFIX)
    pages = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    pages = pages.split("\f")[:-1]
    assert [p.split()[:2] + p.split()[-3:] for p in pages] == [
        ["s1", "line", "s1", "line", "19"], ["s2", "line", "s2", "line", "19"]]


def ink_columns(png, top, bottom):
    """The x of every column with ink (not white) between rows top and bottom."""
    image = Image.open(io.BytesIO(png)).convert("L")
    return [x for x in range(image.width)
            if any(image.getpixel((x, y)) < 200 for y in range(top, bottom))]


ICON = "<svg width='12' height='12'><rect width='12' height='12' fill='black'/></svg>"


@pytest.mark.parametrize("before", ["<i class=ic></i>", "<span></span>", ICON])
def test_a_screen_reader_label_in_an_icon_link_is_no_text_in_the_line(before, tmp_path):
    """The label is a box of 1 px placed by its offsets, its overflow hidden: nothing of it is drawn in the line,
    and with only an empty element beside it the paragraph holds no line at all."""
    html = f"<p><a href='#x'>{before}<span class=sr>Screen reader label words</span></a></p><p>After</p>"
    png = engine().render_image_pages(html, PAGE + SR, 96)[0]
    after = [w for w in pdf_words.first_page_words(engine().render_pdf(html, PAGE + SR), tmp_path)
             if w[4] == "After"][0]
    if before == ICON:
        # The icon's line stands first; beside the icon nothing is drawn.
        assert after[1] > 9
        assert ink_columns(png, 0, 12) == list(range(12))
    else:
        # The first line is After's, at the page's top, drawn as After alone.
        assert after[1] < 2
        alone = engine().render_image_pages("<p>After</p>", PAGE, 96)[0]
        assert ink_columns(png, 0, 20) == ink_columns(alone, 0, 20)


# A cell holding only a positioned box: (html, words as (text, x_min, y_min) up to 0.5 pt). The cells have no
# padding, borders or spacing (the built-in sheet gives none), the table stands at the page's top.
MKA_ALONE = "<span style='position:absolute'>MKa</span>"
CELLS = {
    # Beside a cell of text the positioned box's column is no room; the box stands at its static place.
    "span beside a cell": (f"<table style='width:100%'><tr><td>{MKA_ALONE}</td><td>y</td></tr></table>",
                           [("MKa", 0.0, 0.9), ("y", None, 0.9)]),
    "div beside a cell": ("<table style='width:100%'><tr><td><div style='position:absolute'>MKa</div></td>"
                          "<td>y</td></tr></table>", [("MKa", 0.0, 0.9), ("y", None, 0.9)]),
    # top: 10px from the page area (no positioned ancestor): 7.5 pt, plus the 0.9 pt above the glyphs.
    "span at top 10px": (f"<table style='width:100%'><tr><td><span style='position:absolute;top:10px'>MKa</span>"
                         "</td><td>y</td></tr></table>", [("y", None, 0.9), ("MKa", 0.0, 8.4)]),
    # A positioned cell is the containing block: top 10px of the cell, which starts below a 20 px block.
    "div at top 10px in a positioned cell of no height": (
        "<div style='height:20px'></div><table><tr><td style='position:relative'>"
        "<div style='position:absolute;top:10px'>MKa</div></td></tr></table>", [("MKa", 0.0, 23.4)]),
    "div at top 0 in a positioned cell beside a cell": (
        "<div style='height:20px'></div><table style='width:100%'><tr><td style='position:relative'>"
        "<div style='position:absolute;top:0'>MKa</div></td><td>y</td></tr></table>",
        [("MKa", 0.0, 15.9), ("y", None, 15.9)]),
}


@pytest.mark.parametrize("name", CELLS)
def test_a_positioned_box_alone_in_a_cell_is_drawn(name, tmp_path):
    html, expected = CELLS[name]
    words = pdf_words.first_page_words(engine().render_pdf(html, PAGE), tmp_path)
    assert sorted(w[4] for w in words) == sorted(e[0] for e in expected)
    for text, x, y in expected:
        word = next(w for w in words if w[4] == text)
        if x is not None:
            assert word[0] == pytest.approx(x, abs=0.5), text
        assert word[1] == pytest.approx(y, abs=0.5), text
