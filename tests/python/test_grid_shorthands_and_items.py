"""Grids set by the grid-template and grid shorthands place their items as the longhands do, and a grid item of its
own width stays in its column. A4 with 36pt margins: the page area runs from x 36 to x 559.28; columns are equal."""
import pytest

from _vellumdex import PdfEngine
import pdf_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
BASE = "body { font-family: 'DejaVu Sans'; font-size: 12pt } "
LEFT, WIDTH = 36.0, 523.28


def column(n, of):
    return LEFT + WIDTH * n / of


def placed(body, css):
    """Each word's (x, top), and the words in reading order: lines top to bottom, each left to right."""
    words = pdf_words.first_page_text_words(PdfEngine(font_dirs=FONTS).render_pdf(body, BASE + css))
    at = {w: (x, top) for w, x, top, _ in words}
    return at, [w for w, _, _, _ in sorted(words, key=lambda w: (round(w[2]), w[1]))]


ITEMS = "<div class=g><div class=h>Head</div><div>Extra</div><div class=m>Main</div><div class=f>Foot</div></div>"
NAMED = ".h { grid-area: head } .m { grid-area: main } .f { grid-area: foot } "
SIZED = "<div class=g><div class=c>Cc</div><div class=b>Bb</div><div class=a>Aa</div></div>"
ABC = ".a { grid-area: a } .b { grid-area: b } .c { grid-area: c } "
FOUR = "<div class=g><div>One</div><div>Two</div><div>Three</div><div>Four</div></div>"

# (html, css, reading order, {word: column's left edge})
CASES = {
    "grid-template areas": (ITEMS, '.g { display: grid; grid-template: "head" "main" "foot" } ' + NAMED,
                            ["Head", "Main", "Foot", "Extra"], {}),
    "grid areas": (ITEMS, '.g { display: grid; grid: "head" "main" "foot" } ' + NAMED,
                   ["Head", "Main", "Foot", "Extra"], {}),
    "grid-template-areas alike": (ITEMS, '.g { display: grid; grid-template-areas: "head" "main" "foot" } ' + NAMED,
                                  ["Head", "Main", "Foot", "Extra"], {}),
    "areas with row sizes and columns": (SIZED, '.g { display: grid; grid-template: "a a" 40px "b c" 60px / 1fr 2fr }'
                                         + ABC, ["Aa", "Bb", "Cc"], {"Aa": column(0, 3), "Cc": column(1, 3)}),
    "rows and columns": (FOUR, ".g { display: grid; grid-template: auto auto / 1fr 1fr }",
                         ["One", "Two", "Three", "Four"], {"Two": column(1, 2), "Three": column(0, 2)}),
    "auto-flow rows": (FOUR, ".g { display: grid; grid: auto-flow / 1fr 1fr 1fr }",
                       ["One", "Two", "Three", "Four"], {"Three": column(2, 3), "Four": column(0, 3)}),
    # No template left: the names are unknown, and their items go after the others, in one column.
    "none resets the areas": (ITEMS, '.g { display: grid; grid-template-areas: "main head"; grid-template: none } '
                              + NAMED, ["Extra", "Head", "Main", "Foot"], {"Main": column(0, 1)}),
    # An item's own width stays inside its column: the items after it keep theirs.
    "item of a width": (FOUR, ".g { display: grid; grid-template-columns: 1fr 1fr 1fr } .g > :first-child "
                        "{ width: 50% }", ["One", "Two", "Three", "Four"], {"Two": column(1, 3), "Three": column(2, 3)}),
    "item of a width centred by its margins": ("<div class=g><div class=a>Aa</div><div>Bb</div></div>",
                                               ".g { display: grid; grid-template-columns: 1fr 1fr } "
                                               ".a { width: 100pt; margin: 0 auto }", ["Aa", "Bb"],
                                               {"Aa": column(1, 4) - 50, "Bb": column(1, 2)}),
}


@pytest.mark.parametrize("body,css,order,columns", CASES.values(), ids=CASES.keys())
def test_grid_items_placed(body, css, order, columns):
    at, reading = placed(body, css)
    assert reading == order
    for word, x in columns.items():
        assert at[word][0] == pytest.approx(x, abs=0.5), word
