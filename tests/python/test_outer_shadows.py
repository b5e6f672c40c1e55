"""Outer box shadows show only outside the border box: a box without a background is not greyed inside, rounded
corners included; a box whose opaque background hides the inside keeps its drawing as it was; inset shadows are
unchanged."""
import io
import subprocess

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

# A 200 x 100 pt box at (40, 40) pt on the page, with the word "Inside" at its top left.
BOX = "<div style='margin:4pt;width:200pt;height:100pt;{}'>Inside</div>"
CSS = "body{margin:0} @page{margin:36pt}"


def content_ops(pdf):
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        return [str(op) for _, op in pikepdf.parse_content_stream(doc.pages[0])]


def pages_72dpi(tmp_path, pdf):
    """Page 1 at 72 dpi (one pixel per point) from poppler and from the engine's own rasterizer."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(path), str(tmp_path / "p")], check=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return text, Image.open(next(tmp_path.glob("p-*.png"))).convert("RGB")


def dark(pixel):
    return sum(pixel) < 600


SHADOWED = {
    "hard offset shadow": "box-shadow:10pt 10pt 0 #000",
    "blurred spread shadow": "box-shadow:0 0 8pt 4pt #000",
    "rounded corners": "box-shadow:0 0 0 6pt #000;border-radius:30pt",
    "two shadows": "box-shadow:10pt 0 0 #f00, 0 10pt 0 #00f",
}


@pytest.mark.parametrize("style", SHADOWED.values(), ids=SHADOWED.keys())
def test_an_outer_shadow_does_not_show_inside_a_box_without_background(tmp_path, style):
    engine = PdfEngine()
    html = BOX.format(style)
    pdf = engine.render_pdf(html, CSS)
    text, page = pages_72dpi(tmp_path, pdf)
    assert text.split() == ["Inside"]
    own = Image.open(io.BytesIO(engine.render_image_pages(html, CSS, 72)[0])).convert("RGB")
    for image in (page, own):
        # The box spans x 40..240, y 40..140: no shadow ink inside it (away from the word and the rounded corners).
        inside = [(x, y) for x in range(70, 211, 7) for y in range(70, 136, 7) if dark(image.getpixel((x, y)))]
        assert inside == []
        # Outside, past the bottom right corner, the shadow is drawn.
        assert dark(image.getpixel((238 + 6, 138 + 6))) or dark(image.getpixel((200, 144)))
    if "border-radius" in style:
        # Inside the border box but outside its rounded corner, the shadow shows; inside the arc it does not.
        assert dark(page.getpixel((47, 47))) and not dark(page.getpixel((52, 60)))


def test_a_box_whose_background_hides_the_inside_and_inset_shadows_are_drawn_as_before():
    engine = PdfEngine()
    covered = engine.render_pdf(BOX.format("box-shadow:10pt 10pt 0 #000;background:#fff"), CSS)
    uncovered = engine.render_pdf(BOX.format("box-shadow:10pt 10pt 0 #000"), CSS)
    inset = engine.render_pdf(BOX.format("box-shadow:inset 0 0 6pt #000"), CSS)
    assert "W*" not in content_ops(covered) and "W*" not in content_ops(inset)
    # Without a background the shadows are drawn inside an even-odd clip, opened and closed around them.
    ops = content_ops(uncovered)
    assert ops.count("W*") == 1 and ops.index("q") < ops.index("W*") < ops.index("Q")
    # The covered box draws exactly what the uncovered one draws inside its clip, then its background.
    inside_clip = ops[ops.index("W*") + 2:ops.index("Q")]
    covered_ops = content_ops(covered)
    assert covered_ops[:len(inside_clip)] == inside_clip
