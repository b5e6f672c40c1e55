"""A table row cut by a page break stays one row of the structure tree, its cells one cell each: the piece of a
cell drawn on the next page goes on the element begun on the first, for CSS tables (display: table-row and
table-cell) as for HTML tables, in the flow, in a positioned box or a clipped one, so the tagged file's rows all
span the table's columns and it passes the validators."""
import io

import page
import pdfua
import pikepdf
import pytest

from _vellumdex import PdfEngine
from structure_text import table_row_cells

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:400px 300px;margin:20px} body{margin:0;font-family:'DejaVu Sans';font-size:14px}"
UA1_IDENTITY_RULES = {"PDFUA1-HEADER-001", "PDFUA1-ID-PART-001", "PDFUA1-ID-SCHEMA-001"}
TALL = "<div style='height:500px'></div>"


def css_table(group="table-header-group"):
    def row(a, b):
        return (f"<div style='display:table-row'><div style='display:table-cell'>{a}</div>"
                f"<div style='display:table-cell'>{b}</div></div>")
    head = f"<div style='display:{group}'>{row('head', 'side')}</div>"
    return f"<div style='display:table'>{head}{row('top' + TALL + 'end', 'short')}{row('next', 'last')}</div>"


HTML_TABLE = (f"<table><tr><th>head</th><th>side</th></tr><tr><td>top{TALL}end</td><td>short</td></tr>"
              "<tr><td>next</td><td>last</td></tr></table>")

# name: (html, the cells of each row of the structure, top to bottom)
CASES = {
    "css table": (css_table(), [2, 2, 2]),
    "css table in a positioned box": (
        f"<div style='position:relative;height:200px'><div style='position:absolute;top:0;left:0'>{css_table()}"
        "</div></div>", [2, 2, 2]),
    "css table in a clip rectangle": (
        "<div style='position:relative;height:200px'><div style='position:absolute;top:0;left:0;"
        f"clip:rect(0,400px,200px,0)'>{css_table()}</div></div>", [2, 2, 2]),
    "html table": (HTML_TABLE, [2, 2, 2]),
}


@pytest.mark.parametrize("name", CASES)
def test_a_row_cut_by_a_page_break_is_one_row(name, tmp_path):
    html, rows = CASES[name]
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="T", document_lang="en")
    pdf = engine.render_pdf(html, PAGE)
    assert len(pikepdf.open(io.BytesIO(pdf)).pages) >= 2
    assert table_row_cells(pdf) == rows
    path = tmp_path / "t.pdf"
    path.write_bytes(pdf)
    assert [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures] == []
    assert [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR] == []
