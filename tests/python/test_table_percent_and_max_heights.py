"""A table's percentage height taken of a containing block whose height is known (the page area through html and
body of height 100%, a box of given height, a positioned box), its rows sharing it; and a table's max-height
bounding its given height, never its rows. Every figure is what Chromium prints on the same input (A4, 36pt margins,
DejaVu Sans, cells without padding or spacing), within a point and a half."""
import pytest

from _vellumdex import PdfEngine
from pdf_words import words_by_page

DEJAVU = "/usr/share/fonts/truetype/dejavu"
BASE = ("@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} td,th{padding:0;vertical-align:top}"
        " table{border-spacing:0} p{margin:0} ")
FULL = "html,body{height:100%} "
ROWS = "<tr><td>Top</td></tr><tr><td>Mid</td></tr><tr><td>End</td></tr>"
TABLE = "<table style='height:100%;width:100%'>" + ROWS + "</table>"
INNER = "<table style='height:100%;width:100%'><tr><td>In1</td></tr><tr><td>In2</td></tr></table>"


def placed(html, css):
    words, _ = words_by_page(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, BASE + css))
    return words


def check(words, expected):
    for word, (page, y) in expected.items():
        assert word in words, word
        assert (words[word][0], words[word][2]) == (page, pytest.approx(y, abs=1.5)), word


# (html, css, {word: (page, y_min)})
PERCENT_CASES = {
    # An e-mail's outer table: as tall as the page area, its rows sharing it in proportion to their content.
    "html and body of 100%": (TABLE, FULL, {"Top": (1, 36.1), "Mid": (1, 292.6), "End": (1, 549.9)}),
    "min-height of 100%": (TABLE.replace("height:100%", "min-height:100%"), FULL,
                           {"Mid": (1, 292.6), "End": (1, 549.9)}),
    "max-height of a tenth of the page": ("<table style='height:300px;max-height:10%;width:100%'><tr><td>A</td></tr>"
                                          "<tr><td>B</td></tr></table><p>After</p>", FULL,
                                          {"B": (1, 74.4), "After": (1, 113.4)}),
    # A border-box table: its borders and padding stand inside the page area's height.
    "borders and padding": ("<table style='height:100%;width:100%;border:6px solid;padding:10px'>" + ROWS + "</table>",
                            FULL, {"Top": (1, 48.1), "Mid": (1, 297.1), "End": (1, 545.4)}),
    "header and footer rows keep their height": (
        "<table style='height:100%;width:100%'><thead><tr><td>Head</td></tr></thead><tbody><tr><td>B1</td></tr>"
        "<tr><td>B2</td></tr></tbody><tfoot><tr><td>Foot</td></tr></tfoot></table>", FULL,
        {"B1": (1, 50.4), "B2": (1, 421.6), "Foot": (1, 792.1)}),
    "a row of 50%": ("<table style='height:100%;width:100%'><tr style='height:50%'><td>Top</td></tr><tr><td>Mid</td>"
                     "</tr><tr><td>End</td></tr></table>", FULL, {"Mid": (1, 421.6), "End": (1, 613.6)}),
    # A line above it: the table starts where it stands and goes on over the next page (its last row, which
    # Chromium cuts across the page's edge, moves on whole as any row that fits a page does).
    "below a line of text": ("<p>Before</p>" + TABLE + "<p>After</p>", FULL,
                             {"Before": (1, 36.1), "Top": (1, 50.4), "Mid": (1, 306.9), "End": (2, 36.1)}),
    "absolute box between offsets": ("<div style='position:absolute;top:0;left:0;width:300px;bottom:100px'>" + TABLE
                                     + "</div>", "", {"Mid": (1, 267.9), "End": (1, 498.9)}),
    "absolute box of half its positioned parent": (
        "<div style='position:relative;height:400px'><div style='position:absolute;top:0;left:0;width:300px;"
        "height:50%'>" + TABLE + "</div></div>", "", {"Mid": (1, 86.4), "End": (1, 135.9)}),
    "absolutely positioned table": (
        "<div style='position:relative;height:400px'><table style='position:absolute;top:0;height:50%;width:300px'>"
        + ROWS + "</table></div>", "", {"Mid": (1, 86.4), "End": (1, 135.9)}),
    "fixed box of half the page": ("<div style='position:fixed;top:0;left:0;width:300px;height:50%'>" + TABLE
                                   + "</div>", "", {"Mid": (1, 164.4), "End": (1, 292.6)}),
    # A cell's content refers to the cell: in a table of one row, the table's height less the cell's padding ...
    "table in the padded cell of a one-row table": (
        "<table style='height:100%;width:100%'><tr><td style='padding:20px'>" + INNER + "</td></tr></table>"
        "<p>After</p>", FULL, {"In1": (1, 51.1), "In2": (1, 421.6), "After": (2, 36.1)}),
    # ... in a table of several rows, an auto height: the outer rows keep the table's height.
    "table in a cell of a table of three rows": (
        "<div style='height:500px'><table style='height:100%;width:100%'><tr><td>Top</td></tr><tr><td>" + INNER
        + "</td></tr><tr><td>End</td></tr></table></div>", "", {"In1": (1, 129.9), "End": (1, 317.4)}),
    # ... unless the cell's own height is given: the row may grow past it, but its content refers to it.
    "table in a cell of given height": (
        "<table style='width:100%'><tr><td style='height:300px'>" + INNER + "</td></tr><tr><td>End</td></tr></table>",
        "", {"In2": (1, 148.6), "End": (1, 261.1)}),
    "block of 50% in a cell of given height": (
        "<table style='width:100%'><tr><td style='height:300px'><div style='height:50%'></div>Mid</td></tr><tr><td>"
        "End</td></tr></table>", "", {"Mid": (1, 148.6), "End": (1, 261.1)}),
}


@pytest.mark.parametrize("name", PERCENT_CASES)
def test_rows_share_a_percentage_height_of_a_known_containing_block(name):
    html, css, expected = PERCENT_CASES[name]
    check(placed(html, css), expected)


# (html, {word: (page, y_min)}): Chromium bounds a table's height by its max-height, the min-height winning over
# both; the table stays as tall as its rows.
MAX_CASES = {
    "max-height below the height": ("<table style='height:300px;max-height:100px;width:100%'><tr><td>A</td></tr>"
                                    "<tr><td>B</td></tr></table><p>After</p>", {"B": (1, 73.6), "After": (1, 111.1)}),
    "max-height of half a box of given height": (
        "<div style='height:200px'><table style='height:300px;max-height:50%;width:100%'><tr><td>A</td></tr><tr>"
        "<td>B</td></tr></table></div><p>After</p>", {"B": (1, 73.6), "After": (1, 186.1)}),
    "min-height wins over max-height": ("<table style='width:100%;height:300px;max-height:100px;min-height:200px'>"
                                        "<tr><td>A</td></tr><tr><td>B</td></tr></table><p>After</p>",
                                        {"B": (1, 111.1), "After": (1, 186.1)}),
    "max-height below the rows": ("<table style='width:100%;max-height:5px'><tr><td>A</td></tr><tr><td>B</td></tr>"
                                  "</table><p>After</p>", {"B": (1, 50.4), "After": (1, 64.6)}),
    "max-height below the rows and a caption": (
        "<table style='width:100%;max-height:5px'><caption>Cap</caption><tr><td>A</td></tr><tr><td>B</td></tr>"
        "</table><p>After</p>", {"B": (1, 64.6), "After": (1, 78.9)}),
    "table of display values": ("<div style='display:table;width:100%;height:300px;max-height:100px'>"
                                "<div style='display:table-cell'>A</div></div><p>After</p>", {"After": (1, 111.1)}),
}


@pytest.mark.parametrize("name", MAX_CASES)
def test_max_height_bounds_a_tables_height_not_its_rows(name):
    html, expected = MAX_CASES[name]
    check(placed(html, ""), expected)


def test_a_running_headers_full_height_table_fills_its_frame():
    """A header's html stands for its frame: its table of 100% shares the frame's 60pt among its rows, not a page's
    height, which would push its second row out of the frame."""
    header = "<table style='height:100%;width:100%'><tr><td>HA</td></tr><tr><td>HB</td></tr></table>"
    engine = PdfEngine(font_dirs=[DEJAVU], header_html_first=header, header_html_height=60)
    words, pages = words_by_page(engine.render_pdf(TABLE, BASE + FULL))
    assert pages == 1
    check(words, {"HA": (1, 18.9), "HB": (1, 48.9), "Mid": (1, 292.6)})
