"""The engine reads back what it writes: letters and words drawn one by one read as the words and lines they make,
a page of fine background tiles or deeply nested groups (stamped onto another file, too) reads back, text drawn
under many blurred shadows is read and drawn, and a background layer past its tile limit is named, not dropped
without a word."""
import base64
import io
import subprocess
import sys

import pytest
from PIL import Image

import _vellumdex
from _vellumdex import PdfEngine, extract_pdf_page_texts

DEJAVU = "/usr/share/fonts/truetype/dejavu"
STARTER = open(__file__.rsplit("/tests/", 1)[0] + "/examples/starter.css", encoding="utf-8").read()
TILE_RED = (200, 50, 50)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def png_data_uri(size):
    out = io.BytesIO()
    Image.new("RGB", (size, size), TILE_RED).save(out, "PNG")
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode()


def own_words(path):
    result = extract_pdf_page_texts(str(path))
    return result, [w for page in result["pages"] for w in page["text"].split()]


def pdftotext_words(path):
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout.split()


# ---- letters and words drawn one by one ----

WORDS = [f"w{i}" for i in range(200)]
SPACED_TEXT = [
    ("letter-spacing", "letter-spacing:1px"),
    ("word-spacing", "word-spacing:4px"),
    ("right-to-left spaced", "direction:rtl;letter-spacing:1px;word-spacing:4px"),
    ("negative letter-spacing", "letter-spacing:-0.5px"),
]


@pytest.mark.parametrize("style", [s for _, s in SPACED_TEXT], ids=[n for n, _ in SPACED_TEXT])
def test_spaced_text_reads_back_as_its_words_and_lines(style, tmp_path):
    path = tmp_path / "spaced.pdf"
    path.write_bytes(engine().render_pdf(f'<p style="{style}">{" ".join(WORDS)}</p>',
                                         STARTER + "body{font-family:'DejaVu Sans'}"))
    result, words = own_words(path)
    assert result["ok"] and not result["warnings"]
    # Each glyph is a text object of its own: read as a word each, 200 words came back as some 700 pieces.
    assert words == WORDS
    assert pdftotext_words(path) == WORDS
    # One line of text per line drawn: as many lines as the page shows.
    lines = [line for line in result["pages"][0]["text"].split("\n") if line.strip()]
    drawn = subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, check=True,
                           text=True).stdout
    assert len(lines) == len([line for line in drawn.split("\n") if line.strip()])
    assert 5 <= len(lines) <= 15, lines


# ---- fine background tiles over a page ----

def test_a_page_of_fine_background_tiles_reads_back(tmp_path):
    # 3 px tiles (2.25 pt) over a box 2000 px tall: about 80,000 tiles on the first page, each an image drawn.
    path = tmp_path / "tiles.pdf"
    html = f'<div style="height:2000px;background:url({png_data_uri(1)}) 0 0/3px"></div>'
    path.write_bytes(engine().render_pdf(html, STARTER))
    result = extract_pdf_page_texts(str(path))
    assert result["ok"] and not result["warnings"], result["warnings"]
    pages = engine().render_finalized_pdf_image_pages(str(path), dpi=24)
    assert len(pages) == len(result["pages"]) == 2
    img = Image.open(io.BytesIO(pages[0])).convert("RGB")
    # The box fills the page's content area (36 pt margins): red inside (lighter where the edges of tiles smaller
    # than a pixel blend with the white below), white in the margin.
    inside = [img.getpixel((x, y)) for x in range(40, img.width - 40, 20) for y in range(40, img.height - 40, 20)]
    assert all(p[0] > 190 and p[1] < 130 and p[1] == p[2] for p in inside), set(inside)
    assert img.getpixel((3, 3)) == (255, 255, 255)


@pytest.mark.parametrize("tile, size", [(1, "1px"), (2, "1px"), (2, "2px 1px")], ids=["1x1", "2x2", "2x2 uneven"])
def test_a_background_layer_past_its_tile_limit_is_named_on_standard_error(tile, size, capfd, tmp_path):
    # 1 px tiles over a box 700 px wide and 3000 px tall: some 700,000 tiles on the first page, past the 100,000 a
    # layer draws.
    html = (f'<div id="dots" style="height:3000px;background:url({png_data_uri(tile)}) 0 0/{size}"></div>'
            "<p>after</p>")
    path = tmp_path / "dots.pdf"
    path.write_bytes(engine().render_pdf(html, STARTER))
    err = capfd.readouterr().err
    lines = [line for line in err.splitlines() if "background layer" in line]
    assert len(lines) == 1, err
    assert "dots" in lines[0] and "not drawn on 3 pages, from page 1" in lines[0] and "100000" in lines[0], lines
    assert pdftotext_words(path) == ["after"]


# ---- deeply nested groups stamped onto another file ----

def test_deeply_nested_groups_stamped_onto_another_file_read_back(tmp_path):
    count = 40
    style = "opacity:.99;filter:opacity(.99);mix-blend-mode:multiply;isolation:isolate;padding-left:1px"
    html = "".join(f'<div style="{style}">w{i} ' for i in range(count)) + "</div>" * count
    eng = engine()
    overlay, template, stamped = tmp_path / "overlay.pdf", tmp_path / "template.pdf", tmp_path / "stamped.pdf"
    overlay.write_bytes(eng.render_pdf(html, STARTER + "body{font:8pt 'DejaVu Sans'}"))
    template.write_bytes(eng.render_pdf("<p>template</p>", STARTER))
    _vellumdex.finalize_stamp_pdf(str(template), str(overlay), str(stamped))
    # Stamped again, as the overlay of a third file: one form level more.
    twice = tmp_path / "twice.pdf"
    _vellumdex.finalize_stamp_pdf(str(template), str(stamped), str(twice))
    for path, templates in ((stamped, 1), (twice, 2)):
        expected = sorted(["template"] * templates + [f"w{i}" for i in range(count)])
        subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
        result, words = own_words(path)
        assert result["ok"] and not result["warnings"], result["warnings"]
        assert sorted(words) == expected
        # The two templates' words lie one on the other: pdftotext reads them once.
        assert sorted(set(pdftotext_words(path))) == sorted(set(expected))
        pages = eng.render_finalized_pdf_image_pages(str(path), dpi=20)
        assert len(pages) == 1


# ---- many blurred text shadows ----

# Renders argv[1] (html) with the starter sheet to argv[2], then reads the PDF back to PNG pages; prints the page
# count, the CPU seconds of the read-back and the peak resident size of this process image in MB.
SHADOW_READBACK = """
import re, resource, sys, time
from _vellumdex import PdfEngine
html, css, path = open(sys.argv[1], encoding="utf-8").read(), open(sys.argv[2], encoding="utf-8").read(), sys.argv[3]
engine = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
open(path, "wb").write(engine.render_pdf(html, css))
start = time.process_time()
pages = engine.render_finalized_pdf_image_pages(path, dpi=40)
open(path + ".png", "wb").write(pages[0])
seconds = time.process_time() - start
peak = int(re.search(r"VmHWM:\\s+(\\d+) kB", open("/proc/self/status").read()).group(1)) / 1024
print(len(pages), seconds, peak)
"""


def test_text_under_many_blurred_shadows_reads_back_and_draws(tmp_path):
    # 160 blurred shadows over 1,000 words. Nine copies each, the first page drew 72,000 lines of text whose glyphs
    # the reader draws one by one: past its 4,194,304 commands a page. Now each copy is drawn once.
    shadows = ",".join(f"{i % 7}px {i % 5 + 1}px 1px rgb(0,0,255)" for i in range(160))
    words = " ".join(f"w{i}" for i in range(1000))
    source, css, path = tmp_path / "doc.html", tmp_path / "doc.css", tmp_path / "doc.pdf"
    source.write_text(f'<p style="text-shadow:{shadows}">{words}</p>', encoding="utf-8")
    css.write_text(STARTER, encoding="utf-8")
    run = subprocess.run([sys.executable, "-c", SHADOW_READBACK, str(source), str(css), str(path)],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr[-2000:]
    count, seconds, peak = run.stdout.split()
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    assert int(count) == len(result["pages"]) == 2
    assert sorted(w for p in result["pages"] for w in p["text"].split()) == sorted(words.split())
    assert float(seconds) < 30 and float(peak) < 900, (seconds, peak)
    # The shadows show: blue below and right of the black text.
    img = Image.open(str(path) + ".png").convert("RGB")
    blue = sum(1 for x in range(img.width) for y in range(img.height)
               if img.getpixel((x, y))[2] > 150 and img.getpixel((x, y))[0] < 100)
    assert blue > 2000, blue
