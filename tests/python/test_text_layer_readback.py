"""What a reader copies is what was written: letter- and word-spaced text is drawn spaced and read back as its
words (by pdftotext and by the engine's own extractor), a shadowed line with characters drawn as placeholders is
read once, a look-alike keeps its real character in the text layer, invisible characters draw nothing in the
standard fonts, and a font without a question mark draws the characters it lacks as its missing-glyph box with the
real characters in the text layer. Where a row says the drawing stays, the PDF's pixels (pdftoppm) are compared
with a page that draws the same glyphs plainly. Under the profiles that forbid that box, the characters are drawn
as a glyph that shows nothing, and read back by readers that take replacement texts and by those that do not."""
import io
import re
import subprocess

import page
import pdfua
import pikepdf
import pytest
from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image, ImageChops

from _vellumdex import PdfEngine

from pdf_words import engine_text, first_page_text_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
NO_QUESTION = __file__.rsplit("/python/", 1)[0] + "/data/fonts/no_question.ttf"
CJK_CID = __file__.rsplit("/python/", 1)[0] + "/data/pdf_fonts/cjk_cid.otf"
SRGB_ICC = __file__.rsplit("/python/", 1)[0] + "/data/pdf_structure/srgb.icc"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt;font-family:'DejaVu Sans'} p{margin:0 0 6pt}"


def render(html, css=""):
    engine = PdfEngine(font_dirs=[DEJAVU], font_files=[NO_QUESTION])
    return engine.render_pdf(html, PAGE + css)


def pdftotext_words(pdf, laid_out=True):
    """The words pdftotext reads in content order (-raw) and, with `laid_out`, as it lays out the page: the two
    must agree."""
    modes = ([], ["-raw"]) if laid_out else (["-raw"],)
    read = [subprocess.run(["pdftotext", *mode, "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
            for mode in modes]
    assert read[0].split() == read[-1].split(), read
    return read[-1].split()


def pixels(pdf):
    png = subprocess.run(["pdftoppm", "-r", "100", "-png", "-singlefile", "-f", "1", "-l", "1"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("L")


SPACED = "text-transform:uppercase;letter-spacing:.1em"

# (id, html, css, words read back, html of a page drawing the same glyphs plainly, or None)
CASES = [
    # Letter- and word-spaced text, in the standard fonts (measured with their published widths) and embedded.
    ("helvetica-heading", "<h3>Table of contents</h3>", f"h3{{font-family:Helvetica;{SPACED}}}",
     "TABLE OF CONTENTS", None),
    ("times-8px", "<p>Table of contents</p>", f"p{{font-family:Times;{SPACED};font-size:8px}}",
     "TABLE OF CONTENTS", None),
    ("times-20px", "<p>Table of contents</p>", f"p{{font-family:Times;{SPACED};font-size:20px}}",
     "TABLE OF CONTENTS", None),
    ("courier-word-spacing", "<p>word spaced text</p>", "p{font-family:Courier;word-spacing:1em}",
     "word spaced text", None),
    ("dejavu-heading", "<h3>Table of contents</h3>", f"h3{{{SPACED}}}", "TABLE OF CONTENTS", None),
    ("dejavu-negative", "<p>tight letters here</p>", "p{letter-spacing:-.05em}", "tight letters here", None),
    ("spaced-cell", "<table><tr><td>Cell one</td><td>Cell two</td></tr></table>", "td{letter-spacing:2px}",
     "Cell one Cell two", None),
    ("spaced-justified", "<p>" + "Spaced words set justified " * 8 + "</p>",
     "p{letter-spacing:1px;word-spacing:2px;text-align:justify}", ("Spaced words set justified " * 8).strip(), None),
    # A shadow's copies are read as no text, also where their characters stand in as placeholders: the line once.
    ("shadow-blurred-missing", "<p>leadz \u4e2d\u6587 tailz</p>", "p{text-shadow:1px 1px 2px #888}",
     "leadz \u4e2d\u6587 tailz", None),
    ("shadow-sharp-standard", "<p>leadz \u4e2d\u6587 tailz</p>", "p{font-family:Times;text-shadow:1px 1px 0 #888}",
     "leadz \u4e2d\u6587 tailz", "<p>leadz ?? tailz</p>"),
    ("shadow-rtl-missing", "<p dir=rtl>\u05e9\u05dc\u05d5\u05dd \u4e2d\u6587</p>",
     "p{font-family:Helvetica;text-shadow:1px 1px 2px #888}", None, None),
    ("shadow-spaced", "<p>Spaced \u4e2d\u6587 shadow</p>", "p{letter-spacing:.1em;text-shadow:1px 1px 2px #888}",
     "Spaced \u4e2d\u6587 shadow", None),
    # A look-alike drawn for a character a standard font lacks keeps the character in the text layer.
    ("look-alikes", "<p>alpha \u2264 beta \u2265 gamma</p>", "p{font-family:Helvetica}",
     "alpha \u2264 beta \u2265 gamma", "<p>alpha &lt;= beta &gt;= gamma</p>"),
    # Invisible characters draw nothing in a standard font, as in an embedded one.
    ("invisible", "<p>ab&#x200B;cd&#x2060;&#xFE0F;e</p>", "p{font-family:Helvetica}", "abcde", "<p>abcde</p>"),
    ("emoji-selector", "<p>x\U0001F600&#xFE0F;y</p>", "p{font-family:Helvetica}", "x\U0001F600\uFE0Fy",
     "<p>x?y</p>"),
    # A font without a question mark: its missing-glyph box stands in, the real characters stay in the text.
    ("no-question-font", "<p>what? alpha \u00e9 beta</p>", "p{font-family:'No Question Sans'}",
     "what? alpha \u00e9 beta", None),
]


@pytest.mark.parametrize("html, css, read, plain", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_text_layer_reads_back_what_was_written(html, css, read, plain, tmp_path):
    pdf = render(html, css)
    (tmp_path / "out.pdf").write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(tmp_path / "out.pdf")], capture_output=True, check=True)
    found, own = pdftotext_words(pdf, laid_out=read is not None), engine_text(pdf, tmp_path).split()
    if read is None:
        # Right-to-left words come back in the reader's own order; what matters is that the line is read once.
        assert len(found) == 2 and len(own) == 2, (found, own)
    else:
        assert found == read.split()
        assert own == read.split()
    if plain is not None:
        assert ImageChops.difference(pixels(pdf), pixels(render(plain, css))).getbbox() is None


@pytest.mark.parametrize("family", ["Helvetica", "Times", "Courier", "'DejaVu Sans'"])
def test_letter_spaced_words_read_whole_at_every_size(family, tmp_path):
    """A tenth of an em between letters is as wide as the gap readers take for a word break: at every size from
    8 to 20 pixels each word still reads whole."""
    for px in range(8, 21):
        pdf = render("<p>Table of contents</p>", f"p{{font-family:{family};{SPACED};font-size:{px}px}}")
        assert pdftotext_words(pdf) == ["TABLE", "OF", "CONTENTS"], px
        assert engine_text(pdf, tmp_path).split() == ["TABLE", "OF", "CONTENTS"], px


def ink_columns(image, box):
    x0, y0, x1, y1 = box
    return [x for x in range(x0, x1) if any(image.getpixel((x, y)) < 128 for y in range(y0, y1))]


def test_spaced_text_is_drawn_spaced():
    """Each gap between letters widens the line by the spacing: the ink of the spaced heading reaches further by
    (characters - 1) x spacing, on the PDF's pages as on the PNG pages."""
    text = "Table of contents"
    css = "h3{font-family:Helvetica;text-transform:uppercase;font-size:20px}"
    spacing = 1.5  # 0.1 em of 20px (15pt), in points
    widths = []
    for extra in ["", "h3{letter-spacing:.1em}"]:
        pdf_image = pixels(render(f"<h3>{text}</h3>", css + extra))
        png = PdfEngine(font_dirs=[DEJAVU]).render_image_pages(f"<h3>{text}</h3>", PAGE + css + extra, 100)[0]
        png_image = Image.open(io.BytesIO(png)).convert("L")
        band = (0, 0, pdf_image.width, 150)
        widths.append([len(range(c[0], c[-1])) for c in (ink_columns(pdf_image, band), ink_columns(png_image, band))])
    grown = (len(text) - 1) * spacing * 100 / 72
    for plain, spaced in zip(widths[0], widths[1]):
        assert spaced - plain == pytest.approx(grown, abs=3)


def test_missing_glyph_box_is_drawn():
    """The box of a font without a question mark is visible ink where the character stands, in the PDF as in
    the PNG pages; pdftotext finds the character's word there."""
    css = "p{font-family:'No Question Sans';font-size:24px}"
    pdf = render("<p>a \u00e9 b</p>", css)
    bbox = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    found = {m[4]: [float(v) for v in m[:4]] for m in
             re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', bbox)}
    x0, y0, x1, y1 = (round(v * 100 / 72) for v in found["\u00e9"])
    assert ink_columns(pixels(pdf), (x0, y0, x1, y1))
    png = PdfEngine(font_files=[NO_QUESTION]).render_image_pages("<p>a \u00e9 b</p>", PAGE + css, 100)[0]
    assert ink_columns(Image.open(io.BytesIO(png)).convert("L"), (x0, y0, x1, y1))


@pytest.fixture(scope="module")
def cid_font_without_question(tmp_path_factory):
    """The CID-keyed CFF fixture cut to "abc" and the space: a font without a question mark whose program has no
    codes to spare."""
    font = TTFont(CJK_CID)
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ["*"]
    cutter = subset.Subsetter(options)
    cutter.populate(text="abc ")
    cutter.subset(font)
    path = tmp_path_factory.mktemp("fonts") / "cid_no_question.otf"
    font.save(str(path))
    return str(path)


def without_replacement_texts(pdf):
    """The PDF with its marked spans' replacement texts taken out, as readers that ignore them see it: each glyph
    then reads as its code's text in the font's ToUnicode map."""
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for pdf_page in doc.pages:
            kept, dropped = [], []
            for operands, operator in pikepdf.parse_content_stream(pdf_page):
                name = str(operator)
                if name in ("BDC", "BMC"):
                    drop = name == "BDC" and isinstance(operands[1], pikepdf.Dictionary) and "/ActualText" in operands[1]
                    dropped.append(drop)
                    if drop:
                        continue
                elif name == "EMC" and dropped.pop():
                    continue
                kept.append((operands, operator))
            pdf_page.Contents = doc.make_stream(pikepdf.unparse_content_stream(kept))
        out = io.BytesIO()
        doc.save(out)
        return out.getvalue()


VALIDATOR_PROFILE = {"pdfa2b": "2b", "pdfua1": "ua1"}

# (id, profile, font file, its family, shape_text, whether the font has codes to spare)
BLANK_CASES = [
    ("pdfa2b", "pdfa2b", NO_QUESTION, "No Question Sans", True, True),
    ("pdfua1", "pdfua1", NO_QUESTION, "No Question Sans", True, True),
    ("wtpdf1a", "wtpdf1a", NO_QUESTION, "No Question Sans", True, True),
    ("pdfa4", "pdfa4", NO_QUESTION, "No Question Sans", True, True),
    ("pdfa2b-unshaped", "pdfa2b", NO_QUESTION, "No Question Sans", False, True),
    ("pdfa2b-cid-cff", "pdfa2b", None, "Noto Sans CJK JP", True, False),
    ("pdfua1-cid-cff-unshaped", "pdfua1", None, "Noto Sans CJK JP", False, False),
]


@pytest.mark.parametrize("profile, font, family, shape_text, spare_codes", [c[1:] for c in BLANK_CASES],
                         ids=[c[0] for c in BLANK_CASES])
def test_characters_a_font_lacks_read_back_where_its_missing_glyph_is_forbidden(
        profile, font, family, shape_text, spare_codes, cid_font_without_question, tmp_path):
    """A font without a question mark may not draw its missing-glyph box under these profiles: the characters it
    lacks (Greek letters, a literal '?') are drawn as a glyph that shows nothing, at the box's width, and every
    reader reads them: pdftotext and the engine's reader through the span's replacement text, and, where the font
    has codes to spare, a reader that ignores replacement texts through the codes' own texts."""
    font = font or cid_font_without_question
    html, css = "<p>abc \u03b2\u03b1\u03b3 cab?</p>", f"p{{font-family:'{family}';font-size:20px}}"
    words = ["abc", "\u03b2\u03b1\u03b3", "cab?"]

    def render_under(profile_name):
        options = dict(font_files=[font], shape_text=shape_text, document_title="Blank", document_lang="en")
        if profile_name != "none":
            options["pdf_profile"] = profile_name
        if profile_name.startswith("pdfa"):
            options["output_intent_icc"] = SRGB_ICC
        return PdfEngine(**options).render_pdf(html, PAGE + css)

    pdf = render_under(profile)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    assert pdftotext_words(pdf) == words
    assert engine_text(pdf, tmp_path).split() == words
    if spare_codes:
        assert pdftotext_words(without_replacement_texts(pdf)) == words
    # The characters take the width measured for them: the words after stand where the drawn boxes leave them.
    placed = {w[0]: w[1:] for w in first_page_text_words(pdf)}
    boxed = {w[0]: w[1:] for w in first_page_text_words(render_under("none"))}
    assert placed["cab?"][0] == pytest.approx(boxed["cab?"][0], abs=0.01)
    # Nothing is drawn where the Greek letters stand.
    x0, top, x1 = (round(v * 100 / 72) for v in placed["\u03b2\u03b1\u03b3"])
    assert not ink_columns(pixels(pdf), (x0, top, x1, top + 20))
    if profile in VALIDATOR_PROFILE:
        refused = [(f.rule_id, f.message) for f in
                   page.validate_pdf(str(path), profile=VALIDATOR_PROFILE[profile]).failures]
        if profile == "pdfua1":
            refused += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                        if f.severity == pdfua.Severity.ERROR]
        assert refused == []
