"""Finished PDFs drawn back at 150 dpi agree with the direct PNG road and with pdftoppm: a rendered page, a stamped
page and a composed page, whose overlay must stay clipped to its box."""
import base64
import io
import shutil
import subprocess

import pikepdf
import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine, finalize_compose_pdf, finalize_stamp_pdf

pytestmark = pytest.mark.skipif(not shutil.which("pdftoppm"), reason="pdftoppm is needed")

DEJAVU = "/usr/share/fonts/truetype/dejavu"
DPI = 150
PAGE_CSS = "@page { size: 420pt 595pt; margin: 20pt } body { font-family: 'DejaVu Sans'; font-size: 11pt }"


def png_data_uri(colour, size):
    buf = io.BytesIO()
    Image.new("RGB", size, colour).save(buf, "PNG")
    return "data:image/png;base64," + base64.b64encode(buf.getvalue()).decode()


# A purple image (not red: the overlay checks below look for red), so that an image passes through and back.
PURPLE_PNG = png_data_uri((128, 0, 128), (4, 2))
HTML = (
    "<h2 style='color:#17456b'>Round trip</h2>"
    "<p>Text in an embedded face, <b>bold</b> and plain, set in a short paragraph that wraps.</p>"
    "<div style='background:#2a7; width:120pt; height:40pt; border:3pt solid #124; border-radius:6pt'></div>"
    f"<img src='{PURPLE_PNG}' style='width:80pt; height:40pt'>"
    "<div style='break-before:page; background:#36c; color:#fff; height:100pt; border:2pt dashed #c60'>"
    "second page</div>"
)


def rgb(png_bytes):
    with Image.open(io.BytesIO(png_bytes)) as img:
        return img.convert("RGB")


def pdftoppm(pdf, tmp_path, name):
    prefix = tmp_path / name
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", str(pdf), str(prefix)], check=True)
    return [Image.open(p).convert("RGB") for p in sorted(tmp_path.glob(name + "*.png"))]


def assert_close(ours, ref, what):
    """The rasterizer's bound: at most 1 % of pixels off by more than 16 in a channel (the two may differ by one
    pixel in size, as pdftoppm rounds page sizes up; the area both cover is compared)."""
    assert abs(ours.size[0] - ref.size[0]) <= 1 and abs(ours.size[1] - ref.size[1]) <= 1, what
    box = (0, 0, min(ours.size[0], ref.size[0]), min(ours.size[1], ref.size[1]))
    r, g, b = ImageChops.difference(ours.crop(box), ref.crop(box)).split()
    off = ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v > 16 else 0).histogram()[255]
    assert off <= box[2] * box[3] // 100, f"{what}: {off} of {box[2] * box[3]} pixels differ"


@pytest.fixture(scope="module")
def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def test_rendered_pdf_matches_the_direct_road_and_pdftoppm(engine, tmp_path):
    pdf = tmp_path / "doc.pdf"
    pdf.write_bytes(engine.render_pdf(HTML, PAGE_CSS))
    ours = [rgb(p) for p in engine.render_finalized_pdf_image_pages(str(pdf), DPI)]
    direct = [rgb(p) for p in engine.render_image_pages(HTML, PAGE_CSS, DPI)]
    ref = pdftoppm(pdf, tmp_path, "ref")
    assert len(ours) == len(direct) == len(ref) == 2
    for i, page in enumerate(ours):
        assert page.size == (875, 1240)
        assert_close(page, direct[i], f"page {i + 1} vs the direct road")
        assert_close(page, ref[i], f"page {i + 1} vs pdftoppm")


def overlay_pdf(path, pages):
    """An overlay whose red band starts 50 pt left of its 420 x 595 box: only the part inside the box may show."""
    pdf = pikepdf.new()
    for n in range(pages):
        content = f"1 0 0 rg -50 {495 - 40 * n} 200 30 re f 0 0 1 rg 100 50 150 20 re f".encode()
        page = pikepdf.Dictionary(Type=pikepdf.Name.Page, MediaBox=[0, 0, 420, 595],
                                  Contents=pdf.make_stream(content))
        pdf.pages.append(pikepdf.Page(page))
    pdf.save(path)


def red_columns(img, row):
    """The x range of strongly red pixels in one pixel row."""
    xs = [x for x in range(img.size[0]) if (lambda p: p[0] > 200 and p[1] < 60 and p[2] < 60)(img.getpixel((x, row)))]
    return (min(xs), max(xs)) if xs else None


@pytest.fixture(scope="module")
def sources(engine, tmp_path_factory):
    d = tmp_path_factory.mktemp("sources")
    template = d / "template.pdf"
    template.write_bytes(engine.render_pdf(HTML, PAGE_CSS))
    overlay = d / "overlay.pdf"
    overlay_pdf(overlay, 2)
    return template, overlay


@pytest.mark.parametrize("kind", ["stamp", "compose"])
def test_stamped_and_composed_pdfs_match_pdftoppm_with_the_overlay_clipped(engine, sources, tmp_path, kind):
    template, overlay = sources
    out = tmp_path / f"{kind}.pdf"
    dx = 60.0
    if kind == "stamp":
        finalize_stamp_pdf(str(template), str(overlay), str(out), dx=dx, dy=0.0)
    else:
        finalize_compose_pdf([("t", str(template))], [("t", 0, 1, dx, 0.0), ("t", 1, 0, dx, 0.0)], str(overlay),
                             str(out))
    ours = [rgb(p) for p in engine.render_finalized_pdf_image_pages(str(out), DPI)]
    ref = pdftoppm(out, tmp_path, "ref")
    assert len(ours) == len(ref) == 2
    for i, page in enumerate(ours):
        assert_close(page, ref[i], f"{kind} page {i + 1}")
    # The red band runs from x = 10 pt to 210 pt on the shifted overlay, but its box starts at 60 pt. Overlay
    # page n has the band's middle 85 + 40 n pt from the top.
    overlay_page = {"stamp": [0, 1], "compose": [1, 0]}[kind]
    for page, n in zip(ours, overlay_page):
        lo, hi = red_columns(page, round((85 + 40 * n) * DPI / 72))
        assert abs(lo - round(dx * DPI / 72)) <= 1 and abs(hi - round(210 * DPI / 72)) <= 2, (lo, hi)
