"""Work that grows with the size of a document grows in proportion to it: each shape is rendered at two sizes in one
run and the work the engine reports (from its perf log) is compared. Every rendered word is also checked."""
import base64
import json
import sys
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]


def render_with_perf(tmp_path, html, css=""):
    """The PDF and the perf records of one render."""
    log = tmp_path / "perf.log"
    engine = PdfEngine(font_dirs=FONTS, perf_out=str(log))
    pdf = engine.render_pdf(html, css)
    del engine  # flushes the log
    return pdf, [json.loads(line) for line in log.read_text().splitlines()]


def pdf_text(tmp_path, pdf):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout


def lines_laid_out(records):
    """Lines that paragraph layout broke anew (cache misses), over the whole render."""
    return sum(r["counts"]["lines"] for r in records
               if r.get("name") == "layout.text.counts" and "cache_miss" in r["counts"])


# One paragraph running over many pages: (html for size n, the words it shows).
LONG_PARAGRAPHS = {
    "preformatted lines": lambda n: ("<pre>" + "\n".join(f"line{i:05}" for i in range(n)) + "</pre>",
                                     [f"line{i:05}" for i in range(n)]),
    "one word broken anywhere": lambda n: (f"<p style='word-break:break-all'>{'ab' * 20 * n}</p>", None),
    "justified words": lambda n: (f"<p style='text-align:justify'>{' '.join(f'w{i:05}' for i in range(10 * n))}</p>",
                                  [f"w{i:05}" for i in range(10 * n)]),
    # Its lines are its columns, in bands of a page each.
    "vertical columns": lambda n: (f"<p style='writing-mode:vertical-rl'>{' '.join(f'w{i:05}' for i in range(10 * n))}"
                                   "</p>", [f"w{i:05}" for i in range(10 * n)]),
}


@pytest.mark.parametrize("make", LONG_PARAGRAPHS.values(), ids=LONG_PARAGRAPHS.keys())
def test_a_paragraph_split_over_pages_is_laid_out_once(tmp_path, make):
    laid = {}
    for n in (1000, 2000):
        html, words = make(n)
        pdf, records = render_with_perf(tmp_path, html)
        laid[n] = lines_laid_out(records)
        text = pdf_text(tmp_path, pdf)
        assert text.count("\f") > 5
        if words:
            assert text.split() == words
    # Laid out once: twice the text, twice the lines (each page laying out all the lines still to come makes it
    # about four times as many).
    assert laid[2000] <= 2.1 * laid[1000]


def test_fixed_boxes_are_recorded_once_for_all_pages(tmp_path):
    commands = {}
    for n in (300, 600):
        # Below the page's one line of flow, which stands at the top of the same page area.
        fixed = "".join(f"<div style='position:fixed;top:{40 + i % 50 * 14}px;left:{i // 50 * 40}px'>f{i}</div>"
                        for i in range(n))
        pages = "".join(f"<p style='break-before:page'>page{i}</p>" for i in range(n))
        pdf, records = render_with_perf(tmp_path, fixed + pages)
        commands[n] = next(r["counts"]["commands"] for r in records if r.get("name") == "doc")
        path = tmp_path / "fixed.pdf"
        path.write_bytes(pdf)
        for page in (1, n):
            text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), str(path), "-"],
                                  capture_output=True, check=True, text=True).stdout.split()
            assert sorted(text) == sorted([f"page{page - 1}"] + [f"f{i}" for i in range(n)])
    # Every box on every page drawn anew makes four times the commands for twice the boxes and pages.
    assert commands[600] <= 2.1 * commands[300]


# The peak resident size of this process image (VmHWM: ru_maxrss would count the parent's before the exec).
PEAK_RSS = """
import re, sys
from _vellumdex import PdfEngine
tag, n = sys.argv[1], int(sys.argv[2])
body = {"ol": "<ol>" + "<li>item</li>" * n + "</ol>", "p": "<p>item</p>" * n}[tag]
PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(body, "")
print(re.search(r"VmHWM:\\s+(\\d+) kB", open("/proc/self/status").read()).group(1))
"""


def peak_rss_kb(tag, n):
    run = subprocess.run([sys.executable, "-c", PEAK_RSS, tag, str(n)], capture_output=True, check=True, text=True)
    return int(run.stdout)


def test_a_list_item_costs_about_what_a_paragraph_costs():
    # Peak memory of a separate process per document, less that of the same process rendering nothing.
    n = 20000
    per_item = {tag: (peak_rss_kb(tag, n) - peak_rss_kb(tag, 0)) / n for tag in ("ol", "p")}
    # Each item draws a marker beside its text; boxes that add nothing around them cost next to nothing.
    assert per_item["ol"] <= 1.6 * per_item["p"]


def test_counters_in_scope_of_many_elements(tmp_path):
    # Thousands of counters reset on one element, each child showing two of them and changing one in its
    # ::before, which the children after it see.
    n = 2000
    names = " ".join(f"c{i} {i}" for i in range(n))
    html = f"<div style='counter-reset:{names}'>" + "<p>x</p>" * n + "</div>"
    css = "p::before{content:counter(c1) '-' counter(c1999) ' ';counter-increment:c1 10}"
    pdf, _ = render_with_perf(tmp_path, html, css)
    assert pdf_text(tmp_path, pdf).split() == [w for k in range(n) for w in (f"{11 + 10 * k}-1999", "x")]



# One block holding thousands of hidden pieces among its text: (html for size n, the words it shows).
HIDDEN_PIECES = {
    "words each followed by a hidden span": lambda n: (
        "<p>" + "".join(f"w{i} <span class=h>x</span> " for i in range(n)) + "</p>", [f"w{i}" for i in range(n)]),
    "lines each ending in a hidden pilcrow": lambda n: (
        "<p>" + "".join(f"line{i} <a class=h>\u00b6</a><br>" for i in range(n)) + "</p>",
        [f"line{i}" for i in range(n)]),
    # A pre's lines, each numbered by a hidden span and ending in a link whose target generated text spells out.
    "pre lines each numbered by a hidden span": lambda n: (
        "<pre class=lt>" + "\n".join(f"<span class=h>{i}</span> line{i} <a href=t>go</a>" for i in range(n)) + "</pre>",
        [w for i in range(n) for w in (f"line{i}", "go", "(t)")]),
    "words each beside an input not displayed": lambda n: (
        "<p>" + "".join(f"w{i}<input class=h style='display:none'> " for i in range(n)) + "</p>",
        [f"w{i}" for i in range(n)]),
}


@pytest.mark.parametrize("hide", ["visibility:hidden", "opacity:0"])
@pytest.mark.parametrize("make", HIDDEN_PIECES.values(), ids=HIDDEN_PIECES.keys())
def test_each_hidden_piece_is_told_apart_once(tmp_path, make, hide):
    seen = {}
    for n in (1000, 2000):
        html, words = make(n)
        pdf, records = render_with_perf(tmp_path, html, f".h{{{hide}}} .lt a[href]::after{{content:' (' attr(href) ')'}}")
        seen[n] = sum(r["counts"]["visited"] for r in records if r.get("name") == "story.line_pieces")
        # (Pieces set as a row of boxes: pdftotext may read a page's lines in another order.)
        assert sorted(pdf_text(tmp_path, pdf).split()) == sorted(words)
    # The siblings of every hidden piece read again for each of them make four times the work for twice the pieces.
    assert 0 < seen[2000] <= 2.1 * seen[1000]


# Tables of height 100% of the page area (through html and body of 100%), whose rows share it: (html for size n,
# {word: (page, y_min)} for size n, Chromium's figures).
FULL_HEIGHT_TABLES = {
    # One-row tables one inside the next, each cell's content referring to the cell: the innermost word at the bottom.
    "nested in depth": lambda n: (
        "<table style='height:100%;width:100%'><tr><td>" * (n - 1) + "<table style='height:100%;width:100%'><tr>"
        "<td style='vertical-align:bottom'>deep</td></tr></table>" + "</td></tr></table>" * (n - 1),
        {"deep": (1, 792.1)}),
    "side by side": lambda n: (
        "".join(f"<table style='height:100%;width:100%'><tr><td>a{i}</td></tr><tr><td>b{i}</td></tr></table>"
                for i in range(n)), {f"b{i}": (i + 1, 421.6) for i in range(n)}),
}


@pytest.mark.parametrize("make", FULL_HEIGHT_TABLES.values(), ids=FULL_HEIGHT_TABLES.keys())
def test_full_height_tables_are_laid_out_once_each(tmp_path, make):
    from pdf_words import words_by_page

    css = ("@page{size:A4;margin:36pt} html,body{height:100%} body{margin:0;font-family:'DejaVu Sans'}"
           " td{padding:0;vertical-align:top} table{border-spacing:0}")
    wraps = {}
    # (Nested 32 deep, the tables with their implied row groups would pass the document tree's depth cap.)
    for n in (6, 24):
        html, expected = make(n)
        pdf, records = render_with_perf(tmp_path, html, css)
        wraps[n] = sum(1 for r in records if r.get("name") == "layout.table.wrap")
        words = words_by_page(pdf)[0]
        for word, (page, y) in expected.items():
            assert (words[word][0], words[word][2]) == (page, pytest.approx(y, abs=1.5)), word
    # A table measured again for each table around it (or before it) makes sixteen times the work for four times
    # the tables.
    assert 0 < wraps[24] <= 4.2 * wraps[6], wraps


# Tags taken back when what they hold shows nothing, at a depth and in a breadth: (html for size n, the words).
EMPTY_TAGS = {
    # Siblings: paragraphs that draw only their border around hidden words, and boxes clipped to nothing.
    "paragraphs showing only decorations among clipped boxes": lambda n: (
        "".join(f"<p style='border:1px solid'><span style='visibility:hidden'>h{i}</span></p>"
                f"<div style='overflow:hidden;height:0'>c{i}</div><p>w{i}</p>" for i in range(n)),
        [f"w{i}" for i in range(n)]),
    # Nesting: list items each holding a paragraph of hidden words and the next list, a shown word at the bottom;
    # and boxes clipping each other, each holding a label clipped to nothing.
    "nested list items showing nothing but the innermost": lambda n: (
        "<ul><li><p><span style='visibility:hidden'>h</span></p>" * n + "<p>end</p>" + "</li></ul>" * n, ["end"]),
    "nested clipping boxes each with a clipped label": lambda n: (
        "<div style='overflow:hidden;height:2000px'><p style='outline:1px solid'><span style='position:absolute;"
        "clip:rect(0,0,0,0)'>h</span></p>" * n + "<p>end</p>" + "</div>" * n, ["end"]),
}


@pytest.mark.parametrize("make", EMPTY_TAGS.values(), ids=EMPTY_TAGS.keys())
def test_empty_tags_are_found_reading_each_command_about_once(tmp_path, make):
    read = {}
    for n in (60, 120):
        html, words = make(n)
        log = tmp_path / "perf.log"
        engine = PdfEngine(font_dirs=FONTS, perf_out=str(log), pdf_profile="tagged")
        pdf = engine.render_pdf(html, "ul{list-style:none}")
        del engine
        records = [json.loads(line) for line in log.read_text().splitlines()]
        read[n] = sum(r["counts"]["read"] for r in records if r.get("name") == "layout.tags")
        commands = next(r["counts"]["commands"] for r in records if r.get("name") == "doc")
        assert pdf_text(tmp_path, pdf).split() == words
        # Each command read about once, the ones a clip took out read again at most once per clip around them.
        assert 0 < read[n] <= 3 * commands + 1000
    # Looking back over all a tag holds at each of its ends makes four times the reading for twice the depth.
    assert read[120] <= 2.2 * read[60]


PNG_URI = ("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJ"
           "RU5ErkJggg==")
PAGE_URI = "data:text/html,%3Cp%3Epage%3C/p%3E"
# Objects whose fallback names their picture: (html for size n, the words it shows).
OBJECT_FALLBACKS = {
    "many objects in a line": lambda n: (
        "<p>" + "".join(f'w{i} <object data="{PNG_URI}"><b>f{i}</b> g{i}</object> ' for i in range(n)) + "</p>",
        [f"w{i}" for i in range(n)]),
    "a picture's fallback holding objects nested": lambda n: (
        f'<object data="{PNG_URI}">' + "".join(f'<object data="{PNG_URI}">f{i} ' for i in range(n))
        + "</object>" * (n + 1) + "<p>end</p>", ["end"]),
    "objects showing their fallback nested, each holding a picture named by its own": lambda n: (
        "".join(f'<object data="{PAGE_URI}">w{i} <object data="{PNG_URI}">f{i} <b>g{i}</b></object> '
                for i in range(n)) + "</object>" * n, [f"w{i}" for i in range(n)]),
}


@pytest.mark.parametrize("make", OBJECT_FALLBACKS.values(), ids=OBJECT_FALLBACKS.keys())
def test_an_object_fallback_is_read_once(tmp_path, make):
    read = {}
    for n in (16, 64):
        html, words = make(n)
        pdf, records = render_with_perf(tmp_path, html)
        read[n] = sum(r["counts"]["nodes"] for r in records if r.get("name") == "story.object_fallback")
        assert pdf_text(tmp_path, pdf).split() == words
    # Reading a fallback again for every object around it makes sixteen times the reading for four times the depth.
    assert 0 < read[64] <= 4.4 * read[16]


def test_a_fixed_box_handing_content_on_makes_no_pages_of_its_own(tmp_path):
    """A fixed box is drawn again on every page: what its absolute child runs past the bottom edge is cut there, and
    the pages are those of the flow (every page once made one more, without end)."""
    fixed = ("<div style='position:fixed'><div style='height:400px'></div><div style='position:absolute;width:60px'>a"
             "<div style='height:900px'>kept</div>" + "cut " * 40 + "</div></div>")
    for n in (3, 6):
        flow = "".join(f"<p style='break-before:page'>page{i}</p>" for i in range(n))
        pdf, records = render_with_perf(tmp_path, flow + fixed)
        assert next(r["counts"]["pages"] for r in records if r.get("name") == "doc") == n
        assert [w for w in pdf_text(tmp_path, pdf).split() if w.startswith("page")] == [f"page{i}" for i in range(n)]


def test_a_picture_file_is_opened_once_however_often_it_is_named(tmp_path):
    png = tmp_path / "chart.png"
    png.write_bytes(base64.b64decode(PNG_URI.split(",", 1)[1]))
    for n in (10, 100):
        html = "".join(f'<img src="{png}"><img srcset="{png} 2x"><span style="background:url({png})">b{i}</span>'
                       for i in range(n))
        _, records = render_with_perf(tmp_path, html)
        assert [r["counts"]["opened"] for r in records if r.get("name") == "assets.sources"] == [1]


# Boxes drawn apart from their places, nested and side by side: (html for size n, the words in source order).
PLACED_APART = {
    "positioned boxes nested, each stacked by its z-index": lambda n: (
        "".join(f'<div style="position:relative;z-index:{i % 3 - 1}"><p>a{i}</p>'
                f'<p style="position:absolute;top:0;left:300px;z-index:{i % 2}">b{i}</p>' for i in range(n))
        + "</div>" * n, [w for i in range(n) for w in (f"a{i}", f"b{i}")]),
    "absolute boxes among flex items": lambda n: (
        '<div style="display:flex;flex-wrap:wrap;position:relative">'
        + "".join(f'<div style="order:{-i}">a{i}</div><div style="position:absolute;top:0;right:0">b{i}</div>'
                  for i in range(n)) + "</div>", [w for i in range(n) for w in (f"a{i}", f"b{i}")]),
}


@pytest.mark.parametrize("make", PLACED_APART.values(), ids=PLACED_APART.keys())
def test_boxes_placed_apart_keep_source_order_at_a_cost_in_proportion(tmp_path, make):
    from structure_text import reading_words

    read = {}
    for n in (40, 80):
        html, words = make(n)
        log = tmp_path / "perf.log"
        engine = PdfEngine(font_dirs=FONTS, perf_out=str(log), pdf_profile="pdfua1", document_title="t",
                           document_lang="en")
        pdf = engine.render_pdf(html, "body{font-family:'DejaVu Sans'} p{margin:0}")
        del engine
        records = [json.loads(line) for line in log.read_text().splitlines()]
        read[n] = sum(r["counts"]["read"] for r in records if r.get("name") == "layout.tags")
        assert reading_words(pdf) == words
    assert 0 < read[80] <= 2.2 * read[40], read
