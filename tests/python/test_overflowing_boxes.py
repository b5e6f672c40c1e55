"""Boxes whose given height is smaller or larger than what they hold, and content wider than the page.

Content past a box's given height stays visible and goes on over the next pages; a given height taller than the
page goes on too; one that alone needs more pages than the page cap is refused at once. Content drawn past the
page's right edge keeps its layout and is named once on standard error.

The words cases use a 200 x 200 pt page with 10 pt margins (a frame 180 pt tall from y = 10 to 190) and
paragraphs one 20 pt line tall, so that a page holds 9 of them.
"""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
SMALL = {"page_width": 200, "page_height": 200, "margin": 10}
CSS = "p { margin: 0; font-size: 10pt; line-height: 20pt }"
PARAS = "".join(f"<p>P{i}</p>" for i in range(20))
NINE, NEXT_NINE, LAST_TWO = ([f"P{i}" for i in r] for r in (range(9), range(9, 18), range(18, 20)))


def engine(**options):
    return PdfEngine(font_dirs=FONTS, **options)


def words_per_page(tmp_path, body, css=CSS, **options):
    pdf = engine(**options).render_pdf(f"<html><body>{body}</body></html>", css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [page.split() for page in text.split("\f")[:-1]]


# name: (body, extra CSS, words of each page)
WORDS = {
    # The box ends at y = 60, its paragraphs run on: 9 reach the page's bottom, the rest go on at the top of the
    # next pages, 9 a page.
    "content taller than a px height": (f"<div style='height:50pt'>{PARAS}</div>", "", [NINE, NEXT_NINE, LAST_TWO]),
    "content taller than a percent height": (f"<div style='height:100%'>{PARAS}</div>", "",
                                             [NINE, NEXT_NINE, LAST_TWO]),
    "a theme's wrappers at height 100%": (f"<div class=wrapper><div class=inner>{PARAS}</div></div>",
                                          "html, body, .wrapper, .inner { height: 100% }",
                                          [NINE, NEXT_NINE, LAST_TWO]),
    "content taller than a maximum height": (f"<div style='max-height:50pt'>{PARAS}</div>", "",
                                             [NINE, NEXT_NINE, LAST_TWO]),
    # Placed from the page area's top edge (y = 10), 180 pt tall: 9 lines end at the bottom, y = 190.
    "an absolute box of height 100%": (f"<div style='position:absolute;top:0;left:0;height:100%'>{PARAS}</div>",
                                       "", [NINE, NEXT_NINE, LAST_TWO]),
    # What follows the box stands below its height (y = 50), among its overflowing lines, as in a browser.
    "the flow after an overflowing box": ("<div style='height:40pt'>" + "".join(f"<p>P{i}</p>" for i in range(12))
                                          + "</div><p>after</p>", "",
                                          [["P0", "P1", "P2", "after"] + [f"P{i}" for i in range(3, 9)],
                                           ["P9", "P10", "P11"]]),
    # 400 pt: 180 on page 1, 180 on page 2, 40 on page 3, then the next paragraph at y = 50.
    "a height taller than the page": ("<div style='height:400pt'><p>a</p></div><p>after</p>", "",
                                      [["a"], [], ["after"]]),
    "a border-box height taller than the page": (
        "<div style='height:400pt;box-sizing:border-box;padding:10pt;border:5pt solid red'><p>a</p></div>"
        "<p>after</p>", "", [["a"], [], ["after"]]),
    # Clipped on purpose: nothing goes on, and only the lines the clip shows (its first 50 pt: P0 to P2) are in the
    # page's text; those wholly below it are not written.
    "overflow hidden": (f"<div style='height:50pt;overflow:hidden'>{PARAS}</div>", "",
                        [[f"P{i}" for i in range(3)]]),
}


@pytest.mark.parametrize("body, css, expected", WORDS.values(), ids=WORDS.keys())
def test_words_of_each_page(tmp_path, body, css, expected):
    assert words_per_page(tmp_path, body, CSS + css, **SMALL) == expected


ROW = f"<div class=row><div>L</div><div>{PARAS}</div></div>"
ROW_CSS = (".row { display: flex } .row > :first-child { width: 50pt }"
           " .grid { display: grid; grid-template-columns: 1fr 3fr }")
# A row of items taller than a page past a box's given height or inside an absolute box: the row is cut between
# lines of its items page after page, as in the flow, and none of its content is lost at a page's bottom edge.
ROWS_PAST_A_HEIGHT = {
    "a flex row past a given height": (f"<div style='height:50pt'>{ROW}</div>", [["L"] + NINE, NEXT_NINE, LAST_TWO]),
    "a grid past a given height": (f"<div style='height:50pt'>{ROW.replace('row', 'grid')}</div>",
                                   [["L"] + NINE, NEXT_NINE, LAST_TWO]),
    "a grid in an absolute box of height 100%": (
        f"<div style='position:absolute;top:0;left:0;width:100%;height:100%'>{ROW.replace('row', 'grid')}</div>",
        [["L"] + NINE, NEXT_NINE, LAST_TWO]),
    "a flex row in an absolute box of auto height": (
        f"<div style='position:absolute;top:0;left:0;width:100%'>{ROW}</div>", [["L"] + NINE, NEXT_NINE, LAST_TWO]),
    # The row (9 lines, 180 pt) fits a page but not below its box's 30 pt top padding: moved to page 2 whole, it is
    # cut there all the same (L, P0 to P6 in 150 pt) and goes on to page 3.
    "a row that fits a page only without its box's top padding": (
        "<div style='height:20pt'><p>A</p><div style='padding-top:30pt'><div class=row><div>L</div><div>"
        + "".join(f"<p>P{i}</p>" for i in range(9)) + "</div></div></div></div>",
        [["A"], ["L"] + [f"P{i}" for i in range(7)], ["P7", "P8"]]),
    # An absolute box cannot move on as the flow would: its row (8 lines) fits a page but not the 80 pt below the
    # box's top, and is cut there.
    "a row below an absolute box's top": (
        "<div style='position:absolute;top:100pt;left:0;width:100%'><div class=row><div>L</div><div>"
        + "".join(f"<p>P{i}</p>" for i in range(8)) + "</div></div></div>",
        [["L", "P0", "P1", "P2", "P3"], ["P4", "P5", "P6", "P7"]]),
}


@pytest.mark.parametrize("body, expected", ROWS_PAST_A_HEIGHT.values(), ids=ROWS_PAST_A_HEIGHT.keys())
def test_a_row_taller_than_a_page_goes_on_over_the_next_pages(tmp_path, capfd, body, expected):
    assert words_per_page(tmp_path, body, CSS + ROW_CSS, **SMALL) == expected
    assert "cut at the page's bottom edge" not in capfd.readouterr().err


def test_a_wrapping_pre_breaks_its_long_lines(tmp_path, capfd):
    line = " ".join(f"w{i}" for i in range(60))
    pages = words_per_page(tmp_path, f"<pre>{line}</pre>", "pre { white-space: pre-wrap }")
    assert pages == [line.split()]
    assert "past the page's content width" not in capfd.readouterr().err


def dark_rows(png):
    image = Image.open(io.BytesIO(png)).convert("L")
    return [y for y in range(image.height) if min(image.getpixel((x, y)) for x in range(image.width)) < 128]


def test_a_clipped_box_shows_only_its_height_and_a_tall_background_spans_its_pages():
    pages = engine(**SMALL).render_image_pages(f"<div style='height:50pt;overflow:hidden'>{PARAS}</div>", CSS, 72)
    assert len(pages) == 1
    rows = dark_rows(pages[0])
    assert rows and min(rows) >= 10 and max(rows) < 60  # the box spans y = 10 to 60

    tall = "<div style='height:400pt;background:#808080'></div><p>after</p>"
    grey = [Image.open(io.BytesIO(p)).convert("L") for p in engine(**SMALL).render_image_pages(tall, CSS, 72)]
    assert len(grey) == 3
    # Page 1 and 2: grey over the whole frame; page 3: grey down to y = 50, then white at the paragraph's right.
    assert [grey[i].getpixel((100, 100)) for i in (0, 1)] == [128, 128]
    assert grey[2].getpixel((100, 30)) == 128 and grey[2].getpixel((180, 60)) == 255


CAP = "limit of 100000 pages per render"
# A given height of 1e9 px (750,000,000 pt) fills about 974,000 A4 frames: refused before any page is made.
REFUSED = {
    "a block": '<div style="height:1e9px">a</div>',
    "a block in a block": '<div><div style="height:1e9px">a</div></div>',
    "a border-box block": '<div style="height:1e9px;box-sizing:border-box;padding:10px">a</div>',
    "a block in a cell": '<table><tr><td><div style="height:1e9px">a</div></td></tr></table>',
    "a flex item": '<div style="display:flex"><div style="height:1e9px">a</div></div>',
    "an inline-block": '<div style="display:inline-block;height:1e9px">a</div>',
    "a cell": '<table><tr><td style="height:1e9px">a</td><td>b</td></tr></table>',
    "a row": '<table><tr style="height:1e9px"><td>a</td></tr></table>',
    # Collapsed borders over 100,000 columns: each cut used to sum every column per cell.
    "a header cell beside wide spans": '<table style="border-collapse:collapse"><tr><th style="height:1e9px">a</th>'
                                       + '<th colspan=1000000>' * 100,
}


@pytest.mark.parametrize("html", REFUSED.values(), ids=REFUSED.keys())
def test_a_given_height_past_the_page_cap_is_refused(html):
    with pytest.raises(ValueError, match=CAP):
        engine().render_pdf(html, "")


def test_a_row_cut_over_many_pages_keeps_every_cell_and_its_page_count(tmp_path):
    # 1e5 px = 75,000 pt, plus the cell's 1 pt paddings and the table's 2 pt spacing: 75,006 pt over A4 frames
    # 769.89 pt tall is 98 pages (97 full ones and a part).
    html = '<table><tr><td style="height:1e5px">a</td>' + "<td>x</td>" * 40 + "</tr></table>"
    pages = words_per_page(tmp_path, html, "")
    assert len(pages) == 98
    assert pages[0] == ["a"] + ["x"] * 40 and not any(pages[1:])


def test_an_inline_block_over_many_pages_breaks_as_a_block_does(tmp_path):
    text = " ".join(f"w{i}" for i in range(3000))
    inline = words_per_page(tmp_path, f"<div><div>b</div><div style='display:inline-block'>{text}</div></div>", "")
    block = words_per_page(tmp_path, f"<div><div>b</div><div>{text}</div></div>", "")
    assert inline == block
    assert sum(inline, []) == ["b"] + text.split()
    assert len(inline) > 1


WIDE = re.compile(r"\[vellumdex\]\[layout\] doc 0: (.+) reaches ([\d.]+)pt past the page's content width "
                  r"\(523\.3pt\) on (\d+) pages?, from page (\d+)")
# name: (body, selector, how far past in pt or None when not worked out here, pages, first page)
PAST_RIGHT = {
    # 940 px = 705 pt on A4 with 36 pt margins (523.28 pt): 181.7 pt past.
    "a fixed 940px layout": ("<div class='page' style='width:940px'><p>text</p></div>",
                             "div.page:nth-child(1)", 181.7, 1, 1),
    "a wide layout over three pages": ("<p>before</p><div id='main' style='width:800px'><p>a</p>"
                                       "<p style='break-before:page'>b</p><p style='break-before:page'>c</p></div>",
                                       "div#main", 76.7, 3, 1),
    # 100 characters of DejaVu Sans Mono at 12 pt: 100 x 1233/2048 x 12 = 722.46 pt, 199.2 pt past.
    "a long pre line": ("<pre class='code' style='font-family:DejaVu Sans Mono;font-size:12pt'>" + "x" * 100 + "</pre>",
                        "pre.code:nth-child(1)", 199.2, 1, 1),
    # Outside any element with an id, a class or a structure tag: named by what it is.
    "a box without a selector": ("<div style='width:900px'><p>text</p></div>", "a box 675.0pt wide", 151.7, 1, 1),
    # A pre is named by its tag, as what most often runs past the edge.
    "a pre without a class": ("<pre style='font-family:DejaVu Sans Mono;font-size:12pt'>" + "x" * 100
                              + "</pre>", "pre:nth-child(1)", 199.2, 1, 1),
    "a line without a selector": ("<body style='font-family:DejaVu Sans Mono;font-size:12pt'><p>" + "x" * 100
                                  + "</p></body>", 'the text line "' + "x" * 32 + '..."', 199.2, 1, 1),
    "a line in a font of its own": ("<p style='font-family:DejaVu Sans Mono;font-size:12pt'>" + "x" * 100
                                    + "</p>", "p:nth-child(1)", 199.2, 1, 1),
    "a flex row at its items' least widths": (
        "<section class='row' style='display:flex'>"
        + "".join(f"<div>Supercalifragilistic{i}</div>" for i in range(12)) + "</section>",
        "section.row:nth-child(1)", None, 1, 1),
}


@pytest.mark.parametrize("body, selector, reach, pages, first", PAST_RIGHT.values(), ids=PAST_RIGHT.keys())
def test_content_past_the_right_edge_is_named_once(tmp_path, capfd, body, selector, reach, pages, first):
    words_per_page(tmp_path, body, "")
    lines = [l for l in capfd.readouterr().err.splitlines() if "past the page's content width" in l]
    assert len(lines) == 1
    m = WIDE.match(lines[0])
    assert m, lines[0]
    assert m.group(1).startswith(selector)
    if reach is not None:
        assert float(m.group(2)) == pytest.approx(reach, abs=0.1)
    assert float(m.group(2)) > 0
    assert (int(m.group(3)), int(m.group(4))) == (pages, first)


def test_content_that_fits_the_width_is_not_named(tmp_path, capfd):
    words_per_page(tmp_path, "<div style='width:100%'><pre>short</pre><p>" + "word " * 300 + "</p></div>"
                   "<div style='display:flex'><div>a</div><div>b</div></div>", "")
    assert "past the page's content width" not in capfd.readouterr().err


# name: (body, the element the line names, or None where no line is written)
DRAWS_NOTHING = {
    "a hidden positioned span after the last word": (
        "<p>" + "word " * 30 + "end<span style='position:absolute;visibility:hidden'>hidden words here</span></p>",
        None),
    "a hidden wide box": ("<div style='position:absolute;visibility:hidden;width:900px'>wide hidden</div>", None),
    "a hidden wide table": ("<table style='visibility:hidden;width:900px'><tr><td>x</td></tr></table>", None),
    "a transparent wide box": ("<div style='opacity:0;width:900px;background:red'>x</div>", None),
    "a screen-reader label in hidden spans": (
        "<p>" + "word " * 30 + "<span style='visibility:hidden'>" * 32 + "<span class='sr' style='position:absolute;"
        "width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap'>label</span>" +
        "</span>" * 32 + "</p>", None),
    # What shows inside a hidden box is still named.
    "a shown box inside a hidden one": (
        "<div style='visibility:hidden;width:900px'><p id='shown' style='visibility:visible;width:800px'>shown</p></div>",
        "p#shown:nth-child(1)"),
    "a wide box that paints": ("<div id='red' style='position:absolute;width:900px;background:red'>x</div>", "div#red:nth-child(1)"),
}


@pytest.mark.parametrize("name", DRAWS_NOTHING)
def test_only_content_that_draws_is_named_past_the_edge(tmp_path, capfd, name):
    body, named = DRAWS_NOTHING[name]
    words_per_page(tmp_path, body, "")
    lines = [line for line in capfd.readouterr().err.splitlines() if "past the page's content width" in line]
    if named is None:
        assert lines == []
    else:
        assert len(lines) == 1 and f"doc 0: {named} reaches" in lines[0], lines


def test_a_fixed_box_repeats_and_does_not_carry_its_overflow_on(tmp_path):
    # Drawn on every page, its lines past the page's bottom edge are cut there, not carried to a page of their own.
    pages = words_per_page(tmp_path, f"<div style='position:fixed;top:0;left:0;height:50pt'>{PARAS}</div>"
                           "<p style='padding-left:100pt'>flow</p>", CSS, **SMALL)
    assert len(pages) == 1
    assert "flow" in pages[0] and "P9" in pages[0] and "P10" not in pages[0]
