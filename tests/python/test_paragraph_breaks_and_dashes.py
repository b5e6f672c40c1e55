"""Lines break beside hyphens and dashes as a browser breaks them (DejaVu Sans, 12pt; each case checked in one):
after a hyphen that joins a letter or a digit to a digit (`10-` / `20`), but not after a hyphen that is a number's
sign, nor after a hyphen or an en dash that opens a word (`–benchmark_filter=BM_memcpy`, an option written with an
en dash). Lines are read with pdftotext -bbox (after qpdf --check), in paragraphs, kept white space and cells."""
import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_words, lines_of

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:12pt}"

# (name, html, lines)
CASES = [
    ("options opened by an en dash stay whole",
     "<p style='width:120px'>RUNNING: ./a.out &#x2013;benchmark_filter=BM_memcpy &#x2013;benchmark_out=x</p>",
     ["RUNNING:", "./a.out", "\u2013benchmark_filter=BM_memcpy", "\u2013benchmark_out=x"]),
    ("hyphens before digits after a letter or a digit break",
     "<div style='width:1px'>10-20 2024-01-15 dfsg-0+deb12u4 page-2</div>",
     ["10-", "20", "2024-", "01-", "15", "dfsg-", "0+deb12u4", "page-", "2"]),
    ("a number's sign holds", "<div style='width:1px'>-5 a -5 x=-5 x--5 &#xe9;-5</div>",
     ["-5", "a", "-5", "x=-5", "x--5", "\u00e9-5"]),
    # An opening hyphen or en dash holds to a letter only; inside a word, or before a digit, it still breaks.
    ("opening dashes", "<div style='width:1px'>a &#x2010;b c &#x2013;d &#x2013;e x &#x2013;5 f&#x2013;g</div>",
     ["a", "\u2010b", "c", "\u2013d", "\u2013e", "x", "\u2013", "5", "f\u2013", "g"]),
    ("white space kept", "<div style='width:1px;white-space:pre-wrap'>ii-22 &#x2013;kk</div>",
     ["ii-", "22", "\u2013kk"]),
    ("a cell as narrow as its widest piece",
     "<table style='width:1px'><tr><td>2:2.6.2+samba4.17.12+dfsg-0+deb12u4 &#x2013;opt</td></tr></table>",
     ["2:2.6.2+samba4.17.12+dfsg-", "0+deb12u4 \u2013opt"]),
]


@pytest.mark.parametrize("html, lines", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_lines_break_beside_dashes_as_a_browser_does(html, lines, tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(f"<html><body>{html}</body></html>", PAGE)
    assert [" ".join(w[4] for w in line) for line in lines_of(first_page_words(pdf, tmp_path))] == lines
