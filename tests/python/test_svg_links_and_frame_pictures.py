"""SVG shapes inside links are drawn as those of a group, and a frame shows its picture as a browser shows the file on
its own: at the picture's own size from the frame's top left. A frame whose source cannot be read is said on
standard error, worded as a frame's source. Positions are Chromium's on the same pages (A4, 36 pt margins), read as
the bounds of the drawing's colours at 72 dpi (pdftoppm and the engine's own PNG pages)."""
import io
import os
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'}"
RED, BLUE = (255, 0, 0), (0, 0, 255)

# A graph drawing's node as its tools write it: the node's shapes in a link inside the node's group, the edges
# outside any link.
GRAPH = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="60">'
         '<g id="node1" class="node"><a xlink:href="classA.html" xlink:title="A">'
         '<polygon fill="red" stroke="black" points="10,10 60,10 60,55 10,55"/></a></g>'
         '<g class="edge"><path d="M60,30 L95,30" stroke="blue" stroke-width="3"/></g></svg>')


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU], **options)


def pdf_page(pdf):
    png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-f", "1", "-l", "1"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def engine_page(eng, html, css):
    return Image.open(io.BytesIO(eng.render_image_pages(html, css, dpi=72)[0])).convert("RGB")


def ink(image, colour, tolerance=60):
    """(pixel count, (x0, x1, y0, y1) inclusive) of the colour, or (0, None)."""
    xs, ys = [], []
    px = image.load()
    for y in range(image.height):
        for x in range(image.width):
            p = px[x, y]
            if all(abs(p[i] - colour[i]) < tolerance for i in range(3)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return 0, None
    return len(xs), (min(xs), max(xs), min(ys), max(ys))


def near(box, want, slack=1):
    return box is not None and all(abs(a - b) <= slack for a, b in zip(box, want))


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    d = tmp_path_factory.mktemp("frames")
    svg = '<svg xmlns="http://www.w3.org/2000/svg" {}><rect width="100%" height="100%" fill="red"/></svg>'
    (d / "graph.svg").write_text(GRAPH)
    (d / "own.svg").write_text(svg.format('width="100" height="50"'))
    (d / "view.svg").write_text(svg.format('viewBox="0 0 100 50"'))
    (d / "big.svg").write_text(svg.format('width="500" height="300"'))
    (d / "half.svg").write_text(svg.format('width="50%" height="40"'))
    Image.new("RGB", (40, 20), RED).save(d / "small.png")
    (d / "page.html").write_text("<p>Inside</p>")
    return d


# road: (html with {dir} for the files' folder, options)
LINK_ROADS = {
    "inline": ("{graph}", {}),
    "img": ('<img src="{dir}/graph.svg">', {}),
    "iframe": ('<iframe style="border:0" src="{dir}/graph.svg"></iframe>', {}),
    "img, raster fallback": ('<img src="{dir}/graph.svg">', {"svg_raster_fallback": True}),
    "inline, in a form xobject": ("{graph}", {"svg_form_xobjects": True}),
}


@pytest.mark.parametrize("road", LINK_ROADS)
def test_shapes_inside_links_are_drawn(road, files):
    html, options = LINK_ROADS[road]
    html = html.replace("{dir}", str(files)).replace("{graph}", GRAPH)
    eng = engine(**options)
    for image in (pdf_page(eng.render_pdf(html, PAGE)), engine_page(eng, html, PAGE)):
        # Chromium: the node's fill at x 44-80, y 44-76 (1,221 px at 72 dpi), the edge beside it.
        count, box = ink(image, RED)
        assert near(box, (44, 80, 44, 76)), (count, box)
        assert count > 1100
        assert ink(image, BLUE)[0] > 0


def test_links_nested_deep_draw_their_shapes(files):
    """A link in a link ... as deep as groups may go: the shape inside is drawn at 16 and 64 levels alike."""
    for depth in (16, 64):
        inner = '<rect x="10" y="10" width="40" height="20" fill="red"/>'
        for i in range(depth):
            inner = f'<a href="#n{i}">{inner}</a>' if i % 2 else f'<g><a xlink:href="#n{i}">{inner}</a></g>'
        html = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="60" '
                f'height="40">{inner}</svg>')
        _, box = ink(pdf_page(engine().render_pdf(html, PAGE)), RED)
        assert near(box, (43, 73, 43, 58)), (depth, box)


# case: (the frame's html, the red bounds Chromium prints at 72 dpi)
FRAME_CASES = {
    "an SVG of 100 x 50 px in the default frame": ('<iframe style="border:0" src="{dir}/own.svg"></iframe>',
                                                   (36, 110, 36, 72)),
    "a PNG of 40 x 20 px": ('<iframe style="border:0" src="{dir}/small.png"></iframe>', (36, 65, 36, 50)),
    "an SVG with a view box alone fills the frame": ('<iframe style="border:0" src="{dir}/view.svg"></iframe>',
                                                     (36, 260, 36, 148)),
    "an SVG larger than the frame is cut at its edges": ('<iframe style="border:0" src="{dir}/big.svg"></iframe>',
                                                         (36, 260, 36, 148)),
    "a percentage width is of the frame": ('<iframe style="border:0" width="200" height="100" '
                                           'src="{dir}/half.svg"></iframe>', (36, 110, 36, 65)),
    "a frame of the picture's size": ('<iframe style="border:0" width="100" height="50" src="{dir}/own.svg">'
                                      '</iframe>', (36, 110, 36, 72)),
    "a frame the line sizes is filled": ('<iframe style="border:0;width:50%" height="100" src="{dir}/small.png">'
                                         '</iframe>', (36, 297, 36, 110)),
}


@pytest.mark.parametrize("name", FRAME_CASES)
def test_frame_shows_its_picture_at_its_own_size(name, files):
    html, want = FRAME_CASES[name]
    html = html.replace("{dir}", str(files)) + "<p>After</p>"
    eng = engine()
    for image in (pdf_page(eng.render_pdf(html, PAGE)), engine_page(eng, html, PAGE)):
        assert near(ink(image, RED)[1], want), ink(image, RED)


def test_frame_keeps_its_room_around_its_picture(files):
    """The text after the frame stands below the frame's 150 px, whatever the picture's size."""
    ys = set()
    for src in ("own.svg", "small.png", "big.svg", "page.html"):
        pdf = engine().render_pdf(f'<iframe style="border:0" src="{files}/{src}"></iframe><p>After</p>', PAGE)
        words = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True,
                               check=True).stdout.decode()
        y = float(re.search(r'yMin="([0-9.]+)"[^>]*>After<', words).group(1))
        ys.add(y)
    assert len(ys) == 1 and 36 + 112.5 < ys.pop() < 36 + 112.5 + 3, ys


def test_frame_taller_than_the_page_is_cut_as_a_replaced_box(files, capfd):
    """A frame is a replaced box whatever it shows: 5000 px tall, it is not split but cut at the first page's bottom
    edge (with its line), the paragraph after it on page 2; its picture drawn at its own size at the top."""
    for src in ("own.svg", "small.png", "page.html"):
        html = f'<iframe style="border:0;height:5000px" src="{files}/{src}"></iframe><p>After</p>'
        pdf = engine().render_pdf(html, PAGE)
        lines = stderr_lines(capfd)
        pages = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout
        assert pages.decode().split("\f")[:2] == ["", "After\n\n"], src
        assert len(lines) == 1 and "iframe" in lines[0] and "cut at the page's bottom edge" in lines[0], lines
        if src != "page.html":
            want = (36, 110, 36, 72) if src == "own.svg" else (36, 65, 36, 50)
            assert near(ink(pdf_page(pdf), RED)[1], want), (src, ink(pdf_page(pdf), RED))


def stderr_lines(capfd):
    return [line for line in capfd.readouterr().err.splitlines() if line.startswith("[vellumdex]")]


def missing_sources(tmp_path):
    fifo = tmp_path / "pipe.svg"
    os.mkfifo(fifo)
    (tmp_path / "folder.svg").mkdir()
    return {"a missing file": "nowhere/missing.svg", "a folder": str(tmp_path / "folder.svg"),
            "a FIFO": str(fifo), "a device": "/dev/null"}


def test_frame_source_that_cannot_be_read_is_said_as_a_frames_source(tmp_path, capfd):
    for name, src in missing_sources(tmp_path).items():
        engine().render_pdf(f'<img src="{src}">', PAGE)
        img_lines = stderr_lines(capfd)
        engine().render_pdf(f'<iframe src="{src}"></iframe>', PAGE)
        frame_lines = stderr_lines(capfd)
        assert len(img_lines) == 1 and "Image left out" in img_lines[0], (name, img_lines)
        assert frame_lines == [img_lines[0].replace("Image left out", "Frame source left out")], name
    # Beside an img naming another missing file or the same one: a line for each element's kind; a source named
    # twice by frames: one line.
    for png in ("missing.png", "missing.svg"):
        engine().render_pdf(f'<iframe src="nowhere/missing.svg"></iframe><img src="nowhere/{png}">', PAGE)
        lines = stderr_lines(capfd)
        assert len(lines) == 2 and "Frame source left out" in lines[0] and "(nowhere/missing.svg)" in lines[0], lines
        assert "Image left out" in lines[1] and f"(nowhere/{png})" in lines[1], lines
    engine().render_pdf('<iframe src="nowhere/missing.png"></iframe><iframe src="nowhere/missing.png"></iframe>', PAGE)
    assert len(stderr_lines(capfd)) == 1


# Sources a frame names that are pages or no file at all: left empty without a word. (source, said)
FRAME_SOURCES = {
    "an html page": ("{dir}/page.html", False),
    "none": ("", False),
    "about:blank": ("about:blank", False),
    "a data page": ("data:text/html,%3Cp%3Ex%3C/p%3E", False),
    "a network page": ("https://example.org/embed/1", False),
    "a script": ("javascript:void(0)", False),
    "a protocol-relative page": ("//www.youtube.com/embed/x", False),
    "a protocol-relative page, blanks around": ("  //host/frame.svg ", False),
    "a mail link": ("mailto:someone@example.org", False),
    "a call link": ("tel:+15550100", False),
    "an ftp file": ("ftp://example.org/chart.svg", False),
    "a blob": ("blob:https://example.org/0c3b-11", False),
    "a place in the page": ("#top", False),
    # A file or a picture that cannot be read is still said.
    "a missing file: URL": ("file:///nowhere/missing.svg", True),
    "a missing relative file": ("nowhere/chart.svg", True),
    "a drive letter is a path": ("C:/nowhere/chart.svg", True),
}


@pytest.mark.parametrize("name", FRAME_SOURCES)
def test_frame_of_a_page_or_no_file_says_nothing(name, files, capfd):
    src, said = FRAME_SOURCES[name]
    engine().render_pdf(f'<iframe src="{src.replace("{dir}", str(files))}"></iframe><iframe></iframe>', PAGE)
    lines = stderr_lines(capfd)
    if said:
        assert len(lines) == 1 and "Frame source left out" in lines[0], lines
    else:
        assert lines == [], lines
