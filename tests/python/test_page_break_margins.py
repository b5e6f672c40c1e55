"""A margin that meets a page break is truncated there: the box's content is drawn on a page, nothing is lost and
nothing is reported as cut. A margin away from a break keeps its place."""
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
# The top of the first line of text at the top of a page's content (A4, 36 pt page margins), from pdftotext.
TOP = 39.384
LINE = 14.4
RED_IMG = "<img src='{png}' style='display:block;width:100px;height:1200px'>"

# (body, css, words per page, {word: (page, points below TOP)}, pages with red ink, pages named as cut)
CASES = {
    "top margin past the page": (
        "<div class=m>Boxed text</div><p>after</p>", ".m{margin-top:1200px}",
        [[], ["Boxed", "text", "after"]], {"Boxed": (2, 0), "after": (2, LINE)}, [], []),
    "top margin past the page after content": (
        "<p>before</p><div class=m>Boxed text</div><p>after</p>", ".m{margin-top:1200px}",
        [["before"], ["Boxed", "text", "after"]], {"Boxed": (2, 0), "after": (2, LINE)}, [], []),
    "top margin past the page after a forced break": (
        "<p>before</p><div class=m>Boxed text</div><p>after</p>", ".m{margin-top:1200px;break-before:page}",
        [["before"], [], ["Boxed", "text", "after"]], {"Boxed": (3, 0)}, [], []),
    "margin and first line past the page": (
        "<div class=m>Boxed text</div><p>after</p>", ".m{margin-top:760pt}",
        [[], ["Boxed", "text", "after"]], {"Boxed": (2, 0)}, [], []),
    "nested boxes whose margins pass the page together": (
        "<div class=a><div class=b><p>Inner</p></div></div><p>after</p>", ".a,.b{margin-top:600px}",
        [[], ["Inner", "after"]], {"Inner": (2, 0), "after": (2, LINE)}, [], []),
    "first child behind a top border": (
        "<section><h2>Inside</h2><p>more</p></section><p>after</p>",
        "section{border-top:2pt solid red} h2{margin-top:1200px}",
        [[], ["Inside", "more", "after"]], {"more": (2, 21.6)}, [1], []),
    "list item paragraph": (
        "<p>before</p><ul><li>One</li><li><p class=m>Two</p></li><li>Three</li></ul><p>after</p>",
        ".m{margin-top:1200px}",
        [["before", "One"], ["Two", "Three", "after"]], {"Two": (2, 0), "after": (2, 2 * LINE)}, [], []),
    "relatively positioned box": (
        "<p>before</p><div class=m>Boxed text</div><p>after</p>", ".m{margin-top:1200px;position:relative;z-index:2}",
        [["before"], ["Boxed", "text", "after"]], {"Boxed": (2, 0)}, [], []),
    "bottom margin past the page": (
        "<p>before</p><div class=m>Boxed text</div><p>after</p>", ".m{margin-bottom:1200px}",
        [["before", "Boxed", "text"], ["after"]], {"Boxed": (1, LINE), "after": (2, 0)}, [], []),
    "nested boxes whose bottom margins pass the page together": (
        "<div class=a><div class=b><p>Inner</p></div></div><p>after</p>", ".a,.b{margin-bottom:600px}",
        [["Inner"], ["after"]], {"Inner": (1, 0), "after": (2, 0)}, [], []),
    "a margin that fits": (
        "<div class=m>Boxed text</div><p>after</p>", ".m{margin-top:300px}",
        [["Boxed", "text", "after"]], {"Boxed": (1, 225), "after": (1, 225 + LINE)}, [], []),
    "a margin that fits a page ends at the break all the same": (
        "<div style='height:700pt'></div><div class=m>Boxed text</div>", ".m{margin-top:100pt}",
        [[], ["Boxed", "text"]], {"Boxed": (2, 0)}, [], []),
    "content that cannot fit is still cut and named": (
        "<div class=m>" + RED_IMG + "</div><p>after</p>", ".m{margin-top:1200px}",
        [[], [], ["after"]], {"after": (3, 0)}, [2], [2]),
}


def render(tmp_path, body, css):
    png = tmp_path / "red.png"
    Image.new("RGB", (10, 10), (255, 0, 0)).save(png)
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body.format(png=png)}</body></html>", css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    return path


def words_per_page(path):
    """[(word, top)] per page, list bullets left out."""
    out = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [[(w, float(y)) for y, w in re.findall(r'yMin="([\d.]+)"[^>]*>([^<]+)</word>', page) if w != "\u2022"]
            for page in out.split("<page ")[1:]]


def red_pages(tmp_path, path):
    subprocess.run(["pdftoppm", "-r", "18", "-png", str(path), str(tmp_path / "p")], check=True)
    red = []
    for n, png in enumerate(sorted(tmp_path.glob("p-*.png")), start=1):
        image = Image.open(png).convert("RGB")
        if any(r > 200 and g < 80 and b < 80 for _, (r, g, b) in image.getcolors(1 << 24)):
            red.append(n)
    return red


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_margins_at_a_page_break(tmp_path, capfd, case):
    body, css, pages, at, red, cut = case
    path = render(tmp_path, body, css)
    found = words_per_page(path)
    assert [[w for w, _ in page] for page in found] == pages
    for word, (page, offset) in at.items():
        top = next(y for w, y in found[page - 1] if w == word)
        assert top == pytest.approx(TOP + offset, abs=0.01), word
    assert red_pages(tmp_path, path) == red
    err = [line for line in capfd.readouterr().err.splitlines() if line.startswith("[vellumdex][layout]")]
    assert [int(re.search(r"page (\d+)", line).group(1)) for line in err] == cut


@pytest.mark.parametrize("css", [".m{margin-top:1200px}", ".m{margin-bottom:1200px}"], ids=["top", "bottom"])
def test_a_box_longer_than_a_page_keeps_every_line(tmp_path, capfd, css):
    lines = "".join(f"<p>Line{i}</p>" for i in range(60))
    path = render(tmp_path, f"<p>before</p><div class=m>{lines}</div><p>after</p>", css + " p{margin:0}")
    found = words_per_page(path)
    flow = [w for page in found for w, _ in page]
    assert flow == ["before"] + [f"Line{i}" for i in range(60)] + ["after"]
    # The box's first or last line meets the page the margin ended; what follows the bottom margin starts a page.
    if "top" in css:
        assert found[0] == [("before", TOP)] and found[1][0] == ("Line0", TOP)
    else:
        assert found[-1] == [("after", TOP)] and len(found) == 3
    assert "[vellumdex][layout]" not in capfd.readouterr().err
