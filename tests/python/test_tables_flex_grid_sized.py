"""Flex and grid as sized: a flex item's percentage limits are taken once, against the flex container, and grid
items go where their start lines put them, auto-placed items filling the cells left from the first one on.
Expectations are worked out from the CSS: A4 with 36pt margins, so the page area runs from x 36 to x 559.28
(523.28pt wide); a quarter of it is 130.82pt, half of it 261.64pt.

Tables, flex and grid boxes sized so that what they hold is drawn where it was measured, inside the page.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide).

Tables as sized: columns that hold their cells' edges and collapsed borders, words that may break anywhere
cut inside the page, a table whose width is its border box, a nested table cut where it stands, and the
right-edge line naming the box that is too wide.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide) and is 769.89 pt tall.
Text is DejaVu Sans Mono at 10 pt unless said: every character is 6.02 pt wide, so widths are worked out by
hand. Courier, a standard PDF font, is 600/1000 em a character (7.2 pt at 12 pt). Tables have no border
spacing and cells no padding unless said, so a column's width is its cells' border boxes."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine
import pdf_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = "body { font-family: 'DejaVu Sans'; font-size: 12pt; line-height: 15pt }"
LEFT, WIDTH = 36.0, 523.28
QUARTER, MIDDLE = LEFT + WIDTH / 4, LEFT + WIDTH / 2


words = pdf_words.first_page_text_words


def word(ws, text):
    found = [w for w in ws if w[0] == text]
    assert len(found) == 1, ws
    return found[0]


def render(body, css=""):
    return words(PdfEngine(font_dirs=FONTS).render_pdf(body, CSS + css))


# --- A flex item's percentage limits, taken once --------------------------------------------------------------

DATES = ".row{display:flex} .b{flex:1} .a{flex:0 1 25%;max-width:25%}"

# (name, css, body, the item's words line by line, where BODY starts)
# DejaVu Sans advances: at 10pt "alpha beta gamma delta" is 123.2pt, inside the quarter (130.82pt); at 12pt it is
# 147.9pt, so delta goes to a second line while "alpha beta gamma" (113.7pt) fits.
FLEX_PERCENT_LIMIT_ROWS = [
    ("dates column at 10pt", DATES + " .row{font-size:10pt}",
     "<div class=row><div class=a>alpha beta gamma delta</div><div class=b>BODY</div></div>",
     [["alpha", "beta", "gamma", "delta"]], QUARTER),
    ("dates column at 12pt", DATES,
     "<div class=row><div class=a>alpha beta gamma delta</div><div class=b>BODY</div></div>",
     [["alpha", "beta", "gamma"], ["delta"]], QUARTER),
    # Padding and side borders come on top of the maximum (content-box): the item is 130.82 + 2 × 6 + 2 × 1 wide.
    ("dates column with padding and border", DATES + " .a{padding:0 6pt;border:solid;border-width:0 1pt}",
     "<div class=row><div class=a>alpha beta gamma</div><div class=b>BODY</div></div>",
     [["alpha", "beta", "gamma"]], QUARTER + 14.0),
    # An item of auto basis longer than half the row is held at half of it, not a quarter.
    ("half-row text", ".row{display:flex} .a{max-width:50%}",
     "<div class=row><div class=a>alpha beta gamma delta epsilon zeta eta theta iota</div><div>BODY</div></div>",
     [["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"], ["theta", "iota"]], MIDDLE),
    ("calc maximum", ".row{display:flex} .b{flex:1} .a{flex:0 1 25%;max-width:calc(25% + 0pt)}",
     "<div class=row style='font-size:10pt'><div class=a>alpha beta gamma delta</div><div class=b>BODY</div></div>",
     [["alpha", "beta", "gamma", "delta"]], QUARTER),
]


@pytest.mark.parametrize("name,css,body,lines,body_x", FLEX_PERCENT_LIMIT_ROWS,
                         ids=[r[0] for r in FLEX_PERCENT_LIMIT_ROWS])
def test_flex_item_percentage_limit_resolved_once(name, css, body, lines, body_x):
    ws = render(body, css)
    tops = []
    for line in lines:
        line_tops = {word(ws, text)[2] for text in line}
        assert len(line_tops) == 1, (line, ws)
        tops.append(line_tops.pop())
    assert tops == sorted(tops) and len(set(tops)) == len(tops)
    assert word(ws, lines[0][0])[1] == pytest.approx(LEFT + (7.0 if "padding" in name else 0.0), abs=0.5)
    item_right = body_x - (7.0 if "padding" in name else 0.0)
    assert max(word(ws, t)[3] for line in lines for t in line) <= item_right + 0.5
    body_word = word(ws, "BODY")
    assert body_word[1] == pytest.approx(body_x, abs=0.5)
    assert body_word[2] == pytest.approx(tops[0], abs=0.5)


# --- Grid start lines -------------------------------------------------------------------------------------------

GRID = "<div style='display:grid;grid-template-columns:1fr 1fr'>{}</div>"

# (name, items, {word: (column 0 or 1, line 0, 1 ...)}). Lines are 15pt apart; column 1 starts halfway across.
GRID_LINE_ROWS = [
    # Items given the same cell share it, one under the other; the auto item takes the next free cell.
    ("two items in one cell", "<div style='grid-area:1/1'>AAA</div><div style='grid-area:1/1'>BBB</div>"
     "<div>CCC</div>", {"AAA": (0, 0), "BBB": (0, 1), "CCC": (1, 0)}),
    # Explicit items are placed first: the auto item after them takes the first cell.
    ("explicit row 2 then auto", "<div style='grid-row:2;grid-column:1'>EXPL</div><div>AUTO</div>",
     {"AUTO": (0, 0), "EXPL": (0, 1)}),
    ("row line alone", "<div style='grid-row:2'>RRR</div><div>A1</div><div>A2</div>",
     {"A1": (0, 0), "A2": (1, 0), "RRR": (0, 1)}),
    # A column line alone keeps its column and moves down to a free row; auto items follow it.
    ("column line alone", "<div>A1</div><div style='grid-column:1'>CCC</div><div>A2</div>",
     {"A1": (0, 0), "CCC": (0, 1), "A2": (1, 1)}),
    ("second column first", "<div style='grid-column:2'>CCC</div><div>A1</div><div>A2</div>",
     {"CCC": (1, 0), "A1": (0, 1), "A2": (1, 1)}),
    ("auto items only, as before", "<div>A1</div><div>A2</div><div>A3</div>",
     {"A1": (0, 0), "A2": (1, 0), "A3": (0, 1)}),
]


@pytest.mark.parametrize("name,items,expected", GRID_LINE_ROWS, ids=[r[0] for r in GRID_LINE_ROWS])
def test_grid_start_lines_place_items(name, items, expected):
    ws = render(GRID.format(items))
    first_top = min(w[2] for w in ws)
    for text, (column, line) in expected.items():
        _, x, top, _ = word(ws, text)
        assert x == pytest.approx(MIDDLE if column else LEFT, abs=0.5), text
        assert top == pytest.approx(first_top + 15.0 * line, abs=0.5), text


LEFT, RIGHT = 36.0, 559.28
WIDTH = RIGHT - LEFT
WIDE_LINE = "past the page's content width"


def spaced_pdf_words(tmp_path, html, css, fonts):
    """The words of the first page as (xMin, yMin, xMax, yMax, text), from the PDF the engine writes."""
    return pdf_words.first_page_words(PdfEngine(font_dirs=fonts).render_pdf(html, css), tmp_path)


spaced_lines_of = pdf_words.lines_of


# Letter spacing follows every character of a line but its last, the last letter of each word and the space
# after it too: a line of c characters (spaces between its words included) in DejaVu Sans Mono (1233/2048 em a
# character, 6.02 pt at 10 pt) with spacing s is c x (advance + s) - s wide. Lines take words while that fits
# 523.28 pt. (At 11 pt no line of the pre-wrap text ends where only its preserved trailing space would pass.)
SPACED_WORDS = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"] * 25
SPACED_TEXT = " ".join(SPACED_WORDS)
SPACED_CSS = "body { margin: 0; font: 10pt 'DejaVu Sans Mono' } p { margin: 0 } table { border-spacing: 0 }"


def filled_lines(words, advance, spacing, limit):
    """Words per line, greedily, for lines as wide as their characters' advances and the spacing between them."""
    lines, current = [], []
    for w in words:
        chars = len(" ".join(current + [w]))
        if current and chars * advance - spacing > limit:
            lines.append(current)
            current = []
        current.append(w)
    return lines + [current]


# name: (body, font size, letter spacing in pt)
LETTER_SPACED = {
    "2px in a paragraph": (f"<p style='letter-spacing:2px'>{SPACED_TEXT}</p>", 10, 1.5),
    "5px in a paragraph": (f"<p style='letter-spacing:5px'>{SPACED_TEXT}</p>", 10, 3.75),
    "0.2em with pre-wrap": (f"<p style='font-size:11pt;letter-spacing:0.2em;white-space:pre-wrap'>{SPACED_TEXT}</p>",
                            11, 2.2),
    "2px in a table cell": (f"<table><tr><td style='letter-spacing:2px;padding:0'>{SPACED_TEXT}</td></tr></table>",
                            10, 1.5),
    "0.2em with pre-wrap in a table cell": (
        "<table><tr><td style='font-size:11pt;letter-spacing:0.2em;white-space:pre-wrap;padding:0'>"
        f"{SPACED_TEXT}</td></tr></table>", 11, 2.2),
    # Without spacing too, a cell whose spaces are kept ends its lines after a space, not inside a word.
    "pre-wrap in a table cell, no spacing": (
        f"<table><tr><td style='font-size:11pt;white-space:pre-wrap;padding:0'>{SPACED_TEXT}</td></tr></table>",
        11, 0.0),
}


@pytest.mark.parametrize("body, size, spacing", LETTER_SPACED.values(), ids=LETTER_SPACED.keys())
def test_letter_spaced_lines_are_broken_as_they_are_drawn(tmp_path, capfd, body, size, spacing):
    words = spaced_pdf_words(tmp_path, f"<html><body>{body}</body></html>", SPACED_CSS,
                             ["/usr/share/fonts/truetype/dejavu"])
    assert not [l for l in capfd.readouterr().err.splitlines() if WIDE_LINE in l]
    advance = 1233 * size / 2048 + spacing
    lines = spaced_lines_of(words)
    expected = filled_lines(SPACED_WORDS, advance, spacing, WIDTH)
    assert [[w[4] for w in line] for line in lines] == expected[:len(lines)]
    assert len(lines) > 10
    for line in lines:
        # Each word starts where the characters and spacing before it end.
        chars = 0
        for w in line:
            assert w[0] == pytest.approx(LEFT + chars * advance, abs=0.05)
            chars += len(w[4]) + 1
        assert line[-1][2] <= RIGHT


# Proportional faces: DejaVu Sans from its file, Helvetica by its published widths (no file). A line holds the
# words whose advances (the faces' widths at 12 pt, these letters have no kerning pairs) with 1.5 pt after every
# character but the line's last fit the page area; Chromium breaks these texts the same way.
HELVETICA = {"a": 556, "l": 222, "p": 556, "h": 556, "b": 556, "e": 556, "t": 278, "g": 556, "m": 833,
             "d": 556, "s": 500, "i": 222, "o": 556, "n": 556, "z": 500, "y": 500, " ": 278}
DEJAVU_SANS = {"a": 1255, "l": 569, "p": 1300, "h": 1298, "b": 1300, "e": 1260, "t": 803, "g": 1300, "m": 1995,
               "d": 1300, "s": 1067, "i": 569, "o": 1253, "n": 1298, "z": 1075, " ": 651}
PROPORTIONAL = {
    "DejaVu Sans": ("'DejaVu Sans'", {c: u / 2048 for c, u in DEJAVU_SANS.items()}),
    "Helvetica": ("Helvetica", {c: u / 1000 for c, u in HELVETICA.items()}),
}


@pytest.mark.parametrize("family, em", PROPORTIONAL.values(), ids=PROPORTIONAL.keys())
def test_letter_spaced_proportional_lines_fit_the_page(tmp_path, capfd, family, em):
    css = f"body {{ margin: 0; font: 12pt {family} }} p {{ margin: 0; letter-spacing: 2px }}"
    words = spaced_pdf_words(tmp_path, f"<html><body><p>{SPACED_TEXT}</p></body></html>", css,
                      ["/usr/share/fonts/truetype/dejavu"])
    assert not [l for l in capfd.readouterr().err.splitlines() if WIDE_LINE in l]

    def width(text):
        return sum(em[c] * 12 for c in text) + 1.5 * (len(text) - 1)

    expected, current = [], []
    for w in SPACED_WORDS:
        if current and width(" ".join(current + [w])) > WIDTH:
            expected.append(current)
            current = []
        current.append(w)
    expected.append(current)
    lines = spaced_lines_of(words)
    assert [[w[4] for w in line] for line in lines] == expected
    for line in lines:
        # The spacing is drawn: the line's ink ends where its measure does.
        text = " ".join(w[4] for w in line)
        assert line[-1][2] == pytest.approx(LEFT + width(text), abs=0.3)
        assert line[-1][2] <= RIGHT


LEFT, RIGHT = 36.0, 559.28
CHAR = 6.02
BASE = ("body { margin: 0; font-family: 'DejaVu Sans Mono'; font-size: 10pt }"
        " table { border-spacing: 0 } td, th { padding: 0; text-align: left } p, pre { margin: 0 }")
WIDE_LINE_NAMED = re.compile(r"\[vellumdex\]\[layout\] doc 0: (.+) reaches ([\d.]+)pt past the page's content width "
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
    "a pre in a cell": (f"<table><tr><td>{PRE}</td></tr></table>", "", "pre:nth-child(1)", 100 * CHAR - 523.28),
    # A FAQ: the pre, then the answer's paragraphs (laid out as wide, but not too wide by themselves); the cell
    # padded by 10 pt: the table reaches 10 pt farther than the pre's line, and is named too.
    "a FAQ cell with padding": (
        f"<table><tr><td>{PRE}{FAQ_ANSWER}{FAQ_ANSWER}</td></tr></table>", "td { padding: 10pt }",
        "pre:nth-child(1) (in table:nth-child(1), which reaches 10.0pt farther)", 100 * CHAR + 20 - 523.28),
    # Thirty columns of an unbreakable word: the table itself is too wide (1444.8 pt).
    "a table too wide by its columns": (
        "<table><tr>" + "<td>abcdefgh</td>" * 30 + "</tr></table>", "", "table:nth-child(1)",
        30 * 8 * CHAR - 523.28),
}


@pytest.mark.parametrize("body, css, name, reach", NAMED.values(), ids=NAMED.keys())
def test_the_right_edge_line_names_the_box_too_wide(tmp_path, capfd, body, css, name, reach):
    render_pages(tmp_path, body, css)
    lines = wide_lines(capfd)
    assert len(lines) == 1, lines
    m = WIDE_LINE_NAMED.match(lines[0])
    assert m, lines[0]
    assert m.group(1) == name
    assert float(m.group(2)) == pytest.approx(reach, abs=0.1)
