"""Tables, flex and grid containers rendered through the module: the example invoice and long report."""
import json
import subprocess
from pathlib import Path

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
EXAMPLES = Path(__file__).resolve().parents[2] / "examples"


def example(name):
    return ((EXAMPLES / name / f"{name}.html").read_text(encoding="utf-8"),
            (EXAMPLES / name / f"{name}.css").read_text(encoding="utf-8"))


def page_texts(pdf_path):
    text = subprocess.run(["pdftotext", "-layout", str(pdf_path), "-"], capture_output=True, check=True).stdout
    return text.decode().split("\f")[:-1]


def test_long_table_repeats_its_header_and_lazy_layout_converges_in_two_passes(tmp_path):
    html, css = example("report")
    log = tmp_path / "debug.jsonl"
    engine = PdfEngine(font_dirs=[DEJAVU], layout_strategy="lazy", accept_lazy_layout_cost=True, lazy_max_passes=4,
                       lazy_budget_ms=60000.0, debug=True, debug_out=str(log))
    out = tmp_path / "report.pdf"
    engine.render_pdf_to_file(html, css, str(out))
    subprocess.run(["qpdf", "--check", str(out)], check=True, capture_output=True)
    pages = page_texts(out)
    assert len(pages) >= 3
    # Every page the order table runs over opens with its header row; the rows stay in order.
    for page in pages[1:-1]:
        assert page.lstrip().startswith("#") and "Region" in page.splitlines()[0] + page.lstrip().splitlines()[0]
    regions = {"North", "South", "East", "West", "Central"}
    rows = [int(line.split()[0]) for page in pages for line in page.splitlines()
            if len(line.split()) > 2 and line.split()[0].isdigit() and line.split()[1] in regions]
    assert rows == list(range(1, 181))
    assert "Quarter total" in pages[-1]
    records = [json.loads(line) for line in log.read_text().splitlines() if line.startswith("{")]
    strategy = [r for r in records if r.get("type") == "jit.layout_strategy"]
    assert strategy and strategy[-1]["passes"] == 2 and strategy[-1]["converged"] is True


def test_invoice_table_flex_and_grid(tmp_path):
    html, css = example("invoice")
    out = tmp_path / "invoice.pdf"
    PdfEngine(font_dirs=[DEJAVU]).render_pdf_to_file(html, css, str(out))
    (page,) = page_texts(out)
    lines = [" ".join(line.split()) for line in page.splitlines() if line.strip()]
    # The flex head puts the sender and the invoice number side by side at the top; the grid puts the two parties
    # side by side.
    assert "Northwind Bindery" in " ".join(lines[:3]) and "Invoice 2026-0147" in " ".join(lines[:3])
    assert any("Billed to" in l and "Delivered to" in l for l in lines)
    # Header, body rows, the spanning total row, then the bottom caption.
    order = ["Item Qty Unit Amount", "Case binding, cloth, 240 pages 120 6.40 768.00", "Total 1,387.00",
             "Prices in euros"]
    at = [next(i for i, l in enumerate(lines) if l.startswith(o)) for o in order]
    assert at == sorted(at)
