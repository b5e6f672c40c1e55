"""PNG pages of a render: bytes or files, sizes by dpi, file names, argument checks."""
import io
import os
import subprocess
import sys

import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LIBERATION = "/usr/share/fonts/truetype/liberation"
TWO_PAGES = '<p>one</p><div style="break-before: page"></div><p>two</p>'


def size_of(png):
    with Image.open(io.BytesIO(png)) as img:
        return img.size


def darkest_top(png):
    with Image.open(io.BytesIO(png)) as img:
        return min(img.convert("L").crop((0, 0, img.size[0], img.size[1] // 6)).tobytes())


def test_pages_as_bytes_at_dpi_zero_and_default():
    engine = PdfEngine(font_dirs=[DEJAVU])
    css = 'p { font-family: "DejaVu Sans" }'
    pages = engine.render_image_pages("<p>Hello</p>", css, dpi=0)
    assert len(pages) == 1 and isinstance(pages[0], bytes)
    assert size_of(pages[0]) == (1240, 1754)
    assert engine.render_image_pages("<p>Hello</p>", css) == pages
    assert size_of(engine.render_image_pages("<p>Hello</p>", css, 72)[0]) == (595, 842)
    assert darkest_top(pages[0]) < 64  # the text is painted


SYSTEM_FONT_CHILD = """
import sys
from _vellumdex import PdfEngine
sys.stdout.buffer.write(PdfEngine().render_image_pages("<p>Hello</p>", "", 72)[0])
"""


@pytest.mark.skipif(not os.path.exists(LIBERATION + "/LiberationSans-Regular.ttf"), reason="no Liberation fonts")
def test_unregistered_fonts_fall_back_to_system_fonts():
    # In a child process: system font outcomes are kept for the life of the process.
    env = dict(os.environ, VELLUMDEX_FONT_DIR=LIBERATION)
    png = subprocess.run([sys.executable, "-c", SYSTEM_FONT_CHILD], env=env, capture_output=True, check=True).stdout
    assert darkest_top(png) < 64


def test_pages_to_dir_with_stems(tmp_path):
    engine = PdfEngine(font_dirs=[DEJAVU])
    for stem in (None, "", "   "):
        out = tmp_path / f"out{len(stem or 'x')}"
        paths = engine.render_image_pages_to_dir(TWO_PAGES, "", str(out), 72, stem)
        assert paths == [str(out / "render_page1.png"), str(out / "render_page2.png")]
        assert all(os.path.exists(p) for p in paths)
    paths = engine.render_image_pages_to_dir(TWO_PAGES, "", out_dir=str(tmp_path / "kept"), stem=" a b ")
    assert [os.path.basename(p) for p in paths] == [" a b _page1.png", " a b _page2.png"]
    with Image.open(paths[0]) as img:
        assert img.size == (1240, 1754)


def test_relative_dir_gives_relative_paths(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    paths = PdfEngine().render_image_pages_to_dir("<p>x</p>", "", "rel/dir", 36)
    assert paths == [os.path.join("rel/dir", "render_page1.png")]


@pytest.mark.parametrize("dpi, error", [(-1, OverflowError), (2**32, OverflowError), (72.0, TypeError),
                                        ("72", TypeError)])
def test_dpi_is_an_unsigned_32_bit_int(dpi, error):
    with pytest.raises(error):
        PdfEngine().render_image_pages("<p>x</p>", "", dpi)


@pytest.mark.parametrize("dpi", [-1, 2**32, 2**40, 2**64])
@pytest.mark.parametrize("method", ["render_image_pages", "render_finalized_pdf_image_pages"])
def test_every_dpi_out_of_range_says_32_bit(method, dpi):
    # A negative value and one past 64 bits read as the others do, whichever method is called.
    first = "<p>x</p>" if method == "render_image_pages" else "/nowhere.pdf"
    args = (first, "", dpi) if method == "render_image_pages" else (first, dpi)
    with pytest.raises(OverflowError, match=rf"^{method}\(\): argument 'dpi' is out of range for an unsigned "
                                            r"32-bit integer$"):
        getattr(PdfEngine(), method)(*args)


@pytest.mark.parametrize("stem, reason", [
    ("../../x", " without a path separator"),
    ("sub/x", " without a path separator"),
    ("a\\b", " without a path separator"),
    ("/tmp/x", ", not an absolute path"),
    ("..", ", not '..'"),
])
def test_stems_stay_inside_the_output_directory(tmp_path, stem, reason):
    pdf = tmp_path / "one.pdf"
    pdf.write_bytes(PdfEngine().render_pdf("<p>x</p>", ""))
    out = tmp_path / "deep" / "out"
    calls = {
        "render_image_pages_to_dir": lambda e: e.render_image_pages_to_dir("<p>x</p>", "", str(out), 36, stem),
        "render_finalized_pdf_image_pages_to_dir":
            lambda e: e.render_finalized_pdf_image_pages_to_dir(str(pdf), str(out), 36, stem),
    }
    for name, call in calls.items():
        with pytest.raises(ValueError, match=rf"^{name}\(\): argument 'stem' must be a file name{reason}$"):
            call(PdfEngine())
    # Nothing was written anywhere: not in the directory, not above it.
    assert sorted(p.name for p in tmp_path.rglob("*")) == ["one.pdf"]
    # A stem with dots that names no parent is a plain file name.
    assert [os.path.basename(p) for p in PdfEngine().render_image_pages_to_dir("<p>x</p>", "", str(out), 36, "a..b")] \
        == ["a..b_page1.png"]


def test_argument_types_and_signatures(tmp_path):
    engine = PdfEngine()
    with pytest.raises(TypeError):
        engine.render_image_pages_to_dir("<p>x</p>", "", str(tmp_path), 72, stem=3)
    with pytest.raises(TypeError):
        engine.render_image_pages(b"<p>x</p>", "")
    assert PdfEngine.render_image_pages.__text_signature__ == "($self, html, css, dpi=150)"
    assert (PdfEngine.render_image_pages_to_dir.__text_signature__ ==
            "($self, html, css, out_dir, dpi=150, stem=None)")


def test_impossible_raster_size_is_a_value_error():
    with pytest.raises(ValueError, match="invalid configuration: dpi: 20000 is too large for a page of 595.28 x 841.89 pt"):
        PdfEngine().render_image_pages("<p>x</p>", "", 20000)


def test_glyphs_past_the_page_edge_are_left_out_and_the_visible_ones_drawn():
    engine = PdfEngine(font_dirs=[DEJAVU])
    css = 'p { font-family: "DejaVu Sans" }'
    # One word far wider than the page, unrotated and rotated: the page shows the same as for a word that just
    # overflows it.
    for style in ("", "p { transform: rotate(90deg) }"):
        long_word = engine.render_image_pages("<p>" + "x" * 100000 + "</p>", css + style, 72)
        overflowing = engine.render_image_pages("<p>" + "x" * 1000 + "</p>", css + style, 72)
        assert long_word == overflowing
        assert darkest_top(long_word[0]) < 64 or style
