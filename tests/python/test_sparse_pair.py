"""audit_sparse_page_visual_pair: a header lost from a sparse page, between a source and a render preview."""
import pathlib
import subprocess
import sys

import pytest
from PIL import Image, ImageDraw

import _vellumdex as vd

KEYS = ["schema", "source_preview_png_path", "render_preview_png_path", "width", "height", "sparse_source_page",
        "header_omission_detected", "source_ink_ratio", "render_ink_ratio", "source_header_ink_ratio",
        "render_header_ink_ratio", "source_header_occupied_cells", "render_header_occupied_cells",
        "missing_header_cell_count", "header_omission_ratio", "verdict", "confidence", "message"]


def header_page(size=(240, 320), mode="RGB"):
    """Three 2-pixel dark lines across the top three grid rows, scaled to `size`."""
    img = Image.new(mode, (240, 320), "white")
    draw = ImageDraw.Draw(img)
    for row in range(3):
        draw.rectangle([0, row * 20 + 9, 239, row * 20 + 10], fill="black")
    return img if size == (240, 320) else img.resize(size, Image.NEAREST)


def saved(tmp_path, name, img, **options):
    path = tmp_path / name
    img.save(path, **options)
    return str(path)


def test_lost_header_fails_and_kept_header_passes(tmp_path):
    source = saved(tmp_path, "source.png", header_page())
    blank = saved(tmp_path, "render.png", Image.new("RGB", (480, 640), "white"))
    result = vd.audit_sparse_page_visual_pair(source, blank)
    assert list(result) == KEYS
    assert result["schema"] == "vellumdex.visual.sparse_page_pair.v1"
    assert (result["source_preview_png_path"], result["render_preview_png_path"]) == (source, blank)
    assert (result["width"], result["height"]) == (240, 320)
    assert result["verdict"] == "fail" and result["confidence"] == "high"
    assert result["header_omission_detected"] is True and result["sparse_source_page"] is True
    assert result["missing_header_cell_count"] == 36 and result["header_omission_ratio"] == 1.0
    assert result["message"] == ("Sparse-page header omission detected: 36 of 36 source header cells are missing "
                                 "in the render.")
    assert result["source_ink_ratio"] == pytest.approx(0.01875)

    # The same header at another size and in JPEG (told by content, not by name) is preserved.
    kept = saved(tmp_path, "kept.png", header_page((600, 800)), format="JPEG", quality=95)
    passed = vd.audit_sparse_page_visual_pair(render_png_path=kept, source_png_path=source)
    assert passed["verdict"] == "pass" and passed["missing_header_cell_count"] == 0


def test_alpha_is_dropped_not_composited(tmp_path):
    # Fully transparent black reads as black: the source is all ink, not a sparse page.
    clear_black = saved(tmp_path, "clear.png", Image.new("RGBA", (240, 320), (0, 0, 0, 0)))
    white = saved(tmp_path, "white.png", Image.new("RGB", (240, 320), "white"))
    result = vd.audit_sparse_page_visual_pair(clear_black, white)
    assert result["source_ink_ratio"] == 1.0 and result["sparse_source_page"] is False
    assert result["verdict"] == "not_applicable"
    blank = vd.audit_sparse_page_visual_pair(white, white)
    assert blank["verdict"] == "not_applicable" and blank["confidence"] == "medium"
    assert blank["message"] == "Sparse-page source does not contain a prominent header cluster to compare."


def test_engine_pages_with_and_without_a_heading(tmp_path):
    engine = vd.PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
    body = "<p style='font-family:DejaVu Sans;margin-top:300pt'>A short closing note on an otherwise empty page.</p>"
    head = ("<h1 style='font-family:DejaVu Sans;font-size:40pt;margin:0'>Quarterly Report</h1>"
            "<p style='font-family:DejaVu Sans;font-size:20pt;margin:0'>Finance department, fourth quarter</p>")
    source = tmp_path / "source.png"
    source.write_bytes(engine.render_image_pages(head + body, "", 100)[0])
    render = tmp_path / "render.png"
    render.write_bytes(engine.render_image_pages(body, "", 100)[0])
    lost = vd.audit_sparse_page_visual_pair(str(source), str(render))
    assert lost["verdict"] == "fail"
    assert lost["missing_header_cell_count"] == lost["source_header_occupied_cells"] >= 4
    assert vd.audit_sparse_page_visual_pair(str(source), str(source))["verdict"] == "pass"


def test_unreadable_images_raise_the_loader_error(tmp_path):
    good = saved(tmp_path, "good.png", header_page())
    text = tmp_path / "page.txt"
    text.write_text("not an image")
    missing = str(tmp_path / "missing.png")
    cases = [
        ((missing, good), "^failed to open preview PNG: "),
        ((good, missing), "^failed to open preview PNG: "),
        ((missing, str(text)), "^failed to open preview PNG: "),  # the source is loaded, and fails, first
        ((str(tmp_path), good), "^failed to detect preview image format: "),
        ((good, str(text)), "^failed to decode preview image: "),
    ]
    for args, pattern in cases:
        with pytest.raises(ValueError, match=pattern):
            vd.audit_sparse_page_visual_pair(*args)


def test_a_tall_strip_is_resized_in_little_memory(tmp_path):
    # A 1 x 1,000,000 PNG is a few kilobytes and one megapixel; resizing it must not cost a gigabyte of rows.
    # The child process may use 300 MB of data, far above the pair's own needs.
    strip = saved(tmp_path, "strip.png", Image.new("L", (1, 1_000_000), 255))
    page = saved(tmp_path, "page.png", header_page())
    child = (
        "import resource, sys\n"
        "resource.setrlimit(resource.RLIMIT_DATA, (300 << 20, 300 << 20))\n"
        "import _vellumdex as vd\n"
        "print(vd.audit_sparse_page_visual_pair(sys.argv[1], sys.argv[2])['verdict'])\n"
    )
    run = subprocess.run([sys.executable, "-c", child, strip, page], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "not_applicable"


def test_signature_and_argument_kinds(tmp_path):
    fn = vd.audit_sparse_page_visual_pair
    assert fn.__text_signature__ == "(source_png_path, render_png_path)"
    names = list(vd.__dict__)
    assert names.index("audit_sparse_page_visual_pair") == names.index("audit_contrast_render_png") + 1
    good = saved(tmp_path, "good.png", header_page())
    for bad in (b"x.png", None, pathlib.Path(good), 3):
        with pytest.raises(TypeError):
            fn(bad, good)
        with pytest.raises(TypeError):
            fn(good, bad)
    with pytest.raises(TypeError):
        fn(good)
    with pytest.raises(TypeError):
        fn(good, good, good)
    with pytest.raises(TypeError):
        fn(good, render_png_path=good, source_png_path=good)
