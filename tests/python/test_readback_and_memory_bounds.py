"""The engine reads back what it writes: letters and words drawn one by one read as the words and lines they make,
a page of fine background tiles or deeply nested groups (stamped onto another file, too) reads back, text drawn
under many blurred shadows is read and drawn, and a background layer past its tile limit is named, not dropped
without a word. Memory on repeated paint stays bounded: a finished PDF drawn page by page, tiles of a wide or tall
box, a row of many shadowed cells cut over pages and svgs that use each other's symbols cost what they show, not
what was drawn before or copied per drawing (peak memory measured in a child process, VmHWM of its own image)."""
import base64
import io
import re
import subprocess
import sys

import pikepdf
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


# ==== memory on repeated paint ====

# argv[1]: what to run ("pdf" renders the html in file argv[2] with css argv[3] to argv[4]; "png" draws the pages
# of the PDF file argv[2] at argv[3] dpi); prints the peak resident size of this process image in kB.
PEAK_RSS = """
import re, sys
from _vellumdex import PdfEngine
engine = PdfEngine(font_dirs=[%r])
if sys.argv[1] == "pdf":
    html = open(sys.argv[2], encoding="utf-8").read()
    open(sys.argv[4], "wb").write(engine.render_pdf(html, sys.argv[3]))
else:
    pages = engine.render_finalized_pdf_image_pages(sys.argv[2], int(sys.argv[3]))
    print(len(pages))
print(re.search(r"VmHWM:\\s+(\\d+) kB", open("/proc/self/status").read()).group(1))
""" % DEJAVU


def child_peak(*args):
    run = subprocess.run([sys.executable, "-c", PEAK_RSS, *map(str, args)], capture_output=True, check=True, text=True)
    return run.stdout.split()


def pdf_peak_mb(tmp_path, html, css, name):
    source = tmp_path / (name + ".html")
    source.write_text(html, encoding="utf-8")
    out = tmp_path / (name + ".pdf")
    return int(child_peak("pdf", source, css, out)[-1]) / 1024, out


def tile_png(width, height, colour):
    out = io.BytesIO()
    Image.new("RGB", (width, height), colour).save(out, "PNG")
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode()


# ---- a finished PDF drawn page by page ----

def test_drawing_a_finished_pdf_holds_one_page_at_a_time(tmp_path):
    # Each paragraph's shadow draws its text a dozen times over: read back, a page holds some 4 MB of glyph
    # commands. Read whole before the first page is drawn, twice the pages cost some 80 MB more; drawn as each is
    # read, about the PNG bytes of the pages added (small at 36 dpi).
    engine = PdfEngine(font_dirs=[DEJAVU])
    peaks = {}
    for n in (800, 1600):
        html = "".join(f"<p>paragraph {i} with a few words of text in it</p>" for i in range(n))
        path = tmp_path / f"shadow{n}.pdf"
        path.write_bytes(engine.render_pdf(html, "p { margin: 0; text-shadow: 1px 1px 3px }"))
        pages, peak = child_peak("png", path, 36)
        with pikepdf.open(path) as pdf:
            assert int(pages) == len(pdf.pages) >= n // 60
        peaks[n] = int(peak) / 1024
    assert peaks[1600] - peaks[800] < 24, peaks


def test_pages_drawn_as_read_show_what_the_whole_file_read_did(tmp_path):
    # Pages of two sizes and embedded fonts: each page's picture holds its shadowed text where the page puts it.
    engine = PdfEngine(font_dirs=[DEJAVU])
    html = "<p>first</p><p style='break-before:page'>second</p>"
    path = tmp_path / "two.pdf"
    path.write_bytes(engine.render_pdf(html, "p { margin: 0; font: 40px 'DejaVu Sans'; text-shadow: 4px 4px red }"))
    pages = engine.render_finalized_pdf_image_pages(str(path), 72)
    assert len(pages) == 2
    for png in pages:
        img = Image.open(io.BytesIO(png)).convert("RGB")
        assert img.size == (595, 842)
        # Text in black from the page's top-left content corner (36pt), its red shadow 3pt (4px) lower right.
        dark = [(x, y) for y in range(36, 90) for x in range(36, 200) if img.getpixel((x, y)) == (0, 0, 0)]
        red = [(x, y) for y in range(36, 90) for x in range(36, 200) if img.getpixel((x, y))[0] > 200 > img.getpixel((x, y))[1]]
        assert dark and red
        assert min(x for x, _ in red) > min(x for x, _ in dark)


# ---- tiles of a box far wider and taller than the page ----

def test_a_row_of_tiles_on_a_huge_box_writes_only_what_each_page_shows(tmp_path):
    # A 2x2 px tile repeated along x at the top of a box 100,000 px wide and 2,000,000 px tall (some 1,950 pages):
    # each page shows the tiles across its own width (595pt / 1.5pt: under 400), not the 50,000 of the box.
    tile = tile_png(2, 2, (255, 0, 0))
    html = '<div style="height:2e6px;width:1e5px;background:url(%s) repeat-x"></div>' % tile
    peak, path = pdf_peak_mb(tmp_path, html, "", "row")
    assert peak < 200, peak
    assert path.stat().st_size < 8 * 1024 * 1024
    with pikepdf.open(path) as pdf:
        assert len(pdf.pages) > 1900
        first = pdf.pages[0].Contents.read_bytes()
        assert 370 <= first.count(b" Do") <= 400
    # The row itself: red along the top of the box (y 36pt to 37.5pt at 72 dpi) out to the page's right edge.
    subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", str(path), str(tmp_path / "p")], check=True)
    img = Image.open(next(tmp_path.glob("p*.png"))).convert("RGB")
    assert img.getpixel((40, 36)) == img.getpixel((593, 36)) == (255, 0, 0)
    assert img.getpixel((40, 39)) == img.getpixel((30, 36)) == (255, 255, 255)


# Boxes whose only tile lies outside the page it is drawn on: nothing of the layer is written there.
OFF_PAGE_TILES = {
    "past the right edge": "width:1e5px;height:100px;background:url(%s) no-repeat 2000px 0",
    "below the page": "height:5000px;background:url(%s) no-repeat 0 1200px",
}


@pytest.mark.parametrize("style", OFF_PAGE_TILES.values(), ids=OFF_PAGE_TILES.keys())
def test_a_layer_showing_nothing_on_a_page_writes_nothing(tmp_path, style):
    html = '<div style="%s"></div>' % (style % tile_png(2, 2, (0, 0, 255)))
    pdf_bytes = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, "")
    with pikepdf.open(io.BytesIO(pdf_bytes)) as pdf:
        assert b" Do" not in pdf.pages[0].Contents.read_bytes()


# ---- a row of shadowed cells cut over pages ----

def test_a_cut_row_of_shadowed_cells_keeps_no_copy_of_a_page(tmp_path):
    # A first cell 3000 px tall cuts the row over three pages, whose boxes cost about 1.7 times the uncut row's one
    # page. A copy of each page's run of cell boxes, kept to find the next page's equal one, cost about 2.1 times.
    cells = 30000
    row = "<table><tr><td%s>a</td>" + "<td>x</td>" * cells + "</tr></table>"
    css = "td { box-shadow: inset 0 0 2px }"
    uncut, _ = pdf_peak_mb(tmp_path, row % "", css, "uncut")
    cut, path = pdf_peak_mb(tmp_path, row % ' style="height:3000px"', css, "cut")
    nothing, _ = pdf_peak_mb(tmp_path, "<p>a</p>", "", "nothing")
    assert cut - nothing < 1.85 * (uncut - nothing), (nothing, uncut, cut)
    with pikepdf.open(path) as pdf:
        assert len(pdf.pages) == 3


def test_a_cut_row_of_100000_shadowed_cells_draws_each_shadow_through_a_shared_form(tmp_path):
    # Drawn band by band, the blurred inset shadow of every cell on every page held some 30 commands a cell:
    # 1.2 GB at the peak. Through one form a cell size, one draw a cell: about 370 MB.
    cells = 100000
    row = '<table><tr><td style="height:3000px">a</td>' + "<td>x</td>" * cells + "</tr></table>"
    peak, path = pdf_peak_mb(tmp_path, row, "td { box-shadow: inset 0 0 2px }", "shadowed")
    assert peak < 700, peak
    with pikepdf.open(path) as pdf:
        assert len(pdf.pages) == 3
        for page in pdf.pages:
            assert page.Contents.read_bytes().count(b" Do\n") == cells + 1


def test_a_first_cell_going_on_over_pages_shares_the_boxes_beside_it(tmp_path):
    # The first cell's words run on over some 60 pages beside 10,000 bordered cells. Each page's run of the empty
    # cells' boxes held per page cost about 380 MB more than the same row unbordered; held once, about 30 MB.
    row = "<table><tr><td>" + " ".join(f"w{i}" for i in range(3000)) + "</td>" + "<td>x</td>" * 10000 + "</tr></table>"
    bare, _ = pdf_peak_mb(tmp_path, row, "", "bare")
    bordered, path = pdf_peak_mb(tmp_path, row, "td { border: 1px solid }", "bordered")
    assert bordered - bare < 100, (bare, bordered)
    with pikepdf.open(path) as pdf:
        assert len(pdf.pages) > 50
        counts = {pdf.pages[i].Contents.read_bytes().count(b" re\nf\n") for i in (1, len(pdf.pages) // 2)}
        assert counts == {4 * 10001}, counts


# ---- svgs using each other's symbols ----

def symbol_chain(n, title=0):
    # svg i draws its symbol, which draws a rect i + 1 px wide and uses the next svg's symbol.
    return "".join(
        f'<svg width="40" height="10"><symbol id="s{i}"><title>{"t" * title}</title>'
        f'<rect x="{2 * i}" width="{i + 1}" height="5"/><use href="#s{i + 1}"/></symbol><use href="#s{i}"/></svg>'
        for i in range(n))


def test_symbols_used_across_svgs_are_held_once_for_the_page(tmp_path):
    # 600 svgs, each symbol carrying 3 kB of title and using the next svg's symbol: copied into every drawing that
    # reaches them (up to 256 each), the symbols cost some 450 MB; shared, a few.
    peak, path = pdf_peak_mb(tmp_path, symbol_chain(600, 3000), "", "chain")
    assert peak < 170, peak
    with pikepdf.open(path) as pdf:
        assert len(pdf.pages) >= 1


def test_each_svg_draws_the_symbols_it_reaches_in_other_svgs():
    # svg 0 draws rects 1, 2 and 3 px wide (its symbol, then the next two through use), svg 1 those 2 and 3 px
    # wide, svg 2 the last.
    pdf_bytes = PdfEngine(font_dirs=[DEJAVU]).render_pdf(symbol_chain(3), "")
    with pikepdf.open(io.BytesIO(pdf_bytes)) as pdf:
        content = pdf.pages[0].Contents.read_bytes().decode("latin-1")
    # Each rect is filled as a closed path of four corners.
    corners = re.findall(r"([-\d.]+) [-\d.]+ m\n([-\d.]+) [-\d.]+ l\n[-\d.]+ [-\d.]+ l\n[-\d.]+ [-\d.]+ l\nh\nf\n", content)
    widths = sorted(round(float(b) - float(a), 3) for a, b in corners)
    # CSS px to pt: 1 px is 0.75 pt.
    assert widths == [0.75, 1.5, 1.5, 2.25, 2.25, 2.25], content
