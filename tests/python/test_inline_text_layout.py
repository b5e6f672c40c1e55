"""A small letter-like document through the module: lines of text with inline elements and line breaks stay
whole, a three-column grid keeps three columns, and a column given a width keeps it."""
import re
import subprocess

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"

HTML = """<html><body>
<div class="address">Alice Example<br>12 Harbour Road<br>Springfield</div>
<ul><li>Buy <b>milk</b> and <a href="#">bread</a> today</li><li>Top <em>item</em><ul><li>nested</li></ul></li></ul>
<table><tr><td class="w">Qty <b>12</b></td><td>Item with <i>style</i></td><td>c</td></tr></table>
<div class="grid"><div>A1</div><div>B1</div><div>C1</div><div>A2</div><div>B2</div><div>C2</div></div>
</body></html>"""
CSS = """body { font-family: 'DejaVu Sans'; font-size: 10pt; }
table { width: 100%; } td { border: 1pt solid black; } td.w { width: 100pt; }
.grid { display: grid; grid-template-columns: 1fr 1fr 1fr; gap: 8pt; }"""


def test_inline_text_line_breaks_grid_and_column_widths(tmp_path):
    out = tmp_path / "letter.pdf"
    PdfEngine(font_dirs=[DEJAVU]).render_pdf_to_file(HTML, CSS, str(out))
    subprocess.run(["qpdf", "--check", str(out)], check=True, capture_output=True)
    layout = subprocess.run(["pdftotext", "-layout", str(out), "-"], capture_output=True, check=True).stdout.decode()
    lines = [" ".join(line.split()) for line in layout.splitlines() if line.strip()]
    # One line per br, no blank line between them; list and cell text stays on its line.
    assert lines[:3] == ["Alice Example", "12 Harbour Road", "Springfield"]
    assert "• Buy milk and bread today" in lines
    assert "• Top item" in lines and "• nested" in lines
    row = next(line for line in lines if line.startswith("Qty"))
    assert row == "Qty 12 Item with style c"
    # Three grid columns per row.
    assert "A1 B1 C1" in lines and "A2 B2 C2" in lines

    # The 100 pt cell keeps its width: the next cell's text starts about 100 pt after the first one's.
    bbox = subprocess.run(["pdftotext", "-bbox", str(out), "-"], capture_output=True, check=True).stdout.decode()
    x_of = {m.group(2): float(m.group(1)) for m in re.finditer(r'<word xMin="([\d.]+)"[^>]*>([^<]+)</word>', bbox)}
    assert 95 < x_of["Item"] - x_of["Qty"] < 110
