"""Lines that may break between any two characters (word-break: break-all, overflow-wrap: anywhere, a span that
breaks anywhere inside a paragraph, kept white space that wraps, a table cell's least width) break between
grapheme clusters: a vowel sign, a virama or a combining accent stays with its letter and an Indic conjunct stays
whole, in the PDF and as pdftotext reads it back, as browsers break such lines."""
import unicodedata

import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_text_words

FONTS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/lohit-devanagari",
         "/usr/share/fonts/truetype/lohit-bengali"]
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:16px} p,pre{margin:0} td{padding:0}"
HINDI = "किताबें क्षत्रिय विद्यालय"
BENGALI = "বিদ্যালয় কেমন"
ACCENTS = "e\u0301te\u0301 de\u0301ja\u0300"  # accents written as combining marks

# id: (html, css, the words written)
CASES = {
    "break-all": (f"<p>{HINDI}</p>", "p{font-family:'Lohit Devanagari';word-break:break-all;width:20px}", HINDI),
    "overflow-wrap anywhere": (
        f"<p>{HINDI}</p>", "p{font-family:'Lohit Devanagari';overflow-wrap:anywhere;width:20px}", HINDI),
    "a span that breaks anywhere": (
        f"<p>क <span style='word-break:break-all'>{HINDI}</span></p>",
        "p{font-family:'Lohit Devanagari';width:20px}", "क " + HINDI),
    "kept white space": (f"<pre>{HINDI}</pre>",
                         "pre{font-family:'Lohit Devanagari';white-space:pre-wrap;word-break:break-all;width:20px}",
                         HINDI),
    "a table cell's least width": (
        f"<table style='width:1px'><tr><td>{HINDI}</td></tr></table>",
        "td{font-family:'Lohit Devanagari';word-break:break-all}", HINDI),
    "bengali": (f"<p>{BENGALI}</p>", "p{font-family:'Lohit Bengali';word-break:break-all;width:20px}", BENGALI),
    "combining accents": (f"<p>{ACCENTS}</p>", "p{font-family:'DejaVu Sans';word-break:break-all;width:8px}",
                          ACCENTS),
}


def clusters_cut(line_texts):
    """The lines that start with a mark or end inside a conjunct (after a virama): a cluster cut in two."""
    return [t for t in line_texts if unicodedata.category(t[0]).startswith("M") or
            unicodedata.name(t[-1], "").endswith("SIGN VIRAMA")]


@pytest.mark.parametrize("name", CASES)
def test_lines_break_between_clusters(name):
    html, css, written = CASES[name]
    words = first_page_text_words(PdfEngine(font_dirs=FONTS).render_pdf(html, PAGE + css))
    lines = {}
    for text, _x, top, _x1 in words:
        lines.setdefault(round(top), []).append(text)
    line_texts = ["".join(parts) for _top, parts in sorted(lines.items())]
    assert len(line_texts) > len(written.split()), line_texts  # the words were broken
    assert clusters_cut(line_texts) == []
    assert "".join(line_texts) == unicodedata.normalize("NFC", written).replace(" ", "") or \
        "".join(line_texts) == written.replace(" ", "")
