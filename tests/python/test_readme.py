"""The README's Python examples run as written, the starter style sheet uses only properties the engine reads, and
the limits the README states hold."""
import io
import json
import pathlib
import re
import subprocess
import textwrap

import pikepdf
import pytest
from PIL import Image

import _vellumdex

ROOT = pathlib.Path(__file__).resolve().parents[2]
README = (ROOT / "README.md").read_text(encoding="utf-8")
BLOCKS = re.findall(r"```python\n(.*?)```", README, re.S)


def test_first_example_renders_the_article(tmp_path, monkeypatch):
    # The example names its files relative to the repository; its PDF goes to the working directory.
    (tmp_path / "examples").symlink_to(ROOT / "examples")
    monkeypatch.chdir(tmp_path)
    exec(BLOCKS[0], {})
    pdf = (tmp_path / "article.pdf").read_bytes()
    info = _vellumdex.inspect_pdf(str(tmp_path / "article.pdf"))
    assert pdf.startswith(b"%PDF-") and info["ok"] and info["page_count"] >= 1


def test_style_block_and_starter_examples(monkeypatch):
    # The two blocks under "Writing documents": a page's own style block taken out, then the starter sheet before it.
    monkeypatch.chdir(ROOT)
    html = "<html><head><style>h1 { color: #c00 }</style><STYLE type=text/css>\np { color: #00c }</STYLE></head>" \
           "<body><h1>Title</h1><p>Text.</p></body></html>"
    scope = {"html": html, "engine": _vellumdex.PdfEngine()}
    exec(BLOCKS[1], scope)
    assert scope["style"] == "h1 { color: #c00 }\n\np { color: #00c }"
    exec(BLOCKS[2], scope)
    assert scope["pdf"].startswith(b"%PDF-")


def test_the_cjk_font_example_draws_every_character_in_its_fonts(capfd):
    # The block under "font_dirs": a Debian font of CJK characters named after the Latin one.
    block, = [b for b in BLOCKS if "Droid Sans Fallback" in b]
    scope = {"_vellumdex": _vellumdex}
    exec(textwrap.dedent(block), scope)
    assert "[vellumdex][fonts]" not in capfd.readouterr().err
    text = subprocess.run(["pdftotext", "-", "-"], input=scope["pdf"], capture_output=True, check=True).stdout
    assert text.decode().split() == ["Total", "合計", "1,000円"]
    fonts = subprocess.run(["pdffonts", "-"], input=scope["pdf"], capture_output=True, check=True).stdout.decode()
    assert "DejaVuSans" in fonts and "DroidSansFallback" in fonts


def test_the_system_font_folder_offers_the_folder_the_readme_names():
    # "font_dirs": the folder of folders of a Debian machine is refused, offering one that registers fonts of letters
    # in one step.
    named, offered = re.search(r"`PdfEngine\(font_dirs=\s*\[\"(.*?)\"\]\)` offers `(.*?)`", README).groups()
    if not pathlib.Path(offered).is_dir():
        pytest.skip(f"{offered} is not installed")
    with pytest.raises(ValueError) as refused:
        _vellumdex.PdfEngine(font_dirs=[named])
    assert str(refused.value).endswith(f'(such as "{offered}")'), refused.value


def test_the_korean_font_example_draws_korean(capfd):
    # The block after it: Korean in the font the README names for it (Droid's fallback font holds 3 syllables).
    block, = [b for b in BLOCKS if "NanumGothic" in b]
    if not pathlib.Path("/usr/share/fonts/truetype/nanum/NanumGothic.ttf").exists():
        pytest.skip("Debian's fonts-nanum is not installed (scripts/bootstrap installs it)")
    scope = {"_vellumdex": _vellumdex}
    exec(textwrap.dedent(block), scope)
    assert "[vellumdex][fonts]" not in capfd.readouterr().err
    text = subprocess.run(["pdftotext", "-", "-"], input=scope["pdf"], capture_output=True, check=True).stdout
    assert text.decode().split() == ["Total", "합계", "1,000원"]
    fonts = subprocess.run(["pdffonts", "-"], input=scope["pdf"], capture_output=True, check=True).stdout.decode()
    assert "DejaVuSans" in fonts and "NanumGothic" in fonts


def test_starter_sheet_holds_only_properties_the_engine_reads(tmp_path):
    # A property the engine does not know is kept as a custom property and has no effect on the page.
    sheet = (ROOT / "examples" / "starter.css").read_text(encoding="utf-8")
    log = tmp_path / "debug.jsonl"
    engine = _vellumdex.PdfEngine(debug=True, debug_out=str(log))
    html = "<h1>a</h1><p>b</p><ul><li>c</li></ul><table><tr><th>d</th><td>e</td></tr></table><pre>f</pre>"
    engine.render_pdf(html, sheet)
    events = [json.loads(line) for line in log.read_text(encoding="utf-8").splitlines()]
    rules = [e for e in events if e.get("type") == "css.rule"]
    assert rules and all(e["parsed"] for e in rules)
    used = set(re.findall(r"([a-z-]+)\s*:", re.sub(r"/\*.*?\*/", "", sheet, flags=re.S)))
    unknown = {e["name"] for e in events if e.get("type") == "css.custom"} & used
    assert not unknown


def words(pdf):
    """(text, x, y of its top) of every word, page by page, as pdftotext reads them."""
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    pages = out.split("<page ")[1:]
    return [[(w, round(float(x)), round(float(y))) for x, y, w in
             re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', p)] for p in pages]


def test_limits_the_readme_names_hold():
    engine = _vellumdex.PdfEngine()
    # An inline table stands on the line between the words around it, in a div and in a p.
    inline = "<{0}>before <table style='display:inline-table'><tr><td>c1</td><td>c2</td></tr></table> after</{0}>"
    for tag in ("div", "p"):
        line = words(engine.render_pdf(inline.format(tag), ""))[0]
        assert [w for w, _, _ in line] == ["before", "c1c2", "after"] and len({y for _, _, y in line}) == 1
    # MathML is its text run together.
    math = "<p><math><msqrt><mfrac><mn>1</mn><mi>N</mi></mfrac></msqrt><msup><mi>x</mi><mn>2</mn></msup></math></p>"
    assert words(engine.render_pdf(math, ""))[0][0][0] == "1Nx2"
    # break-inside: avoid on tables: a short table moves to the next page, a long one still splits.
    rows = "".join(f"<tr><td>r{i}</td></tr>" for i in range(5))
    first = words(engine.render_pdf(f"<div style='height:700pt'>top</div><table>{rows}</table>", ""))
    assert [w for w, _, _ in first[0]] == ["top"] and first[1][0][0] == "r0"
    rows = "".join(f"<tr><td>r{i}</td></tr>" for i in range(80))
    assert words(engine.render_pdf(f"<div style='height:700pt'>top</div><table>{rows}</table>", ""))[0][1][0] == "r0"
    # Grid: a start line is read, order is not.
    grid = ("<div style='display:grid;grid-template-columns:1fr 1fr 1fr'><div>a</div>"
            "<div style='grid-column:3'>b</div><div>c</div><div style='order:-1'>d</div></div>")
    placed = {w: (x, y) for w, x, y in words(engine.render_pdf(grid, ""))[0]}
    assert placed["b"][0] > placed["d"][0] > placed["c"][0] and placed["b"][1] == placed["a"][1] < placed["c"][1]
    # Presentational attributes are not read: the cell's text stays at the left margin.
    cell = "<table border=1 cellpadding=20><tr><td width=300 align=right>x</td></tr></table>"
    assert words(engine.render_pdf(cell, ""))[0][0][1] == 36
    # The baseline sits one font size below the line's top, whatever the line height.
    tops = {words(engine.render_pdf("<p>Hx</p>", f"p {{ line-height: {lh} }}"))[0][0][2] for lh in (1, 1.3, 2)}
    assert len(tops) == 1


def test_break_avoid_between_blocks_has_no_effect_and_a_wrapper_keeps_them_together():
    engine = _vellumdex.PdfEngine()
    rows = "".join(f"<tr><td>r{i}</td></tr>" for i in range(5))
    body = f"<div style='height:690pt'>top</div><h2>Heading</h2><table>{rows}</table>"
    for css in ("", "h2 { break-after: avoid }", "h2 { page-break-after: avoid }", "table { break-before: avoid }",
                "table { page-break-before: avoid }"):
        pages = words(engine.render_pdf(body, css))
        assert [w for w, _, _ in pages[0]] == ["top", "Heading"] and pages[1][0][0] == "r0", css
    kept = (f"<div style='height:690pt'>top</div><div style='break-inside: avoid'><h2>Heading</h2>"
            f"<table>{rows}</table></div>")
    pages = words(engine.render_pdf(kept, ""))
    assert [w for w, _, _ in pages[0]] == ["top"] and [w for w, _, _ in pages[1][:2]] == ["Heading", "r0"]


def test_starter_body_font_wins_over_the_html_font():
    engine = _vellumdex.PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
    starter = (ROOT / "examples" / "starter.css").read_text(encoding="utf-8")

    def fonts(css):
        with pikepdf.open(io.BytesIO(engine.render_pdf("<p>Text</p>", css))) as pdf:
            return {str(f.BaseFont) for f in pdf.pages[0].Resources.Font.values()}
    assert fonts(starter + "html { font-family: 'DejaVu Sans' }") == {"/Times-Roman"}
    assert fonts(starter + "body { font-family: 'DejaVu Sans' }") == {"/DejaVuSans"}


def test_translucent_colours_are_laid_over_white_and_opacity_is_drawn():
    engine = _vellumdex.PdfEngine(page_width=100, page_height=100, margin=0)

    def pixel(inner):
        html = f"<div style='background:#0000ff;height:60pt'><div style='{inner};height:40pt'></div></div>"
        png = subprocess.run(["pdftoppm", "-png", "-r", "72", "-"], input=engine.render_pdf(html, ""),
                             capture_output=True, check=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB").getpixel((20, 20))
    for colour in ("rgba(255, 0, 0, 0.5)", "hsla(0, 100%, 50%, 0.5)", "#f008", "#ff000080"):
        r, g, b = pixel(f"background: {colour}")
        assert r == 255 and 110 <= g <= 130 and 110 <= b <= 130, colour  # pink: red over white
    r, g, b = pixel("background: #ff0000; opacity: 0.5")
    assert 120 <= r <= 135 and g < 5 and 120 <= b <= 135  # purple: red over the blue


def test_boxes_as_the_readme_describes_them():
    engine = _vellumdex.PdfEngine()  # A4, 36pt margins
    first = lambda body, css="": words(engine.render_pdf(body, css))  # noqa: E731
    # An empty block keeps the room its padding gives it; one with only margins adds nothing.
    gap = lambda spacer: first(f"<p>a</p>{spacer}<p>b</p>")[0][1][2] - first("<p>a</p><p>b</p>")[0][1][2]  # noqa: E731
    assert gap("<div style='padding-top:50pt'></div>") == 50 and gap("<div style='margin:50pt 0'></div>") == 0
    # A percentage height of a block whose height depends on its content acts as auto: the text runs on from page 1.
    pages = first("<div><div style='height:100%'>" + "<p>line</p>" * 80 + "</div></div>")
    assert pages[0][0][0] == "line" and sum(len(p) for p in pages) == 80
    # An absolute box with no positioned ancestor stands in the page area, a fixed one on every page.
    top_of_page_area = first("<p>corner</p>")[0][0][2]
    assert first("<div style='position:absolute;top:0;right:0'>corner</div>")[0][0][1:] == (
        round(595 - 36 - engine_width("corner")), top_of_page_area)
    fixed = first("<div style='position:fixed;top:0;right:0'>mark</div>" + "<p>line</p>" * 80)
    assert all(any(w == "mark" for w, _, _ in page) for page in fixed) and len(fixed) > 1
    # A flex item is a block whatever its display: a span item keeps its width.
    row = first("<div style='display:flex'><span style='width:100pt'>a</span><span>b</span></div>")[0]
    assert row[1][1] - row[0][1] == 100
    # Past 64 nested groups, every word is still drawn.
    nested = "<div style='opacity:.99'>" * 70 + "deep" + "</div>" * 70
    assert [w for w, _, _ in first(nested)[0]] == ["deep"]


def engine_width(word):
    """The width pdftotext gives the word set alone at the page's left margin (Helvetica 12pt)."""
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=_vellumdex.PdfEngine().render_pdf(word, ""),
                         capture_output=True, check=True).stdout.decode()
    x0, x1 = re.search(r'xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"', out).groups()
    return float(x1) - float(x0)


def test_limits_met_on_real_documents_hold():
    engine = _vellumdex.PdfEngine()  # A4, 36pt margins
    first = lambda body, css="": words(engine.render_pdf(body, css))  # noqa: E731
    text = " ".join(f"w{i}" for i in range(120))
    full = first(f"<div>{text}</div>")
    # Viewport units, min()/max()/clamp() mixing percentages with lengths, and aspect-ratio are not read.
    for css in ("width: 28vw", "width: clamp(100px, 50%, 300px)", "width: min(50%, 200px)", "width: 30vmin"):
        assert first(f"<div style='{css}'>{text}</div>") == full, css
    after = first("<div>a</div><p>b</p>")[0][1]
    assert first("<div style='min-height: 100vh'>a</div><p>b</p>")[0][1] == after
    assert first("<div style='width: 200px; aspect-ratio: 1'></div><p>b</p>")[0][0] == first("<p>b</p>")[0][0]
    # Media queries compare against the page area's width (697.7px on A4 with 36pt margins, 794px without).
    wide = "@media (min-width: 768px) { .a { display: none } }"
    assert [w for w, _, _ in first("<p class=a>wide</p><p>x</p>", wide)[0]] == ["wide", "x"]
    no_margins = _vellumdex.PdfEngine(margin=0).render_pdf("<p class=a>wide</p><p>x</p>", wide)
    assert [w for w, _, _ in words(no_margins)[0]] == ["x"]
    # Scripts are not run.
    assert [w for w, _, _ in first("<p id=a>x</p><script>document.getElementById('a').textContent='y'</script>")[0]] == ["x"]
    # ol reversed and li value are not read.
    assert [w for w, _, _ in first("<ol reversed><li>a</li><li>b</li></ol><ol><li value=5>c</li></ol>")[0]] == \
        ["1.", "a", "2.", "b", "1.", "c"]
    # counter(page) and counter(pages) in generated content give 0.
    assert [w for w, _, _ in first("<p class=x>p</p>", ".x::after { content: ' ' counter(page) '/' counter(pages) }")[0]] \
        == ["p", "0/0"]
    # Which pseudo-classes match: :first-child, :last-child, :nth-child(), :not(), :root; :nth-of-type() counts as
    # :nth-child(); :first-of-type, :only-child and :empty never match.
    css = ("p:first-child::before { content: 'F' } p:last-child::before { content: 'L' } "
           "p:nth-child(2)::before { content: 'N' } p:not(.z)::after { content: 'T' } :root p { color: red } "
           "p:nth-of-type(2)::after { content: 'Y' } p:first-of-type::after { content: 'O' } "
           "p:only-child::after { content: 'C' } p:empty::after { content: 'E' }")
    # (a is the second child: N, and Y wins over T as the later rule of the same weight; b is the last child.)
    assert [w for w, _, _ in first("<div><h1>h</h1><p>a</p><p>b</p></div>", css)[0]] == ["h", "NaY", "LbT"]
    # A box of given height that fits a page but not the rest of this one starts the next page whole.
    pages = first("<div style='height: 600pt'>a</div><div style='height: 300pt'>b</div>")
    assert [w for w, _, _ in pages[0]] == ["a"] and pages[1][0][0] == "b"


def test_svg_styles_as_the_readme_describes_them():
    engine = _vellumdex.PdfEngine(page_width=100, page_height=100, margin=0)

    def fill(svg, css=""):
        png = engine.render_image_pages(f"<div>{svg}</div>", css, 72)[0]
        return Image.open(io.BytesIO(png)).convert("RGB").getpixel((20, 20))
    rect = "<rect class='r' width='50' height='50'/>"
    # The document's CSS does not reach shapes inside an inline svg: the rect keeps its default black fill.
    assert fill(f"<svg width='50' height='50'>{rect}</svg>", ".r { fill: red }") == (0, 0, 0)
    # An SVG's own style reads class and descendant selectors, not child combinators.
    assert fill(f"<svg width='50' height='50'><style>svg .r {{ fill: red }}</style>{rect}</svg>") == (255, 0, 0)
    assert fill(f"<svg width='50' height='50'><style>svg > .r {{ fill: red }}</style>{rect}</svg>") == (0, 0, 0)


def test_text_and_boxes_as_this_week_describes_them():
    engine = _vellumdex.PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
    css = "body { font-family: 'DejaVu Sans' }"
    first = lambda body, extra="": words(engine.render_pdf(body, css + extra))[0]  # noqa: E731
    # A no-break space never ends a line and leading ones indent; the other spaces keep their widths.
    narrow = first("<div style='width: 40pt'>XX&nbsp;YY ZZ</div>")
    assert len({y for _, _, y in narrow[:2]}) == 1 and narrow[2][2] > narrow[0][2]
    assert first("<p>&nbsp;&nbsp;&nbsp;&nbsp;indented</p>")[0][1] > first("<p>indented</p>")[0][1]
    assert first("<p>a&emsp;&emsp;b</p>")[1][1] - first("<p>a b</p>")[1][1] > 10
    # A text shadow is painted, not read as text.
    assert [w for w, _, _ in first("<h1>Banner text</h1>", "h1 { text-shadow: 0 0 .5em #444, 2px 2px red }")] == \
        ["Banner", "text"]
    # Generated content on a flex container, a table row and the body, in document order.
    body = ("<div class=f><span>item</span></div><table><tr class=r><td>cell</td></tr></table><p>text</p>")
    gen = (".f { display: flex; gap: 20pt } .f::before { content: 'F1' } .f::after { content: 'F2' } "
           ".r::before { content: 'R1' } body::before { content: 'B1' } body::after { content: 'B2' }")
    read = sorted(first(body, gen), key=lambda w: (w[2], w[1]))  # lines top to bottom, words left to right
    assert [w for w, _, _ in read] == ["B1", "F1", "item", "F2", "R1", "cell", "text", "B2"]
    # Any element with a flex display is that container: the second item stands at the right edge.
    row = first("<p style='display: flex; justify-content: space-between'><span>Total</span><span>$10</span></p>")
    assert [w for w, _, _ in row] == ["Total", "$10"] and row[1][1] > 500


def test_pseudo_elements_hyphens_and_quotes_as_the_readme_says():
    """`::first-line` is not read, `::marker` gives only its content, `hyphens: auto` does not hyphenate and `<q>`
    draws no quotation marks."""
    engine = _vellumdex.PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
    font = "body { font-family: 'DejaVu Sans' } "

    def text(html, css):
        pdf = engine.render_pdf(html, font + css)
        return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()

    def red_pixels(html, css):
        png = engine.render_image_pages(html, font + css, 72)[0]
        image = Image.open(io.BytesIO(png)).convert("RGB")
        return sum(1 for x in range(image.width) for y in range(image.height)
                   if (lambda p: p[0] > 150 and p[1] < 100 and p[2] < 100)(image.getpixel((x, y))))

    assert text("<p>He said <q>hello</q> there</p>", "").split() == ["He", "said", "hello", "there"]
    assert text('<p style="width:60px; hyphens:auto" lang="en">extraordinarily</p>', "").split() == \
        ["extraordinarily"]
    assert "first line" in text("<p>first line</p>", "p::first-line { text-transform: uppercase }")
    assert red_pixels("<p>first line</p>", "p::first-line { color: red }") == 0
    assert text("<ul><li>one</li></ul>", 'li::marker { content: "> " }').split() == [">", "one"]
    assert red_pixels("<ul><li>one</li></ul>", "li::marker { color: red }") == 0


def test_build_cache_figures_stay_true():
    """The README says what `pip install .` reuses from the cache as a rule, not as counts that go stale when files are
    added: after `make build`, every object; in a venv without pybind11, all but the module's files that include
    pybind11's headers, and no file outside `src/python` includes them."""
    assert not re.search(r"\d+ of \d+ objects", README)
    assert "every object from the cache" in README
    assert "the module's files that include pybind11's headers" in re.sub(r"\s+", " ", README)
    outside = [str(p.relative_to(ROOT)) for p in (ROOT / "src").rglob("*")
               if p.suffix in (".cpp", ".h") and "python" not in p.relative_to(ROOT / "src").parts[:1]
               and "pybind11" in p.read_text(encoding="utf-8", errors="replace")]
    assert outside == []


def test_option_colours_and_margin_bounds_as_the_readme_says():
    """Colour options take the colours the README lists (and say so when refused); a margin past the bound is told the
    range that holds."""
    flat = re.sub(r"\s+", " ", README)
    for form in ("`#f00`", "`#rrggbbaa`", "`transparent`", "`rgba()`", "`hsl()`", "`currentColor`"):
        assert form in flat
    for colour in ("#f00", "#ff000080", "rgba(255,0,0,.5)", "hsl(0 100% 50%)", "transparent", "lab(50% 40 30)"):
        _vellumdex.PdfEngine(header_each="h", header_color=colour)
    for colour in ("currentColor", "Canvas", "redd"):
        with pytest.raises(ValueError) as refused:
            _vellumdex.PdfEngine(header_each="h", header_color=colour)
        assert str(refused.value) == (f'header_color: "{colour}" is not a colour (expected a CSS colour such as '
                                      "'#RRGGBB', 'red', rgb() or hsl(); not currentColor or a system colour)")
    assert "`margin: must be a finite length from 0 to 1000000 pt, got inf`" in flat
    with pytest.raises(ValueError, match=r"^margin: must be a finite length from 0 to 1000000 pt, got inf$"):
        _vellumdex.PdfEngine(margin=float("inf"))


def test_grid_alignment_as_the_readme_says():
    # The README names the alignment properties a grid reads and those it does not.
    sentence = " ".join(README.split())
    assert "Of the alignment properties a grid reads `align-items` and `align-self`" in sentence
    assert "`justify-items`, `justify-self` and the second value of those shorthands are not read" in sentence
    engine = _vellumdex.PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
    css = "body { font-family: 'DejaVu Sans'; font-size: 12pt } .g { display: grid; grid-template-columns: 1fr 1fr }"
    body = "<div class=g style='height: 100px; {}'><div>AA</div><div>one<br>two<br>three</div></div>"

    def placed(style):
        return {w: (x, y) for w, x, y in words(engine.render_pdf(body.format(style), css))[0]}

    # Centred in the 75pt row's height as the middle of three lines is, but at its column's left edge.
    centred = placed("place-items: center")
    assert centred["AA"] == (36, centred["two"][1]) and centred["one"][1] > 40
    # At the row's bottom, level with the last of the three lines; the start is the top.
    end, start = placed("align-items: end"), placed("align-items: start")
    assert end["AA"][1] == end["three"][1] and start["AA"][1] == start["one"][1] == 37
    # The item's own box centres it in its column (523.28pt split in two: 261.64pt wide).
    boxed = words(engine.render_pdf("<div class=g><div style='width: 100pt; margin: 0 auto'>AA</div></div>", css))
    assert boxed[0][0][1] == round(36 + (261.64 - 100) / 2)
