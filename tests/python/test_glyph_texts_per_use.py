"""Words drawn with glyphs that stand for other signs elsewhere copy as written.

Shaping splits some vowel signs in two, and the parts are the glyphs of other signs: Thai sara am's second part is
sara aa's glyph, Bengali o-kar's parts are e-kar's and aa-kar's, Tamil o's and oo's likewise. A glyph's text in the
file's character map is that of its own sign, whatever word met it first; a split sign is marked with its
characters as replacement text. So a word with the plain sign reads as written before or after one with the split
sign, on its page or another, tagged or not, spaced or not, in pdftotext and in the engine's own reader."""
import io
import re
import subprocess
import unicodedata
from pathlib import Path

import pikepdf
import pytest

from _vellumdex import PdfEngine
from pdf_words import engine_text

ICC = str(Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc")
FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/tlwg",
             "/usr/share/fonts/truetype/lohit-bengali", "/usr/share/fonts/truetype/lohit-tamil"]
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:16pt} p{margin:0 0 6pt}"
THAI, BENGALI, TAMIL = "font-family:Garuda", "font-family:'Lohit Bengali'", "font-family:'Lohit Tamil'"
PROFILES = [None, "pdfua1", "pdfa2b"]


def engine(profile=None):
    if profile is None:
        return PdfEngine(font_dirs=FONT_DIRS)
    extra = {"output_intent_icc": ICC} if profile.startswith("pdfa") else {}
    return PdfEngine(font_dirs=FONT_DIRS, pdf_profile=profile, document_lang="th", document_title="T", **extra)


def pdftotext(pdf):
    return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()


# (id, style, words): each line holds a split sign and the plain sign its part is the glyph of, in either order.
LINES = [
    ("thai", THAI, "ทำ กา น้ำ ภาษา"),
    ("thai-plain-first", THAI, "กา ภาษา ทำ น้ำ"),
    # A tax invoice's "due date" and "payment": sara am beside sara aa inside words.
    ("thai-invoice", THAI, "กำหนดชำระเงิน ราคา ชำระ"),
    ("bengali", BENGALI, "কো কা"),
    ("bengali-plain-first", BENGALI, "কা কো কৌ কে"),
    ("tamil", TAMIL, "கொ கா கோ கா"),
    ("tamil-plain-first", TAMIL, "கா கெ கொ கே கோ கௌ"),
]


@pytest.mark.parametrize("profile", PROFILES, ids=lambda p: p or "none")
@pytest.mark.parametrize("style,words", [pytest.param(s, w, id=i) for i, s, w in LINES])
@pytest.mark.parametrize("spacing", ["", "letter-spacing:3pt", "word-spacing:8pt"], ids=["plain", "letters",
                                                                                          "words"])
def test_words_copy_as_written(style, words, spacing, profile, tmp_path):
    pdf = engine(profile).render_pdf(f'<p style="{style};{spacing}">{words}</p>', PAGE)
    assert pdftotext(pdf).split() == words.split()
    assert engine_text(pdf, tmp_path).split() == words.split()


# The split word and the plain one on pages of their own, in both orders, in a table cell and a heading too: pages
# translated side by side (untagged) and one after another (tagged) read the same.
PAGES = [
    ("thai", THAI, ["ทำ", "กา"]),
    ("bengali", BENGALI, ["কো", "কা"]),
    ("tamil", TAMIL, ["கோ", "கா"]),
]


@pytest.mark.parametrize("profile", [None, "pdfua1"], ids=lambda p: p or "none")
@pytest.mark.parametrize("style,pair", [pytest.param(s, p, id=i) for i, s, p in PAGES])
@pytest.mark.parametrize("order", [1, -1], ids=["split-first", "plain-first"])
def test_words_on_other_pages_copy_as_written(style, pair, order, profile, tmp_path):
    first, second = pair[::order]
    html = (f'<p style="{style}">{first} {first}</p>'
            f'<table style="page-break-before:always"><tr><td style="{style}">{second}</td></tr></table>'
            f'<h2 style="{style};page-break-before:always">{first} {second}</h2>')
    pdf = engine(profile).render_pdf(html, PAGE)
    pages = pdftotext(pdf).split("\f")
    assert [p.split() for p in pages[:3]] == [[first, first], [second], [first, second]]
    assert [p.split() for p in engine_text(pdf, tmp_path).split("\n")] == [[first, first], [second], [first, second]]


def content_of(pdf):
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        return doc.pages[0].Contents.read_bytes()


def test_only_split_signs_carry_replacement_text_and_glyphs_keep_their_own():
    """Plain signs are written without marked spans; a split sign has one, standing for its characters alone. A
    reader that takes no replacement text reads the split sign's parts as the signs they are drawn with, which are
    its compatibility form (sara am is nikhahit and sara aa), and every plain sign as itself."""
    assert b"ActualText" not in content_of(engine().render_pdf(f'<p style="{THAI}">กา ภาษา ราคา</p>', PAGE))
    words = "ทำ กา น้ำ ภาษา"
    content = content_of(engine().render_pdf(f'<p style="{THAI}">{words}</p>', PAGE))
    spans = [bytes.fromhex(s.decode()).decode("utf-16") for s in re.findall(rb"/ActualText <([0-9A-F]+)>", content)]
    # น้ำ is set out of order as well (its nikhahit goes before the tone mark): one span for the marks.
    assert spans == ["\u0e33", "\u0e49\u0e33"]
    # Without the spans (and without น้ำ, whose marks are drawn out of order).
    words = "ทำ กา ภาษา ชำระ"
    with pikepdf.open(io.BytesIO(engine().render_pdf(f'<p style="{THAI}">{words}</p>', PAGE))) as doc:
        bare = re.sub(rb"/Span <</ActualText <[0-9A-F]+>>> BDC\n|EMC\n", b"", doc.pages[0].Contents.read_bytes())
        doc.pages[0].Contents.write(bare)
        out = io.BytesIO()
        doc.save(out)
    read = pdftotext(out.getvalue()).split()
    assert read[1:3] == ["กา", "ภาษา"]
    assert [unicodedata.normalize("NFKC", w) for w in read] == [unicodedata.normalize("NFKC", w) for w in words.split()]
