"""A table cell whose content a clip hides wholly keeps its element: what an overflow box, a clip-path or a clip
rectangle around the table hides of a cell (content moved out by relative offsets, a label clipped to nothing, a
positioned box parked off the box, rows below the clip) is not drawn nor read, while every row of the table keeps
its cells, so that the grid stays regular and the tagged file passes the validators. A table the clip hides wholly
goes whole."""
import pathlib

import page
import pdfua
import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_text_words
from structure_text import table_row_cells

DEJAVU = "/usr/share/fonts/truetype/dejavu"
ICC = pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc"
PAGE = ("@page{size:600px 500px;margin:20px} body{margin:0;font-family:'DejaVu Sans';font-size:14px} "
        "th,td,.c{padding:2px 12px}")
UA1_IDENTITY_RULES = {"PDFUA1-HEADER-001", "PDFUA1-ID-PART-001", "PDFUA1-ID-SCHEMA-001"}

# What a cell holds that the clip around its table hides wholly.
MOVED = "<div style='position:relative;top:300px'>gone</div>"
LABEL = ("<span style='position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);"
         "white-space:nowrap'>gone</span>")
PARKED = "<div style='position:absolute;left:-9999px'>gone</div>"
SHUT = "<div style='overflow:hidden;height:0'>gone</div>"

# The boxes that clip the table: an overflow box, one that is the containing block of positioned content, a clip
# rectangle, and a clip-path leaving the first row (the rows below it are hidden wholly).
OVERFLOW = "<div style='overflow:hidden;height:60px'>{}</div>"
POSITIONED = "<div style='overflow:hidden;height:60px;position:relative'>{}</div>"
RECT = "<div style='position:absolute;top:0;left:0;clip:rect(0,500px,60px,0)'>{}</div>"
FIRST_ROW = "<div style='clip-path:inset(0 0 75% 0)'>{}</div>"
# Around a table of spans, a clip leaving its first two rows: the last row is hidden wholly.
TWO_ROWS_RECT = "<div style='position:absolute;top:0;left:0;clip:rect(0,500px,42px,0)'>{}</div>"
TWO_ROWS_BOX = "<div style='overflow:hidden;height:42px;position:relative'>{}</div>"


def html_table(cell):
    return f"<table><tr><th>head</th><th>side</th></tr><tr><td>kept</td><td>{cell}</td></tr></table>"


def css_table(cell):
    def row(a, b):
        return (f"<div style='display:table-row'><div class=c style='display:table-cell'>{a}</div>"
                f"<div class=c style='display:table-cell'>{b}</div></div>")
    return (f"<div style='display:table'><div style='display:table-header-group'>{row('head', 'side')}</div>"
            f"{row('kept', cell)}</div>")


def spanning_table(cell):
    return ("<table><tr><th>head</th><th>side</th><th>more</th></tr>"
            f"<tr><td rowspan=2>kept</td><td colspan=2>{cell}</td></tr><tr><td>also</td><td>{cell}</td></tr></table>")


# name: (html, the cells of each row, top to bottom, the words read).
CASES = {
    "content moved out of an overflow box": (OVERFLOW.format(html_table(MOVED)), [2, 2], ["head", "side", "kept"]),
    "content moved out, css table": (OVERFLOW.format(css_table(MOVED)), [2, 2], ["head", "side", "kept"]),
    "content moved out, row and column spans": (
        OVERFLOW.format(spanning_table(MOVED)), [3, 2, 2], ["head", "side", "more", "kept", "also"]),
    "content moved out of a positioned overflow box": (
        POSITIONED.format(html_table(MOVED)), [2, 2], ["head", "side", "kept"]),
    "content moved out of a clip rectangle": (RECT.format(html_table(MOVED)), [2, 2], ["head", "side", "kept"]),
    "label clipped to nothing, last row below a clip rectangle, spans": (
        TWO_ROWS_RECT.format(spanning_table(LABEL)), [3, 2, 2], ["head", "side", "more", "kept"]),
    "box parked off a positioned box, last row below its height, spans": (
        TWO_ROWS_BOX.format(spanning_table(PARKED)), [3, 2, 2], ["head", "side", "more", "kept"]),
    "rows below a clip-path": (FIRST_ROW.format(html_table("gone")), [2, 2], ["head", "side"]),
    "rows below a clip-path, css table": (FIRST_ROW.format(css_table("gone")), [2, 2], ["head", "side"]),
    "rows below a clip-path, spans": (FIRST_ROW.format(spanning_table(SHUT)), [3, 2, 2], ["head", "side", "more"]),
    "a table nested in a row below the clip, with a cell that never drew": (
        OVERFLOW.format("<table><tr><th>head</th><th>side</th></tr><tr><td>kept</td><td>x</td></tr>"
                        "<tr><td>more</td><td>y</td></tr><tr><td>low</td><td><table><tr><th>in</th></tr><tr><td></td>"
                        "</tr></table></td></tr></table>"),
        [2, 2, 2, 2], ["head", "side", "kept", "x", "more", "y"]),
    # Held before: the clip inside the cell, and a table hidden whole, which leaves no element.
    "the cell's own clip": (html_table(SHUT), [2, 2], ["head", "side", "kept"]),
    "a table hidden whole": ("<div style='overflow:hidden;height:0'>" + html_table("gone") + "</div>", [], []),
}
PROFILES = ["pdfua1", "pdfua2", "tagged", "pdfa2a"]


def validation_errors(path, profile):
    failures = [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures
                if profile == "pdfua1" or f.rule_id not in UA1_IDENTITY_RULES]
    return failures + [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]


@pytest.mark.parametrize("name", CASES)
@pytest.mark.parametrize("profile", PROFILES)
def test_a_cell_the_clip_empties_keeps_its_element(name, profile, tmp_path):
    html, rows, words = CASES[name]
    options = dict(output_intent_icc=str(ICC)) if profile.startswith("pdfa") else {}
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, document_title="T", document_lang="en", **options)
    pdf = engine.render_pdf("<p>before</p>" + html, PAGE)
    assert sorted(w[0] for w in first_page_text_words(pdf)) == sorted(["before"] + words)
    assert table_row_cells(pdf) == rows
    path = tmp_path / "t.pdf"
    path.write_bytes(pdf)
    assert validation_errors(path, profile) == []
