"""Positioned boxes whose own rectangle stands outside the page area while what they draw reaches in (content a
negative margin pulls back, a positioned child, text running out of a narrow right-to-left box) are drawn where a
browser prints them; off-canvas drawers and sidebars that draw nothing in the area stay out of the margins. And the
engine's PDF readers (its text reader and its page renderer) read a form drawn over and over once, its font with
it: a page drawing a form 64 times, each drawing the next 64 times, levels down, costs them a bounded amount of CPU.

A4 with 36pt margins: the page area runs from x 36 to 559.28 (523.28pt wide). The places expected are Chromium's
print of the same markup (its words start within a point of these); boxes stand 100px (75pt) below the area's top."""
import pathlib
import subprocess
import tempfile
import time

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine, export_pdf_reading_order_trace, extract_pdf_page_texts
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page { size: A4; margin: 36pt } body { margin: 0; font-family: 'DejaVu Sans'; font-size: 12pt }"
GREEN = "#00aa00"
TOP = 36 + 75  # the boxes' top edge
DPI = 72


def is_green(c):
    return c[1] > 120 and c[0] < 90 and c[2] < 90


def row(image, y, x_from, x_to):
    return [image.getpixel((x, y)) for x in range(x_from, x_to)]


def first_page(pdf):
    with tempfile.TemporaryDirectory() as d:
        subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-png", "-", f"{d}/p"], input=pdf,
                       check=True)
        return Image.open(next(pathlib.Path(d).glob("p*.png"))).convert("RGB")


AT_RIGHT_EDGE = f"position:absolute; left:100%; top:100px"
# name: (body, {word: xMin}, the green run [x0, x1) across the boxes below their text, words that must not be printed)
REACH_CASES = {
    "pulled back by a negative margin": (
        f'<div style="{AT_RIGHT_EDGE}; width:200px; margin-left:-300px; height:40px; background:{GREEN}">MK</div>',
        {"MK": 334.28}, (334.28, 484.28), []),
    "fixed, its percentage margin taken of the page area": (
        f'<div style="position:fixed; left:100%; top:100px; width:40%; margin-left:-50%; height:40px;'
        f' background:{GREEN}">FX</div>',
        {"FX": 297.64}, (297.64, 506.95), []),
    "a positioned child standing inside": (
        f'<div style="{AT_RIGHT_EDGE}; width:100px"><div style="position:absolute; left:-300px; top:0; width:100px;'
        f' height:40px; background:{GREEN}">CH</div></div>',
        {"CH": 334.28}, (334.28, 409.28), []),
    "right-to-left text running out of a box of no width": (
        f'<div style="{AT_RIGHT_EDGE}; width:0; direction:rtl; white-space:nowrap; color:{GREEN}">RTLTEXT here</div>',
        {"RTLTEXT": 478.35, "here": 532.24}, None, []),
    "a box left of the area whose child stands inside": (
        f'<div style="position:absolute; left:-200px; top:100px; width:100px"><div style="position:absolute;'
        f' left:300px; top:0; width:100px; height:40px;'
        f' background:{GREEN}">MIR</div></div>',
        {"MIR": 111.0}, (111.0, 186.0), []),
    # Kept out: nothing they draw reaches the area.
    "a drawer wholly right of the area": (
        f'<div style="position:fixed; top:100px; right:-300px; width:200px; background:{GREEN}">DRAWER</div>',
        {}, None, ["DRAWER"]),
    # Within the left margin, its text set flush against its right edge, at the area's left edge.
    "a translucent sidebar translated out": (
        f'<div style="position:fixed; left:0; top:100px; width:60px; transform:translateX(-100%); opacity:0.5;'
        f' text-align:right; background:{GREEN}">Menu</div>',
        {}, None, ["Menu"]),
}


@pytest.mark.parametrize("body, starts, green, absent", REACH_CASES.values(), ids=REACH_CASES.keys())
def test_a_positioned_box_is_left_out_only_when_nothing_it_draws_reaches_the_area(tmp_path, body, starts, green,
                                                                                   absent):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf("<p>Intro</p>" + body, PAGE)
    found = {w[4]: w for w in pdf_words.first_page_words(pdf, tmp_path)}
    for word, x in starts.items():
        assert word in found, (word, sorted(found))
        assert found[word][0] == pytest.approx(x, abs=1.0), word
        assert TOP <= found[word][1] <= TOP + 4, word
    for word in absent:
        assert word not in found, word
    image = first_page(pdf)
    y = TOP + 24  # below the line of text, inside the 40px (30pt) boxes
    # The margins show nothing of any of them.
    assert not any(is_green(c) for c in row(image, y, 0, 35) + row(image, y, 561, 595))
    if green:
        x0, x1 = green
        assert all(is_green(c) for c in row(image, y, round(x0) + 1, round(x1) - 1))
        assert not any(is_green(c) for c in row(image, y, 37, round(x0) - 1) + row(image, y, round(x1) + 1, 559))
    if "RTLTEXT" in starts:
        # Its glyphs stand inside the area, ending at its right edge.
        inked = [x for x in range(36, 595) if any(is_green(image.getpixel((x, yy))) for yy in range(TOP, TOP + 15))]
        assert inked and inked[0] >= 477 and inked[-1] <= 560, (inked[:1], inked[-1:])


def nested_forms_pdf(path, fan=64, levels=5, page_fonts=()):
    """A page drawing a form `fan` times, each drawing the next `fan` times, `levels` deep; the last shows (x) in a
    Helvetica held directly in its resources, without widths. The page holds `page_fonts` (standard names) too."""
    pdf = pikepdf.new()

    def font(name):
        return pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1, BaseFont=pikepdf.Name("/" + name))

    def form(content, resources):
        stream = pikepdf.Stream(pdf, content)
        stream.Type, stream.Subtype, stream.BBox = pikepdf.Name.XObject, pikepdf.Name.Form, [0, 0, 100, 100]
        stream.Resources = resources
        return pdf.make_indirect(stream)

    drawn = form(b"BT /F1 12 Tf 10 10 Td (x) Tj ET", pikepdf.Dictionary(Font=pikepdf.Dictionary(F1=font("Helvetica"))))
    for _ in range(levels - 1):
        drawn = form(b"/X0 Do\n" * fan, pikepdf.Dictionary(XObject=pikepdf.Dictionary(X0=drawn)))
    pdf.add_blank_page(page_size=(200, 200))
    pdf.pages[0].Contents = pdf.make_stream(b"/X0 Do\n" * fan)
    pdf.pages[0].Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(X0=drawn))
    if page_fonts:
        pdf.pages[0].Resources.Font = pikepdf.Dictionary({f"/P{i}": font(n) for i, n in enumerate(page_fonts)})
    pdf.save(path)


@pytest.mark.parametrize("reader", [extract_pdf_page_texts, export_pdf_reading_order_trace],
                         ids=["page texts", "reading-order trace"])
def test_a_form_drawn_over_and_over_is_read_within_a_cpu_budget(tmp_path, reader):
    # Read once, the forms cost about 1.5 s of CPU here, spent parsing the 32 MB of content the page may decode
    # before its cap stops it; reading the font again at every draw took 17 s.
    path = tmp_path / "nested.pdf"
    nested_forms_pdf(path)
    start = time.process_time()
    report = reader(str(path))
    seconds = time.process_time() - start
    assert seconds < 8.0, seconds
    # The page passes its decoded-content cap and says so, as before.
    assert report["ok"] is False


def test_a_form_drawn_over_and_over_is_drawn_within_a_cpu_budget(tmp_path):
    # The page renderer draws the forms until the page passes its cap on drawing commands, in about 1.5 s of CPU
    # here. Each form looks its names up through the resources of the forms and page that drew it: copying the
    # caller's resources (eight fonts and their widths) into every form drawn took 15 s.
    path = tmp_path / "nested.pdf"
    nested_forms_pdf(path, levels=4, page_fonts=("Times-Roman", "Times-Bold", "Times-Italic", "Courier", "Courier-Bold",
                                                 "Helvetica-Bold", "Helvetica-Oblique", "Symbol"))
    start = time.process_time()
    with pytest.raises(ValueError, match="more than 4194304 drawing commands on one page"):
        PdfEngine().render_finalized_pdf_image_pages(str(path), dpi=36)
    seconds = time.process_time() - start
    assert seconds < 6.0, seconds
