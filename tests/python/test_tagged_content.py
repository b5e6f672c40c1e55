"""Tagged output: every text and painting operator of a page belongs to the structure tree or is an artifact,
and spanning table cells say how far they span. Checked with pikepdf and with two PDF/UA validators."""
import pathlib
import subprocess

import page
import pdfua
import pikepdf
import pytest

from _vellumdex import PdfEngine

TAGGED_PROFILES = ["pdfa1a", "pdfa2a", "pdfa3a", "pdfua1", "pdfua2", "wtpdf1r", "wtpdf1a", "tagged"]
FONTS = "/usr/share/fonts/truetype/dejavu"
ICC = pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc"
CSS = "body { font-family: 'DejaVu Sans' }"
HTML = """<html lang="en"><head><title>Invoice</title></head><body>
<div>Plain text in a div</div>
<div>Bill to: <b>Harbour Stores</b></div>
<section>Section text</section><header>Header <i>text</i></header>
<div style="background:#eee">On grey</div>
<div style="border-bottom:1px solid black">Underlined box</div>
<div style="background:linear-gradient(red, blue); height:20px">On a gradient</div>
<p>A paragraph</p>
<table style="border:1px solid black">
<tr><th>Item</th><th>Qty</th><th>Price</th></tr>
<tr><td colspan="2" style="background:#ddd">Two columns</td><td>3</td></tr>
<tr><td rowspan="2">Two rows</td><td>1</td><td>2</td></tr>
<tr><td>4</td><td>5</td></tr>
<tr><td rowspan="9">Past the table end</td><td>6</td><td>7</td></tr>
</table>
<table><tr><th>Notes</th></tr>
<tr><td><p>A note</p><div style="background:#eee">On grey in a cell</div></td></tr></table>
<ul><li>One</li><li style="background:#eee">Two <b>bold</b></li></ul>
<dl>Only text in a definition list</dl>
</body></html>"""

TEXT_OPS = {"Tj", "TJ", "'", '"'}
PAINT_OPS = {"f", "F", "f*", "B", "B*", "b", "b*", "S", "s", "sh", "Do"}


def render(tmp_path, profile):
    path = tmp_path / f"{profile}.pdf"
    intent = {"output_intent_icc": str(ICC)} if profile.startswith("pdfa") else {}
    engine = PdfEngine(pdf_profile=profile, document_lang="en", document_title="Invoice", font_dirs=[FONTS],
                       **intent)
    path.write_bytes(engine.render_pdf(HTML, CSS))
    return path


def loose_operators(pdf):
    """(page number, operator) of every text or painting operator outside both real content and artifacts."""
    loose = []
    for number, pg in enumerate(pdf.pages, 1):
        stack = []  # per open sequence: whether it is real content (has an MCID) or an artifact
        for operands, operator in pikepdf.parse_content_stream(pg):
            op = str(operator)
            if op in ("BDC", "BMC"):
                tag = str(operands[0])
                has_mcid = op == "BDC" and isinstance(operands[1], pikepdf.Dictionary) and "/MCID" in operands[1]
                stack.append(tag == "/Artifact" or has_mcid)
            elif op == "EMC":
                stack.pop()
            elif op in TEXT_OPS | PAINT_OPS and not any(stack):
                loose.append((number, op))
    return loose


def cell_spans(pdf):
    """(role, ColSpan, RowSpan) of every table cell in structure order."""
    spans = []

    def walk(element):
        kids = element.get("/K")
        if isinstance(kids, pikepdf.Dictionary):
            kids = [kids]
        elif not isinstance(kids, pikepdf.Array):
            kids = []
        for kid in kids:
            if not isinstance(kid, pikepdf.Dictionary):
                continue
            role = str(kid.get("/S", ""))
            if role in ("/TD", "/TH"):
                attrs = kid.get("/A", pikepdf.Dictionary())
                spans.append((role[1:], int(attrs.get("/ColSpan", 1)), int(attrs.get("/RowSpan", 1))))
            walk(kid)

    walk(pdf.Root.StructTreeRoot)
    return spans


@pytest.mark.parametrize("profile", TAGGED_PROFILES)
def test_block_text_decorations_and_spanning_cells_validate(tmp_path, profile):
    path = render(tmp_path, profile)
    with pikepdf.open(path) as pdf:
        assert loose_operators(pdf) == []
        assert cell_spans(pdf) == [("TH", 1, 1), ("TH", 1, 1), ("TH", 1, 1),
                                   ("TD", 2, 1), ("TD", 1, 1),
                                   ("TD", 1, 2), ("TD", 1, 1), ("TD", 1, 1),
                                   ("TD", 1, 1), ("TD", 1, 1),
                                   ("TD", 1, 1), ("TD", 1, 1), ("TD", 1, 1),  # a rowspan ends with its group
                                   ("TH", 1, 1), ("TD", 1, 1)]
    # The validators judge PDF/UA as a whole; the content-tagging and table rules are the ones every tagged
    # profile must meet.
    report = page.validate_pdf(str(path), profile="ua1")
    if profile == "pdfua1":
        assert [(f.rule_id, f.message) for f in report.failures] == []
    failures = [(f.rule_id, f.message) for f in report.failures
                if f.rule_id.startswith(("PDFUA1-CONTENT-TAGGING", "PDFUA1-TABLE"))]
    assert failures == []
    findings = [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings if f.rule_id == "UA-01-003"]
    assert findings == []


def test_untagged_output_keeps_no_marked_content(tmp_path):
    # Decorations are artifacts only where a structure tree exists: a plain PDF has no marked content at all.
    path = tmp_path / "plain.pdf"
    path.write_bytes(PdfEngine(font_dirs=[FONTS]).render_pdf(HTML, CSS))
    with pikepdf.open(path) as pdf:
        ops = {str(op) for pg in pdf.pages for _, op in pikepdf.parse_content_stream(pg)}
    assert not ops & {"BDC", "BMC", "EMC"}


VERTICAL_CELLS = """<html lang="en"><head><title>Cells</title></head><body>
<table><tr><th>h</th></tr><tr><td style="{mode}">abc</td></tr></table>
<table><tr><th style="{mode}">Head</th><th>x</th></tr><tr><td style="{mode}">abc <b>bold</b> def</td>
<td style="{mode};text-decoration:underline">under</td></tr></table>
<table><tr><th>h</th><th>i</th></tr><tr><td style="writing-mode:vertical-lr">left</td>
<td style="writing-mode:sideways-lr">side</td></tr></table>
<table><tr><th>long</th><th>short</th></tr><tr><td>{long}</td><td style="{mode}">abc</td></tr>
<tr><td style="{mode}">after</td><td>the cut</td></tr></table>
</body></html>"""


def structure_outline(pdf):
    """(role, kinds of kids) down the structure tree: "mc" for marked content, "mc@page" for a reference to
    marked content on a page named by the reference, an element by its role."""
    out = []

    def walk(element):
        kids = element.get("/K")
        kids = [kids] if isinstance(kids, pikepdf.Dictionary) or isinstance(kids, int) else list(kids or [])
        kinds = []
        for kid in kids:
            if isinstance(kid, int):
                kinds.append("mc")
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR":
                kinds.append("mc@page")
            elif isinstance(kid, pikepdf.Dictionary) and "/S" in kid:
                kinds.append(str(kid.S)[1:])
                walk(kid)
        out.append((str(element.get("/S", "/root"))[1:], kinds))

    walk(pdf.Root.StructTreeRoot)
    return out


@pytest.mark.parametrize("profile", TAGGED_PROFILES)
def test_vertical_cells_are_tagged_as_horizontal_ones(tmp_path, profile):
    """A cell whose text is set in columns marks it inside its own structure element, as a horizontal cell does:
    the structure is the same whichever way the cells are written (beside a cell cut over two pages too), nothing
    is drawn outside real content and artifacts, and the validators' content and table rules pass."""
    intent = {"output_intent_icc": str(ICC)} if profile.startswith("pdfa") else {}
    engine = PdfEngine(pdf_profile=profile, document_lang="en", document_title="Cells", font_dirs=[FONTS], **intent)
    outlines = {}
    for mode in ("writing-mode:vertical-rl", "writing-mode:horizontal-tb"):
        path = tmp_path / f"{profile}-{mode[13:]}.pdf"
        html = VERTICAL_CELLS.format(mode=mode, long="word " * 1500).replace(
            "writing-mode:vertical-lr", mode).replace("writing-mode:sideways-lr", mode)
        path.write_bytes(engine.render_pdf(html, CSS))
        with pikepdf.open(path) as pdf:
            assert loose_operators(pdf) == []
            outlines[mode] = structure_outline(pdf)
    assert outlines["writing-mode:vertical-rl"] == outlines["writing-mode:horizontal-tb"]
    cells = [kinds for role, kinds in outlines["writing-mode:vertical-rl"] if role in ("TD", "TH")]
    assert any("mc@page" in kinds for kinds in cells)  # the long cell goes on on the next pages
    assert all(kinds and set(kinds) <= {"mc", "mc@page"} for kinds in cells)

    path = tmp_path / f"{profile}-vertical-rl.pdf"
    words = subprocess.run(["pdftotext", "-raw", str(path), "-"], capture_output=True, text=True, check=True).stdout.split()
    assert {"abc", "bold", "def", "under", "left", "side", "Head", "after"} <= set(words)
    report = page.validate_pdf(str(path), profile="ua1")
    if profile == "pdfua1":
        assert [(f.rule_id, f.message) for f in report.failures] == []
    assert [(f.rule_id, f.message) for f in report.failures
            if f.rule_id.startswith(("PDFUA1-CONTENT-TAGGING", "PDFUA1-TABLE"))] == []
    assert [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
            if f.severity == pdfua.Severity.ERROR] == []
