"""SVG content hidden by display or visibility draws nothing on any road (inline, as an img, as a frame's source, an
object's or embed's, rasterized, as a form); object and embed show the picture they name as an img does, else an
object its fallback content; URL schemes are read in any case; an SVG whose markup does not parse is said as a broken
PNG is, and read once however often it is named; pictures without a name for their Figure are said under PDF/UA.
Pixel counts are Chromium's on the same pages (A4, 36 pt margins, 72 dpi), read from pdftoppm and the engine's PNG."""
import base64
import io
import subprocess
import urllib.parse

import numpy
import page
import pdfua
import pytest
from PIL import Image

from _vellumdex import PdfEngine
from structure_text import structure_elements

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'}"
RED, BLUE, GREEN = (255, 0, 0), (0, 0, 255), (0, 192, 0)
SVG_OPEN = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="220" '
            'height="70">')
# Chromium: a 60 x 60 px square is 45 x 45 = 2,025 px at 72 dpi.
SQUARE = 2025


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU], **options)


def pdf_page(pdf):
    png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-f", "1", "-l", "1"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def engine_page(eng, html, css=PAGE):
    return Image.open(io.BytesIO(eng.render_image_pages(html, css, dpi=72)[0])).convert("RGB")


def count(image, colour, tolerance=60):
    pixels = numpy.asarray(image, dtype=numpy.int16)
    return int((numpy.abs(pixels - numpy.array(colour, dtype=numpy.int16)) < tolerance).all(axis=2).sum())


def pages(eng, html):
    return pdf_page(eng.render_pdf(html, PAGE)), engine_page(eng, html)


def uri(svg, base64_payload=True):
    if base64_payload:
        return "data:image/svg+xml;base64," + base64.b64encode(svg.encode()).decode()
    return "data:image/svg+xml," + urllib.parse.quote(svg)


# ---- hidden SVG content ----

# The issue's drawing: a link hidden by its style, a group by its attribute, a link by visibility; the green square
# alone is drawn.
ISSUE = ('<a href="#x" style="display:none"><rect x="5" y="5" width="60" height="60" fill="red"/></a>'
         '<g display="none"><rect x="75" y="5" width="60" height="60" fill="blue"/></g>'
         '<a href="#y" visibility="hidden"><rect x="5" y="5" width="60" height="60" fill="red"/></a>'
         '<rect x="150" y="5" width="60" height="60" fill="#00c000"/>')

# case: (the drawing's content, the green squares Chromium draws); nothing red or blue is ever drawn.
HIDDEN_CASES = {
    "the issue's layers": (ISSUE, 1),
    "a hidden group shows a child that says visible": (
        '<g visibility="hidden"><rect x="5" y="5" width="60" height="60" fill="red"/>'
        '<rect x="75" y="5" width="60" height="60" fill="#00c000" visibility="visible"/></g>', 1),
    "a style attribute with both: display wins": (
        '<rect x="5" y="5" width="60" height="60" fill="red" style="visibility:visible;display:none"/>', 0),
    "a style sheet's rule": (
        '<style>.off{display:none}</style><g class="off"><rect x="5" y="5" width="60" height="60" fill="red"/></g>', 0),
    "the style attribute's display over the attribute's": (
        '<rect x="5" y="5" width="60" height="60" fill="#00c000" display="none" style="display:inline"/>', 1),
    "visibility is inherited by a use's target": (
        '<defs><rect id="r" width="60" height="60" fill="red"/></defs><use href="#r" x="5" y="5" '
        'visibility="hidden"/>', 0),
    "a use of an element whose own display is none": (
        '<defs><rect id="r" display="none" width="60" height="60" fill="red"/></defs><use href="#r" x="5" y="5"/>', 0),
    "a use of an element inside a hidden group draws it": (
        '<g style="display:none"><rect id="r" width="60" height="60" fill="#00c000"/></g><use href="#r" x="5" y="5"/>',
        1),
    "a gradient inside a hidden group still paints": (
        '<g display="none"><linearGradient id="g"><stop offset="0" stop-color="#00c000"/><stop offset="1" '
        'stop-color="#00c000"/></linearGradient></g><rect x="5" y="5" width="60" height="60" fill="url(#g)"/>', 1),
    "hidden nested in links and opacity": (
        '<a href="#a"><g opacity="0.99"><a xlink:href="#b" style="display: NONE"><rect x="5" y="5" width="60" '
        'height="60" fill="red"/></a></g></a><g style="visibility:hidden"><a href="#c"><rect x="75" y="5" width="60" '
        'height="60" fill="blue"/></a></g><rect x="150" y="5" width="60" height="60" fill="#00c000"/>', 1),
}

TEXT = '<text x="1" y="69" font-size="4">.</text>'

# road: (html of a drawing, engine options)
ROADS = {
    "inline": (lambda svg: svg, {}),
    "img": (lambda svg: f'<img src="{uri(svg)}">', {}),
    "iframe": (lambda svg: f'<iframe style="border:0" src="{uri(svg, False)}"></iframe>', {}),
    "object": (lambda svg: f'<object type="image/svg+xml" data="{uri(svg)}"></object>', {}),
    "inline, as a form": (lambda svg: svg, {"svg_form_xobjects": True}),
    # A word of text sends the drawing down the raster fallback.
    "img, rasterized": (lambda svg: f'<img src="{uri(svg.replace("</svg>", TEXT + "</svg>"))}">',
                        {"svg_raster_fallback": True}),
}


@pytest.mark.parametrize("road", ROADS)
@pytest.mark.parametrize("case", HIDDEN_CASES)
def test_hidden_svg_content_draws_nothing(case, road):
    body, squares = HIDDEN_CASES[case]
    make, options = ROADS[road]
    eng = engine(**options)
    for image in pages(eng, make(SVG_OPEN + body + "</svg>")):
        assert count(image, RED) == 0 and count(image, BLUE) == 0
        green = count(image, GREEN)
        assert abs(green - squares * SQUARE) <= 0.05 * SQUARE + 45, green


def test_hidden_text_asks_for_no_raster_and_is_not_said(capfd):
    """Text in a hidden layer is drawn by neither road: no line names it as left out, and the drawing stays vector."""
    svg = SVG_OPEN + '<g display="none"><text x="5" y="40">Hidden</text></g><rect width="60" height="60" ' \
                     'fill="#00c000"/></svg>'
    pdf = engine(svg_raster_fallback=True).render_pdf(svg, PAGE)
    assert b"/Subtype /Image" not in pdf and b"/Subtype/Image" not in pdf
    engine().render_pdf(svg, PAGE)
    assert "leaves out" not in capfd.readouterr().err
    shown = svg.replace('<g display="none">', "<g>")
    engine().render_pdf(shown, PAGE)
    assert "holds text that the vector drawing leaves out" in capfd.readouterr().err


# ---- object and embed ----

@pytest.fixture(scope="module")
def files(tmp_path_factory):
    d = tmp_path_factory.mktemp("pictures")
    (d / "graph.svg").write_text(SVG_OPEN + '<rect x="5" y="5" width="60" height="60" fill="#00c000"/></svg>')
    Image.new("RGB", (60, 60), GREEN).save(d / "graph.png")
    (d / "page.html").write_text("<p>Inside</p>")
    (d / "broken.svg").write_text(SVG_OPEN + '<rect x="5" y="5" width="60" height="60" fill="red"</svg>')
    (d / "comment.svg").write_text(SVG_OPEN + '<!-- never closed <rect width="60" height="60" fill="red"/></svg>')
    (d / "broken.png").write_bytes(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)
    return d


def words(pdf):
    return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode().split()


# case: (html with {dir}, green squares drawn, words shown, line on standard error or None)
EMBED_CASES = {
    "object of an SVG": ('<object type="image/svg+xml" data="{dir}/graph.svg"><p>Fallback</p></object>', 1, [], None),
    "object of a PNG": ('<object data="{dir}/graph.png" type="image/png"></object>', 1, [], None),
    "embed of an SVG": ('<embed type="image/svg+xml" src="{dir}/graph.svg">', 1, [], None),
    "embed of a PNG": ('<div><embed src="{dir}/graph.png"></div>', 1, [], None),
    "object of a page shows its fallback": ('<object data="{dir}/page.html"><p>Fallback</p></object>', 0,
                                            ["Fallback"], None),
    "object of a missing file shows its fallback and is said": (
        '<object type="image/svg+xml" data="{dir}/gone.svg"><p>Fallback</p></object>', 0, ["Fallback"],
        "Image left out: it cannot be read: No such file or directory. ({dir}/gone.svg)"),
    "embed of markup that does not parse is said": (
        '<embed src="{dir}/broken.svg">', 0, [],
        "Image left out: its SVG markup does not parse: error parsing start element tag at byte 158. "
        "({dir}/broken.svg)"),
    "object without data shows its fallback": ('<object><p>Fallback</p></object>', 0, ["Fallback"], None),
    # Chromium: the picture after "Chart:", the fallback's words nowhere on the page.
    "object of a PNG in a line draws the picture alone": (
        '<p>Chart: <object data="{dir}/graph.png" type="image/png">Sales rose 20% in 2024</object></p>', 1,
        ["Chart:"], None),
    "object in an object draws the outer picture alone": (
        '<object data="{dir}/graph.svg"><object data="{dir}/graph.png">Inner</object> Outer</object>', 1, [], None),
}


@pytest.mark.parametrize("case", EMBED_CASES)
def test_object_and_embed_draw_the_picture_they_name(case, files, capfd):
    html, squares, shown, line = EMBED_CASES[case]
    html = html.replace("{dir}", str(files)) + "<p>After</p>"
    eng = engine()
    pdf = eng.render_pdf(html, PAGE)
    err = capfd.readouterr().err
    for image in (pdf_page(pdf), engine_page(eng, html)):
        assert count(image, RED) == 0
        assert abs(count(image, GREEN) - squares * SQUARE) <= 0.05 * SQUARE + 45
    assert words(pdf) == shown + ["After"]
    want = [] if line is None else [f"[vellumdex][assets] doc 0: {line.replace('{dir}', str(files))}"]
    assert [l for l in err.splitlines() if "[assets]" in l] == want


def test_object_in_a_line_of_text_stands_on_it(files):
    """As an img does: the words before and after it on its line (Chromium: the SVG's square from x 82, the PNG from
    x 78, "Before" and "after" on one line)."""
    for html, left in ((f'<p>Before <object data="{files}/graph.svg"></object> after</p>', 82),
                       (f'<p>Before <embed src="{files}/graph.png"> after</p>', 78)):
        pdf = engine().render_pdf(html, PAGE)
        box = numpy.nonzero((numpy.abs(numpy.asarray(pdf_page(pdf), dtype=numpy.int16) - numpy.array(GREEN)) < 60)
                            .all(axis=2))
        assert abs(int(box[1].min()) - left) <= 1, html
        bbox = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True,
                              check=True).stdout.decode()
        ys = {line.split('yMin="')[1].split('"')[0] for line in bbox.splitlines()
              if ">Before<" in line or ">after<" in line}
        assert len(ys) == 1, (html, ys)


def test_object_is_sized_as_an_img(files):
    """width and height attributes and CSS sizes size an object's picture as an img's; the text after it stands
    below (Chromium: "After" at y 36 + 100 px * 0.75 for a 200 x 100 object)."""
    for html in (f'<object data="{files}/graph.png" width="200" height="100"></object>',
                 f'<object data="{files}/graph.png" style="width:200px;height:100px"></object>'):
        pdf = engine().render_pdf(html + "<p>After</p>", PAGE)
        bbox = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True,
                              check=True).stdout.decode()
        y = float(bbox.split('>After<')[0].rsplit('yMin="', 1)[1].split('"')[0])
        assert 36 + 75 <= y <= 36 + 75 + 4, (html, y)
        assert abs(count(pdf_page(pdf), GREEN) - 150 * 75) < 300


# ---- URL schemes in any case ----

PNG_URI = "data:image/png;base64," + base64.b64encode(
    (lambda b: (Image.new("RGB", (60, 60), GREEN).save(b, "PNG"), b.getvalue())[1])(io.BytesIO())).decode()


@pytest.mark.parametrize("html", [
    '<iframe style="border:0" src="DATA:image/svg+xml,{svg}"></iframe>',
    '<img src="Data:image/svg+xml;BASE64,{svg64}">',
    '<img src="{png}">',
    '<object data="DATA:image/SVG+XML,{svg}"></object>',
    '<embed src="dAtA:image/png;base64,{png64}">',
    '<img src="File://{dir}/graph.svg">',
    '<iframe style="border:0" src="FILE://{dir}/graph.png"></iframe>',
    '<div style="width:60px;height:60px;background-image:url(DATA:image/png;base64,{png64})"></div>',
    '<svg width="80" height="80"><image href="DATA:image/png;base64,{png64}" width="60" height="60"/></svg>',
])
def test_url_schemes_are_read_in_any_case(html, files, capfd):
    svg = SVG_OPEN + '<rect width="60" height="60" fill="#00c000"/></svg>'
    html = (html.replace("{svg}", urllib.parse.quote(svg)).replace("{svg64}", base64.b64encode(svg.encode()).decode())
            .replace("{png64}", PNG_URI.split(",", 1)[1]).replace("{png}", "DATA:" + PNG_URI[5:])
            .replace("{dir}", str(files)))
    eng = engine()
    for image in pages(eng, html):
        assert abs(count(image, GREEN) - SQUARE) <= 0.05 * SQUARE + 45, html
    assert capfd.readouterr().err == ""


# ---- markup that does not parse ----

# road: (html naming {src}, the words of the line)
BROKEN_ROADS = {
    "img": ('<img src="{src}">', "Image left out"),
    "iframe": ('<iframe src="{src}"></iframe>', "Frame source left out"),
    "object": ('<object data="{src}"></object>', "Image left out"),
}
FAULTS = {
    "an unclosed tag": ("broken.svg", "error parsing start element tag at byte 158"),
    "an unclosed comment": ("comment.svg", "error parsing comment at byte 171"),
}


@pytest.mark.parametrize("from_data", [False, True], ids=["file", "data URI"])
@pytest.mark.parametrize("fault", FAULTS)
@pytest.mark.parametrize("road", BROKEN_ROADS)
def test_svg_that_does_not_parse_is_said_as_a_broken_png(road, fault, from_data, files, capfd):
    html, words_of_line = BROKEN_ROADS[road]
    name, why = FAULTS[fault]
    src = str(files / name)
    shown = src
    if from_data:
        src = uri((files / name).read_text())
        shown = "data:image/svg+xml;base64,<payload>"
    engine().render_pdf(html.replace("{src}", src) * 3, PAGE)
    assert capfd.readouterr().err.splitlines() == [
        f"[vellumdex][assets] doc 0: {words_of_line}: its SVG markup does not parse: {why}. ({shown})"]


# encoding: the markup's bytes
NOT_UTF8 = {
    "UTF-16 with a byte-order mark": lambda svg: b"\xff\xfe" + svg.encode("utf-16-le"),
    "Latin-1": lambda svg: svg.replace("/>", "><title>caf\u00e9</title></rect>").encode("latin-1"),
}


@pytest.mark.parametrize("encoding", NOT_UTF8)
def test_svg_that_is_not_utf8_is_said_and_its_alt_shown(encoding, capfd):
    payload = NOT_UTF8[encoding](SVG_OPEN + '<rect width="60" height="60" fill="red"/></svg>')
    src = "data:image/svg+xml;base64," + base64.b64encode(payload).decode()
    pdf = engine().render_pdf(f'<p><img src="{src}" alt="Chart"></p>', PAGE)
    assert capfd.readouterr().err.splitlines() == [
        "[vellumdex][assets] doc 0: Image left out: its SVG markup is not UTF-8 text. "
        "(data:image/svg+xml;base64,<payload>)"]
    assert words(pdf) == ["Chart"]


def test_broken_png_in_a_frame_is_said_too(files, capfd):
    engine().render_pdf(f'<iframe src="{files}/broken.png"></iframe>', PAGE)
    assert capfd.readouterr().err.splitlines() == [
        f"[vellumdex][assets] doc 0: Frame source left out: its image header cannot be read. ({files}/broken.png)"]


def read_bytes_of_process():
    with open("/proc/self/io") as f:
        return int(next(line for line in f if line.startswith("rchar:")).split()[1])


@pytest.mark.parametrize("name", ["big-broken.svg", "big.svg"])
def test_a_source_is_read_once_however_often_it_is_named(name, tmp_path):
    """Four frames, two imgs and an object of one 8 MB SVG (broken or not) read it once: the process reads less
    than twice its size (counted by the kernel's read count, not by time)."""
    filler = "<desc>" + "x" * (8 << 20) + "</desc>"
    tail = "<rect" if "broken" in name else '<rect width="10" height="10" fill="#00c000"/></svg>'
    path = tmp_path / name
    path.write_text(SVG_OPEN + filler + tail)
    html = (f'<iframe src="{path}"></iframe>' * 4 + f'<img src="{path}" alt="a">' * 2 +
            f'<object data="{path}"></object>')
    eng = engine()
    before = read_bytes_of_process()
    eng.render_pdf(html, PAGE)
    read = read_bytes_of_process() - before
    assert read < 2 * path.stat().st_size, read


# ---- pictures without a name for their Figure under PDF/UA ----

def render_ua(html):
    return PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="T",
                     document_lang="en").render_pdf(html, PAGE)


@pytest.mark.parametrize("html,named", [
    ('<p>x</p><svg width="20" height="20"><rect width="20" height="20"/></svg>', ["svg:nth-child(2)"]),
    ('<svg class="chart" width="20" height="20"><rect width="20" height="20"/></svg>', ["svg.chart:nth-child(1)"]),
    ('<iframe src="{dir}/graph.svg"></iframe>', ["{dir}/graph.svg"]),
    ('<object data="{dir}/graph.png"></object>', ["{dir}/graph.png"]),
    ('<embed src="{dir}/graph.svg">', ["{dir}/graph.svg"]),
    # Named, or decorative, or showing no picture: nothing to say.
    ('<svg aria-label="A chart" width="20" height="20"><rect width="20" height="20"/></svg>'
     '<svg role="img" title="T" width="20" height="20"/><svg aria-hidden="true" width="20" height="20"/>'
     '<iframe title="Graph" src="{dir}/graph.svg"></iframe><object aria-label="Graph" data="{dir}/graph.svg"></object>'
     '<embed title="Graph" src="{dir}/graph.png"><iframe src="{dir}/page.html"></iframe>'
     '<object data="{dir}/page.html">Fallback</object>', []),
])
def test_pictures_without_a_name_are_said_under_pdf_ua(html, named, files, capfd):
    render_ua(html.replace("{dir}", str(files)))
    lines = [l for l in capfd.readouterr().err.splitlines() if "[pdfua]" in l]
    assert lines == [f"[vellumdex][pdfua] doc 0: image without alt text: {n.replace('{dir}', str(files))}; the file "
                     "will not pass PDF/UA" for n in named]


# ---- an object's fallback content names its picture ----

# case: (html with {dir}, the Figures' alternate texts, words on the page, what is said under PDF/UA)
FALLBACK_NAME_CASES = {
    "the fallback's words": (
        '<p>Chart: <object data="{dir}/graph.png" type="image/png" width="40" height="20">Sales  rose\n20% in 2024'
        '</object></p>', ["Sales rose 20% in 2024"], ["Chart:"], []),
    "blocks, breaks, links and images of the fallback; hidden parts left out": (
        '<object data="{dir}/graph.svg"><p>Sales <b>rose</b></p><p>20%<br>in <img src="gone.png" alt="a chart">'
        '<img src="gone.png" alt=""></p><span aria-hidden="true">Hidden</span><script>Script</script>'
        '<details><summary>More</summary>Closed</details><a href="data.csv">Data</a></object>',
        ["Sales rose 20% in a chart More Data"], [], []),
    "an aria-label or title wins; a blank one gives way": (
        '<object aria-label="Graph" data="{dir}/graph.png">Words</object>'
        '<object title=" " data="{dir}/graph.png">Fallback</object>', ["Graph", "Fallback"], [], []),
    "an object in the fallback gives its name, else its own fallback's words": (
        '<object data="{dir}/graph.png"><object data="{dir}/graph.svg" title="Inner">Unread</object> and '
        '<object data="{dir}/page.html">words</object></object>', ["Inner and words"], [], []),
    "an object showing its fallback: the picture inside it takes its own": (
        '<object data="{dir}/page.html"><object data="{dir}/graph.png">Inner words</object> Outer words</object>',
        ["Inner words"], ["Outer", "words"], []),
    "in a link and in a cell": (
        '<p><a href="#x">Link <object data="{dir}/graph.png">Home page</object></a></p>'
        '<table><tr><th>Head</th></tr><tr><td><object data="{dir}/graph.svg">In a cell</object></td></tr></table>',
        ["Home page", "In a cell"], ["Link", "Head"], []),
    "decorative: no Figure": ('<object aria-hidden="true" data="{dir}/graph.png">Words</object>', [], [], []),
    # As an img without alt: a Figure without alternate text, said on standard error.
    "nothing names it": (
        '<p>Chart: <object data="{dir}/graph.png"> </object><embed src="{dir}/graph.svg">'
        '<img src="{dir}/graph.png"></p>', [None, None, None], ["Chart:"],
        ["2 images without alt text: {dir}/graph.png", "image without alt text: {dir}/graph.svg"]),
}


@pytest.mark.parametrize("case", FALLBACK_NAME_CASES)
def test_object_fallback_names_its_picture(case, files, tmp_path, capfd):
    """An object drawn as its picture leaves its fallback content undrawn (as Chromium does) and takes its text as
    the Figure's alternate text where no aria-label or title names it; a picture nothing names is an img without
    alt. The documents pass both validators but where a picture is said without a name."""
    html, alts, shown, said = FALLBACK_NAME_CASES[case]
    html = html.replace("{dir}", str(files))
    pdf = render_ua(html)
    lines = [l for l in capfd.readouterr().err.splitlines() if "[pdfua]" in l]
    assert [alt for role, alt, _, _ in structure_elements(pdf) if role == "Figure"] == alts
    assert words(pdf) == shown
    assert words(engine().render_pdf(html, PAGE)) == shown
    assert lines == [f"[vellumdex][pdfua] doc 0: {n.replace('{dir}', str(files))}; the file will not pass PDF/UA"
                     for n in said]
    path = tmp_path / "doc.pdf"
    path.write_bytes(pdf)
    failures = {f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures}
    failures |= {f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR}
    assert failures == ({"PDFUA1-FIGURE-ALTERNATIVE-TEXT-001", "UA-13-004"} if said else set())
