"""Flex and grid as sized: a flex item's percentage limits are taken once, against the flex container, and grid
items go where their start lines put them, auto-placed items filling the cells left from the first one on.
Expectations are worked out from the CSS: A4 with 36pt margins, so the page area runs from x 36 to x 559.28
(523.28pt wide); a quarter of it is 130.82pt, half of it 261.64pt."""
import html as html_text
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = "body { font-family: 'DejaVu Sans'; font-size: 12pt; line-height: 15pt }"
LEFT, WIDTH = 36.0, 523.28
QUARTER, MIDDLE = LEFT + WIDTH / 4, LEFT + WIDTH / 2


def words(pdf):
    """(text, x_min, top, x_max) of every word on the first page, in points from the top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", "-", "-"], input=pdf, capture_output=True,
                         check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>'
    return [(html_text.unescape(m[4]), float(m[1]), float(m[2]), float(m[3])) for m in re.finditer(pattern, out)]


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
