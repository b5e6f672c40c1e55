"""What a form XObject draws (opacity groups, filters, SVG forms, HTML headers) does not depend on the graphics
state of the page that draws it: the form's own stream sets every colour and line value its paints read, and the
engine's PNG pages, its PDF page renderer and pdftoppm all draw the form's content in its own colours."""
import io
import subprocess

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

PAGE = {"page_width": 300, "page_height": 200, "margin": 10}
RED = '<p style="color:red;margin-bottom:10pt">red</p>'

# (html, engine options, the ink bands top to bottom: colour and, where the font shows, the widest ink in pt)
CASES = {
    "fill": (RED + '<div style="opacity:.99"><p>black</p></div>', {}, [("red", None), ("black", None)]),
    "stroke": (RED + '<div style="opacity:.99"><div style="border:1pt solid;width:40pt;height:8pt"></div></div>',
               {}, [("red", None), ("black", None)]),
    # Ten i's are 27pt wide in the default font, 72pt in the page's Courier.
    "font": ('<p style="color:red;font-family:Courier;margin-bottom:10pt">mmm</p><div style="opacity:.99"><p>iiiiiiiiii</p></div>', {},
             [("red", None), ("black", 40)]),
    "nested": (RED + '<div style="opacity:.9;color:blue"><p>blue</p>'
               '<div style="opacity:.9;color:black"><p>black</p></div></div>', {},
               [("red", None), ("blue", None), ("black", None)]),
    "filter": (RED + '<div style="filter:grayscale(1)"><p>black</p></div>', {}, [("red", None), ("black", None)]),
    "svg": (RED + '<svg width="40" height="20"><rect width="40" height="20"/></svg>', {"svg_form_xobjects": True},
            [("red", None), ("black", None)]),
    # The HTML header is drawn after the page's content, in whatever colour that content ended with.
    "header": ('<p style="color:red;margin-top:60pt">red</p>',
               {"header_html_first": "<p>head</p>", "header_html_x": 10, "header_html_y_from_top": 10,
                "header_html_width": 200, "header_html_height": 30},
               [("black", None), ("red", None)]),
}


def colour(pixel):
    r, g, b = pixel[:3]
    if max(r, g, b) < 110:
        return "black"
    if r > 150 and g < 110 and b < 110:
        return "red"
    if b > 150 and r < 110 and g < 110:
        return "blue"
    return "other"


def bands(png):
    """Ink bands of a 72 dpi page, split at three blank rows: (colour of the darkest pixel, ink width in pt)."""
    image = Image.open(io.BytesIO(png)).convert("RGB")
    px = image.load()
    out, band, blank = [], None, 0
    for y in range(image.height):
        ink = [x for x in range(image.width) if px[x, y] != (255, 255, 255)]
        if not ink:
            blank += 1
            if band and blank >= 3:
                out.append(band)
                band = None
            continue
        blank = 0
        darkest = min((px[x, y] for x in ink), key=sum)
        if band is None:
            band = [darkest, ink[0], ink[-1]]
        else:
            band = [min(band[0], darkest, key=sum), min(band[1], ink[0]), max(band[2], ink[-1])]
    if band:
        out.append(band)
    return [(colour(d), x1 - x0 + 1) for d, x0, x1 in out]


def unset_reads(pdf):
    """The paints in form streams that read a value their own stream has not set: (form, operator, values)."""
    fill, stroke = {"fill"}, {"stroke", "w", "J", "j", "M", "d"}
    needs = {"f": fill, "f*": fill, "F": fill, "Tj": fill, "TJ": fill, "S": stroke, "B": fill | stroke,
             "B*": fill | stroke}
    sets = {"rg": "fill", "k": "fill", "RG": "stroke", "K": "stroke", "w": "w", "J": "J", "j": "j", "M": "M",
            "d": "d"}
    out = []
    for name, xobject in pdf.pages[0].Resources.XObject.items():
        if xobject.Subtype != "/Form":
            continue
        known, saved = set(), []
        for operands, op in pikepdf.parse_content_stream(xobject):
            op = str(op)
            if op == "q":
                saved.append(set(known))
            elif op == "Q" and saved:
                known = saved.pop()
            elif op in sets:
                known.add(sets[op])
            elif op in needs and not needs[op] <= known:
                out.append((name, op, sorted(needs[op] - known)))
    return out


@pytest.mark.parametrize("case", CASES)
def test_forms_draw_in_their_own_state(tmp_path, case):
    html, options, expected = CASES[case]
    engine = PdfEngine(**PAGE, **options)
    path = tmp_path / "out.pdf"
    path.write_bytes(engine.render_pdf(html, ""))
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)
    with pikepdf.open(path) as pdf:
        assert any(x.Subtype == "/Form" for x in pdf.pages[0].Resources.XObject.values())
        assert unset_reads(pdf) == []
    pages = {
        "png": engine.render_image_pages(html, "", 72)[0],
        "pdftoppm": subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(path)],
                                   capture_output=True, check=True).stdout,
        "pdf renderer": engine.render_finalized_pdf_image_pages(str(path), 72)[0],
    }
    for road, png in pages.items():
        found = bands(png)
        assert [c for c, _ in found] == [c for c, _ in expected], road
        # The PDF renderer draws unembedded standard fonts with stand-in advances: its widths say nothing here.
        if road != "pdf renderer":
            for (_, width), (_, most) in zip(found, expected):
                assert most is None or width <= most, road
