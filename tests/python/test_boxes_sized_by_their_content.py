"""Boxes sized by what they hold, as browsers size them: a flex item is measured with the percentages inside it
counted as auto (they have nothing to refer to until the item has a width), a picture or text field sized by a
percentage shrinks with the box around it, and grid items are placed by the named areas of their container's
template. Expectations are Chromium's on the same page (A4, 36pt margins: the page area runs from x 36 to
x 559.28)."""
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pdf_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
BASE_CSS = "body { font-family: 'DejaVu Sans'; font-size: 12pt } "
LEFT, RIGHT = 36.0, 559.28
SIXTY_WORDS = " ".join(f"word{i}" for i in range(60))
PHOTO_ROW = f"<div class=r><div class=a>{{picture}}</div><div class=b>{SIXTY_WORDS}</div></div>"
PHOTO_CSS = ".r{display:flex} .a{flex-basis:40%} .b{flex-grow:1} "
IMG = "<img src='{png}'>"
SVG = "<svg viewBox='0 0 1600 2000'><rect width='1600' height='2000' fill='#c83232'/></svg>"


def pages_words(pdf, tmp_path):
    """(page, text, x_min, y_min, x_max) of every word, after qpdf --check."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    out = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    words, page = [], 0
    for line in out.splitlines():
        if "<page " in line:
            page += 1
        m = pdf_words.WORD.search(line)
        if m:
            words.append((page, m[5], float(m[1]), float(m[2]), float(m[3])))
    return words


def word(words, text):
    found = [w for w in words if w[1] == text]
    assert len(found) == 1, (text, words[:20])
    return found[0]


def red_columns(pdf, tmp_path, y):
    """The columns (in points, at 72 dpi) of the red picture on row y of page 1, drawn by pdftoppm."""
    path = tmp_path / "page.pdf"
    path.write_bytes(pdf)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(path), str(tmp_path / "p")], check=True)
    page = Image.open(next(tmp_path.glob("p-*.png"))).convert("RGB")
    return [x for x in range(page.width) if (lambda p: p[0] > 150 and p[1] < 90 and p[2] < 90)(page.getpixel((x, y)))]


def photo_row_holds_every_word(words, pdf, tmp_path):
    # The column shrinks with the row (the text's base size takes the overflow back in proportion) to about 36pt,
    # the picture is drawn at that width, and the sixty words stand right of it, all on the sheet.
    assert len(words) == 60 and all(w[0] == 1 and w[4] <= RIGHT + 0.5 for w in words)
    first = word(words, "word0")
    assert first[2] == pytest.approx(72.0, abs=1.5)  # Chromium: 72.01
    red = red_columns(pdf, tmp_path, 40)
    assert red[0] == 36 and red[-1] + 1 == pytest.approx(first[2], abs=1)
    # Drawn at its ratio: 2000 x 1600 px is 1.25 times as tall as wide.
    assert red_columns(pdf, tmp_path, 36 + int(1.2 * (red[-1] + 1 - 36))) != []


def nav_menu_beside_the_logo(words, pdf, tmp_path):
    # The list is as wide as its two items' words; each item, calc(100% - 1em) of that, takes a line of its own at
    # the right end of the logo's line.
    logo, home, about = word(words, "LOGO"), word(words, "Home"), word(words, "About")
    assert home[3] == pytest.approx(logo[3], abs=0.5)
    assert home[2] == pytest.approx(488.58, abs=1.5)  # Chromium
    assert about[2] == pytest.approx(home[2], abs=0.5) and about[3] > home[3]


def search_field_as_wide_as_it_is_made_for(words, pdf, tmp_path):
    # The field (width: 100% of its form) is 20 characters at half an em, 120pt, plus 1pt 4px padding and a 1px
    # border each side: the word after the form follows it, not the page's right edge.
    brand, after = word(words, "Brand"), word(words, "After")
    assert after[3] == pytest.approx(brand[3], abs=3)
    assert after[2] - brand[4] == pytest.approx(127.5, abs=1.5)


def unknown_area_after_the_named_ones(words, pdf, tmp_path):
    # Toc, then the article, then the side bar whose area the template lacks: 2 pages, as Chromium prints.
    assert max(w[0] for w in words) == 2
    order = list(dict.fromkeys(w[1] for w in words if w[1] in ("Toc", "Article", "Paragraph", "Side")))
    assert order == ["Toc", "Article", "Paragraph", "Side"]
    last_paragraph = max(i for i, w in enumerate(words) if w[1] == "Paragraph")
    assert all(i > last_paragraph for i, w in enumerate(words) if w[1] == "Side")
    assert word(words, "Toc")[:2] == (1, "Toc") and word(words, "Article")[0] == 1


def areas_place_columns(words, pdf, tmp_path):
    # "nav main" / "foot foot": the nav left of main on the first row whatever the source order; the footer on the
    # next row, in the first column. The areas' columns are auto tracks, each its content's width and half the room
    # left: main starts at 295.14 in Chromium.
    nav, main, foot = word(words, "Nav"), word(words, "Main"), word(words, "Foot")
    assert nav[2] == pytest.approx(LEFT, abs=0.5) and main[2] == pytest.approx(295.14, abs=0.5)
    assert main[3] == pytest.approx(nav[3], abs=0.5)
    assert foot[2] == pytest.approx(LEFT, abs=0.5) and foot[3] > nav[3]


SIDE = "<div class=s>" + "".join(f"<p>Side link {i}</p>" for i in range(40)) + "</div>"
ARTICLE = "<div class=c><p>Article</p>" + "".join(f"<p>Paragraph {i} of the article.</p>" for i in range(40)) + "</div>"

CASES = {
    "photo of width 100% beside text": (PHOTO_ROW.format(picture=IMG), PHOTO_CSS + ".a img{width:100%}",
                                        photo_row_holds_every_word),
    "photo of max-width 100% beside text": (PHOTO_ROW.format(picture=IMG), PHOTO_CSS + ".a img{max-width:100%}",
                                            photo_row_holds_every_word),
    "block photo of width 100% beside text": (PHOTO_ROW.format(picture=IMG),
                                              PHOTO_CSS + ".a img{display:block;width:100%}",
                                              photo_row_holds_every_word),
    "svg of width 100% beside text": (PHOTO_ROW.format(picture=SVG), PHOTO_CSS + ".a svg{width:100%}",
                                      photo_row_holds_every_word),
    "svg filling the width beside text": (PHOTO_ROW.format(picture=SVG), PHOTO_CSS, photo_row_holds_every_word),
    "menu items of calc(100% - 1em)": ("<nav><div>LOGO</div><ul><li>Home</li><li>About</li></ul></nav>",
                                       "nav{display:flex;justify-content:space-between} ul{margin:0;padding:0} "
                                       "li{display:inline-block;width:calc(100% - 1em)}",
                                       nav_menu_beside_the_logo),
    "search field of width 100%": ("<nav><span>Brand</span><form><input value=query class=f></form>"
                                   "<span>After</span></nav>", "nav{display:flex} .f{width:100%}",
                                   search_field_as_wide_as_it_is_made_for),
    "grid area the template lacks": (f"<div class=g>{SIDE}{ARTICLE}<div class=t>Toc</div></div>",
                                     ".g{display:grid;grid-template-areas:'toc' 'content'} .s{grid-area:sidebar} "
                                     ".c{grid-area:content} .t{grid-area:toc}", unknown_area_after_the_named_ones),
    "grid columns from the template's areas": ("<div class=g><div class=m>Main</div><div class=f>Foot</div>"
                                               "<div class=n>Nav</div></div>",
                                               ".g{display:grid;grid-template-areas:'nav main' 'foot foot'} "
                                               ".m{grid-area:main} .n{grid-area:nav} .f{grid-area:foot}",
                                               areas_place_columns),
}


@pytest.mark.parametrize("body,css,check", CASES.values(), ids=CASES.keys())
def test_boxes_sized_by_their_content(tmp_path, body, css, check):
    png = tmp_path / "photo.png"
    Image.new("RGB", (1600, 2000), (200, 50, 50)).save(png)
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(body.format(png=png), BASE_CSS + css)
    check(pages_words(pdf, tmp_path), pdf, tmp_path)
