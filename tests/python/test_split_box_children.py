"""A child placed by its offsets in a box of given height that is split over pages stands where its offsets put it in
the whole box, measured from the first part's top down through the pages as if the box were not cut, and goes on to
the page where that place falls; one crossing a page's bottom edge goes on at the next page's top; a box that clips
its overflow clips these children to its whole padding box. (A box whose content decides its height keeps placing
them by its first and last parts: test_boxes_at_breaks_and_edges.) A4 pages without margins, 841.89pt tall, drawn
at 72 dpi: a pixel is a point."""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:0} body{margin:0;font:12pt/15pt DejaVu Sans} p{margin:0} "
RED, BLUE, GREEN, ORANGE, PURPLE = (255, 0, 0), (0, 0, 255), (0, 128, 0), (255, 165, 0), (128, 0, 128)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def images(html):
    return [Image.open(io.BytesIO(png)).convert("RGB") for png in engine().render_image_pages(html, PAGE, 72)]


def near(runs, want):
    """Runs of pixels match runs of points to a pixel: edges between pixels are rounded either way."""
    return len(runs) == len(want) and all(abs(a - c) <= 1 and abs(b - d) <= 1 for (a, b), (c, d) in zip(runs, want))


def marker(css, colour):
    r, g, b = colour
    return f'<div style="position:absolute;left:10pt;width:20pt;height:20pt;{css};background:rgb({r},{g},{b})"></div>'


# The sheet starts 10pt down page 1; its padding box is 840pt tall (border-box sizing, no border) and its content
# (760pt) ends at 790, so its 60pt bottom padding does not fit page 1 and goes on to page 2. In the whole box a
# marker 30pt above the bottom stands at 10 + 840 - 30 - 20 = 800, below the first part's end: on page 1, where a
# browser prints it. One 815pt down crosses page 1's bottom edge at 825 and goes on for 3.11pt at page 2's top.
SHEET = ("position:relative;margin:10pt 0 0 40pt;padding:20pt 30pt 60pt;box-sizing:border-box;width:400pt;"
         "background:#eee")
MARKERS = (marker("bottom:30pt", RED) + marker("top:815pt", BLUE) + marker("top:100pt", GREEN))
EXPECTED = {RED: [[(800, 820)], []], BLUE: [[(825, 842)], [(0, 3)]], GREEN: [[(110, 130)], []]}


def sheet(size, inside=""):
    return f'<div style="{SHEET};{size}"><p>Body</p>{inside}{MARKERS}</div>'


# (html, the runs each colour other than the sheet's own markers makes down column x: {colour: (x, per page)})
SHEET_CASES = {
    "height": (sheet("height:840pt"), {}),
    # The minimum binds (the content is one line): the box is as a height of 840pt would make it.
    "min-height": (sheet("min-height:840pt"), {}),
    # The maximum binds: the content runs on past it, the children stand in the 840pt box.
    "max-height": (sheet("max-height:840pt", '<div style="height:1000pt"></div>'), {}),
    # Clipping the box's overflow clips to the whole box: the marker below the first part's end is drawn.
    "overflow hidden": (sheet("height:840pt;overflow:hidden"), {}),
    # Inside a split box of given height that places a child of its own 20pt above its bottom: 1460 is 618.11 down
    # page 2, at x 10 to 30.
    "nested": ('<div style="position:relative;height:1500pt">' + sheet("height:840pt") +
               marker("bottom:20pt", ORANGE) + "</div>", {ORANGE: (20, [[], [(618, 638)]])}),
}


@pytest.mark.parametrize("html, more", SHEET_CASES.values(), ids=SHEET_CASES.keys())
def test_children_stand_in_the_whole_box(html, more):
    pages = images(html)
    assert len(pages) >= 2
    # The sheet's markers stand 10pt into its padding box, at x 50 to 70.
    expected = {colour: (60, by_page) for colour, by_page in EXPECTED.items()} | more
    for colour, (x, by_page) in expected.items():
        found = [pixel_runs.runs(image, colour, x=x) for image in pages[:2]]
        assert all(near(runs, want) for runs, want in zip(found, by_page)), (colour, found)


def test_clipping_box_clips_children_on_later_pages():
    # A 1200pt box from y 10 that clips its overflow: page 1 holds it to the bottom edge, page 2 the other 368.11pt.
    # A marker 900pt down stands 68.11pt down page 2, 20pt left of the padding box, which cuts it at x 40; one
    # 1190pt down crosses the box's bottom edge at 368.11 and is cut there.
    html = (f'<div style="{SHEET};height:1200pt;overflow:hidden"><p>Body</p>'
            '<div style="position:absolute;top:900pt;left:-20pt;width:60pt;height:20pt;background:rgb(128,0,128)">'
            "</div>" + marker("top:1190pt", RED) + "</div>")
    second = images(html)[1]
    assert near(pixel_runs.runs(second, PURPLE, y=78), [(40, 80)])
    assert near(pixel_runs.runs(second, RED, x=60), [(358, 368)])


def page_words(pdf, tmp_path):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    xml = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [{w: float(y1) for y1, w in re.findall(r'yMax="([\d.]+)">([^<]*)</word>', page)}
            for page in xml.split("<page ")[1:]]


def test_sheet_sized_invoice_keeps_each_footer_at_its_sheet_foot(tmp_path):
    # Two sheets as an invoice writes them. The first stands 14.17pt down page 1 and is 840.47pt tall; its footer
    # line ends 12mm above its padding box's bottom edge, at 14.17 + 840.47 - 0.75 - 34.02 = 819.87, at the foot of
    # page 1 (its bottom padding goes on to page 2). The second starts on page 2 below the first's 57.44pt of bottom
    # padding and border and the two 5mm margins, which do not collapse (85.79); its footer ends at 85.79 + 805.7 =
    # 891.49, 49.6pt down page 3.
    css = (".page{position:relative;height:296.5mm;margin:5mm;padding:20mm 25mm;box-sizing:border-box;"
           "border:1px solid #888} .foot{position:absolute;bottom:12mm;left:25mm}")
    html = ('<div class="page"><h1>First sheet</h1><p>Body one</p><div class="foot">Footer one</div></div>'
            '<div class="page"><h1>Second sheet</h1><p>Body two</p><div class="foot">Footer two</div></div>')
    pages = page_words(engine().render_pdf(html, PAGE + css), tmp_path)
    assert len(pages) == 3
    assert "First" in pages[0] and "Second" in pages[1]
    for page, bottom in ((0, 819.87), (2, 49.6)):
        # The glyphs' box ends a little above the line's bottom: the font's descent below the baseline is less.
        assert bottom - 5 <= pages[page]["Footer"] <= bottom + 0.5, pages
    assert "Footer" not in pages[1]
