"""A child that can never fit a page is drawn alone on its page, cut at the page edge, and what follows it in the
same block continues on the next pages."""
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

PARAS = "".join(f"<p>Para {i} end.</p>" for i in range(12))
# (wrapper with {tall} and {paras} slots, the words that must follow the tall child)
FIXTURES = {
    "block": "<div><p>start</p>{tall}{paras}</div>",
    "nested blocks": "<div style='border:2px solid #00f'><p>start</p><section><div>{tall}</div>"
                     "<p>Inner after.</p></section>{paras}</div>",
    "list item": "<ul><li>start</li><li>{tall}<p>Inner after.</p></li><li>{paras}</li></ul>",
    "flex column": "<div style='display:flex;flex-direction:column'><p>start</p>{tall}{paras}</div>",
}
TALLS = {
    "img": "<img src='{png}' style='display:block;width:100px;height:1200px'>",
    "svg": "<svg width='100' height='1200'><rect width='100' height='1200' fill='#ff0000'/></svg>",
}


def pages(tmp_path, pdf):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    subprocess.run(["pdftoppm", "-r", "36", "-png", str(path), str(tmp_path / "p")], check=True)
    images = [Image.open(p).convert("RGB") for p in sorted(tmp_path.glob("p-*.png"))]
    # Words per page, list bullets left out.
    return [[w for w in page.split() if w != "\u2022"] for page in text.split("\f")[:-1]], images


def red_rows(image):
    """The rows (at 36 dpi, two points each) that hold red ink."""
    w, h = image.size
    px = image.load()
    return [y for y in range(h) if any(px[x, y][0] > 200 and px[x, y][1] < 50 for x in range(w))]


@pytest.mark.parametrize("tall", TALLS.values(), ids=TALLS.keys())
@pytest.mark.parametrize("fixture", FIXTURES.values(), ids=FIXTURES.keys())
def test_a_child_taller_than_a_page_takes_a_page_and_the_block_continues(tmp_path, capfd, fixture, tall):
    png = tmp_path / "red.png"
    Image.new("RGB", (10, 10), (255, 0, 0)).save(png)
    body = fixture.format(tall=tall.format(png=png), paras=PARAS)
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(f"<html><body>{body}</body></html>",
                                                                               "")
    texts, images = pages(tmp_path, pdf)
    assert len(texts) == 3
    assert texts[0] == ["start"] and texts[1] == []
    words = texts[2]
    assert [int(n) for n in re.findall(r"Para (\d+) end", " ".join(words))] == list(range(12))
    assert ("Inner" in words) == ("Inner after." in fixture) and words[0] in ("Inner", "Para")
    # The tall child alone on page 2, from the top of the page's content down to the page's bottom edge.
    assert red_rows(images[0]) == [] and red_rows(images[2]) == []
    rows = red_rows(images[1])
    assert rows[0] < 30 and rows[-1] == images[1].size[1] - 1
    err = [line for line in capfd.readouterr().err.splitlines() if line.startswith("[vellumdex][layout]")]
    assert len(err) == 1 and "page 2" in err[0] and "900.0pt tall" in err[0]
