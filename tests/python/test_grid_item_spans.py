"""Grid items cover the tracks their lines and spans give, as a browser places them (A4, 36pt margins, DejaVu Sans
12pt; each figure checked in one): start and end lines as numbers, negative numbers counting back from the last
line, `span N`, an area's name and the names the track lists give their lines (with a number or without, in
repeat() and in the shorthands), in rows as in columns. Items whose lines collide take the next free cells, where a
browser draws them over each other in columns it adds. Words and positions are read with pdftotext -bbox."""
import pytest

from _vellumdex import PdfEngine
import pdf_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:12pt} "
G3 = ".g{display:grid;grid-template-columns:1fr 1fr 1fr;width:450px} "
# The three columns of a 450px (337.5pt) grid start at x 36, 148.5 and 261; its rows are 14.25pt apart.
X = [36.0, 148.5, 261.0]


def placed(body, css):
    words = pdf_words.first_page_text_words(PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body}</body></html>",
                                                                                  PAGE + css))
    return {w: (x, top) for w, x, top, _ in words}


# (name, body, css, {word: (column, row)}), rows counted from the grid's first.
CASES = [
    ("an invoice's totals", "<div class=g><div style='grid-column:1 / -1'>Wide</div><div>Aone</div><div>Atwo</div>"
     "<div>Athree</div><div style='grid-column:span 2'>Total</div><div style='grid-column:3'>Value</div></div>", G3,
     {"Wide": (0, 0), "Aone": (0, 1), "Atwo": (1, 1), "Athree": (2, 1), "Total": (0, 2), "Value": (2, 2)}),
    ("a row span keeps its cells below", "<div class=g><div style='grid-row:span 2'>Tall</div><div>Bone</div>"
     "<div>Btwo</div><div>Bthree</div><div>Bfour</div><div>Bfive</div></div>", G3,
     {"Tall": (0, 0), "Bone": (1, 0), "Btwo": (2, 0), "Bthree": (1, 1), "Bfour": (2, 1), "Bfive": (0, 2)}),
    ("negative lines, an end line alone and both lines given",
     "<div class=g><div style='grid-column:-3 / -1'>Neg</div><div>Cone</div>"
     "<div style='grid-column:2 / 4;grid-row:3'>Crow</div><div style='grid-column-end:3'>Cend</div></div>", G3,
     {"Neg": (1, 0), "Cone": (0, 1), "Cend": (1, 1), "Crow": (1, 2)}),
    ("areas spanning columns", "<div class=g style=\"grid-template-areas:'a a b' 'c d d'\">"
     "<div style='grid-area:d'>Darea</div><div style='grid-area:a'>Aarea</div><div>Free</div></div>", G3,
     {"Aarea": (0, 0), "Free": (2, 0), "Darea": (1, 1)}),
    ("grid-area's four lines", "<div class=g><div style='grid-area:1 / 2 / 3 / 4'>Big</div><div>Left</div>"
     "<div>Under</div><div>Full</div></div>", G3, {"Big": (1, 0), "Left": (0, 0), "Under": (0, 1), "Full": (0, 2)}),
    # The template's columns only: a start past the last (-1 names the line after it) takes the last column of its
    # row rather than wrapping into the next.
    ("a start past the last column", "<div class=g><div>Eone</div><div style='grid-column:-1'>Elast</div>"
     "<div>Ethree</div><div style='grid-column:5'>Efive</div></div>", G3,
     {"Eone": (0, 0), "Elast": (2, 0), "Ethree": (0, 1), "Efive": (2, 1)}),
    # The full-bleed layout of many themes: the children in the named middle column one under the other, the
    # figure across every column (a browser's figures; the columns are equal here, as the engine makes them).
    ("named lines: a full-bleed layout", "<div class=g><div>Pone</div><div class=f>Fig</div>"
     "<div style='grid-column:content-start / content-end'>Pthree</div>"
     "<div style='grid-column:full-start / content-end'>Pfour</div></div>",
     G3 + ".g{grid-template-columns:[full-start] 1fr [content-start] 1fr [content-end] 1fr [full-end]} "
     ".g>*{grid-column:content} .g>.f{grid-column:full}",
     {"Pone": (1, 0), "Fig": (0, 1), "Pthree": (1, 2), "Pfour": (0, 3)}),
    ("a line's name with a number, in repeat() and through var()",
     "<div class=g><div style='grid-column:2 col'>Qtwo</div><div style='grid-column:col 1'>Qfirst</div>"
     "<div style='grid-column:col / span 2'>Qspan</div><div>Qauto</div>"
     "<div style='--c:-2 col;grid-column:var(--c)'>Qvar</div></div>",
     G3 + ".g{grid-template-columns:[a] 1fr repeat(2,[col] 1fr) [end]}",
     {"Qtwo": (2, 0), "Qfirst": (1, 1), "Qspan": (1, 2), "Qauto": (0, 3), "Qvar": (1, 3)}),
    ("line names in the grid-template shorthand, beside its areas",
     "<div class=g><div style='grid-row:mid;grid-column:l / m'>Rmid</div><div style='grid-area:c'>Rc</div>"
     "<div style='grid-row:top / mid;grid-column:m'>Rtop</div>"
     "<div style='grid-column:m / r;grid-row:bottom'>Rbot</div></div>",
     G3 + ".g{grid-template:[top] 'a a a' [mid] 'b b c' [bottom] / [l] 1fr [m] 1fr 1fr [r]}",
     {"Rtop": (1, 0), "Rmid": (0, 1), "Rc": (2, 1), "Rbot": (1, 2)}),
    # Lines that collide: the later item takes the next free cell (a browser sets Hit over Wide's second column).
    ("items whose lines collide", "<div class=g><div style='grid-column:1 / 3;grid-row:1'>Wide</div>"
     "<div style='grid-column:2;grid-row:1'>Hit</div><div>Next</div></div>",
     G3, {"Wide": (0, 0), "Hit": (2, 0), "Next": (0, 1)}),
]


@pytest.mark.parametrize("body, css, cells", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_items_cover_their_lines_and_spans(body, css, cells):
    at = placed(body, css)
    top = min(y for _, y in at.values())
    for word, (column, row) in cells.items():
        x, y = at[word]
        assert x == pytest.approx(X[column], abs=0.5), word
        assert y - top == pytest.approx(14.25 * row, abs=0.5), word


def test_items_whose_lines_collide_past_the_template_stay_on_the_sheet(tmp_path):
    # -1 names the line after the last column and 3 / 1 spans both: the two collide in the first row. A browser adds
    # a third column for the first (alpha1 at x 429 of a 523pt-wide grid); here it keeps the last column (a third of
    # the width, 2fr 1fr), the other takes the next free row, and every word stands inside the page area.
    body = ('<div style="display:grid;grid-template-columns:2fr 1fr"><div style="grid-column:-1;grid-row:-3 / -1">'
            'alpha1 GridNegWord</div><div style="grid-column:3 / 1;grid-row:1">velum9</div></div>')
    words = pdf_words.first_page_words(PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body}</body></html>",
                                                                             PAGE), tmp_path)
    at = {w: (x0, y0, x1) for x0, y0, x1, _, w in words}
    assert set(at) == {"alpha1", "GridNegWord", "velum9"}
    assert all(36 - 0.5 <= x0 and x1 <= 559.28 + 0.5 for x0, _, x1 in at.values())
    assert at["alpha1"][0] == pytest.approx(36 + 523.28 * 2 / 3, abs=0.5)
    assert at["velum9"][0] == pytest.approx(36, abs=0.5)
    assert at["velum9"][1] > at["alpha1"][1] + 10


def test_an_item_spanning_the_columns_is_as_wide_as_they_are():
    # A Tailwind card spans the twelve columns of its grid: its scroll box, as wide, shows its table whole.
    body = ("<div class=g><div class=c><div class=s><table><tr><td>Item</td><td>Quantity</td><td>Price</td></tr>"
            "<tr><td>Widget</td><td>3</td><td>12.00</td></tr></table></div></div></div>")
    css = (".g{display:grid;grid-template-columns:repeat(12,minmax(0,1fr))} .c{grid-column:span 12 / span 12} "
           ".s{overflow-x:auto}")
    at = placed(body, css)
    assert set(at) == {"Item", "Quantity", "Price", "Widget", "3", "12.00"}
    # One column is 43.6pt wide: the table's columns stand well past it.
    assert at["Price"][0] == pytest.approx(at["12.00"][0], abs=0.5)
    assert at["Price"][0] > at["Quantity"][0] > 80 > at["Item"][0]


def test_spans_keep_a_gap_between_their_columns():
    # Two columns and the gap between them: the item after a span of two stands where the third column starts.
    css = ".g{display:grid;grid-template-columns:1fr 1fr 1fr;width:450px;gap:15px}"
    at = placed("<div class=g><div style='grid-column:span 2'>Pair</div><div>Third</div><div>Next</div></div>", css)
    # Columns of (337.5 - 2 * 11.25) / 3 = 105pt: the third starts at 36 + 2 * (105 + 11.25).
    assert at["Third"][0] == pytest.approx(268.5, abs=0.5)
    assert at["Next"][0] == pytest.approx(36.0, abs=0.5)
    assert at["Next"][1] > at["Pair"][1] + 14


def test_nested_spanning_grids_cost_in_proportion_to_their_depth(tmp_path):
    # Grids nested 16 and 64 deep, each spanning its parent's columns: lines are laid out once per level.
    import json

    def lines_laid_out(depth):
        inner = "Deep"
        for i in range(depth):
            inner = (f"<div style='display:grid;grid-template-columns:1fr 1fr;grid-column:1 / -1'>{inner}"
                     f"<div>a{i}</div><div style='grid-column:span 2'>b{i}</div></div>")
        log = tmp_path / f"perf{depth}.log"
        engine = PdfEngine(font_dirs=FONTS, perf_out=str(log))
        pdf = engine.render_pdf(f"<html><body>{inner}</body></html>", PAGE)
        del engine  # flushes the log
        words = {w for w, _, _, _ in pdf_words.first_page_text_words(pdf)}
        assert {"Deep", "a0", "b0"} <= words
        records = [json.loads(line) for line in log.read_text().splitlines()]
        return sum(r["counts"]["lines"] for r in records
                   if r.get("name") == "layout.text.counts" and "cache_miss" in r["counts"])

    assert lines_laid_out(64) <= 4 * lines_laid_out(16) + 4
