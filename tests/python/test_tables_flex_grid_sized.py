"""Flex and grid as sized: a flex item's percentage limits are taken once, against the flex container, and grid
items go where their start lines put them, auto-placed items filling the cells left from the first one on.
Expectations are worked out from the CSS: A4 with 36pt margins, so the page area runs from x 36 to x 559.28
(523.28pt wide); a quarter of it is 130.82pt, half of it 261.64pt.

Tables, flex and grid boxes sized so that what they hold is drawn where it was measured, inside the page.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide)."""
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


LEFT, RIGHT = 36.0, 559.28
WIDTH = RIGHT - LEFT
WIDE_LINE = "past the page's content width"


def spaced_pdf_words(tmp_path, html, css, fonts):
    """The words of the first page as (xMin, yMin, xMax, yMax, text), from the PDF the engine writes."""
    pdf = PdfEngine(font_dirs=fonts).render_pdf(html, css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(path), "-"], capture_output=True,
                          check=True, text=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in
            re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                       bbox)]


def spaced_lines_of(words):
    """The words grouped by line (top to bottom), each line left to right."""
    lines = {}
    for w in words:
        lines.setdefault(round(w[1]), []).append(w)
    return [sorted(line) for _, line in sorted(lines.items())]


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
