"""The structure tree follows the source wherever and whenever a box is drawn: positioned boxes among flex and grid
items, boxes stacked by z-index, fixed boxes lifted out of the boxes around them, boxes carried to a later page and
items laid out in another order; a table hidden in part by a clip keeps every row while anything of it shows; a
fixed box repeated on every page is content on its first page and page furniture on the others."""
import pathlib
import subprocess

import pytest

from _vellumdex import PdfEngine
from structure_text import reading_words, structure_elements, table_row_cells

DEJAVU = "/usr/share/fonts/truetype/dejavu"
ICC = pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc"
# As the rows were measured: A4, 36pt margins, DejaVu Sans.
CSS = ("@page{size:A4;margin:36pt} body{font-family:'DejaVu Sans'} td,th{padding:0;vertical-align:top}"
       "table{border-spacing:0} p{margin:0}")
ABS = "position:absolute;top:0;right:0"
FIXED = "position:fixed;top:0;right:0"


def render(html, profile="pdfua1"):
    options = dict(output_intent_icc=str(ICC)) if profile.startswith("pdfa") else {}
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, document_title="t", document_lang="en", **options)
    return engine.render_pdf(html, CSS)


def marked(pdf):
    """The words a reader meets in the structure tree, of those ending in "q" (the cases' marker words)."""
    return [w for w in reading_words(pdf) if w.endswith("q")]


# name: (html, the marker words in source order). The first three are the rows.
ORDER = {
    "absolute child among flex items":
        f'<div style="display:flex;position:relative"><div>firstq</div><div style="{ABS}">absq</div>'
        "<div>secondq</div></div>",
    "absolute child among grid items":
        f'<div style="display:grid;position:relative"><div>firstq</div><div style="{ABS}">absq</div>'
        "<div>secondq</div></div>",
    "absolute boxes of z-index 0 and 1 before a relative one":
        '<div style="position:relative;height:60px"><p style="position:absolute;top:0;z-index:0">firstq</p>'
        '<p style="position:absolute;top:20px;left:120px;z-index:1">absq</p>'
        '<p style="position:relative;top:40px">secondq</p></div>',
    "fixed box in a clipping box":
        f'<div style="overflow:hidden;height:40px"><p>firstq</p><p style="{FIXED}">absq</p><p>secondq</p></div>',
    "fixed box in a box": f'<div><p>firstq</p><p style="{FIXED}">absq</p><p>secondq</p></div>',
    "fixed box among flex items":
        f'<div style="display:flex"><div>firstq</div><div style="{FIXED}">absq</div><div>secondq</div></div>',
    # Drawn in the group of the translucent box around it, a form of its own.
    "fixed box in a translucent box":
        f'<div style="opacity:0.5"><p>firstq</p><p style="{FIXED}">absq</p><p>secondq</p></div>',
    "fixed box in a transformed box":
        f'<div style="transform:translate(1px,1px)"><p>firstq</p><p style="{FIXED}">absq</p><p>secondq</p></div>',
    "flex items placed by order":
        '<div style="display:flex"><div style="order:2">absq</div><div style="order:1">secondq</div>'
        '<div style="order:-1">afterq</div></div>',
    "grid items placed in other columns":
        '<div style="display:grid;grid-template-columns:1fr 1fr"><div style="grid-column:2;grid-row:1">absq</div>'
        '<div style="grid-column:1;grid-row:1">secondq</div><div>afterq</div></div>',
    "absolute child and items placed by order":
        f'<div style="display:flex;position:relative"><div style="order:3">firstq</div><div style="{ABS}">absq</div>'
        "<div>secondq</div></div>",
    "absolute child of a flex box that clips":
        f'<div style="position:relative"><div style="display:flex;overflow:hidden;height:30px"><div>firstq</div>'
        f'<div style="{ABS}">absq</div><div>secondq</div></div></div>',
    "absolute child carried to a later page":
        '<div style="position:relative"><p>firstq</p><div style="position:absolute;top:2000px">absq</div>'
        "<p>secondq</p></div>",
    "story's absolute box carried to a later page":
        '<p>firstq</p><div style="position:absolute;top:2000px">absq</div><p>secondq</p>',
    # Split over two pages: the piece on the second goes on after the first's elements.
    "relative box split over pages":
        '<div style="height:740pt"></div><div style="position:relative"><p>firstq</p><p>absq</p><p>secondq</p>'
        "</div>",
    "box of z-index 1 split over pages":
        '<div style="height:740pt"></div><div style="position:relative;z-index:1"><p>firstq</p><p>absq</p>'
        "<p>secondq</p></div>",
    "relative paragraph of z-index 2 before an absolute one of 1":
        '<div style="position:relative"><p style="position:relative;z-index:2">firstq</p>'
        f'<div style="{ABS};z-index:1">absq</div><p>secondq</p></div>',
}
ORDER = {name: (html + "<p>afterq</p>" if "afterq" not in html else html) for name, html in ORDER.items()}


@pytest.mark.parametrize("name", ORDER)
def test_the_structure_reads_in_source_order(name):
    html = ORDER[name]
    expected = [w for w in html.replace("<", " <").replace(">", "> ").split() if w.endswith("q")]
    pdf = render(html)
    assert marked(pdf) == expected, structure_elements(pdf)


def test_source_order_holds_under_every_tagged_profile_and_agrees_with_poppler(tmp_path):
    html = "".join(ORDER.values())
    expected = [w for w in html.replace("<", " <").replace(">", "> ").split() if w.endswith("q")]
    for profile in ("pdfua1", "pdfua2", "tagged", "pdfa2a"):
        pdf = render(html, profile)
        assert marked(pdf) == expected, profile
        assert render(html, profile) == pdf
    path = tmp_path / "order.pdf"
    path.write_bytes(render(html))
    text = subprocess.run(["pdfinfo", "-struct-text", str(path)], capture_output=True, text=True).stdout
    assert [w.strip('"') for w in text.split() if w.strip('"').endswith("q")] == expected


TALL = '<div style="height:900pt">tall</div>'
# name: (html, cells of each row of the structure)
CLIPPED_ROWS = {
    # The clip shows the top tenth of each part of the box (as tall as the whole box, at the part's top): the last
    # row, on the second page below the tall cell's rest, shows nothing.
    "row hidden by a clip path on the next page":
        ('<div style="clip-path:inset(0 0 90% 0)"><table><tr><th>h</th></tr>'
         f"<tr><td>{TALL}</td></tr><tr><td>last</td></tr></table></div>", [1, 1, 1]),
    "rows of two cells hidden by an overflow clip":
        ('<div style="overflow:hidden;height:300pt"><table><tr><th>h</th><th>i</th></tr>'
         f"<tr><td>{TALL}</td><td>x</td></tr><tr><td>last</td><td>y</td></tr></table></div>", [2, 2, 2]),
    "a table of CSS display values":
        ('<div style="clip-path:inset(0 0 90% 0)"><div style="display:table"><div style="display:table-header-group">'
         '<div style="display:table-cell">h</div></div><div style="display:table-row"><div style="display:table-cell">'
         f'{TALL}</div></div><div style="display:table-row"><div style="display:table-cell">last</div></div></div>'
         "</div>", [1, 1, 1]),
    # An empty cell beside a filled one, both hidden: the row keeps both.
    "an empty cell in a hidden row":
        ('<div style="clip-path:inset(0 0 90% 0)"><table><tr><th>h</th><th>i</th></tr>'
         f"<tr><td>{TALL}</td><td>x</td></tr><tr><td></td><td>last</td></tr></table></div>", [2, 2, 2]),
    # Nothing of it shows: no element at all.
    "a table wholly hidden":
        (f'<p>before</p><div style="clip-path:inset(0 0 100% 0)"><table><tr><th>h</th></tr><tr><td>{TALL}</td></tr>'
         "<tr><td>last</td></tr></table></div><p>after</p>", []),
}


@pytest.mark.parametrize("name", CLIPPED_ROWS)
def test_rows_hidden_by_a_clip_keep_their_elements_while_their_table_shows(name):
    html, rows = CLIPPED_ROWS[name]
    pdf = render(html)
    assert table_row_cells(pdf) == rows, structure_elements(pdf)
    # What the clip hides is not read.
    assert "last" not in reading_words(pdf)


FIXED_TABLES = {
    "table": f'<table style="{FIXED}"><tr><th>fixq</th></tr></table>',
    "CSS table": f'<div style="{FIXED};display:table"><div style="display:table-header-group">'
                 '<div style="display:table-cell">fixq</div></div></div>',
    "paragraph": f'<p style="{FIXED}">fixq</p>',
}


@pytest.mark.parametrize("name", FIXED_TABLES)
def test_a_fixed_box_repeated_on_every_page_is_read_once(name, tmp_path):
    html = ("<p>firstq</p>" + FIXED_TABLES[name] + "<p>secondq</p><p style='break-before:page'>thirdq</p>"
            "<p style='break-before:page'>fourthq</p>")
    pdf = render(html)
    assert marked(pdf) == ["firstq", "fixq", "secondq", "thirdq", "fourthq"]
    assert table_row_cells(pdf) == ([] if name == "paragraph" else [1])
    # Drawn on every page all the same.
    path = tmp_path / "fixed.pdf"
    path.write_bytes(pdf)
    for page in (1, 2, 3):
        text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), str(path), "-"], capture_output=True,
                              text=True).stdout
        assert "fixq" in text.split(), page


def test_the_documents_of_these_rows_validate(tmp_path):
    import page
    import pdfua

    body = "".join(ORDER.values()) + "".join(html for html, _ in CLIPPED_ROWS.values())
    body += "".join(FIXED_TABLES.values()) + "<p style='break-before:page'>end</p>"
    path = tmp_path / "rows.pdf"
    path.write_bytes(render(body))
    check = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    failures = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                 if f.severity == pdfua.Severity.ERROR]
    assert failures == []
