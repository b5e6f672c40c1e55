"""A list item's marker sits on the baseline of the item's first line, wherever margins, padding or boxes without
text put that line; an item whose first line starts at its top keeps its marker there."""
import io
import subprocess

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

CSS = "body{font-family:Helvetica;font-size:12pt} ul{margin:0;padding-left:30pt} li{margin:0} p{margin:0}"
# (the item's content, how far below the item's top the first baseline lies)
ITEMS = {
    "first child with a top margin": ("<p style='margin-top:20pt'>first</p><p>second</p>", 20 + 12),
    "margin and padding of nested blocks": ("<div style='padding-top:10pt'><div><p style='margin-top:8pt'>first</p>"
                                            "</div></div>", 18 + 12),
    "a larger heading with a margin": ("<h3 style='margin:6pt 0 0;font-size:20pt'>first</h3>", 6 + 20),
    "a block image before the text": ("<img src='{png}' style='display:block;width:10pt;height:30pt'><p>first</p>",
                                      30 + 12),
    "an empty box before the text": ("<div style='height:15pt;background:#ccc'></div><p>first</p>", 15 + 12),
    "text at the top": ("<p>first</p><p style='margin-top:20pt'>second</p>", 12),
    "a row of images at the top": ("<img src='{png}' width=8 height=40><p>first</p>", 12),
}


def baselines(pdf, page=0):
    """(string, x, baseline y from the top of the page) of every string shown on the page."""
    out = []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        height = float(doc.pages[page].MediaBox[3])
        pos = (0.0, 0.0)
        for operands, op in pikepdf.parse_content_stream(doc.pages[page]):
            if str(op) == "Td":
                pos = (float(operands[0]), float(operands[1]))
            elif str(op) == "Tj":
                out.append((bytes(operands[0]).decode("cp1252"), pos[0], round(height - pos[1], 3)))
    return out


@pytest.mark.parametrize("content,first_baseline", ITEMS.values(), ids=ITEMS.keys())
def test_marker_on_the_first_line(tmp_path, content, first_baseline):
    png = tmp_path / "dot.png"
    Image.new("RGB", (4, 4), (255, 0, 0)).save(png)
    pdf = PdfEngine().render_pdf(f"<ul><li>{content.format(png=png)}</li></ul>", CSS)
    shown = baselines(pdf)
    marker = [s for s in shown if s[0] == "\u2022"]
    first = [s for s in shown if s[0] == "first"]
    assert len(marker) == 1 and len(first) == 1
    top = 36.0  # the page margin: the item's top edge
    if first_baseline == 12:
        assert marker[0][2] == top + 12  # the marker keeps the item's top
    else:
        assert marker[0][2] == pytest.approx(first[0][2], abs=0.002) == pytest.approx(top + first_baseline, abs=0.002)
    assert marker[0][1] < first[0][1]
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    words = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout.split()
    assert [w for w in words if w != "\u2022"] == [w for w in ("first", "second") if w in content]


def test_a_marker_goes_to_the_page_that_holds_the_first_line(tmp_path):
    png = tmp_path / "dot.png"
    Image.new("RGB", (4, 4), (255, 0, 0)).save(png)
    html = f"<ul><li><img src='{png}' style='display:block;width:10pt;height:760pt'><p>first</p></li></ul>"
    pdf = PdfEngine().render_pdf(html, CSS)
    assert [s[0] for s in baselines(pdf, 0)] == []
    marker, first = baselines(pdf, 1)
    assert marker[0] == "\u2022" and first[0] == "first" and marker[2] == first[2] == 36 + 12


def test_a_drawn_shape_marker_sits_on_the_first_baseline_too():
    # Helvetica has no square glyph, so the marker is drawn as a shape; it moves down to the first line's baseline
    # as the text bullet does: a 24pt line 20pt down has its baseline 44pt down, 32pt below the 12pt marker's own.
    def marker_top(extra_css):
        html = "<ul style='list-style:square'><li><p>first</p></li></ul>"
        page = PdfEngine().render_image_pages(html, CSS + extra_css, dpi=144)[0]
        img = Image.open(io.BytesIO(page)).convert("L")
        px = img.load()
        # The marker's column starts at the item's content edge (36 + 30 pt), before the text's.
        return next(y for y in range(img.height) if any(px[x, y] < 128 for x in range(120, 144))) / 2
    assert marker_top(" li p{margin-top:20pt;font-size:24pt}") - marker_top("") == 32
