"""Hostile and unusual inputs: a document that would paginate without end makes the pages its content needs, an
SVG picture past the compiler's depth is said, what names no picture is said as an img's source is, URLs are read
as URLs, an SVG watermark is drawn, a picture file is opened once per call, and srcset and picture sources are
drawn. Each row says what a user is told (standard error), the pages, the words (pdftotext), the pictures drawn
(pdfimages) and the files opened (the perf log's "assets.sources" count)."""
import base64
import io
import json
import pathlib
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine, WatermarkSpec

REPO = pathlib.Path(__file__).resolve().parents[2]
DEJAVU = "/usr/share/fonts/truetype/dejavu"
CSS = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'}"
RUNAWAY = (REPO / "tests" / "data" / "hostile" / "runaway-pages.html").read_text()
SVG_OPEN = '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">'
NOT_AN_IMAGE = "its content is not an image encoding that the engine decodes; use PNG, JPEG or SVG"
TOO_DEEP = "its SVG elements nest deeper than 256 levels, and what stands deeper is left out"


def deep_svg(levels):
    return SVG_OPEN + "<g>" * levels + '<rect width="50" height="50" fill="#c00000"/>' + "</g>" * levels + "</svg>"


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    d = tmp_path_factory.mktemp("inputs")
    Image.new("RGB", (40, 30), (0, 160, 0)).save(d / "chart.png")
    Image.new("RGB", (80, 60), (0, 160, 0)).save(d / "chart2x.png")
    for name in ("deep-img", "deep-object", "deep-embed", "deep-frame"):
        (d / f"{name}.svg").write_text(deep_svg(300))
    (d / "logo.svg").write_text(SVG_OPEN + '<rect width="200" height="100" fill="#c00000"/></svg>')
    (d / "broken.svg").write_text(SVG_OPEN + '<rect width="20" height="20"</svg>')
    (d / "garbage.bin").write_bytes(b"\x00\x01garbage\xff" * 10)
    (d / "empty.png").write_bytes(b"")
    (d / "page.html").write_text("<p>Inside</p>")
    return d


def png_payload(files, name="chart.png"):
    return base64.b64encode((files / name).read_bytes()).decode()


def percent_escaped(text, count):
    """The first `count` characters of the base64 text written as percent escapes (RFC 2397 allows any)."""
    return "".join(f"%{ord(c):02X}" for c in text[:count]) + text[count:]


def flow_words_of_runaway(text):
    """Every numbered word of the runaway document but the three a fixed box holds past the page's bottom edge: the
    box is drawn again on every page and cut at its edge (Chromium prints 2 pages and leaves out the same words)."""
    source = set(re.findall(r"[a-z]+\d+", re.sub(r"<[^>]+>", " ", RUNAWAY)))
    return set(re.findall(r"[a-z]+\d+", text)) == source - {"fable36", "ingot37", "cobalt38"}


# row: html ({dir} for the files' folder, {png} for chart.png's base64) and what comes of it:
#   pages; said (the lines on standard error of the areas named, exactly); words (pdftotext's, exactly, or a test of
#   its text); images (each drawn picture's pixel size and horizontal ppi, from pdfimages); opened (picture files
#   the call opened); options (the engine's, from the files' folder); red (pixels of the drawing's red at 20 dpi, at
#   least)
ROWS = {
    # Fifteen thousand pages once: each page drew the fixed box again, and the box's absolute child handed the rest
    # of its 900 px block on to the next page, which drew the box again.
    "a fixed box holding an absolute box taller than the page": dict(
        html=RUNAWAY, css="body{font-family:'DejaVu Sans';font-size:11pt}", pages=2,
        said=["[vellumdex][layout] doc 0: page 1: a box in div:nth-child(2) is 846.6pt tall but the page offers "
              "469.9pt: it stands in a fixed box, drawn again on every page, and is cut at the page's bottom edge"],
        words=flow_words_of_runaway),
    "SVG pictures nesting past the compiler's depth, by every road": dict(
        html='<img src="{dir}/deep-img.svg" alt="Deep"><object data="{dir}/deep-object.svg"></object>'
             '<embed src="{dir}/deep-embed.svg"><iframe src="{dir}/deep-frame.svg"></iframe><p>After</p>',
        said=[f"[vellumdex][assets] doc 0: Image drawn in part: {TOO_DEEP}. ({{dir}}/deep-{kind}.svg)"
              for kind in ("img", "object", "embed", "frame")],
        words=["After"]),
    "an embed and an object without fallback naming bytes that are no picture": dict(
        html='<embed src="{dir}/garbage.bin"><object data="{dir}/empty.png"></object>'
             '<object data="{dir}/page.html"><p>Fallback</p></object><p>After</p>',
        said=[f"[vellumdex][assets] doc 0: Image left out: {NOT_AN_IMAGE}. ({{dir}}/garbage.bin)",
              f"[vellumdex][assets] doc 0: Image left out: {NOT_AN_IMAGE}. ({{dir}}/empty.png)"],
        words=["Fallback", "After"]),
    "data and file URLs read as URLs": dict(
        html='<img src="data:image/png;base64,{png_escaped}" alt="Escaped">'
             '<img src="data:image/png;base64,{png_wrapped}" alt="Wrapped">'
             '<img src="data:image/png;base64,{png_broken}" alt="Broken">'
             '<img src="file:{dir}/chart.png" alt="One slash"><img src="file://localhost{dir}/chart.png" alt="Host">',
        said=["[vellumdex][assets] doc 0: Image left out: its data: URL says base64 but its payload is not base64 (the "
              "standard alphabet, padded with = to a multiple of four characters). (data:image/png;base64,<payload>)"],
        words=["Broken"], images=[(40, 30, 96)] * 4, opened=1),
    "an SVG watermark image by path": dict(
        html="<p>Body</p>", options=lambda f: dict(watermark_image=f"{f}/logo.svg"), words=["Body"], images=[],
        red=1500),
    "an SVG watermark image by data URI in a WatermarkSpec": dict(
        html="<p>Body</p>", options=lambda f: dict(watermark=WatermarkSpec("image", svg_uri(f / "logo.svg"))),
        words=["Body"], images=[], red=1500),
    "a picture file named once": dict(html='<img src="{dir}/chart.png">', images=[(40, 30, 96)], opened=1),
    "a picture file named by img, srcset, a background and a list marker": dict(
        html='<img src="{dir}/chart.png"><img src="{dir}/chart.png"><img srcset="{dir}/chart.png 1x">'
             '<div style="background-image:url({dir}/chart.png);height:40px"></div>'
             '<ul style="list-style-image:url({dir}/chart.png)"><li>Item</li></ul>',
        words=["Item"], opened=1),
    "an SVG whose markup does not parse, named three times": dict(
        html='<img src="{dir}/broken.svg" alt="One"> <img src="{dir}/broken.svg" alt="Two">'
             '<object data="{dir}/broken.svg"></object>',
        said=["[vellumdex][assets] doc 0: Image left out: its SVG markup does not parse: error parsing start element "
              "tag at byte 93. ({dir}/broken.svg)"],
        words=["One", "Two"], opened=1),
    # Printed, the largest candidate, at its density: 80 x 60 pixels on 40 x 30 CSS pixels.
    "an img with srcset and no src": dict(
        html='<img srcset="{dir}/chart.png 1x, {dir}/chart2x.png 2x" alt="Chart">', images=[(80, 60, 192)],
        opened=1),
    "an img with width descriptors read against its sizes": dict(
        html='<img srcset="{dir}/chart.png 400w, {dir}/chart2x.png 800w" sizes="400px" alt="Chart">',
        images=[(80, 60, 192)], opened=1),
    "a picture's first source that can be drawn": dict(
        html='<picture><source srcset="{dir}/chart.webp" type="image/webp"><source srcset="{dir}/gone.png">'
             '<source srcset="{dir}/chart2x.png"><img src="{dir}/chart.png" alt="Chart"></picture>',
        images=[(80, 60, 96)]),
    "a picture whose sources fit another page falls back on its img": dict(
        html='<picture><source media="(max-width: 300px)" srcset="{dir}/chart2x.png">'
             '<img src="{dir}/chart.png" alt="Chart"></picture>',
        images=[(40, 30, 96)]),
    "an img whose srcset names nothing that can be read": dict(
        html='<img srcset="{dir}/gone1.png 1x, {dir}/gone2.png 2x" alt="Chart">',
        said=["[vellumdex][assets] doc 0: Image left out: it cannot be read: No such file or directory. "
              "({dir}/gone2.png)"],
        words=["Chart"], images=[]),
}


def svg_uri(path):
    return "data:image/svg+xml;base64," + base64.b64encode(path.read_bytes()).decode()


def filled(text, files):
    png = png_payload(files)
    return (text.replace("{dir}", str(files)).replace("{png_escaped}", percent_escaped(png, 12))
            .replace("{png_wrapped}", png[:20] + "\n\t" + png[20:]).replace("{png_broken}", png[1:]))


def drawn_images(path):
    rows = subprocess.run(["pdfimages", "-list", str(path)], capture_output=True, check=True, text=True).stdout
    return [(int(r.split()[3]), int(r.split()[4]), int(r.split()[12])) for r in rows.splitlines()[2:]]


@pytest.mark.parametrize("case", ROWS)
def test_inputs_are_told_and_bounded(case, files, tmp_path, capfd):
    row = ROWS[case]
    log = tmp_path / "perf.log"
    options = row["options"](files) if "options" in row else {}
    engine = PdfEngine(font_dirs=[DEJAVU], perf_out=str(log), **options)
    pdf = engine.render_pdf(filled(row["html"], files), row.get("css", CSS))
    del engine  # flushes the log
    said = [line for line in capfd.readouterr().err.splitlines()
            if line.startswith(("[vellumdex][assets]", "[vellumdex][layout]", "[vellumdex][svg]"))]
    assert said == [filled(line, files) for line in row.get("said", [])]

    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    assert subprocess.run(["qpdf", "--check", str(path)], capture_output=True).returncode == 0
    info = subprocess.run(["pdfinfo", str(path)], capture_output=True, check=True, text=True).stdout
    assert f"Pages:           {row.get('pages', 1)}\n" in info
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    words = row.get("words", [])
    assert words(text) if callable(words) else text.split() == words
    if "images" in row:
        assert drawn_images(path) == row["images"]
    if "opened" in row:
        records = [json.loads(line) for line in log.read_text().splitlines()]
        counts = [r["counts"] for r in records if r.get("name") == "assets.sources"]
        assert [c["opened"] for c in counts] == [row["opened"]]
    if "red" in row:
        png = subprocess.run(["pdftoppm", "-r", "20", "-png", "-singlefile", str(path)], capture_output=True,
                             check=True).stdout
        rgb = Image.open(io.BytesIO(png)).convert("RGB").tobytes()
        red = sum(1 for i in range(0, len(rgb), 3) if rgb[i] > 150 and rgb[i + 1] < 100 and rgb[i + 2] < 100)
        assert red >= row["red"]


# The watermark options refuse an image that cannot be drawn when the engine is made, naming it.
@pytest.mark.parametrize("make", [lambda p: dict(watermark_image=p), lambda p: dict(watermark=WatermarkSpec("image", p))])
def test_a_broken_svg_watermark_is_refused_by_name(make, files):
    path = str(files / "broken.svg")
    with pytest.raises(ValueError) as info:
        PdfEngine(**make(path))
    assert str(info.value).endswith(f'"{path}" cannot be drawn: its SVG markup does not parse: error parsing start '
                                    "element tag at byte 93")
