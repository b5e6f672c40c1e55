"""PNG pages drawn from a finished PDF file: one per page, matching the direct PNG road and pdftoppm."""
import io
import shutil
import subprocess

import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
HTML = ('<div style="background: #c00; width: 200px; height: 100px"></div>'
        '<div style="break-before: page"></div><p style="font-family: DejaVu Sans">two</p>')


def image(png):
    with Image.open(io.BytesIO(png)) as img:
        return img.convert("RGB")


def test_pages_match_the_direct_road_and_pdftoppm(tmp_path):
    engine = PdfEngine(font_dirs=[DEJAVU])
    pdf = tmp_path / "doc.pdf"
    pdf.write_bytes(engine.render_pdf(HTML, ""))
    pages = engine.render_finalized_pdf_image_pages(str(pdf), dpi=72)
    direct = engine.render_image_pages(HTML, "", 72)
    assert len(pages) == len(direct) == 2
    assert [image(p).size for p in pages] == [image(p).size for p in direct]
    # The red block lands where pdftoppm puts it.
    if shutil.which("pdftoppm"):
        subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(pdf), str(tmp_path / "ref")],
                       check=True)
        ref = Image.open(next(tmp_path.glob("ref*.png"))).convert("RGB")
        ours = image(pages[0])
        # pdftoppm rounds the page size up; compare the area both cover.
        assert abs(ref.size[0] - ours.size[0]) <= 1 and abs(ref.size[1] - ours.size[1]) <= 1
        box = (0, 0, min(ref.size[0], ours.size[0]), min(ref.size[1], ours.size[1]))
        ref, ours = ref.crop(box), ours.crop(box)
        diff = ImageChops.difference(ref, ours).convert("L")
        assert sum(1 for v in diff.tobytes() if v > 64) < ref.size[0] * ref.size[1] // 100


def test_unreadable_files_raise(tmp_path):
    engine = PdfEngine()
    with pytest.raises(Exception):
        engine.render_finalized_pdf_image_pages(str(tmp_path / "missing.pdf"))
    bad = tmp_path / "bad.pdf"
    bad.write_bytes(b"not a pdf")
    with pytest.raises(Exception, match="pdf raster error"):
        engine.render_finalized_pdf_image_pages(str(bad))


def test_pages_written_to_a_directory(tmp_path):
    engine = PdfEngine(font_dirs=[DEJAVU])
    pdf = tmp_path / "doc.pdf"
    pdf.write_bytes(engine.render_pdf(HTML, ""))
    out = tmp_path / "a" / "b"
    paths = engine.render_finalized_pdf_image_pages_to_dir(str(pdf), str(out), 72, "doc")
    assert paths == [str(out / "doc_page1.png"), str(out / "doc_page2.png")]
    assert (out / "doc_page1.png").read_bytes() == engine.render_finalized_pdf_image_pages(str(pdf), 72)[0]
    assert engine.render_finalized_pdf_image_pages_to_dir(str(pdf), str(out), dpi=72, stem="  ")[0].endswith(
        "render_page1.png")


def test_flipped_and_turned_images_keep_their_orientation(tmp_path):
    """A 2 x 2 image (red, green over blue, white) placed upside down, mirrored and turned a quarter: each pixel
    lands where the matrix puts it, as in every viewer."""
    import pikepdf
    from pikepdf import Dictionary, Name

    pixels = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    pdf = pikepdf.new()
    img = pdf.make_stream(pixels, Type=Name.XObject, Subtype=Name.Image, Width=2, Height=2,
                          ColorSpace=Name.DeviceRGB, BitsPerComponent=8)
    content = (b"q 40 0 0 -40 10 150 cm /I Do Q "   # upside down, box x 10..50, y (down) 50..90
               b"q -40 0 0 40 110 110 cm /I Do Q "  # mirrored, box x 70..110, y 50..90
               b"q 0 40 -40 0 180 110 cm /I Do Q")  # quarter turn, box x 140..180, y 50..90
    pdf.pages.append(pikepdf.Page(Dictionary(Type=Name.Page, MediaBox=[0, 0, 200, 200],
                                             Contents=pdf.make_stream(content),
                                             Resources=Dictionary(XObject=Dictionary(I=img)))))
    path = tmp_path / "turned.pdf"
    pdf.save(path)
    page = image(PdfEngine().render_finalized_pdf_image_pages(str(path), dpi=72)[0])
    red, green, blue, white = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
    # Sample the centre of each quarter of each box: top-left, top-right, bottom-left, bottom-right.
    # Pixels are smoothed when scaled up, so each sample is read as the nearest of the four colours.
    def nearest(c):
        return min((red, green, blue, white), key=lambda k: sum((a - b) ** 2 for a, b in zip(c, k)))

    def quarters(x0):
        return [nearest(page.getpixel((x0 + dx, 50 + dy))) for dy in (10, 30) for dx in (10, 30)]
    assert quarters(10) == [blue, white, red, green]
    assert quarters(70) == [green, red, white, blue]
    assert quarters(140) == [green, white, red, blue]
