"""Images and inline svg take their size from the box they are laid out in: percentages of the containing width,
min-/max-width and -height at the image's ratio, and an svg with only a view box filling the width."""
import decimal
import io
import subprocess
from pathlib import Path

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

STARTER = (Path(__file__).resolve().parents[2] / "examples" / "starter.css").read_text(encoding="utf-8")
CONTENT_W = 523.28  # an A4 page less its margins
SVG = "<svg viewBox='0 0 200 100' {}><rect width='200' height='100' fill='#f00'/></svg>"

# (body with {png} for a 2000 x 1000 px image, css, the drawn boxes as (width, height) in points)
CASES = {
    "starter sheet holds a wide image": ("<div style='width:300pt'><img src='{png}'></div>", STARTER, [(300, 150)]),
    "max-width in a narrow page": ("<img src='{png}'>", "img{max-width:100%}", [(CONTENT_W, CONTENT_W / 2)]),
    "width in percent among text": ("<p>before <img src='{png}' style='width:50%'> after</p>", "",
                                    [(CONTENT_W / 2, CONTENT_W / 4)]),
    "two percent images in one row": ("<p><img src='{png}' style='width:40%'><img src='{png}' style='width:40%'></p>",
                                      "", [(0.4 * CONTENT_W, 0.2 * CONTENT_W)] * 2),
    "max-height keeps the ratio": ("<img src='{png}' style='max-height:100pt'>", "", [(200, 100)]),
    "min-width keeps the ratio": ("<img src='{png}' width=20>", "img{min-width:40pt}", [(40, 20)]),
    "height in percent of a given height": ("<div style='height:200pt'><img src='{png}' style='height:50%'></div>", "",
                                            [(200, 100)]),
    "height in percent of an auto height is auto": ("<div><img src='{png}' style='height:50%;width:100pt'></div>", "",
                                                    [(100, 50)]),
    "svg with a view box fills the width": ("<div style='width:300pt'>" + SVG.format("") + "</div>", "",
                                            [(300, 150)]),
    "svg filling the width held by max-width": ("<div style='width:300pt'>" + SVG.format("style='max-width:50%'") +
                                                "</div>", "", [(150, 75)]),
    "svg with a height keeps its ratio": (SVG.format("height='40'"), "", [(60, 30)]),
}


def operations(pdf):
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        return [(str(op), [float(v) if isinstance(v, (int, float, decimal.Decimal)) else str(v) for v in operands])
                for operands, op in pikepdf.parse_content_stream(doc.pages[0])]


def drawn_boxes(pdf):
    """Images as the size of their placement matrix, svgs as the size of their clip rectangle."""
    ops = operations(pdf)
    boxes = []
    for i, (op, operands) in enumerate(ops):
        if op == "Do":
            a, _, _, d, _, _ = ops[i - 1][1]
            boxes.append((a, d))
        if op == "re" and i + 1 < len(ops) and ops[i + 1][0] == "W":
            boxes.append((operands[2], operands[3]))
    return boxes


@pytest.mark.parametrize("body,css,expected", CASES.values(), ids=CASES.keys())
def test_replaced_box_sizes(tmp_path, body, css, expected):
    png = tmp_path / "wide.png"
    Image.new("RGB", (2000, 1000), (255, 0, 0)).save(png)
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(body.format(png=png), css)
    assert drawn_boxes(pdf) == [pytest.approx(box, abs=0.01) for box in expected]
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    assert text.split() == [w for w in ("before", "after") if w in body]
    assert text.count("\f") == 1


def test_a_percent_wide_image_in_a_row_is_drawn_where_the_row_put_it(tmp_path):
    """A row measures its boxes against its own width; a box whose width is a percentage is drawn at the size it was
    measured at, not at that percentage of the room it took."""
    png = tmp_path / "wide.png"
    Image.new("RGB", (2000, 1000), (255, 0, 0)).save(png)
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(
        f"<div><span style='display:inline-block;width:50%;border:3pt solid #00f'><img src='{png}' width=8 "
        f"height=8></span><img src='{png}' style='width:25%'></div>", "")
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(path), str(tmp_path / "p")], check=True)
    page = Image.open(next(tmp_path.glob("p-*.png"))).convert("RGB")
    def ink(y, channel):
        return [x for x in range(page.width) if page.getpixel((x, y))[channel] > 200 and sum(page.getpixel((x, y))) < 300]

    blue = ink(38, 2)
    red = ink(60, 0)
    # The box: half the content width plus its two borders, from the left margin.
    assert blue[0] == 36 and abs(blue[-1] + 1 - (36 + CONTENT_W / 2 + 6)) <= 1
    # The 25% image right of it, a quarter of the content width wide.
    assert abs(red[0] - (blue[-1] + 1)) <= 1 and abs(len(red) - CONTENT_W / 4) <= 1.5


def test_one_svg_in_boxes_of_two_widths_as_reusable_forms():
    """Drawn as forms, the svg is compiled for each width it is drawn at: two forms, each filled to its box."""
    pdf = PdfEngine(svg_form_xobjects=True).render_pdf(
        "<div style='width:300pt'>" + SVG.format("") + "</div><div style='width:100pt'>" + SVG.format("") + "</div>",
        "")
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        forms = doc.pages[0].Resources.XObject
        boxes = sorted(tuple(float(v) for v in forms[name].BBox) for name in forms.keys())
        assert boxes == [(0, 0, 100, 50), (0, 0, 300, 150)]
        for name in forms.keys():
            width, height = float(forms[name].BBox[2]), float(forms[name].BBox[3])
            assert f"{width:g} {height:g} l".encode() in forms[name].read_bytes()  # the rect fills the form
