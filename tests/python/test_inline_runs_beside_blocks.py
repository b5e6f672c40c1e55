"""Inline elements side by side in a block that also holds blocks share one line, as a browser sets them in one
anonymous block: in a div, a list item, a cell, a blockquote, before, between and after the blocks, with or
without text of the block's own. Lines are read back from the PDF by word positions; the tagged file stays one
that pdfua accepts."""
import io
import re
import subprocess

import pdfua
import pikepdf
import pytest

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
CSS = """body { font-family: 'DejaVu Sans'; font-size: 12pt; }
.ib { display: inline-block; border: 1pt solid black; padding: 2pt; }
.tail::after { content: "end"; }"""

CASES = [
    ("div", "<div><a>x</a> <a>y</a><div>z</div></div>", ["x y", "z"]),
    ("nested list", "<ul><li><a>x</a> <em>y</em><ol><li>inner</li></ol></li></ul>", ["•x y", "1. inner"]),
    ("cell", "<table><tr><td><a>c1</a> <b>c2</b><div>c3</div></td></tr></table>", ["c1 c2", "c3"]),
    ("blockquote", "<blockquote><b>q1</b> <i>q2</i><p>para</p></blockquote>", ["q1 q2", "para"]),
    ("runs between and after blocks",
     "<div><div>a</div><b>m1</b> <i>m2</i><div>b</div><b>t1</b><br><i>t2</i></div>", ["a", "m1 m2", "b", "t1", "t2"]),
    ("generated text after the run", "<div class=tail><div>a</div><b>p</b> <i>q</i> </div>", ["a", "p q end"]),
    ("own text kept as before", "<div>Top <b>x</b><div>z</div></div>", ["Top x", "z"]),
    # An anchor holds nothing: the link beside it is the run's only piece.
    ("empty anchor", "<ul><li><a id=t></a><a href='#t'>Setting up</a><ul><li>u</li></ul></li></ul>",
     ["•Setting up", "•u"]),
    ("boxed inline-blocks", "<div><span class=ib>i1</span> <span class=ib>i2</span><div>z</div></div>", ["i1 i2", "z"]),
]


def page_lines(pdf, tmp_path):
    """The words of the first page grouped into lines by their vertical position, top to bottom."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(path), "-"], capture_output=True,
                          check=True).stdout.decode()
    words = [(float(m.group(2)), float(m.group(1)), m.group(3)) for m in
             re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]+)</word>', bbox)]
    lines = []
    for y, x, word in sorted(words):
        if lines and abs(lines[-1][0] - y) < 4:
            lines[-1][1].append((x, word))
        else:
            lines.append((y, [(x, word)]))
    # A marker stands closer to the text than a space, or not: read it as part of the first word either way.
    return [" ".join(w for _, w in sorted(line)).replace("• ", "•") for _, line in lines]


@pytest.mark.parametrize("html, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_inline_run_beside_blocks_is_one_line(html, expected, tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(f"<html><body>{html}</body></html>", CSS)
    assert page_lines(pdf, tmp_path) == expected


def page_operations(pdf):
    """(operator, operands) of the first page's content."""
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        return [(str(op), list(operands)) for operands, op in pikepdf.parse_content_stream(doc.pages[0])]


def test_boxed_inline_blocks_beside_a_block_keep_their_borders():
    html = "<html><body><div><span class=ib>i1</span> <span class=ib>i2</span><div>z</div></div></body></html>"
    ops = [op for op, _ in page_operations(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, CSS))]
    # Four border sides per box: joined into the line's text, the boxes would draw none.
    assert ops.count("re") == 8


def test_link_beside_an_empty_anchor_keeps_its_colour():
    html = "<html><body><ul><li><a id=t></a><a href='#t'>Setting up</a><ul><li>u</li></ul></li></ul></body></html>"
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, CSS + " a { color: #ff0000; }")
    fills = [[float(v) for v in operands] for op, operands in page_operations(pdf) if op == "rg"]
    assert [1.0, 0.0, 0.0] in fills


def test_joined_runs_stay_valid_tagged_output(tmp_path):
    # A table under PDF/UA needs a header cell to name its column.
    cases = "".join(c[1] for c in CASES).replace("<table>", "<table><tr><th>Head</th></tr>")
    html = f"<html><body>{cases}</body></html>"
    pdf = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="Runs",
                    document_lang="en").render_pdf(html, CSS)
    path = tmp_path / "ua.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)
    errors = [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
              if f.severity == pdfua.Severity.ERROR]
    assert errors == []
    assert "m1 m2" in subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True).stdout.decode()
