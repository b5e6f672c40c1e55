"""Lists, definition lists, generated content and replaced elements in rendered PDFs."""
import io
import subprocess

import pikepdf

from _vellumdex import PdfEngine


def pdf_text(pdf_bytes):
    return subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf_bytes, capture_output=True,
                          check=True).stdout.decode()


def structure(node, depth=0, out=None):
    """The structure tree as indented role names (alternative text after a colon)."""
    out = [] if out is None else out
    role = node.get("/S")
    if role is not None:
        alt = node.get("/Alt")
        out.append("  " * depth + str(role)[1:] + (":" + str(alt) if alt is not None else ""))
        depth += 1
    kids = node.get("/K")
    if isinstance(kids, pikepdf.Dictionary):
        kids = [kids]
    if isinstance(kids, (pikepdf.Array, list)):
        for kid in kids:
            if isinstance(kid, pikepdf.Dictionary):
                structure(kid, depth, out)
    return out


def test_list_and_figure_structure_in_a_tagged_pdf():
    html = ('<ol><li>one</li><li>two</li></ol>'
            '<dl>\n  <dt>T</dt>\n  <dd>D</dd>\n</dl>'
            '<img src="x.png" alt="pic" width=10 height=10>'
            '<svg width=20 height=10 aria-label="chart"><rect width="20" height="10"/></svg>')
    pdf = PdfEngine(pdf_profile="tagged").render_pdf(html, "")
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        assert structure(doc.Root.StructTreeRoot) == [
            "L", "  LI", "    Lbl", "    LBody", "      P", "  LI", "    Lbl", "    LBody", "      P",
            # the indented dt and dd share one list item
            "L", "  LI", "    Lbl", "    LBody",
            "Figure:pic", "Figure:chart",
        ]


def test_numbers_and_generated_counters_in_the_text(tmp_path):
    html = ('<ol start=" +5 "><li>five</li><li>six</li></ol>'
            '<div class=c><div class=c><div class=c><p>deep</p></div></div></div><p>after</p>')
    css = '.c{counter-reset:item;counter-increment:item} p::before{content:counters(item, ".", lower-roman) " "}'
    pdf = PdfEngine().render_pdf(html, css)
    path = tmp_path / "lists.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    lines = [line.strip() for line in pdf_text(pdf).splitlines() if line.strip()]
    assert lines == ["5. five", "6. six", "i.i.i deep", "0 after"]
