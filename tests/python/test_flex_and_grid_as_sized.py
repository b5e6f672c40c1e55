"""Flex and grid containers as sized: every element whose display is flex or grid is that container, grid items
take their column whatever flex settings they carry, and flex settings inherit on request. Tagged tables cost in
proportion to their number. Expectations are worked out from the CSS: A4 with 36pt margins, so the page area runs
from x 36 to x 559.28 (523.28pt wide)."""
import io
import json

import pikepdf
import pytest

from _vellumdex import PdfEngine
import pdf_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = "body { font-family: 'DejaVu Sans'; font-size: 12pt }"
LEFT, RIGHT = 36.0, 559.28
MIDDLE = LEFT + (RIGHT - LEFT) / 2  # the second of two equal columns starts here


words = pdf_words.first_page_text_words


def word(ws, text):
    found = [w for w in ws if w[0] == text]
    assert len(found) == 1, ws
    return found[0]


def render(body, css=CSS, **options):
    return PdfEngine(font_dirs=FONTS, **options).render_pdf(body, css)


# --- Any element with a flex or grid display is that container -------------------------------------------------

FLEX_TAGS = ["p", "h1", "h6", "form", "figure", "label", "a", "fieldset", "pre", "x-row"]


@pytest.mark.parametrize("tag", FLEX_TAGS)
def test_any_element_displayed_flex_lays_out_its_children_as_items(tag):
    # space-between: the first item at the content's left edge, the last ending at its right edge, on one line.
    ws = words(render(f"<{tag} style='display:flex;justify-content:space-between'>"
                      f"<span>Total</span><span>$10</span></{tag}>"))
    total, price = word(ws, "Total"), word(ws, "$10")
    assert total[1] == pytest.approx(LEFT, abs=0.5)
    assert price[3] == pytest.approx(RIGHT, abs=0.5)
    assert price[2] == pytest.approx(total[2], abs=0.5)


@pytest.mark.parametrize("tag", ["p", "h2", "form", "section", "x-grid"])
def test_any_element_displayed_grid_places_its_children_in_columns(tag):
    # Two equal columns: the second item starts halfway across the page area, on the first item's line.
    ws = words(render(f"<{tag} style='display:grid;grid-template-columns:1fr 1fr'>"
                      f"<span>One</span><b>Two</b></{tag}>"))
    one, two = word(ws, "One"), word(ws, "Two")
    assert one[1] == pytest.approx(LEFT, abs=0.5)
    assert two[1] == pytest.approx(MIDDLE, abs=0.5)
    assert two[2] == pytest.approx(one[2], abs=0.5)


@pytest.mark.parametrize("tag", ["a", "label", "x-chip"])
def test_an_inline_flex_element_lays_its_items_side_by_side(tag):
    # The gap separates the items' boxes: the second starts 30pt after the first ends.
    ws = words(render(f"<div><{tag} style='display:inline-flex;gap:30pt'><span>Left</span><span>Right</span>"
                      f"</{tag}></div>"))
    left, right = word(ws, "Left"), word(ws, "Right")
    assert right[1] - left[3] == pytest.approx(30, abs=1.5)  # glyph side bearings aside
    assert right[2] == pytest.approx(left[2], abs=0.5)


def test_a_search_form_keeps_its_button_beside_the_field():
    # The field's box (its text plus 1px 4px padding and a 1px border each side) and then the button's.
    ws = words(render("<form style='display:flex'><input value='query'><input type=submit value=Go></form>"))
    query, go = word(ws, "query"), word(ws, "Go")
    assert go[2] == pytest.approx(query[2], abs=0.5)
    assert go[1] > query[3]
    assert query[1] == pytest.approx(LEFT + 3.75, abs=1)


# --- Grid items are sized by their column ------------------------------------------------------------------------

SENTENCE = "alpha beta gamma delta epsilon"  # about 190pt at 12pt: one line in a 261pt column


@pytest.mark.parametrize("item_style", ["flex:1", "flex-basis:0", "flex:1 1 0%", "flex:0 0 10pt"])
def test_a_grid_item_takes_its_column_whatever_its_flex_settings(item_style):
    ws = words(render("<div style='display:grid;grid-template-columns:150px 1fr'>"
                      f"<nav>Menu</nav><main style='{item_style}'>{SENTENCE}</main></div>"))
    line = [word(ws, w) for w in SENTENCE.split()]
    # Every word on one line, from the second column's left edge, 150px (112.5pt) in.
    assert line[0][1] == pytest.approx(LEFT + 112.5, abs=0.5)
    assert {round(w[2], 1) for w in line} == {round(word(ws, "Menu")[2], 1)}


def test_a_grid_item_with_a_width_keeps_it_over_its_flex_basis():
    # width 60pt holds one of the words a line; flex-basis 300pt would hold them all.
    ws = words(render("<div style='display:grid;grid-template-columns:1fr 1fr'>"
                      f"<div style='width:60pt;flex-basis:300pt'>{SENTENCE}</div><div>Side</div></div>"))
    tops = [word(ws, w)[2] for w in SENTENCE.split()]
    assert len(set(round(t, 1) for t in tops)) == len(tops)


# --- Flex settings inherit on request ----------------------------------------------------------------------------

# B beside A as each inner container lays them out once it takes its parent's value.
INHERIT_CASES = {
    # A column: B under A.
    "flex-direction": ("<div style='flex-direction:column'><div style='display:flex;flex-direction:inherit'>"
                       "<span>A</span><span>B</span></div></div>", "below"),
    "flex-flow": ("<div style='flex-flow:column wrap'><div style='display:flex;flex-flow:row;flex-flow:inherit'>"
                  "<span>A</span><span>B</span></div></div>", "below"),
    # Packed at the end: B ends at the right edge.
    "justify-content": ("<div style='justify-content:flex-end'><div style='display:flex;justify-content:inherit'>"
                        "<span>A</span><span style='margin-left:20pt'>B</span></div></div>", "at the right edge"),
    # A takes its parent's grow (its parent a growing item of an outer row) and fills what B leaves.
    "flex-grow": ("<div style='display:flex'><div style='display:flex;flex-grow:1'>"
                  "<span style='flex-grow:inherit'>A</span><span>B</span></div></div>", "at the right edge"),
    # Two equal columns: B in the second.
    "grid-template-columns": ("<div style='grid-template-columns:1fr 1fr'>"
                              "<div style='display:grid;grid-template-columns:inherit'><span>A</span><span>B</span>"
                              "</div></div>", "in the second column"),
}


@pytest.mark.parametrize("body, where", INHERIT_CASES.values(), ids=INHERIT_CASES.keys())
def test_flex_and_grid_settings_inherit_the_parents_value(body, where):
    ws = words(render(body))
    a, b = word(ws, "A"), word(ws, "B")
    if where == "below":
        assert b[1] == pytest.approx(a[1], abs=0.5) and b[2] > a[2] + 10
    else:
        assert b[2] == pytest.approx(a[2], abs=0.5)
        if where == "at the right edge":
            assert b[3] == pytest.approx(RIGHT, abs=0.5)
        else:
            assert b[1] == pytest.approx(MIDDLE, abs=0.5)


# --- Tagged tables cost in proportion to their number -----------------------------------------------------------

TABLES = {
    "html": lambda n: "".join(f"<table><tr><td>c{i}</td></tr></table>" for i in range(n)),
    "css": lambda n: "".join(f"<div style='display:table'><div style='display:table-row'>"
                             f"<div style='display:table-cell'>c{i}</div></div></div>" for i in range(n)),
}


def structure_counts(tmp_path, body, profile):
    log = tmp_path / "perf.log"
    engine = PdfEngine(font_dirs=FONTS, perf_out=str(log), pdf_profile=profile, document_title="T",
                       document_lang="en")
    pdf = engine.render_pdf(body, CSS)
    del engine  # flushes the log
    records = [json.loads(line) for line in log.read_text().splitlines()]
    return pdf, next(r["counts"] for r in records if r.get("name") == "pdf.structure")


@pytest.mark.parametrize("profile", ["pdfua1", "tagged", "wtpdf1r"])
@pytest.mark.parametrize("kind", TABLES.keys())
def test_tagged_tables_cost_in_proportion_to_their_number(tmp_path, kind, profile):
    compares = {}
    for n in (1000, 2000):
        pdf, counts = structure_counts(tmp_path, TABLES[kind](n), profile)
        compares[n] = counts["table_part_compares"]
        with pikepdf.open(io.BytesIO(pdf)) as doc:
            tables = sum(1 for obj in doc.objects
                         if isinstance(obj, pikepdf.Dictionary) and obj.get("/S") == pikepdf.Name.Table)
        assert tables == n  # every table its own element
    # Each part found by its own key: at most one comparison for each of a table's four parts (table, body,
    # row, cell), and twice the tables make twice the work. Parts of all tables hashing alike made each lookup
    # walk every table met before: n * n / 2 comparisons, four times the work for twice the tables.
    assert compares[2000] <= 4 * 2000
    assert compares[2000] <= 2.1 * compares[1000] + 10
