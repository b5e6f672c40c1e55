"""Grid columns as wide as their track list says, as a browser sizes grid tracks: lengths, percentages of the grid's
width, fr shares of the room left, auto tracks sized by their items and stretched into room no fr track takes,
minmax(), fit-content() and the content keywords, in the longhands and the shorthands, in grids nested in other
boxes and over pages; rows at least as tall as the length the template gives them. Every figure is where Chromium
prints the word on the same page (A4, 36pt margins, DejaVu Sans at 12pt), read with pdftotext -bbox."""
import subprocess

import pytest

from _vellumdex import PdfEngine
import pdf_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} p{margin:0} "
LOREM = ("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore")


def render(body, css):
    return PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body}</body></html>", PAGE + css)


def first_places(pdf):
    """{word: (x, top)} of the first page, the first of each word."""
    out = {}
    for w, x, top, _ in pdf_words.first_page_text_words(pdf):
        out.setdefault(w, (x, top))
    return out


def grid(css, *items):
    return "<div class=g>" + "".join(items) + "</div>", ".g{display:grid;" + css + "}"


def div(text, style=""):
    return f"<div style='{style}'>{text}</div>" if style else f"<div>{text}</div>"


# (name, (body, css), {word: x as Chromium prints it})
CASES = [
    # The full-bleed layout: children in the named middle column, the figure across the whole width.
    ("full-bleed", ("<div class=wrap><p>Alpha one</p><p class=fig>Figure wide</p><p>Beta two</p></div>",
                    ".wrap{display:grid;grid-template-columns:[full-start] 1fr [content-start] 3fr [content-end] 1fr "
                    "[full-end]} .wrap>*{grid-column:content} .wrap>.fig{grid-column:full}"),
     {"Alpha": 140.7, "Figure": 36.0, "Beta": 140.7}),
    ("a sidebar of a length", grid("grid-template-columns:200px 1fr", div("Side"), div("Main text")),
     {"Side": 36.0, "Main": 186.0}),
    ("auto beside 1fr, with a column gap",
     grid("grid-template-columns:auto 1fr;column-gap:10px", div("Label:"), div("Value"), div("Longer label:"),
          div("Other")), {"Label:": 36.0, "Value": 121.7, "Longer": 36.0, "Other": 121.7}),
    ("fr shares", grid("grid-template-columns:1fr 2fr", div("One"), div("Two"), div("Three"), div("Four")),
     {"One": 36.0, "Two": 210.5, "Three": 36.0, "Four": 210.5}),
    ("equal shares with a gap", grid("grid-template-columns:repeat(3,1fr);gap:12px", div("One"), div("Two"),
                                     div("Three"), div("Four")), {"One": 36.0, "Two": 213.5, "Three": 391.0}),
    # The long word's column grows to hold it; the others share what is left.
    ("an fr column narrower than its word",
     grid("grid-template-columns:repeat(3,1fr);column-gap:10px", div("One"), div("Tw" + "o" * 40), div("Three")),
     {"One": 36.0, "Three": 459.7}),
    ("percentages", grid("grid-template-columns:25% 50% 25%", div("One"), div("Two"), div("Three")),
     {"One": 36.0, "Two": 166.9, "Three": 428.6}),
    ("a percentage gap", grid("grid-template-columns:30% 1fr;gap:5%", div("One"), div("Two")),
     {"One": 36.0, "Two": 219.2}),
    ("auto tracks stretched into the room", grid("grid-template-columns:auto auto", div("Short"), div("Tiny")),
     {"Short": 36.0, "Tiny": 301.3}),
    ("an auto track shrunk toward its content's least width",
     grid("grid-template-columns:auto auto", div("Short"), div(LOREM)), {"labore": 147.5}),
    ("max-content", grid("grid-template-columns:max-content 1fr;gap:8px", div("Name here"), div("Value")),
     {"Name": 36.0, "Value": 108.3}),
    ("min-content", grid("grid-template-columns:min-content 1fr", div("Name here"), div("Value")),
     {"Name": 36.0, "here": 36.0, "Value": 71.4}),
    ("fit-content of a long text", grid("grid-template-columns:fit-content(200px) 1fr", div(LOREM), div("Value")),
     {"Lorem": 36.0, "Value": 186.0}),
    ("an item spanning a length and an fr track",
     grid("grid-template-columns:150px 1fr", div("Header", "grid-column:1/3"), div("Left"), div("Right")),
     {"Header": 36.0, "Left": 36.0, "Right": 148.5}),
    ("an item spanning auto tracks", grid("grid-template-columns:auto auto;width:300px",
                                          div(LOREM, "grid-column:span 2"), div("Aa"), div("Bb")),
     {"Lorem": 36.0, "Aa": 36.0, "Bb": 148.3}),
    ("a container of given width, padding and border",
     grid("grid-template-columns:100px 1fr;width:400px;padding:10px;border:2px solid", div("Left"), div("Right")),
     {"Left": 45.0, "Right": 120.0}),
    ("border-box", grid("grid-template-columns:1fr 100px;width:400px;padding:20px;box-sizing:border-box",
                        div("Left"), div("Right")), {"Left": 51.0, "Right": 246.0}),
    ("the grid shorthand", grid("grid:auto-flow / 1fr 100px 2fr", div("Aa"), div("Bb"), div("Cc")),
     {"Aa": 36.0, "Bb": 185.5, "Cc": 260.5}),
    ("a grid in a grid", grid("grid-template-columns:100px 1fr", div("Out"),
                              "<div style='display:grid;grid-template-columns:1fr 50px'><div>In1</div>"
                              "<div>In2</div></div>"), {"Out": 36.0, "In1": 111.0, "In2": 522.0}),
    # The flex item is as wide as the grid's tracks.
    ("a grid in a flex row", ("<div style='display:flex'><div class=g><div>Aa</div><div>Bb</div></div>"
                              "<div>Right</div></div>", ".g{display:grid;grid-template-columns:100px 50px}"),
     {"Aa": 36.0, "Bb": 111.0, "Right": 148.5}),
    ("em and rem", grid("grid-template-columns:10em 5rem;font-size:10px", div("Aa"), div("Bb")),
     {"Aa": 36.0, "Bb": 111.0}),
    ("tracks centred by justify-content", grid("grid-template-columns:100px 100px;justify-content:center",
                                               div("Aa"), div("Bb")), {"Aa": 222.7, "Bb": 297.7}),
    ("an item of a width in an auto track", grid("grid-template-columns:auto 1fr", div("Aa", "width:50px"),
                                                 div("Bb")), {"Aa": 36.0, "Bb": 73.5}),
    ("a sidebar of minmax() with a percentage",
     grid("grid-template-columns:minmax(150px,25%) 1fr;gap:2rem", "<nav><p>Home</p><p>About</p></nav>",
          f"<main><p>{LOREM} {LOREM}</p></main>"), {"Home": 36.0, "About": 36.0, "Lorem": 190.9}),
]


@pytest.mark.parametrize("page, xs", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_columns_as_wide_as_the_template_says(page, xs):
    at = first_places(render(*page))
    for word, x in xs.items():
        assert at[word][0] == pytest.approx(x, abs=1.5), word


# (name, (body, css), {word: (x, top below the first word)}): rows the template gives a height.
ROW_CASES = [
    ("areas with a row of a length", grid("grid-template:'h h' 50px 's m' / 120px 1fr",
                                          div("Head", "grid-area:h"), div("Side", "grid-area:s"),
                                          div("Main", "grid-area:m")),
     {"Head": (36.0, 0.0), "Side": (36.0, 37.5), "Main": (126.0, 37.5)}),
    ("rows of lengths", grid("grid-template-columns:1fr 1fr;grid-template-rows:100px 50px", div("Aa"), div("Bb"),
                             div("Cc"), div("Dd")), {"Aa": (36.0, 0.0), "Bb": (297.7, 0.0), "Cc": (36.0, 75.0)}),
    ("a row of minmax()", grid("grid-template-columns:1fr 1fr;grid-template-rows:minmax(80px,auto) auto",
                               div("Aa"), div("Bb"), div("Cc"), div("Dd")), {"Cc": (36.0, 60.0), "Dd": (297.7, 60.0)}),
]


@pytest.mark.parametrize("page, places", [c[1:] for c in ROW_CASES], ids=[c[0] for c in ROW_CASES])
def test_rows_at_least_as_tall_as_the_template_says(page, places):
    at = first_places(render(*page))
    top = min(y for _, y in at.values())
    for word, (x, y) in places.items():
        assert at[word][0] == pytest.approx(x, abs=1.5), word
        assert at[word][1] - top == pytest.approx(y, abs=1.5), word


def test_content_wider_than_the_grid_keeps_to_its_width():
    # A documentation page's field list (`fit-content(30%) auto`) in a narrow box, its text holding a word wider
    # than the room: the columns keep to the box, the label's column its width, and only the long word runs past
    # the box (a browser runs the whole list past the box, and past the page with a longer text, printing it only
    # by shrinking the whole page).
    long = "GET/OPTIONS/POST/PUT/PATCH/DELETE/HEAD/TRACE/CONNECT"
    body = (f"<div style='width:300px'><dl class=f><dt>Parameters:</dt><dd>method for the new Request: {long} "
            "and every other word after it</dd></dl></div>")
    css = ".f{display:grid;grid-template-columns:fit-content(30%) auto;margin:0} .f dd{margin:0;padding-left:6px}"
    pdf = render(body, css)
    words = pdf_words.first_page_text_words(pdf)
    at = {w: (x0, x1) for w, x0, _, x1 in words}
    assert at["Parameters:"][0] == pytest.approx(36, abs=0.5)
    assert at["method"][0] == pytest.approx(at["Parameters:"][1] + 4.5, abs=1.5)  # its padding after
    assert at[long][0] == at["method"][0] and at[long][1] < 559.28
    # Every other word within the 300px (225pt) box.
    assert all(x1 <= 36 + 225 + 1.5 for w, (_, x1) in at.items() if w != long), words


def all_pages(pdf):
    """{word: (page, x)} of every page."""
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    places = {}
    for page, text in enumerate(pdf_words.PAGE.findall(out)):
        for m in pdf_words.TEXT_WORD.finditer(text):
            places.setdefault(m[4], (page, float(m[1])))
    return places


@pytest.mark.parametrize("items, css, side_x", [
    # Seventy rows over two pages: the later page keeps the columns the whole grid sized.
    ("".join(f"<div>Side{i}</div><div>Main{i} text</div>" for i in range(70)), "grid-template-columns:200px 1fr",
     186.0),
    # One row of a long text cut over pages, beside an auto track sized by its label.
    ("<div>Label</div><div>" + " ".join(f"word{i}" for i in range(900)) + "</div>",
     "grid-template-columns:auto 1fr;column-gap:1em", 80.4),
], ids=["rows over pages", "a row cut over pages"])
def test_columns_kept_over_pages(items, css, side_x):
    at = all_pages(render(f"<div class=g>{items}</div>", ".g{display:grid;" + css + "}"))
    later = [x for word, (page, x) in at.items() if page > 0 and (word.startswith("Main") or word.startswith("word"))]
    assert later, "the grid runs over pages"
    assert min(later) == pytest.approx(side_x, abs=1.5)
    assert all(x >= side_x - 1.5 for x in later)


def work_logged(html, tmp_path, name):
    """The layout and text work the engine logs rendering `html`, after checking that it draws every word."""
    import json

    log = tmp_path / f"{name}.log"
    engine = PdfEngine(font_dirs=FONTS, perf_out=str(log))
    pdf = engine.render_pdf(html, PAGE)
    del engine  # flushes the log
    records = [json.loads(line) for line in log.read_text().splitlines()]
    shown = set(all_pages(pdf))
    return sum(1 for r in records if str(r.get("name", "")) in ("layout.text.wrap", "layout.flex.wrap")), shown


def test_sized_grids_cost_in_proportion_to_their_depth_and_breadth(tmp_path):
    """Grids of content-sized columns each holding the next, 8 and 32 deep (on one page), and one grid of 200 and 800
    items: four times the depth or the items, at most about four times the work the engine logs, every word drawn."""
    work = {}
    for depth in (8, 32):
        html = "core"
        for i in range(depth):
            html = (f"<div style='display:grid;grid-template-columns:auto 1fr'><div>w{i}</div>"
                    f"<div style='grid-column:1 / -1'>{html}</div></div>")
        work[depth], shown = work_logged(html, tmp_path, f"depth{depth}")
        assert {f"w{i}" for i in range(depth)} | {"core"} <= shown
    assert work[32] <= 4.5 * work[8], work
    for items in (200, 800):
        cells = "".join(f"<div>c{i}</div>" for i in range(items))
        html = f"<div style='display:grid;grid-template-columns:auto minmax(0,1fr) max-content 20%;gap:10px'>{cells}</div>"
        work[items], shown = work_logged(html, tmp_path, f"breadth{items}")
        assert {f"c{i}" for i in range(items)} <= shown
    assert work[800] <= 4.5 * work[200], work
