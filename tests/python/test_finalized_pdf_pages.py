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


def test_images_that_cannot_be_decoded_draw_nothing_and_are_named(tmp_path, capfd):
    import json

    import pikepdf

    def build(path, with_bad_images):
        pdf = pikepdf.new()
        for n in range(2):
            page = pdf.add_blank_page(page_size=(100, 100))
            red = pikepdf.Stream(pdf, b"\xff\x00\x00", Type=pikepdf.Name.XObject, Subtype=pikepdf.Name.Image,
                                 Width=1, Height=1, ColorSpace=pikepdf.Name.DeviceRGB, BitsPerComponent=8)
            xobjects = {"/Red": red}
            content = b"q 40 0 0 40 10 10 cm /Red Do Q"
            if with_bad_images and n == 0:
                for name, filt in (("/Jpx", "/JPXDecode"), ("/Fax", "/CCITTFaxDecode")):
                    xobjects[name] = pikepdf.Stream(pdf, b"\x00\x01\x02", Type=pikepdf.Name.XObject,
                                                    Subtype=pikepdf.Name.Image, Width=4, Height=4,
                                                    ColorSpace=pikepdf.Name.DeviceGray, BitsPerComponent=8,
                                                    Filter=pikepdf.Name(filt))
                    content += b" q 30 0 0 30 60 60 cm " + name.encode() + b" Do Q"
                content += b" q 30 0 0 30 60 10 cm /Jpx Do Q"  # drawn twice, named once
            page.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(xobjects))
            page.Contents = pdf.make_stream(content)
        pdf.save(path)

    bad, good = tmp_path / "bad.pdf", tmp_path / "good.pdf"
    build(bad, True)
    build(good, False)
    log = tmp_path / "debug.jsonl"
    pages = PdfEngine(debug=True, debug_out=str(log)).render_finalized_pdf_image_pages(str(bad), 72)
    err = capfd.readouterr().err.splitlines()
    # Same page count and the same pixels as the file without those images: they draw nothing.
    assert pages == PdfEngine().render_finalized_pdf_image_pages(str(good), 72)
    warned = [line for line in err if line.startswith("[vellumdex][raster]")]
    assert len(warned) == 2
    assert "page 1: image" in warned[0] and "(/JPXDecode, 8 bits per component) cannot be decoded" in warned[0]
    assert "(/CCITTFaxDecode, 8 bits per component)" in warned[1]
    events = [json.loads(line) for line in log.read_text().splitlines()]
    skipped = [e for e in events if e.get("type") == "raster.image_skipped"]
    assert [(e["page"], e["encoding"]) for e in skipped] == [(1, "/JPXDecode, 8 bits per component"),
                                                             (1, "/CCITTFaxDecode, 8 bits per component")]
