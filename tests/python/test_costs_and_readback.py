"""Costs stay bounded and output reads back: content nested past the document tree's depth cap keeps its words
apart and wrapped inside the page. Words are read back with pdftotext -bbox and the engine's own extractor."""
import html as html_text
import re
import subprocess

import pytest

from _vellumdex import PdfEngine, extract_pdf_page_texts

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE_WIDTH = 595.28  # A4, in points
MARGIN = 36


def bbox_words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>'
    return [(html_text.unescape(m[5]), float(m[1]), float(m[3])) for m in re.finditer(pattern, out)]


@pytest.mark.parametrize("open_level, close_level", [
    ("<div><p>mk{}</p>", "</div>"),
    ("<div>mk{}", "</div>"),
    ("<div><span>mk{}</span><br>", "</div>"),
], ids=["div-p", "div-text", "span-br"])
def test_content_past_the_depth_cap_keeps_words_apart(open_level, close_level, tmp_path):
    levels = 1024
    html = "".join(open_level.format(i) for i in range(1, levels + 1)) + close_level * levels
    css = f"@page{{size:A4;margin:{MARGIN}pt}} body{{margin:0;font-family:'DejaVu Sans';font-size:10pt}}"
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, css)
    expected = [f"mk{i}" for i in range(1, levels + 1)]
    found = bbox_words(pdf)
    assert sorted(w[0] for w in found) == sorted(expected)
    assert all(MARGIN - 1 <= x_min and x_max <= PAGE_WIDTH - MARGIN + 1 for _, x_min, x_max in found)
    path = tmp_path / "deep.pdf"
    path.write_bytes(pdf)
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    assert " ".join(page["text"] for page in result["pages"]).split() == expected
