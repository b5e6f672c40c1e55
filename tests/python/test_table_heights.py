"""A table's height is a minimum: content taller than the height given to a table, a row or a cell makes the table
taller and goes on over the pages as any table's rows do, and what follows the table comes after it. Paragraphs
standing directly in a table row share one anonymous cell. A4 with 36pt margins; a 700px table is 525pt tall."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
BASE = "body { font-family: 'DejaVu Sans'; font-size: 12pt } p { margin: 0 } "
WORD = re.compile(r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>')

TABLE = ".c { display: table; width: 100%; height: 700px } "
ROW = ".m { display: table-row; height: 100% } "


def paras(n):
    return "".join(f"<p>Paragraph {i} of the text.</p>" for i in range(n))


def pages_words(pdf):
    """Per page, the words as (top, bottom, text)."""
    bbox = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    return [[(float(t), float(b), w) for t, b, w in WORD.findall(page)] for page in bbox.split("<page ")[1:]]


# (css, html holding {paras}): every one a table whose height the content outgrows.
CASES = {
    # A theme's full-height layout: the row takes the table's height, the paragraphs stand in a wrapper.
    "row of height 100%": (TABLE + ROW, "<div class=c><div class=m><div>{paras}</div></div></div>"),
    "paragraphs directly in the row": (TABLE + ROW, "<div class=c><div class=m>{paras}</div></div>"),
    "html and body of height 100%": ("html, body { height: 100% } .c { display: table; width: 100%; height: 100% } "
                                     + ROW, "<div class=c><div class=m><div>{paras}</div></div></div>"),
    "cell in the row": (TABLE + ROW + ".d { display: table-cell }",
                        "<div class=c><div class=m><div class=d>{paras}</div></div></div>"),
    "cell of height 100% in the table": (TABLE + ".d { display: table-cell; height: 100% }",
                                         "<div class=c><div class=d>{paras}</div></div>"),
    "row of given height": (".c { display: table; width: 100% } .m { display: table-row; height: 700px }",
                            "<div class=c><div class=m><div>{paras}</div></div></div>"),
    "cell of given height": (".c { display: table; width: 100% } .d { display: table-cell; height: 700px }",
                             "<div class=c><div class=d>{paras}</div></div>"),
    "table element": ("", "<table style='width: 100%; height: 700px'><tr><td>{paras}</td></tr></table>"),
}


@pytest.mark.parametrize("css,html", CASES.values(), ids=CASES.keys())
def test_content_taller_than_a_table_height_goes_on_over_the_pages(css, html, capfd):
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(html.format(paras=paras(200)) + "<p>After</p>", BASE + css)
    assert "cannot be split" not in capfd.readouterr().err
    pages = pages_words(pdf)
    assert len(pages) == 4
    text = " ".join(w for page in pages for _, _, w in page)
    assert text == " ".join(f"Paragraph {i} of the text." for i in range(200)) + " After"
    # After the table, not over it: below the last paragraph on the last page.
    last, after = pages[-1][-2], pages[-1][-1]
    assert after[0] >= last[1] - 0.5


@pytest.mark.parametrize("name", ["row of height 100%", "cell of given height", "table element"])
def test_a_table_holding_less_keeps_its_height(name):
    css, html = CASES[name]
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(html.format(paras=paras(3)) + "<p>After</p>", BASE + css)
    (page,) = pages_words(pdf)
    after = [top for top, _, w in page if w == "After"]
    assert after == [pytest.approx(36 + 525, abs=1.5)]
