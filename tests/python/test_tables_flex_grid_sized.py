"""Tables as sized: columns that hold their cells' edges and collapsed borders, words that may break anywhere
cut inside the page, a table whose width is its border box, a nested table cut where it stands, and the
right-edge line naming the box that is too wide.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide) and is 769.89 pt tall.
Text is DejaVu Sans Mono at 10 pt unless said: every character is 6.02 pt wide, so widths are worked out by
hand. Courier, a standard PDF font, is 600/1000 em a character (7.2 pt at 12 pt). Tables have no border
spacing and cells no padding unless said, so a column's width is its cells' border boxes.
"""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
LEFT, RIGHT = 36.0, 559.28
CHAR = 6.02
BASE = ("body { margin: 0; font-family: 'DejaVu Sans Mono'; font-size: 10pt }"
        " table { border-spacing: 0 } td, th { padding: 0; text-align: left } p, pre { margin: 0 }")
WIDE_LINE = re.compile(r"\[vellumdex\]\[layout\] doc 0: (.+) reaches ([\d.]+)pt past the page's content width "
                       r"\(523\.3pt\) on (\d+) pages?, from page (\d+)")
WORD = "W" * 130  # 782.6 pt: wider than the page
LONG_TEXT = " ".join(["alpha", "beta", "gamma", "delta", "epsilon"] * 30)


def render_pages(tmp_path, body, css):
    """Per page, the words as (xMin, yMin, xMax, yMax, text), from the PDF the engine writes."""
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body}</body></html>", BASE + css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    pages = []
    for page in bbox.split("<page ")[1:]:
        pages.append([(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in
                      re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 page)])
    return pages


def wide_lines(capfd):
    return [l for l in capfd.readouterr().err.splitlines() if "past the page's content width" in l]


# --- Columns hold the cell's padding beside a given content width, and the collapsed borders the cell wins ---

SQUEEZE = f"<tr><td>0.25</td><td>passed</td><td>{LONG_TEXT}</td></tr>"
# name: (body, CSS, the word that must stay whole, {word: its left edge})
EDGES_HELD = {
    # A test report's header: th { width: 60pt; padding-right: 1em } in 12 pt Courier, the table's 1 pt left
    # border collapsed into the first cell. The column is 60 + 12 + 1 = 73 pt: "Duration" (57.6 pt) stands at
    # 37 and "Status" at 36 + 73 = 109 (the next cell's left edge is the shared border, drawn by the first).
    "a report header with a collapsed left border": (
        "<table class='p'><tr><th>Duration</th><th>Status</th><th>Name</th></tr>" + SQUEEZE + "</table>",
        ".p { border-collapse: collapse; border-left: 1pt solid }"
        " .p th { width: 60pt; padding-right: 1em; font: 12pt Courier }",
        "Duration", {"Duration": 37.0, "Status": 109.0}),
    # A 3px (2.25 pt) collapsed border around a column as narrow as its longest word (11 x 6.02 = 66.22 pt): the
    # column holds both borders, 70.72 pt, and the word stands whole inside them.
    "a collapsed 3px border around the longest word": (
        "<table style='border-collapse:collapse;border:3px solid;width:1px'><tr><td>Longestword and more</td></tr>"
        "</table>", "", "Longestword", {"Longestword": 38.25}),
    # A month calendar of fixed layout: th { width: 20pt; padding: 0 6pt } gives columns of 32 pt, so "Mon"
    # (18.06 pt) fits its 20 pt; "Tue" starts at 36 + 32 + 6.
    "a fixed calendar's day names": (
        "<table style='table-layout:fixed;width:1px'><tr>"
        + "".join(f"<th>{d}</th>" for d in ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]) + "</tr></table>",
        "th { width: 20pt; padding: 0 6pt }", "Mon", {"Mon": 42.0, "Tue": 74.0, "Sun": 36 + 6 * 32 + 6}),
    # A width given for the border box (box-sizing: border-box) holds the padding: 32 pt columns again.
    "a border-box width holds its padding": (
        "<table style='table-layout:fixed;width:1px'><tr><th>Mon</th><th>Tue</th></tr></table>",
        "th { width: 32pt; padding: 0 6pt; box-sizing: border-box }", "Mon", {"Mon": 42.0, "Tue": 74.0}),
}


@pytest.mark.parametrize("body, css, whole, lefts", EDGES_HELD.values(), ids=EDGES_HELD.keys())
def test_columns_hold_their_cells_edges(tmp_path, capfd, body, css, whole, lefts):
    words = render_pages(tmp_path, body, css)[0]
    texts = [w[4] for w in words]
    assert whole in texts, texts[:12]
    for text, left in lefts.items():
        assert words[texts.index(text)][0] == pytest.approx(left, abs=0.02), text
    assert max(w[2] for w in words) <= RIGHT + 0.01
    assert not wide_lines(capfd)


# --- Words that may break anywhere let their column shrink, and are cut inside the page ---

BREAK_ANYWHERE = {
    "word-break: break-all": f"<td style='word-break:break-all'>a {WORD} b</td>",
    "overflow-wrap: anywhere": f"<td style='overflow-wrap:anywhere'>a {WORD} b</td>",
    "word-break: break-word": f"<td style='word-break:break-word'>a {WORD} b</td>",
    "a span beside other text": f"<td>a <span style='word-break:break-all'>{WORD}</span> b</td>",
    "a block in the cell": f"<td><p style='overflow-wrap:anywhere'>a {WORD} b</p></td>",
}


@pytest.mark.parametrize("cell", BREAK_ANYWHERE.values(), ids=BREAK_ANYWHERE.keys())
def test_words_that_may_break_anywhere_are_cut_inside_the_page(tmp_path, capfd, cell):
    # The second column keeps its word whole (36 pt); the first shrinks below the 782.6 pt word, which is cut
    # in pieces that each end within the page.
    words = render_pages(tmp_path, f"<table><tr>{cell}<td>second</td></tr></table>", "")[0]
    texts = [w[4] for w in words]
    assert "second" in texts
    pieces = [t for t in texts if set(t) == {"W"}]
    assert "".join(pieces) == WORD and len(pieces) > 1
    assert max(w[2] for w in words) <= RIGHT + 0.01
    assert not wide_lines(capfd)


def test_words_of_other_spans_keep_their_column_width(tmp_path, capfd):
    # Only the span's words may be cut: the cell's other long word (40 x 6.02 = 240.8 pt) keeps its column at
    # least that wide and stays whole.
    other = "x" * 40
    words = render_pages(tmp_path, f"<table><tr><td>{other} <span style='word-break:break-all'>{WORD}</span></td>"
                                   "<td>second</td></tr></table>", "")[0]
    texts = [w[4] for w in words]
    assert other in texts
    assert max(w[2] for w in words) <= RIGHT + 0.01
    assert not wide_lines(capfd)


# --- A table's width is its border box ---

# name: (table style, CSS, END's right edge, right-edge line expected)
BORDER_BOX = {
    # width: 100% with a 40 pt left border: the border box is the page area's width; END ends at its edge.
    "a 40pt left border": ("width:100%;border-left:40pt solid red", "", RIGHT, False),
    # A theme table with a 1.4 pt border all round: END ends 1.4 pt inside the page's edge, and no line.
    "a theme's 1.4pt border": ("width:100%;border:1.4pt solid #333", "", RIGHT - 1.4, False),
    # Padding too is inside the given width.
    "padding and border": ("width:300pt;border:2pt solid;padding:0 10pt", "", LEFT + 300 - 12, False),
    # A document that asks for content-box sizing gets it: the border comes on top of the 100%.
    "content-box asked for": ("width:100%;border-left:40pt solid red;box-sizing:content-box", "", RIGHT + 40, True),
}


@pytest.mark.parametrize("style, css, end_right, wide", BORDER_BOX.values(), ids=BORDER_BOX.keys())
def test_a_tables_width_is_its_border_box(tmp_path, capfd, style, css, end_right, wide):
    words = render_pages(tmp_path, f"<table style='{style}'><tr><td style='text-align:right'>END</td></tr></table>",
                         css)[0]
    assert [w[4] for w in words] == ["END"]
    assert words[0][2] == pytest.approx(end_right, abs=0.02)
    assert bool(wide_lines(capfd)) == wide


# --- A nested table is cut where it stands or moved whole, never both ---

def newsletter(rows):
    # 300 pt of header, then a box table whose cell has 12 pt of top edges (6 pt padding, 6 pt border) and 66 pt
    # of bottom edges (60 pt padding, 6 pt border) around a table of 15 pt rows.
    inner = "".join(f"<tr><td>Row{i:02d} item</td></tr>" for i in range(rows))
    return (f"<p style='height:300pt'>Header</p><table class='box'><tr><td class='c'><table class='inner'>{inner}"
            "</table></td></tr></table><p>Footer</p>")


NEWSLETTER_CSS = ".box { width: 100% } .c { padding: 6pt 6pt 60pt 6pt; border: 6pt solid #ccc }"\
                 " .inner td { line-height: 15pt }"
# name: (inner rows, rows on each page)
NESTED = {
    # 47 rows (705 pt) fit a page alone, but not with the cell's 78 pt of edges: cut where the table stands. Each
    # part of the cut cell keeps its edges, so the room on page 1 under the header is 769.89 - 300 - 78 =
    # 391.89 pt: 26 rows; 21 go on.
    "fits a page only without the cell's edges": (47, [26, 21]),
    # 45 rows (675 pt) and the edges (753 pt) fit a page: the box table (which avoids breaks inside) moves whole.
    "fits a page with the cell's edges": (45, [0, 45]),
}


@pytest.mark.parametrize("rows, per_page", NESTED.values(), ids=NESTED.keys())
def test_a_nested_table_is_cut_where_it_stands_or_moved_whole(tmp_path, capfd, rows, per_page):
    pages = render_pages(tmp_path, newsletter(rows), NEWSLETTER_CSS)
    counts = [sum(1 for w in page if w[4].startswith("Row")) for page in pages]
    assert counts[:len(per_page)] == per_page
    assert sum(counts) == rows
    assert any(w[4] == "Footer" for w in pages[len(per_page) - 1])
    # Cut on page 1, the rows there stand straight under the cell's top edges.
    if per_page[0]:
        first = next(w for w in pages[0] if w[4] == "Row00")
        assert first[1] == pytest.approx(LEFT + 300 + 12, abs=1.5)


# --- The right-edge line names the box that is too wide ---

PRE = "<pre>" + "x" * 100 + "</pre>"  # 602 pt: 78.72 pt past the page
FAQ_ANSWER = "<p>" + " ".join(["answer"] * 60) + "</p>"
# name: (body, CSS, the name the line gives, how far past in pt)
NAMED = {
    # The pre fills its cell: the table reaches no farther than its line.
    "a pre in a cell": (f"<table><tr><td>{PRE}</td></tr></table>", "", "pre:nth-of-type(1)", 100 * CHAR - 523.28),
    # A FAQ: the pre, then the answer's paragraphs (laid out as wide, but not too wide by themselves); the cell
    # padded by 10 pt: the table reaches 10 pt farther than the pre's line, and is named too.
    "a FAQ cell with padding": (
        f"<table><tr><td>{PRE}{FAQ_ANSWER}{FAQ_ANSWER}</td></tr></table>", "td { padding: 10pt }",
        "pre:nth-of-type(1) (in table:nth-of-type(1), which reaches 10.0pt farther)", 100 * CHAR + 20 - 523.28),
    # Thirty columns of an unbreakable word: the table itself is too wide (1444.8 pt).
    "a table too wide by its columns": (
        "<table><tr>" + "<td>abcdefgh</td>" * 30 + "</tr></table>", "", "table:nth-of-type(1)",
        30 * 8 * CHAR - 523.28),
}


@pytest.mark.parametrize("body, css, name, reach", NAMED.values(), ids=NAMED.keys())
def test_the_right_edge_line_names_the_box_too_wide(tmp_path, capfd, body, css, name, reach):
    render_pages(tmp_path, body, css)
    lines = wide_lines(capfd)
    assert len(lines) == 1, lines
    m = WIDE_LINE.match(lines[0])
    assert m, lines[0]
    assert m.group(1) == name
    assert float(m.group(2)) == pytest.approx(reach, abs=0.1)
