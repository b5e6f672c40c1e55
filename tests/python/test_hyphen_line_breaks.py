"""Lines break after hyphens and dashes inside words as Unicode line breaking allows, in paragraphs and table cells,
and a cell's least width is its widest piece between such breaks, so that package lists with long hyphenated names
fit the page. A browser breaks these texts at the same places (DejaVu Sans, 12pt). Words and positions are read with
pdftotext -bbox (after qpdf --check)."""
import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_words, lines_of

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:12pt}"
CONTENT_RIGHT = 595.28 - 36
DESCRIPTION = " ".join(f"word{i}" for i in range(60))

CASES = [
    # The box is 90pt wide, from x 36 to 126.
    ("hyphenated name in a narrow box", "<div style='width:120px'>google-cloud-cli-app-engine-python-extras</div>",
     "", ["google-cloud-", "cli-app-engine-", "python-extras"], 126),
    ("a number's sign, a slash and a no-break hyphen hold",
     "<div style='width:1px'>-5 a-5 10-20 and/or x&#x2011;y</div>", "",
     ["-5", "a-", "5", "10-", "20", "and/or", "x\u2011y"], None),
    ("dashes", "<div style='width:1px'>a&#x2010;b c&#x2013;d e&#x2014;f</div>", "",
     ["a\u2010", "b", "c\u2013", "d", "e", "\u2014", "f"], None),
    ("keep-all and hyphens: none still break after a hyphen",
     "<div style='width:1px;word-break:keep-all'>aa-bb</div><div style='width:1px;hyphens:none'>cc-dd</div>", "",
     ["aa-", "bb", "cc-", "dd"], None),
    ("white space kept", "<div style='width:1px;white-space:pre-wrap'>ii-jj kk-ll</div>", "",
     ["ii-", "jj", "kk-", "ll"], None),
    ("no wrapping", "<div style='width:1px;white-space:nowrap'>mm-nn</div>", "", ["mm-nn"], None),
    # A cell is as narrow as its widest piece, with white space kept or not.
    ("cells", "<table style='width:1px'><tr><td>iiii-jjjjjj aa</td></tr></table>"
     "<table style='width:1px'><tr><td style='white-space:pre-wrap'>iiii-jjjjjj aa</td></tr></table>", "",
     ["iiii-", "jjjjjj", "aa"] * 2, None),
]


@pytest.mark.parametrize("html, css, lines, right", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_lines_break_after_hyphens(html, css, lines, right, tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(f"<html><body>{html}</body></html>", PAGE + css)
    words = first_page_words(pdf, tmp_path)
    assert [" ".join(w[4] for w in line) for line in lines_of(words)] == lines
    if right is not None:
        assert max(w[2] for w in words) <= right


def test_lines_of_hyphenated_words_stay_inside_their_box(tmp_path, capfd):
    # The pieces of a word are kerned across their join as the line is drawn: a line filled with them still ends
    # inside the page.
    words = "state-of-the-art and and words plain there here words x\u2014y 10-20 and state-of-the-art x\u2014y"
    html = f"<html><body><p>{words} {words} {words}</p></body></html>"
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE)
    assert max(w[2] for w in first_page_words(pdf, tmp_path)) <= CONTENT_RIGHT
    assert "past the page" not in capfd.readouterr().err


def test_a_package_table_fits_the_page(tmp_path, capfd):
    # The first column is as narrow as its longest piece, the version breaks after the hyphen before its digit
    # (`dfsg-` / `0+deb12u4`, as a browser breaks it), and the description takes the rest of the page.
    html = ("<table><tr><td>libgoogle-cloud-cli-app-engine-python-extras-data</td>"
            f"<td>2:2.6.2+samba4.17.12+dfsg-0+deb12u4</td><td>{DESCRIPTION}</td></tr></table>")
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(f"<html><body>{html}</body></html>", PAGE + "td{padding:2px}")
    words = first_page_words(pdf, tmp_path)
    assert max(w[2] for w in words) <= CONTENT_RIGHT
    assert "past the page" not in capfd.readouterr().err
    first_column = [w for w in words if w[2] < 112]
    assert "".join(w[4] for w in first_column) == "libgoogle-cloud-cli-app-engine-python-extras-data"
    assert max(w[2] - w[0] for w in first_column) < 75  # "extras-data", the widest piece, is 69pt
    version = [w for w in words if w[4] in ("2:2.6.2+samba4.17.12+dfsg-", "0+deb12u4")]
    assert [w[4] for w in version] == ["2:2.6.2+samba4.17.12+dfsg-", "0+deb12u4"]
    assert version[0][0] == version[1][0] and version[1][1] > version[0][1]
    assert [w[4] for w in words if w[4].startswith("word")] == DESCRIPTION.split()
