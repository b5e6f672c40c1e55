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
