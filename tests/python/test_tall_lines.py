"""A line of text taller than the page is placed alone on its page, cut at the edge and named on standard error;
the lines after it continue on the following pages."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
LABEL = {"page_width": 144, "page_height": 72, "margin": 5}

CASES = {
    # name: (engine options, body, text of each page, pages that name a cut line)
    "60pt text on a label": (LABEL, "<p style='font-size:60pt'>W X Y</p>", ["W X", "Y"], [1, 2]),
    "900px text on A4, then a paragraph": (
        {}, "<p style='font-size:900px'>W X Y</p><p>tail</p>", ["W", "X", "Y", "tail"], [1, 2, 3]),
    "900px text after a paragraph": ({}, "<p>before</p><p style='font-size:900px'>W X</p>", ["before", "W", "X"],
                                     [2, 3]),
    "preformatted lines on a label": (LABEL, "<pre style='font-size:60pt'>W\nX\nY</pre>", ["W", "X", "Y"], [1, 2, 3]),
    "a table cell on a label": (LABEL, "<table><tr><td style='font-size:60pt'>W X Y</td></tr></table>",
                                ["W X", "Y"], [1, 2]),
    "a flex item on A4": ({}, "<div style='display:flex'><p style='font-size:900px'>W X</p></div>", ["W", "X"],
                          [1, 2]),
    "an inline block on A4": ({}, "<div style='display:inline-block;font-size:900px'>W X</div>", ["W", "X"],
                              [1, 2]),
    "a list item and its marker on A4": ({}, "<ul><li style='font-size:900px'>W X</li></ul>", ["\u2022W", "X"],
                                         [1, 2]),
}


@pytest.mark.parametrize("options, body, pages, cut_pages", CASES.values(), ids=CASES.keys())
def test_each_tall_line_gets_a_page_and_the_rest_follows(tmp_path, capfd, options, body, pages, cut_pages):
    pdf = PdfEngine(font_dirs=FONTS, **options).render_pdf(f"<html><body>{body}</body></html>", "")
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    # Words are compared without white space: pdftotext joins the words of a large line.
    shown = ["".join(page.split()) for page in text.split("\f")][: text.count("\f")]
    assert shown == ["".join(page.split()) for page in pages]
    # Glyphs of 900px also run past the right edge; that has its own line, not looked at here.
    warnings = [l for l in capfd.readouterr().err.splitlines()
                if l.startswith("[vellumdex][layout]") and "past the page's content width" not in l]
    assert [int(re.search(r": page (\d+): ", l).group(1)) for l in warnings] == cut_pages
    assert all("cut at the page's bottom edge" in l for l in warnings)
