"""Text read back in the order it was written, once, and never lost without a line.

Shaping draws some glyphs in another order than their characters (a Devanagari vowel sign before the consonant it
follows, a reph after the consonant it precedes): those runs carry their characters as replacement text, so that
pdftotext and the engine's own reader read the words in logical order, spaced or not, tagged or not. Right-to-left
text is drawn in visual order: the engine's reader puts each line holding it back in the order written, as
pdftotext does. A
placeholder inside letter-spaced text shaped whole stands for its own characters only. A registered font that lacks
ASCII letters is reported as for any other character, and text that spacing pulls off the sheet's left edge gets a
line as text past the right edge does."""
import io
import re
import subprocess
import unicodedata
from pathlib import Path

import pikepdf

import pytest
from fontTools.ttLib import TTFont

from _vellumdex import PdfEngine
from pdf_words import engine_text

ICC = str(Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc")
DEJAVU = "/usr/share/fonts/truetype/dejavu"
LOHIT = "/usr/share/fonts/truetype/lohit-devanagari"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:16pt} p{margin:0 0 6pt}"
DEVANAGARI = "font-family:'Lohit Devanagari'"
DEJAVU_SANS = "font-family:'DejaVu Sans'"
PROFILES = [None, "pdfua1", "pdfa2b"]


def engine(profile=None, **fonts):
    options = fonts or {"font_dirs": [DEJAVU, LOHIT]}
    if profile is None:
        return PdfEngine(**options)
    extra = {"output_intent_icc": ICC} if profile.startswith("pdfa") else {}
    return PdfEngine(**options, pdf_profile=profile, document_lang="hi", document_title="T", **extra)


def pdftotext(pdf):
    return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()


# (id, html, words read back): each rendered under no profile and the tagged ones.
ORDER_CASES = [
    ("pre-base-vowel-signs", f"<p style=\"{DEVANAGARI}\">किताब हिन्दी क्षत्रिय</p>", "किताब हिन्दी क्षत्रिय"),
    ("reph", f"<p style=\"{DEVANAGARI}\">धर्म कर्म पूर्व</p>", "धर्म कर्म पूर्व"),
    ("letter-spaced", f"<p style=\"{DEVANAGARI};letter-spacing:3px\">कि हिन्दी</p>", "कि हिन्दी"),
    ("letter-spaced-long", f"<p style=\"{DEVANAGARI};letter-spacing:2pt\">किताब हिन्दी क्षत्रिय धर्म</p>",
     "किताब हिन्दी क्षत्रिय धर्म"),
    ("word-spaced", f"<p style=\"{DEVANAGARI};word-spacing:12pt\">किताब हिन्दी</p>", "किताब हिन्दी"),
    ("in-a-cell-and-heading", f"<table><tr><td style=\"{DEVANAGARI}\">हिन्दी</td></tr></table>"
     f"<h2 style=\"{DEVANAGARI}\">कि कि</h2>", "हिन्दी कि कि"),
    ("with-a-shadow", f"<p style=\"{DEVANAGARI};text-shadow:1pt 1pt 0 red\">किताब</p>", "किताब"),
    ("amid-latin", f"<p style=\"{DEVANAGARI}\">Book किताब ends</p>", "Book किताब ends"),
    # Placeholders inside text shaped whole stand for their own characters, not for the rest of the text.
    ("flag-in-spaced-heading", f"<h1 style=\"{DEJAVU_SANS};letter-spacing:3pt\">Vive la 🇫🇷 France</h1>",
     "Vive la 🇫🇷 France"),
    ("mark-in-spaced-heading", f"<h1 style=\"{DEJAVU_SANS};letter-spacing:3pt\">a\u0951 okay</h1>",
     "a\u0951 okay"),
    ("jamo-in-spaced-heading",
     f"<h1 style=\"{DEJAVU_SANS};letter-spacing:3pt\">x \u1100\u1161\u11a8 y\U0001F600 end</h1>",
     "x \u1100\u1161\u11a8 y\U0001F600 end"),
]


@pytest.mark.parametrize("profile", PROFILES, ids=lambda p: p or "none")
@pytest.mark.parametrize("html,words", [pytest.param(h, w, id=i) for i, h, w in ORDER_CASES])
def test_words_read_back_in_logical_order_once(html, words, profile, tmp_path):
    pdf = engine(profile).render_pdf(html, PAGE)
    assert pdftotext(pdf).split() == words.split()
    assert engine_text(pdf, tmp_path).split() == words.split()


# (id, html, the lines the engine's reader reads): each rendered under no profile and the tagged ones.
RTL_CASES = [
    ("arabic-and-hebrew", "<p>مرحبا بالعالم</p><p>שלום עולם</p>", ["مرحبا بالعالم", "שלום עולם"]),
    # A lam-alef ligature's two letters stay in the order its map gives them.
    ("lam-alef", "<p>السلام عليكم</p>", ["السلام عليكم"]),
    # Left-to-right words and numbers inside a right-to-left paragraph, drawn as runs of their own.
    ("mixed-rtl", "<p style=\"direction:rtl\">שלום abc 123 עולם</p>", ["שלום abc 123 עולם"]),
    ("digits-rtl", "<p style=\"direction:rtl\">السعر 125 دينار</p>", ["السعر 125 دينار"]),
    ("brackets-rtl", "<p style=\"direction:rtl\">(שלום) [abc] \"עולם\"</p>", ["(שלום) [abc] \"עולם\""]),
    # A right-to-left word inside a left-to-right paragraph.
    ("hebrew-in-latin", "<p>Book שלום ends here</p>", ["Book שלום ends here"]),
    ("pointed", "<p>שָׁלוֹם עוֹלָם</p>", ["שָׁלוֹם עוֹלָם"]),
    ("harakat", "<p>مَرْحَبًا بِالعَالَم</p>", ["مَرْحَبًا بِالعَالَم"]),
    ("letter-spaced", "<p style=\"letter-spacing:3pt\">שלום עולם</p><p style=\"direction:rtl;letter-spacing:2pt\">"
     "مرحبا 12 بالعالم</p>", ["שלום עולם", "مرحبا 12 بالعالم"]),
    ("word-spaced-number", "<p style=\"direction:rtl;word-spacing:5pt\">مدرسة السلام 753 مدرسة</p>",
     ["مدرسة السلام 753 مدرسة"]),
    ("word-spaced-in-a-cell", "<table><tr><td style=\"direction:rtl;word-spacing:6pt\">שלום עולם</td></tr></table>",
     ["שלום עולם"]),
    ("placeholder", "<p>שלום \U0001F600 עולם</p>", ["שלום \U0001F600 עולם"]),
    # The space between the Hebrew words is drawn in another font than theirs.
    ("font-change", "<p style=\"font-family:'Lohit Devanagari','DejaVu Sans'\">Shalom שלום עולם end</p>", ["Shalom שלום עולם end"]),
]


@pytest.mark.parametrize("profile", PROFILES, ids=lambda p: p or "none")
@pytest.mark.parametrize("html,lines", [pytest.param(h, w, id=i) for i, h, w in RTL_CASES])
def test_right_to_left_lines_read_in_the_order_written(html, lines, profile, tmp_path):
    pdf = engine(profile).render_pdf(html, PAGE + " body{font-family:'DejaVu Sans'}")
    # Marks on one letter may come in another order that stands for the same text (shaping sorts them).
    assert unicodedata.normalize("NFC", engine_text(pdf, tmp_path)).split("\n") == lines
    if not any(re.search("[\u064b-\u0652\u05b0-\u05c2()\\[\\]\"]|\u0644\u0627", line) for line in lines):
        # pdftotext agrees, its direction marks aside (it reads a lam-alef's letters, brackets and points as
        # drawn).
        assert re.sub("[\u202a-\u202e]", " ", pdftotext(pdf)).split() == " ".join(lines).split()


def test_only_reordered_runs_carry_replacement_text():
    """Latin text and Devanagari whose glyphs keep their characters' order are written without marked spans;
    a reordered run has one span, standing for its characters alone."""
    def content(html):
        with pikepdf.open(io.BytesIO(engine().render_pdf(html, PAGE))) as doc:
            return doc.pages[0].Contents.read_bytes()

    assert b"ActualText" not in content(f"<p style=\"{DEJAVU_SANS}\">Plain words, read as drawn.</p>")
    assert b"ActualText" not in content(f"<p style=\"{DEVANAGARI}\">नमस्ते भारत</p>")
    spans = re.findall(rb"/ActualText <([0-9A-F]+)>", content(f"<p style=\"{DEVANAGARI}\">ताकि</p>"))
    assert [bytes.fromhex(s.decode()).decode("utf-16") for s in spans] == ["कि"]


@pytest.fixture(scope="module")
def font_without_hello(tmp_path_factory):
    """DejaVu Sans renamed "Holey Sans", its character map without H, e, l and o."""
    font = TTFont(f"{DEJAVU}/DejaVuSans.ttf")
    for table in font["cmap"].tables:
        for c in "Helo":
            table.cmap.pop(ord(c), None)
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = "Holey Sans"
        elif record.nameID == 6:
            record.string = "HoleySans"
    path = tmp_path_factory.mktemp("fonts") / "HoleySans.ttf"
    font.save(str(path))
    return str(path)


LINE = re.compile(r"^\[vellumdex\]\[fonts\] doc .*$", re.M)


@pytest.mark.parametrize("profile", [None, "pdfua1"], ids=lambda p: p or "none")
@pytest.mark.parametrize("text,missing", [
    ("Hello", "Helo"),
    ("Hello \u00c5 \u0416 \u4e2d", "Helo\u4e2d"),  # named beside a character DejaVu lacks too
    ("dim wit", ""),
])
def test_ascii_letters_a_font_lacks_are_reported(font_without_hello, text, missing, profile, capfd):
    eng = engine(profile, font_files=[font_without_hello])
    pdf, report = eng.render_pdf_with_glyph_report(f"<p style=\"font-family:'Holey Sans'\">{text}</p>", PAGE)
    assert sorted(entry["char"] for entry in report) == sorted(missing)
    for entry in report:
        assert entry["fonts_tried"] == ["Holey Sans"]
        assert entry["count"] == text.count(entry["char"])
    lines = LINE.findall(capfd.readouterr().err)
    if not missing:
        assert lines == []
        return
    assert len(lines) == 1
    assert f"{sum(text.count(c) for c in missing)} characters ({len(missing)} distinct: " in lines[0]
    assert "H U+0048" in lines[0] and "font-family 'Holey Sans'" in lines[0] and "drawn as '?'" in lines[0]
    # Drawn as the font's question mark, the text layer keeps the letters.
    assert pdftotext(pdf).split() == text.split()


# (font-family of "Hello", what is missing): ASCII is checked in the font that draws it, the chain's first that
# resolves, whatever names before it reach no font.
CHAIN_CASES = [
    ("'Nope', 'Holey Sans'", "Helo"),
    ("'Nope', 'Also Nope', 'Holey Sans', 'DejaVu Sans'", ""),
    ("'Nope', Helvetica, 'Holey Sans'", ""),
    ("'Nope', 'DejaVu Sans', 'Holey Sans'", ""),
]


@pytest.mark.parametrize("family,missing", CHAIN_CASES)
def test_ascii_is_checked_in_the_font_that_draws_it(font_without_hello, family, missing, capfd):
    eng = engine(font_files=[font_without_hello, f"{DEJAVU}/DejaVuSans.ttf"])
    _, report = eng.render_pdf_with_glyph_report(f"<p style=\"font-family:{family}\">Hello</p>", PAGE)
    assert sorted(entry["char"] for entry in report) == sorted(missing)
    lines = LINE.findall(capfd.readouterr().err)
    assert len(lines) == (1 if missing else 0), lines
    if missing:
        assert "font-family 'Holey Sans'" in lines[0] and "drawn as '?'" in lines[0]


def test_ascii_in_a_font_that_has_it_is_not_reported(font_without_hello, capfd):
    """A fallback that draws the letters the first font lacks draws them: nothing is missing."""
    eng = engine(font_files=[font_without_hello, f"{DEJAVU}/DejaVuSans.ttf"])
    _, report = eng.render_pdf_with_glyph_report("<p style=\"font-family:'Holey Sans','DejaVu Sans'\">Hello</p>",
                                                 PAGE)
    assert report == []
    assert LINE.findall(capfd.readouterr().err) == []


EDGE_LINE = re.compile(r"^\[vellumdex\]\[layout\] doc 0: .*$", re.M)


# (id, style of a paragraph "Some words here", what the line on standard error says; None: no line)
EDGE_CASES = [
    ("negative-spacing", "letter-spacing:-100px", "past the sheet's left edge on 1 page"),
    ("more-negative", "letter-spacing:-300px", "past the sheet's left edge on 1 page"),
    ("negative-word-spacing", "word-spacing:-300px", "past the sheet's left edge on 1 page"),
    # A large negative indent is how pictures replace text: it moves the line off on purpose.
    ("negative-indent", "text-indent:-900pt", None),
    ("image-replacement", "display:block;text-indent:-9999px;width:100px;height:30px;background:red", None),
    ("indent-off-then-spaced", "text-indent:-9999px;letter-spacing:-100px", None),
    ("indent-in-margin-then-spaced", "text-indent:-30pt;letter-spacing:-100px", "past the sheet's left edge on 1 page"),
    ("centred", "letter-spacing:-100px;text-align:center", "past the sheet's left edge on 1 page"),
    ("into-the-margin-only", "letter-spacing:-1pt;text-indent:-30pt", None),
    ("clipped", "letter-spacing:-100px;overflow:hidden", None),
    ("right-edge", "letter-spacing:60px;white-space:nowrap", "past the page's content width"),
    ("unspaced", "", None),
]


@pytest.mark.parametrize("style,said", [pytest.param(s, w, id=i) for i, s, w in EDGE_CASES])
def test_text_pulled_off_the_sheet_gets_a_line(style, said, capfd):
    engine(font_dirs=[DEJAVU]).render_pdf(f"<p style=\"{DEJAVU_SANS};{style}\">Some words here</p>", PAGE)
    lines = EDGE_LINE.findall(capfd.readouterr().err)
    if said is None:
        assert lines == []
    else:
        assert len(lines) == 1 and said in lines[0], lines


# (id, a table cell holding "Some words here" as text, or a paragraph, and what the line says; None: no line)
CELL_CASES = [
    ("cell", "<td style=\"letter-spacing:-100px\">{}</td>", "past the sheet's left edge on 1 page"),
    ("cell-right", "<td style=\"letter-spacing:-100px;text-align:right\">{}</td>", "past the sheet's left edge"),
    ("cell-word-spacing", "<td style=\"word-spacing:-300px\">{}</td>", "past the sheet's left edge on 1 page"),
    ("cell-slight", "<td style=\"letter-spacing:-1px\">{}</td>", None),
    ("cell-indent", "<td style=\"text-indent:-9999px\">{}</td>", None),
    ("cell-paragraph", "<td><p style=\"letter-spacing:-100px\">{}</p></td>", "past the sheet's left edge on 1 page"),
]


@pytest.mark.parametrize("cell,said", [pytest.param(c, w, id=i) for i, c, w in CELL_CASES])
def test_text_pulled_off_the_sheet_in_a_table_cell(cell, said, capfd):
    html = f"<table style=\"{DEJAVU_SANS}\"><tr>{cell.format('Some words here')}</tr></table>"
    engine(font_dirs=[DEJAVU]).render_pdf(html, PAGE)
    lines = EDGE_LINE.findall(capfd.readouterr().err)
    if said is None:
        assert lines == []
    else:
        assert len(lines) == 1 and said in lines[0], lines


def test_left_edge_line_counts_pages(capfd):
    """One line for a document, naming the first paragraph and counting every page with text off the sheet."""
    body = "".join(f"<p style=\"letter-spacing:-100px\">Page {i}</p><div style=\"break-after:page\"></div>"
                   for i in range(3))
    engine(font_dirs=[DEJAVU]).render_pdf(body, PAGE)
    lines = EDGE_LINE.findall(capfd.readouterr().err)
    assert len(lines) == 1 and "on 3 pages, from page 1" in lines[0], lines


# A running header or footer holding right-to-left letters is set run by run (its base direction its first strong
# letter's): the Latin words and the page numbers in it read forwards, in the PDF and on the engine's PNG pages,
# which draw the same runs. (header, the line the engine's reader gives for page 12 of 12)
RUNNING_RTL = [
    ("hebrew-page-numbers", "עמוד {page} מתוך {pages}", "עמוד 12 מתוך 12"),
    ("latin-first", "Page {page} — שלום abc", "Page 12 — שלום abc"),
    ("arabic-then-latin", "مرحبا بالعالم report 12", "مرحبا بالعالم report 12"),
]


@pytest.mark.parametrize("where", ["header", "footer"])
@pytest.mark.parametrize("text,line", [pytest.param(t, l, id=i) for i, t, l in RUNNING_RTL])
def test_running_text_with_right_to_left_letters_reads_as_written(text, line, where, tmp_path):
    options = {f"{where}_first": text, f"{where}_each": text, f"{where}_font_name": "DejaVu Sans"}
    pdf = PdfEngine(font_dirs=[DEJAVU], **options).render_pdf(
        "<p>x</p>" + "<p style='page-break-before:always'>x</p>" * 11, PAGE)
    last_page = engine_text(pdf, tmp_path).split("\n")[-2:]
    assert line in last_page
    # pdftotext reads the numbers and Latin words forwards too, never reversed ("21", "cba").
    words = re.sub("[\u202a-\u202e]", " ", pdftotext(pdf)).split()
    assert "21" not in words and "cba" not in words and "troper" not in words


def test_running_text_in_a_standard_font_is_drawn_as_it_stands():
    # Helvetica has no Hebrew letters (drawn as '?') and is not shaped: the text is one string in the order written,
    # its brackets paired, as before runs were set for the fonts the engine shapes.
    pdf = PdfEngine(font_dirs=[DEJAVU], header_first="שלום (abc) [12]").render_pdf("<p>x</p>", PAGE)
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        content = doc.pages[0].Contents.read_bytes()
    header = content[content.rindex(b"BT"):]
    assert header.count(b"BT") == 1 and b"( \\(abc\\) [12]) Tj" in header
