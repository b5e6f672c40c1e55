"""Replaced content takes the place and size the document gives it: an svg fits its view box into its box, its
width and height attributes in any unit, shape percentages of its viewport, an img scales the SVG it shows; an
image that cannot be drawn leaves its alt text; form controls show their text in a plain box."""
import io

import pytest
from PIL import Image

from _vellumdex import PdfEngine, extract_pdf_page_texts

FONTS = ["/usr/share/fonts/truetype/dejavu"]
# No margins anywhere: page coordinates are content coordinates; 16px text is 12pt.
CSS = "@page { size: A4; margin: 0 } body { margin: 0; font-family: 'DejaVu Sans' }"
DPI = 144
RED = "fill='#f00'"


def engine():
    return PdfEngine(font_dirs=FONTS)


def red_box(png):
    """The red pixels' bounding box in points (left, top, right, bottom), or None."""
    image = Image.open(io.BytesIO(png)).convert("RGB")
    mask = Image.eval(image.split()[0], lambda v: 255 if v > 200 else 0)
    for band, keep in ((image.split()[1], lambda v: 255 if v < 60 else 0),
                       (image.split()[2], lambda v: 255 if v < 60 else 0)):
        mask = Image.composite(mask, Image.new("L", image.size, 0), Image.eval(band, keep))
    box = mask.getbbox()
    if box is None:
        return None
    k = 72 / DPI
    return tuple(v * k for v in box)


def first_page(html):
    return engine().render_image_pages(html, CSS, DPI)[0]


def page_text(pdf, tmp_path):
    """The first page's text as the engine's extractor reads it, white space collapsed."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    report = extract_pdf_page_texts(str(path))
    return " ".join(report["pages"][0]["text"].split())


# (html with {svg} for the path of a written SVG file when the case has one, the SVG file's markup or None,
#  the red area's box in points as (left, top, right, bottom)); one px is 0.75pt. The tolerance is one pixel.
DRAWING_CASES = {
    # 900 x 280 user units fitted into 300pt x 210pt: a third of a point each, 93.33pt tall, centred: 58.33 above.
    "view box fitted into a percentage width":
        ("<div style='width:300pt'><svg viewBox='0 0 900 280' width='100%' height='280'>"
         f"<rect width='900' height='280' {RED}/></svg></div>", None, (0, 58.33, 300, 151.67)),
    "view box aligned to the start and fitted": (
        "<div style='width:300pt'><svg viewBox='0 0 900 280' width='100%' height='280' "
        f"preserveAspectRatio='xMinYMin meet'><rect width='900' height='280' {RED}/></svg></div>",
        None, (0, 0, 300, 93.33)),
    "view box stretched": (
        "<div style='width:300pt'><svg viewBox='0 0 900 280' width='100%' height='280' preserveAspectRatio='none'>"
        f"<rect width='900' height='280' {RED}/></svg></div>", None, (0, 0, 300, 210)),
    "view box covering the box is cut at it": (
        "<div style='width:300pt'><svg viewBox='0 0 900 280' width='100%' height='280' "
        f"preserveAspectRatio='xMidYMid slice'><rect width='900' height='280' {RED}/></svg></div>",
        None, (0, 0, 300, 210)),
    # Attributes in any unit: 100 x 50 pt, then 1in = 72pt, 2.54cm = 72pt, 25.4mm = 72pt, 6em of 12pt = 72pt.
    "width and height in points":
        (f"<svg width='100pt' height='50pt' viewBox='0 0 100 50'><rect width='100' height='50' {RED}/></svg>",
         None, (0, 0, 100, 50)),
    "width and height in inches, centimetres, millimetres, em": (
        "<div><svg width='1in' height='2.54cm' viewBox='0 0 10 10'><rect width='10' height='10' fill='#f00'/>"
        "</svg></div><div><svg width='25.4mm' height='6em' viewBox='0 0 10 10'><rect width='10' height='10' "
        "fill='#f00'/></svg></div>", None, (0, 0, 72, 144)),
    "a 5in x 8in figure at its size":
        (f"<svg width='5in' height='8in' viewBox='0 0 5 8'><rect width='5' height='8' {RED}/></svg>", None,
         (0, 0, 360, 576)),
    # Shape percentages of the viewport: 100px square (75pt) filled; halves of a view box.
    "rect of 100% fills the viewport":
        (f"<svg width='100' height='100'><rect width='100%' height='100%' {RED}/></svg>", None, (0, 0, 75, 75)),
    "percentages of the view box": (
        f"<svg width='100' height='100' viewBox='0 0 50 50'><rect x='50%' width='50%' height='100%' {RED}/></svg>",
        None, (37.5, 0, 75, 75)),
    # r = 25% of sqrt((100^2 + 100^2) / 2) = 25 user units about (50%, 50%): 18.75pt about 37.5pt.
    "circle radius of the viewport's diagonal": (
        f"<svg width='100' height='100'><circle cx='50%' cy='50%' r='25%' {RED}/></svg>", None,
        (18.75, 18.75, 56.25, 56.25)),
    # An img of an SVG sized by its root (10 x 10) scales it to the img's box.
    "img attributes scale the drawing": ("<img src='{svg}' width='100' height='100'>",
                                         f"<svg width='10' height='10'><rect width='10' height='10' {RED}/></svg>",
                                         (0, 0, 75, 75)),
    "img height from style keeps the drawing's ratio": (
        "<img src='{svg}' style='height:40px'>",
        f"<svg width='20' height='10'><rect width='20' height='10' {RED}/></svg>", (0, 0, 60, 30)),
    "img of a drawing in points": ("<img src='{svg}' width='100' height='50'>",
                                   f"<svg width='30pt' height='15pt'><rect width='40' height='20' {RED}/></svg>",
                                   (0, 0, 75, 37.5)),
}


@pytest.mark.parametrize("html, svg, expected", DRAWING_CASES.values(), ids=DRAWING_CASES.keys())
def test_drawings_take_their_boxes(tmp_path, html, svg, expected):
    if svg is not None:
        path = tmp_path / "logo.svg"
        path.write_text(f"<svg xmlns='http://www.w3.org/2000/svg'{svg[4:]}")
        html = html.format(svg=path)
    assert red_box(first_page(html)) == pytest.approx(expected, abs=72 / DPI + 0.01)


@pytest.mark.parametrize("aspect, expected", [("", (0, 58.33, 300, 151.67)), ("none", (0, 0, 300, 210)),
                                               ("xMidYMid slice", (0, 0, 300, 210))])
def test_fitted_view_box_on_the_raster_road(aspect, expected):
    """Drawn through the raster fallback (a text element above the box sends it there), a drawing in a box that
    takes its width from the line lands where the vector road puts it."""
    html = (f"<div style='width:300pt'><svg viewBox='0 0 900 280' width='100%' height='280' "
            f"preserveAspectRatio='{aspect or 'xMidYMid meet'}'><rect width='900' height='280' {RED}/>"
            "<text y='-50'>x</text></svg></div>")
    png = PdfEngine(font_dirs=FONTS, svg_raster_fallback=True).render_image_pages(html, CSS, DPI)[0]
    assert red_box(png) == pytest.approx(expected, abs=2 * 72 / DPI + 0.01)


def test_inline_figures_in_a_line_keep_their_sizes():
    """Two 100 x 50pt drawings side by side in a line, not one line's width each."""
    svg = f"<svg width='100pt' height='50pt' viewBox='0 0 100 50'><rect width='100' height='50' {RED}/></svg>"
    box = red_box(first_page(f"<div style='width:300pt'>{svg}{svg}</div>"))
    assert box == pytest.approx((0, 0, 200, 50), abs=72 / DPI + 0.01)


# (html with {png}, {gif} and {missing} for image paths, phrases the page's text holds, words it must not hold).
# Phrases are matched in the text with its white space collapsed.
TEXT_CASES = {
    "missing file shows its alt": ("<p>Before <img alt='Company logo' src='{missing}'> after</p>",
                                   ["Before", "Company logo", "after"], []),
    "undrawn format shows its alt": ("<p>Before <img alt='Chart' src='{gif}'> after</p>",
                                     ["Before", "Chart", "after"], []),
    "alone in a block": ("<div><img alt='Company logo' src='{missing}'></div>", ["Company logo"], []),
    "empty alt shows nothing": ("<p>Before <img alt='' src='{missing}'> after</p>", ["Before", "after"], ["missing"]),
    "a drawn image does not show its alt": ("<p>Before <img alt='Logo' src='{png}'> after</p>", ["Before", "after"],
                                            ["Logo"]),
    "input shows its value": ("<p><input value='Enter Name Here'></p>", ["Enter Name Here"], []),
    "submit among text keeps the spaces": ("<p>A <input type=submit value=Go> B</p>", ["A Go B"], []),
    "submit without a value": ("<p><input type=submit></p>", ["Submit"], []),
    "empty field shows its placeholder": ("<p><input placeholder='Your name'></p>", ["Your name"], []),
    "password shows bullets": ("<p><input type=password value=abc></p>", ["\u2022\u2022\u2022"], ["abc"]),
    "hidden input shows nothing": ("<p>A <input type=hidden value=secret> B</p>", ["A B"], ["secret"]),
    "input type read in any case": ("<p>A <input type=HIDDEN value=secret> <input type=Submit> B</p>",
                                    ["A Submit B"], ["secret"]),
    "button shows its content": ("<p>Press <button>Send now</button></p>", ["Press", "Send now"], []),
    "select shows its selected option": (
        "<p>Size: <select><option>Small<option selected>Medium<option>Large</select></p>", ["Size:", "Medium"],
        ["Small", "Large"]),
    "select without a selection shows the first": (
        "<form><select><optgroup label=Group><option>Small<option>Large</optgroup></select></form>", ["Small"],
        ["Large", "Group"]),
}


@pytest.mark.parametrize("html, shown, absent", TEXT_CASES.values(), ids=TEXT_CASES.keys())
def test_replaced_text(tmp_path, html, shown, absent):
    png = tmp_path / "logo.png"
    Image.new("RGB", (20, 10), (0, 0, 255)).save(png)
    gif = tmp_path / "chart.gif"
    Image.new("RGB", (20, 10), (0, 0, 255)).save(gif)
    html = html.format(png=png, gif=gif, missing=tmp_path / "missing.png")
    text = page_text(engine().render_pdf(html, CSS), tmp_path)
    for phrase in shown:
        assert phrase in text
    for word in absent:
        assert word not in text


def test_alt_text_keeps_the_warning(tmp_path, capfd):
    engine().render_pdf(f"<p><img alt='Company logo' src='{tmp_path / 'missing.png'}'></p>", CSS)
    err = capfd.readouterr().err
    assert "[vellumdex][assets]" in err and "missing.png" in err


def grey_box(png):
    """The bounding box in points of the controls' grey border pixels."""
    image = Image.open(io.BytesIO(png)).convert("L")
    box = Image.eval(image, lambda v: 255 if v < 200 else 0).getbbox()
    return None if box is None else tuple(v * 72 / DPI for v in box)


# (html, the drawn box in points, or None). A checkbox is 13px (9.75pt) plus its 1px borders: 11.25pt. A text
# field is its size (20) x 0.5em of 12pt wide, a line (14.4pt) high, plus 4px (3pt) and 1px (0.75pt) padding and
# 1px borders on each side.
BOX_CASES = {
    "blank field": ("<input>", (0, 0, 120 + 7.5, 14.4 + 3)),
    "field of a given size": ("<input size=10 value=x>", (0, 0, 60 + 7.5, 14.4 + 3)),
    "field of a given width": ("<input style='width:30pt'>", (0, 0, 30 + 7.5, 14.4 + 3)),
    "checkbox is a small box": ("<input type=checkbox>", (0, 0, 11.25, 11.25)),
    "radio is a small box": ("<input type=radio>", (0, 0, 11.25, 11.25)),
    "hidden input draws nothing": ("<input type=hidden value=x>", None),
}


@pytest.mark.parametrize("html, expected", BOX_CASES.values(), ids=BOX_CASES.keys())
def test_control_boxes(html, expected):
    box = grey_box(first_page(html))
    if expected is None:
        assert box is None
    else:
        assert box == pytest.approx(expected, abs=72 / DPI + 0.01)


def test_a_checked_box_is_filled():
    """Unchecked, the box's middle is blank; checked, it is filled in the text colour."""
    centre = (round(5.6 * DPI / 72), round(5.6 * DPI / 72))
    for html, value in (("<input type=checkbox>", 255), ("<input type=checkbox checked>", 0),
                        ("<input type=radio checked style='color:#fff'>", 255)):
        image = Image.open(io.BytesIO(first_page(html))).convert("L")
        assert image.getpixel(centre) == value, html


def test_value_sits_inside_the_box():
    """The box is drawn around the value's text: the text's dark pixels lie within the red border."""
    png = first_page("<p>A <input value='Go' style='border-color:#f00'> B</p>")
    border = red_box(png)
    image = Image.open(io.BytesIO(png)).convert("L")
    k = 72 / DPI
    left, top, right, bottom = (round(v / k) for v in border)
    inside = image.crop((left + 2, top + 2, right - 2, bottom - 2))
    text = Image.eval(inside, lambda v: 255 if v < 100 else 0).getbbox()
    assert text is not None
    # Padding 4px (3pt) and the 1px border on each side, at least.
    assert border[2] - border[0] > 3 * 2 + 0.75 * 2
