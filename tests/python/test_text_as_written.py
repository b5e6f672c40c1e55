"""Text reaches the page as it was written: only the white space CSS collapses (space, tab, line feed, carriage
return, form feed) collapses and breaks, so no-break and typographic spaces keep their widths and a no-break space
never ends a line; a text shadow is painted but read as no text; generated content of every kind of box is kept,
in document order; lines that mix right-to-left and left-to-right text are split into runs by the Unicode
bidirectional algorithm, each run set in its own direction and placed in visual order, the extracted text reading
each word once and the PNG pages drawing what the PDF draws. Words and their order are read back with pdftotext and
the engine's own extractor, positions with pdftotext -bbox and pixels with pdftoppm. Each expectation is worked out
from CSS (and the bidirectional algorithm) and matches what Chromium prints for the same input."""
import html as html_text
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

from pdf_words import engine_text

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
    assert engine_text(pdf, tmp_path).split() == ["Banner", "Title", "after"]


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
    assert "".join(engine_text(pdf, tmp_path).split()) == expected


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


BIDI_PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:14pt} p{margin:0 0 10pt 0}"


def bidi_engine():
    return PdfEngine(font_dirs=[DEJAVU])


def bidi_pdf(tmp_path, html, css=""):
    out = tmp_path / "bidi.pdf"
    bidi_engine().render_pdf_to_file(f"<html><body>{html}</body></html>", BIDI_PAGE + css, str(out))
    return out


def words_left_to_right(pdf):
    """The words of page 1 as pdftotext -bbox reads them (letters in drawn order), lines top to bottom, each line's
    words by their left edges."""
    xml = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf), "-"], capture_output=True,
                         text=True, check=True).stdout
    found = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', xml)
    lines = {}
    for x0, y0, x1, word in found:
        lines.setdefault(round(float(y0)), []).append((float(x0), float(x1), word))
    return [sorted(words) for _, words in sorted(lines.items())]


def para(line, style=""):
    return f"<p style='{style}'>{line}</p>"


# (html of one line, its words in the order they are drawn, left to right, each word's letters as drawn: a
# right-to-left word reads backwards here, as its glyphs stand on the page).
BIDI_LINES = [
    (para("abc גזפוב def"), ["abc", "בופזג", "def"]),
    # The number after an Arabic word belongs to its run: drawn to the word's left, digits left to right.
    (para("price مرحبا 10"), ["price", "10", "ابحرم"]),
    # The paragraph is left to right (no direction given): the Hebrew word and the number form one run.
    (para("גזפוב 2026 hello"), ["2026", "בופזג", "hello"]),
    (para("גזפוב 2026 hello", "direction:rtl"), ["hello", "2026", "בופזג"]),
    (para("שלום world مرحبا بكم 123 עולם end"), ["םולש", "world", "םלוע", "123", "مكب", "ابحرم", "end"]),
    (para("hello world", "direction:rtl"), ["hello", "world"]),
    # Trailing punctuation of a right-to-left paragraph is a right-to-left run: it stands reversed at the left.
    (para("abc?!", "direction:rtl"), ["!?abc"]),
    # Brackets around left-to-right text take its direction.
    (para("hello (world)", "direction:rtl"), ["hello", "(world)"]),
    # Drawn character by character, a right-to-left run still stands right to left.
    (para("abc גזפוב def", "letter-spacing:2pt"), ["abc", "בופזג", "def"]),
    # Table cells and list items draw their lines the same way.
    ("<table><tr><td>abc גזפוב def</td></tr></table>", ["abc", "בופזג", "def"]),
    ("<ul style='list-style:none;padding:0'><li>price مرحبا 10</li></ul>", ["price", "10", "ابحرم"]),
    # Extended Arabic-Indic and Arabic-Indic digits run left to right, as European digits do, in either direction.
    (para("کد ملی ۱۲۳۴۵ و ١٢٣", "direction:rtl"), ["١٢٣", "و", "۱۲۳۴۵", "یلم", "دک"]),
    (para("کد ملی ۱۲۳۴۵ و ١٢٣"), ["١٢٣", "و", "۱۲۳۴۵", "یلم", "دک"]),
    (para("total ١٢٣ and ۱۲۳۴۵ end"), ["total", "١٢٣", "and", "۱۲۳۴۵", "end"]),
]


@pytest.mark.parametrize("html,want", BIDI_LINES)
def test_bidi_words_drawn_in_visual_order(tmp_path, html, want):
    lines = words_left_to_right(bidi_pdf(tmp_path, html))
    assert [w for _, _, w in lines[0]] == want
    # Runs are placed one after the other: no word overlaps the next.
    assert all(a[1] <= b[0] for a, b in zip(lines[0], lines[0][1:]))


# The first line of a justified paragraph 150pt wide: its words in visual order, the first at the left edge, the
# last at the right edge, the gaps equal (a browser spreads them so too).
@pytest.mark.parametrize("line,style,want", [
    ("abc גזפוב def ghi jkl mno pqr", "", ["abc", "בופזג", "def", "ghi", "jkl"]),
    ("abc גזפוב def ghi jkl mno pqr", "direction:rtl", ["def", "ghi", "jkl", "בופזג", "abc"]),
    # A run of two right-to-left words: they change places, the gap between them widened like the others.
    ("ab שלום עולם cd ef gh ij kl mn", "", ["ab", "םלוע", "םולש", "cd", "ef", "gh"]),
])
def test_bidi_justified_line_spreads_words_in_visual_order(tmp_path, line, style, want):
    words = words_left_to_right(bidi_pdf(tmp_path, para(line, "text-align:justify;width:150pt;" + style)))[0]
    assert [w for _, _, w in words] == want
    assert words[0][0] == pytest.approx(36, abs=0.1) and words[-1][1] == pytest.approx(186, abs=0.1)
    gaps = [b[0] - a[1] for a, b in zip(words, words[1:])]
    assert max(gaps) - min(gaps) < 0.1


def test_bidi_line_of_a_right_to_left_paragraph_ends_at_its_right_edge(tmp_path):
    # A justified paragraph's last line is set at the start, which is the right edge under direction: rtl.
    lines = words_left_to_right(bidi_pdf(tmp_path, "<p style='text-align:justify;direction:rtl;width:300pt'>"
                                                   "שלום עולם</p>"))
    assert [w for _, _, w in lines[0]] == ["םלוע", "םולש"]
    assert lines[0][-1][1] == pytest.approx(36 + 300, abs=0.5)


MIXED_PAGE = "".join(para(line, style) for line, style in [
    ("abc גזפוב def", ""), ("price مرحبا 10", ""), ("גזפוב 2026 hello", ""), ("גזפוב 2026 hello", "direction:rtl"),
    ("שלום world مرحبا بكم 123 עולם end", "")])


def test_bidi_page_extracts_each_word_once_as_a_browser_page_does(tmp_path):
    text = subprocess.run(["pdftotext", str(bidi_pdf(tmp_path, MIXED_PAGE)), "-"], capture_output=True, text=True,
                          check=True).stdout
    # pdftotext marks the direction of what it reads with embedding controls; the words between them are compared.
    lines = [line.split() for line in re.sub("[\u202a-\u202e]", " ", text).splitlines() if line.strip()]
    # What pdftotext reads from the browser's print of the same page.
    assert lines == [["def", "גזפוב", "abc"], ["مرحبا", "price", "10"], ["hello", "גזפוב", "2026"],
                     ["גזפוב", "hello", "2026"], ["end", "مرحبا", "بكم", "123", "עולם", "world", "שלום"]]


def ink_profiles(image):
    """Per band of rows holding ink (a text line), the ink summed down each column."""
    grey = image.convert("L")
    w, h = grey.size
    px = grey.load()
    rows = [any(px[x, y] < 128 for x in range(w)) for y in range(h)]
    bands, start = [], None
    for y in range(h + 1):
        hit = y < h and rows[y]
        if hit and start is None:
            start = y
        elif not hit and start is not None:
            bands.append((start, y))
            start = None
    return [[sum(255 - px[x, y] for y in range(y0, y1)) for x in range(w)] for y0, y1 in bands]


def test_bidi_png_pages_draw_what_the_pdf_draws(tmp_path):
    html = (f"<html><body>{MIXED_PAGE}<p style='letter-spacing:2pt'>abc גזפוב def</p>"
            "<p style='direction:rtl'>کد ملی ۱۲۳۴۵ و ١٢٣</p><p>total ١٢٣ and ۱۲۳۴۵</p></body></html>")
    engine = bidi_engine()
    pdf = tmp_path / "page.pdf"
    engine.render_pdf_to_file(html, BIDI_PAGE, str(pdf))
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(pdf), str(tmp_path / "ref")], check=True)
    ref = Image.open(tmp_path / "ref-1.png")
    ours = Image.open(io.BytesIO(engine.render_image_pages(html, BIDI_PAGE, 72)[0]))
    width = min(ref.width, ours.width)
    ref_lines = ink_profiles(ref.crop((0, 0, width, ref.height)))
    our_lines = ink_profiles(ours.crop((0, 0, width, ours.height)))
    assert len(our_lines) == len(ref_lines) == 8
    # The two rasterizers smooth edges differently (about a tenth of the ink); a glyph drawn elsewhere or mirrored
    # order within a word moves far more.
    for ref_line, our_line in zip(ref_lines, our_lines):
        assert sum(abs(a - b) for a, b in zip(ref_line, our_line)) < 0.15 * sum(ref_line)
