"""Text reaches the page as it was written: only the white space CSS collapses (space, tab, line feed, carriage
return, form feed) collapses and breaks, so no-break and typographic spaces keep their widths and a no-break space
never ends a line; a text shadow is painted but read as no text; generated content of every kind of box is kept,
in document order. Words and their order are read back with pdftotext and the engine's own extractor, positions
with pdftotext -bbox and pixels with pdftoppm. Each expectation is worked out from CSS and matches what Chromium
prints for the same input."""
import html as html_text
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine, extract_pdf_page_texts

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt;font-family:'DejaVu Sans'}"


def render(html, css=""):
    return PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + css)


def words(pdf):
    """(text, x_min, x_max, y_min) of each word on the first page, in points, as pdftotext -bbox splits them."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", "-", "-"], input=pdf, capture_output=True,
                         check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>'
    return [(html_text.unescape(m[5]), float(m[1]), float(m[3]), float(m[2])) for m in re.finditer(pattern, out)]


def pdftotext_raw(pdf):
    return subprocess.run(["pdftotext", "-raw", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()


def own_extract(pdf, tmp_path):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    return "\n".join(page["text"] for page in result["pages"])


def word_at(found, text):
    hits = [w for w in found if w[0] == text]
    assert len(hits) == 1, (text, found)
    return hits[0]


# Space widths of DejaVu Sans at 12pt: U+0020 and U+00A0 are 0.318 em, U+202F 0.2 em, U+2003 and U+3000 1 em.
SPACE = 12 * 651 / 2048


@pytest.mark.parametrize("body, left, right, gap", [
    # A run of no-break spaces is not collapsed: three spaces' width between the letters.
    ("<p>a&nbsp;&nbsp;&nbsp;b</p>", "a", "b", 3 * SPACE),
    ("<p>a&nbsp;b</p>", "a", "b", SPACE),
    # Ordinary spaces do collapse, beside a no-break space too.
    ("<p>a &nbsp; b</p>", "a", "b", 3 * SPACE),
    ("<p>a   \n\t b</p>", "a", "b", SPACE),
    # Typographic spaces keep their own widths.
    ("<p>a&emsp;&emsp;b</p>", "a", "b", 24.0),
    ("<p>a&#x202F;b</p>", "a", "b", 2.4),
    ("<p>a&#x3000;b</p>", "a", "b", 12.0),
    ("<p>a&thinsp;&thinsp;b</p>", "a", "b", 2 * 12 / 5),
], ids=["nbsp-run", "nbsp", "spaces-around-nbsp", "ascii-run", "emsp-run", "narrow-nbsp", "ideographic",
        "thin-spaces"])
def test_unicode_spaces_keep_their_widths(body, left, right, gap):
    found = words(render(body))
    a, b = word_at(found, left), word_at(found, right)
    assert a[3] == pytest.approx(b[3], abs=0.5)
    assert b[1] - a[2] == pytest.approx(gap, abs=0.6)


@pytest.mark.parametrize("font_css", ["", "p{font-family:Helvetica}"], ids=["truetype", "standard-font"])
def test_leading_no_break_spaces_indent_the_line(font_css):
    found = words(render("<p>&nbsp;&nbsp;&nbsp;&nbsp;indented</p><p>flush</p>", font_css))
    indented, flush = word_at(found, "indented"), word_at(found, "flush")
    space = SPACE if not font_css else 12 * 0.278  # Helvetica's space is 278/1000 em
    assert indented[1] - flush[1] == pytest.approx(4 * space, abs=0.6)


@pytest.mark.parametrize("entity", ["&emsp;", "&#x3000;", "&#x202F;", "&thinsp;"])
def test_typographic_spaces_in_a_standard_font_draw_as_spaces(entity):
    """WinAnsi has no em or ideographic space: a standard font draws them as a space, not as an unknown "?"."""
    pdf = render(f"<p>a{entity}b</p>", "p{font-family:Helvetica}")
    assert pdftotext_raw(pdf).split() == ["a", "b"]
    found = words(pdf)
    assert word_at(found, "b")[1] - word_at(found, "a")[2] == pytest.approx(12 * 0.278, abs=0.3)


@pytest.mark.parametrize("white_space, body, one_line", [
    # No break at a no-break space: the words overflow the narrow box on one line, as in a browser.
    ("normal", "XX&nbsp;YY", True),
    ("normal", "XX&#x202F;YY", True),
    ("normal", "XX YY", False),
    # A typographic space other than the figure space is a break opportunity.
    ("normal", "XX&emsp;YY", False),
    ("normal", "XX&#x2007;YY", True),
    ("pre-wrap", "XX&nbsp;YY", True),
    ("pre-wrap", "XX YY", False),
    ("pre-wrap", "XX&emsp;YY", False),
    ("pre-wrap", "XX&#x2007;YY", True),
])
def test_no_break_spaces_do_not_wrap(white_space, body, one_line):
    found = words(render(f'<div style="width:30pt;white-space:{white_space}">{body}</div>'))
    xx, yy = word_at(found, "XX"), word_at(found, "YY")
    assert (abs(xx[3] - yy[3]) < 0.5) == one_line


def test_no_break_spaces_on_png_pages():
    """The PNG pages draw what the PDF draws: the indent of leading no-break spaces moves the first ink."""
    css = PAGE + "@page{size:200px 60px;margin:0} p{margin:0}"
    engine = PdfEngine(font_dirs=[DEJAVU])
    firsts = []
    for body in ["<p>Indented</p>", "<p>&nbsp;&nbsp;&nbsp;&nbsp;Indented</p>"]:
        png = engine.render_image_pages(body, css, 72)[0]
        image = Image.open(io.BytesIO(png)).convert("L")
        columns = [x for x in range(image.width) if any(image.getpixel((x, y)) < 128 for y in range(image.height))]
        firsts.append(columns[0])
    assert firsts[1] - firsts[0] == pytest.approx(4 * SPACE, abs=2)


SHADOWS = {
    "blurred": "h1{text-shadow:0 0 .5em #444}",
    "two": "h1{text-shadow:2px 2px 0 #f00, 0 0 4px #00f}",
    "offset": "h1{text-shadow:3px 3px #888}",
}


@pytest.mark.parametrize("css", SHADOWS.values(), ids=SHADOWS.keys())
def test_text_shadow_is_read_once(css, tmp_path):
    pdf = render("<h1>Banner Title</h1><p>after</p>", css)
    assert pdftotext_raw(pdf).split() == ["Banner", "Title", "after"]
    assert own_extract(pdf, tmp_path).split() == ["Banner", "Title", "after"]


def test_text_shadow_still_painted(tmp_path):
    """The blurred shadow darkens pixels beside the glyphs, in the PDF (pdftoppm) as in the PNG pages."""
    html = "<h1>Banner</h1>"
    css = "@page{size:300px 100px;margin:0} h1{margin:20px;color:#fff}"
    plain = render(html, css)
    shadowed = render(html, css + "h1{text-shadow:0 0 .5em #444}")

    def darkest(pdf):
        (tmp_path / "page.pdf").write_bytes(pdf)
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", str(tmp_path / "page.pdf"),
                        str(tmp_path / "page")], check=True)
        return Image.open(tmp_path / "page.png").convert("L").getextrema()[0]

    assert darkest(plain) > 250  # white text on white: nothing to see
    assert darkest(shadowed) < 200
    png = PdfEngine(font_dirs=[DEJAVU]).render_image_pages(html, PAGE + css + "h1{text-shadow:0 0 .5em #444}", 72)[0]
    assert Image.open(io.BytesIO(png)).convert("L").getextrema()[0] < 200


GENERATED = {
    "flex": ('<div class="x" style="display:flex"><span>flexa</span><span>flexb</span></div>', "BEFflexaflexbAFT"),
    "grid": ('<div class="x" style="display:grid;grid-template-columns:1fr 1fr"><div>grida</div><div>gridb</div>'
             '</div>', "BEFgridagridbAFT"),
    "table": ('<table class="x"><tr><td>cella</td></tr></table>', "BEFcellaAFT"),
    "tbody": ('<table><tbody class="x"><tr><td>cella</td></tr></tbody></table>', "BEFcellaAFT"),
    "tr": ('<table><tr class="x"><td>cella</td><td>cellb</td></tr></table>', "BEFcellacellbAFT"),
    "css-table": ('<div class="x" style="display:table"><div style="display:table-cell">tcell</div></div>',
                  "BEFtcellAFT"),
    "td-text": ('<table><tr><td class="x">cella</td></tr></table>', "BEFcellaAFT"),
    "th-empty": ('<table><tr><th class="x"></th><td>z</td></tr></table>', "BEFAFTz"),
    "body": ('<body class="x"><p>middle</p></body>', "BEFmiddleAFT"),
}


@pytest.mark.parametrize("body, expected", GENERATED.values(), ids=GENERATED.keys())
def test_generated_content_on_every_box(body, expected, tmp_path):
    css = ".x::before{content:'BEF'} .x::after{content:'AFT'}"
    pdf = render(body, css)
    assert "".join(pdftotext_raw(pdf).split()) == expected
    assert "".join(own_extract(pdf, tmp_path).split()) == expected


def ua1_failures(pdf, tmp_path):
    """page-validation (ua1) failures and pdfua errors of a tagged file."""
    import page
    import pdfua

    path = tmp_path / "tagged.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    return ([(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures] +
            [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
             if f.severity == pdfua.Severity.ERROR])


# Tables with a header cell, as tagged tables need.
HEAD = '<tr><th>head</th></tr>'
TAGGED = {
    "flex": GENERATED["flex"],
    "grid": GENERATED["grid"],
    "table": (f'<table class="x">{HEAD}<tr><td>cella</td></tr></table>', "BEFheadcellaAFT"),
    "tbody": (f'<table><thead>{HEAD}</thead><tbody class="x"><tr><td>cella</td></tr></tbody></table>',
              "headBEFcellaAFT"),
    # The row's generated cells are cells of their own: the header row has as many.
    "tr": ('<table><tr><th>h</th><th>h</th><th>h</th><th>h</th></tr><tr class="x"><td>cella</td><td>cellb</td></tr>'
           '</table>', "hhhhBEFcellacellbAFT"),
    "css-table": ('<div class="x" style="display:table"><div style="display:table-header-group"><div '
                  'style="display:table-row"><div style="display:table-cell">head</div></div></div><div '
                  'style="display:table-row"><div style="display:table-cell">tcell</div></div></div>',
                  "BEFheadtcellAFT"),
    "td-text": (f'<table>{HEAD}<tr><td class="x">cella</td></tr></table>', "headBEFcellaAFT"),
    "th-empty": GENERATED["th-empty"],
    "body": GENERATED["body"],
}


@pytest.mark.parametrize("body, expected", TAGGED.values(), ids=TAGGED.keys())
def test_generated_content_tagged_output_validates(body, expected, tmp_path):
    css = PAGE + ".x::before{content:'BEF'} .x::after{content:'AFT'} th,td{border:1px solid}"
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="T", document_lang="en")
    pdf = engine.render_pdf(body, css)
    assert "".join(pdftotext_raw(pdf).split()) == expected
    assert ua1_failures(pdf, tmp_path) == []


@pytest.mark.parametrize("css", [SHADOWS["blurred"], SHADOWS["two"]], ids=["blurred", "two"])
def test_text_shadow_tagged_output_validates(css, tmp_path):
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="T", document_lang="en")
    pdf = engine.render_pdf("<h1>Banner Title</h1><p>after</p>", PAGE + css)
    assert pdftotext_raw(pdf).split() == ["Banner", "Title", "after"]
    assert ua1_failures(pdf, tmp_path) == []
