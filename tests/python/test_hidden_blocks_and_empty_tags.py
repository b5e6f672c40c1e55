"""Blocks that show less than they hold: the visible generated text of a block hidden by visibility, paragraphs
whose content draws nothing (hidden text, a skip link parked off the page, a clipped screen-reader label) under
the tagged profiles, and CSS filters on boxes that draw nothing, which the line about filters leaves out."""
import io
import pathlib
import subprocess

import pikepdf
import pytest

from _vellumdex import PdfEngine
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
ICC = pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc"
PAGE = "@page{size:600px 400px;margin:0} body{margin:0;font-family:'DejaVu Sans';font-size:16px} p,h3{margin:0} "
HIDDEN = ".h{visibility:hidden} "
SHOWN_BEFORE = ".vb{visibility:hidden} .vb::before{content:'shown ';visibility:visible} "
SHOWN_AFTER = ".va{visibility:hidden} .va::after{content:' after';visibility:visible} "


def placed_words(html, css, tmp_path, **options):
    pdf = PdfEngine(font_dirs=[DEJAVU], **options).render_pdf(html, PAGE + css)
    return [(w[4], round(w[0], 1), round(w[1], 1)) for w in pdf_words.first_page_words(pdf, tmp_path)]


def page_pixels(html, css):
    """The first page as poppler draws it, in grey at 72 dpi."""
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + css)
    return subprocess.run(["pdftoppm", "-r", "72", "-gray", "-f", "1", "-l", "1", "-"], input=pdf,
                          capture_output=True, check=True).stdout


# name: (html, css, reference html, reference css). The hidden block's generated text shows where the reference,
# which writes the hidden words in a hidden span, puts it; the hidden words keep their room and are not read.
AS_REFERENCE = {
    "p with a visible ::before": (
        "<p class=vb>gone</p><p>next</p>", SHOWN_BEFORE,
        "<p>shown <span class=h>gone</span></p><p>next</p>", HIDDEN),
    "h3 with a visible ::after": (
        "<h3 class=va>gone</h3><p>next</p>", SHOWN_AFTER,
        "<h3><span class=h>gone</span> after</h3><p>next</p>", HIDDEN),
    "div with both": (
        "<div class='vb va'>gone</div><p>next</p>", SHOWN_BEFORE + SHOWN_AFTER,
        "<div>shown <span class=h>gone</span> after</div><p>next</p>", HIDDEN),
    "li with a visible ::before": (
        "<ul style='list-style:none'><li class=vb>gone</li></ul>", SHOWN_BEFORE,
        "<ul style='list-style:none'><li>shown <span class=h>gone</span></li></ul>", HIDDEN),
    # The reverse: a visible paragraph's hidden ::before is not drawn, its room kept.
    "hidden ::before of a shown p": (
        "<p class=x>shown</p>", ".x::before{content:'gone ';visibility:hidden}",
        "<p><span class=h>gone</span> shown</p>", HIDDEN),
    # Opacity 0 hides the generated text with its element, whatever its visibility.
    "opacity 0 p with a visible ::before": (
        "<p class=vb style='opacity:0'>gone</p><p>next</p>", SHOWN_BEFORE,
        "<p class=h>x</p><p>next</p>", HIDDEN),
}


@pytest.mark.parametrize("name", AS_REFERENCE)
@pytest.mark.parametrize("profile", [None, "pdfua1"])
def test_generated_text_of_a_hidden_block_shows_where_the_plain_document_puts_it(name, profile, tmp_path):
    html, css, ref_html, ref_css = AS_REFERENCE[name]
    options = dict(pdf_profile=profile, document_title="t", document_lang="en") if profile else {}
    got = placed_words(html, css, tmp_path, **options)
    assert got == placed_words(ref_html, ref_css, tmp_path, **options)
    assert "gone" not in [w[0] for w in got]
    if profile is None:
        assert page_pixels(html, css) == page_pixels(ref_html, ref_css)


# name: (html, css, the same document with the hidden words shown). Text-only cells, captions and pre join their
# generated text into their own: text that shows where theirs does not keeps its visibility, and stands where the
# plain document puts it.
AS_PLAIN = {
    "td with a visible ::before": (
        "<table><tr><td class=vb>gone</td></tr></table><p>next</p>", SHOWN_BEFORE,
        "<table><tr><td>shown gone</td></tr></table><p>next</p>"),
    "td with a visible ::after": (
        "<table><tr><td class=va>gone</td></tr></table><p>next</p>", SHOWN_AFTER,
        "<table><tr><td>gone after</td></tr></table><p>next</p>"),
    "caption with a visible ::before": (
        "<table><caption class=vb>gone</caption><tr><td>x</td></tr></table>", SHOWN_BEFORE,
        "<table><caption>shown gone</caption><tr><td>x</td></tr></table>"),
    "pre with a visible ::before": ("<pre class=vb>gone</pre><p>next</p>", SHOWN_BEFORE,
                                    "<pre>shown gone</pre><p>next</p>"),
    "empty pre with a visible ::before": ("<pre class=vb></pre><p>next</p>", SHOWN_BEFORE,
                                          "<pre>shown</pre><p>next</p>"),
    "pre with a visible ::after": ("<pre class=va>gone</pre><p>next</p>", SHOWN_AFTER,
                                   "<pre>gone after</pre><p>next</p>"),
}


@pytest.mark.parametrize("name", AS_PLAIN)
def test_generated_text_of_a_hidden_cell_caption_or_pre_shows(name, tmp_path):
    html, css, plain = AS_PLAIN[name]
    got = placed_words(html, css, tmp_path)
    assert sorted(got) == sorted(w for w in placed_words(plain, "", tmp_path) if w[0] != "gone")


def structure_elements(pdf_bytes):
    """(role, kids) of every structure element, in tree order."""
    out = []
    pdf = pikepdf.open(io.BytesIO(pdf_bytes))

    def walk(node, depth):
        assert depth < 64
        kids = node.get("/K")
        kids = [] if kids is None else list(kids) if isinstance(kids, pikepdf.Array) else [kids]
        if "/S" in node:
            out.append((str(node.S), len(kids)))
        for kid in kids:
            if isinstance(kid, pikepdf.Dictionary) and "/S" in kid:
                walk(kid, depth + 1)

    walk(pdf.Root.StructTreeRoot, 0)
    return out


SR_LABEL = ("position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);"
            "white-space:nowrap")
# name: the paragraph between two shown ones, which shows nothing.
SHOWS_NOTHING = {
    "hidden span": "<p><span style='visibility:hidden'>x</span></p>",
    "skip link parked off the page": "<p><a href='#main' style='position:absolute;left:-9999px'>Skip</a></p>",
    "clipped screen-reader label": f"<p><span style='{SR_LABEL}'>label</span></p>",
    "clipped label in its place": f"<p><span style='{SR_LABEL.replace('margin:-1px;', '')}'>label</span></p>",
    "hidden div around a p": "<div style='visibility:hidden'><p>x <b>y</b></p></div>",
    "hidden text alone in a div": "<div><span style='visibility:hidden'>x</span></div>",
    # Decorations alone: the box draws its border, background, shadow or outline, its content shows nothing.
    "border around hidden text": "<p style='border:1px solid red'><span style='visibility:hidden'>x</span></p>",
    "background around a clipped label": (f"<p style='background:#eee;padding:4px'><span style='{SR_LABEL}'>l</span>"
                                          "</p>"),
    "shadow around a parked link": ("<p style='box-shadow:2px 2px 4px #000'><a href='#main' style='position:absolute;"
                                    "left:-9999px'>Skip</a></p>"),
    "outline around a clipped label": f"<p style='outline:2px solid blue'><span style='{SR_LABEL}'>l</span></p>",
    "outline around text its height clips": "<p style='outline:2px solid blue;height:0;overflow:hidden'>x</p>",
    "div of twelve boxes clipped to nothing": ("<div>" + "<div style='overflow:hidden;height:0'>x</div>" * 12 +
                                               "</div>"),
    "bordered div of labels clipped to nothing": ("<div style='border:1px solid'>" +
                                                  f"<span style='{SR_LABEL}'>l</span>" * 9 + "</div>"),
    # The references the row is held to: these wrote no element before either.
    "empty p": "<p></p>",
    "opacity 0": "<p style='opacity:0'>x</p>",
}
TAGGED_PROFILES = ["tagged", "pdfua1", "pdfua2", "pdfa1a", "pdfa2a", "pdfa3a", "wtpdf1a"]


@pytest.mark.parametrize("name", SHOWS_NOTHING)
@pytest.mark.parametrize("profile", TAGGED_PROFILES)
def test_a_paragraph_that_shows_nothing_has_no_structure_element(name, profile, tmp_path):
    html = "<p>before</p>" + SHOWS_NOTHING[name] + "<p id=main>after</p>"
    options = dict(output_intent_icc=str(ICC)) if profile.startswith("pdfa") else {}
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, document_title="t", document_lang="en", **options)
    pdf = engine.render_pdf(html, PAGE)
    elements = structure_elements(pdf)
    assert [e for e in elements if e[1] == 0] == [], elements
    assert [e for e in elements if e[0] == "/P"] == [("/P", 1), ("/P", 1)], elements
    assert [w[4] for w in pdf_words.first_page_words(pdf, tmp_path)] == ["before", "after"]


# name: (html, the role it leaves no element of). What shows nothing beside what shows, in the places it stands.
DECORATED_P = "<p style='border:1px solid;background:#eee'><span style='visibility:hidden'>x</span></p>"
LEFT_OUT = {
    "caption drawing its border around hidden text": (
        "<table><caption style='border:1px solid'><span style='visibility:hidden'>c</span></caption>"
        "<tr><th>h</th></tr><tr><td>x</td></tr></table>", "Caption"),
    "caption of a clipped label": (
        f"<table><caption><span style='{SR_LABEL}'>label</span></caption><tr><th>h</th></tr><tr><td>x</td></tr>"
        "</table>", "Caption"),
    "dt of hidden text": ("<dl><dt><span style='visibility:hidden'>term</span></dt><dd>definition</dd></dl>", "Lbl"),
    "hidden dt holding a p": ("<dl><dt style='visibility:hidden'><p>term</p></dt><dd>definition</dd></dl>", "Lbl"),
    "dt drawing its border around hidden text": (
        "<dl><dt style='border:1px solid'><span style='visibility:hidden'>term</span></dt><dd>definition</dd></dl>",
        "Lbl"),
    "item body of twelve boxes clipped to nothing": (
        "<ul><li>" + "<div style='overflow:hidden;height:0'>x</div>" * 12 + "</li></ul>", "LBody"),
    "decorated p in a cell": (f"<table><tr><th>h</th></tr><tr><td>{DECORATED_P}<p>x</p></td></tr></table>", None),
    "decorated p in a list item": (f"<ul><li>{DECORATED_P}<p>x</p></li></ul>", None),
    "decorated p in a flex item": (f"<div style='display:flex'><div>{DECORATED_P}<p>x</p></div></div>", None),
    "decorated p in a grid item": (f"<div style='display:grid'><div>{DECORATED_P}<p>x</p></div></div>", None),
}


@pytest.mark.parametrize("name", LEFT_OUT)
@pytest.mark.parametrize("profile", ["pdfua1", "pdfua2", "tagged", "pdfa2a"])
def test_captions_terms_and_decorated_paragraphs_that_show_nothing_leave_no_element(name, profile):
    html, role = LEFT_OUT[name]
    options = dict(output_intent_icc=str(ICC)) if profile.startswith("pdfa") else {}
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, document_title="t", document_lang="en", **options)
    elements = structure_elements(engine.render_pdf("<p>before</p>" + html + "<p>after</p>", PAGE))
    assert [e for e in elements if e[1] == 0] == [], elements
    if role:
        assert ("/" + role) not in [e[0] for e in elements], elements
    else:
        assert [e for e in elements if e[0] == "/P"] == [("/P", 1)] * 3, elements


HIDDEN_P = "<p><span style='visibility:hidden'>x</span></p>"
# name: (list, the list's elements in tree order). An item's body that shows nothing leaves no element; an item
# left with nothing (no marker either), and a list left with no item, leave none either.
LIST_ITEMS = {
    "hidden p in a marked item": (
        f"<ul><li>{HIDDEN_P}</li><li>y</li></ul>", ["/L", "/LI", "/Lbl", "/LI", "/Lbl", "/LBody", "/P"]),
    "hidden text alone in a marked item": (
        "<ol><li><span style='visibility:hidden'>x</span></li><li>y</li></ol>",
        ["/L", "/LI", "/Lbl", "/LI", "/Lbl", "/LBody", "/P"]),
    "hidden p in an unmarked item": (
        f"<ul style='list-style:none'><li>{HIDDEN_P}</li><li>y</li></ul>", ["/L", "/LI", "/LBody", "/P"]),
    "unmarked list showing nothing": (f"<ul style='list-style:none'><li>{HIDDEN_P}</li></ul>", []),
}


@pytest.mark.parametrize("name", LIST_ITEMS)
def test_list_items_that_show_nothing_leave_no_empty_element(name):
    html, roles = LIST_ITEMS[name]
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="t", document_lang="en")
    elements = structure_elements(engine.render_pdf("<p>before</p>" + html, PAGE))
    assert [e for e in elements if e[1] == 0] == [], elements
    assert [e[0] for e in elements if e[0] not in ("/Document", "/Part", "/Sect")][1:] == roles, elements


def test_cells_keep_their_elements_and_a_paragraph_with_a_shown_word_its_own(tmp_path):
    # A cell holding only hidden text keeps its element (the table's grid needs it); a paragraph holding one shown
    # word beside a hidden one keeps its own.
    html = ("<table><tr><th>h</th><th>i</th></tr><tr><td>a</td><td><span style='visibility:hidden'>x</span></td>"
            "</tr></table><p><span style='visibility:hidden'>x</span> y</p>")
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="t", document_lang="en")
    elements = structure_elements(engine.render_pdf(html, PAGE))
    assert [e for e in elements if e[0] == "/TD"] == [("/TD", 1), ("/TD", 0)], elements
    assert ("/P", 1) in elements, elements


FILTER_LINE = ("[vellumdex][pdf] doc 0: {first} {rest} CSS filter{s} (filter or backdrop-filter) that the PDF draws "
               "unfiltered; PNG pages (render_image_pages) {them}")


def filter_lines(capfd, html, css=""):
    PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, css)
    return [line for line in capfd.readouterr().err.splitlines() if "filter" in line]


def one_box(first):
    return FILTER_LINE.format(first=first, rest="has a", s="", them="apply it")


# name: (html, css, the line said, or None)
FILTERED = {
    "hidden and transparent beside a shown one": (
        "<div>a</div><div style='filter:blur(2px)'>b</div><div style='filter:blur(2px);visibility:hidden'>c</div>"
        "<div style='filter:blur(2px);opacity:0'>d</div>", "", one_box("div:nth-child(2)")),
    "two shown boxes": (
        "<div>a</div><div style='filter:blur(2px)'>b</div><p style='filter:grayscale(1)'>c</p>", "",
        FILTER_LINE.format(first="div:nth-child(2)", rest="and 1 more box have", s="s", them="apply them")),
    "only hidden ones": (
        "<div style='filter:blur(2px);visibility:hidden'>c</div><div style='opacity:0'>"
        "<p style='filter:blur(2px)'>d</p></div>", "", None),
    # A hidden box holding a visible element draws that element, filtered on PNG pages.
    "hidden box with a visible child": (
        "<p>a</p><div class=f><p>x <span style='visibility:visible'>y</span></p></div>",
        ".f{filter:blur(2px);visibility:hidden}", one_box("div.f:nth-child(2)")),
    "hidden box with a visible ::before": (
        "<p>a</p><div class=f>x</div>",
        ".f{filter:blur(2px);visibility:hidden} .f::before{content:'y';visibility:visible}",
        one_box("div.f:nth-child(2)")),
    # The visible element is a table cell, a caption or an item of a list, which their own walks style.
    "hidden box with a visible cell": (
        "<div class=f><table><tr><td style='visibility:visible'>y</td></tr></table></div>",
        ".f{filter:blur(2px);visibility:hidden}", one_box("div.f:nth-child(1)")),
    "hidden box with a visible caption": (
        "<div class=f><table><caption style='visibility:visible'>y</caption><tr><td>x</td></tr></table></div>",
        ".f{filter:blur(2px);visibility:hidden}", one_box("div.f:nth-child(1)")),
    "hidden list with a visible item": (
        "<ul class=f><li>x</li><li style='visibility:visible'>y</li></ul>",
        ".f{filter:blur(2px);visibility:hidden}", one_box("ul.f:nth-child(1)")),
    "hidden table and list that show nothing": (
        "<div class=f><table><caption>c</caption><tr><td>x</td></tr></table></div><ul class=f><li>x</li></ul>",
        ".f{filter:blur(2px);visibility:hidden}", None),
    "visible child inside opacity 0": (
        "<p>a</p><div style='opacity:0;filter:blur(2px)'><p style='visibility:visible'>y</p></div>", "", None),
}


@pytest.mark.parametrize("name", FILTERED)
def test_the_filter_line_counts_only_boxes_that_draw(name, capfd):
    html, css, line = FILTERED[name]
    assert filter_lines(capfd, html, css) == ([line] if line else [])


@pytest.mark.parametrize("depth", [16, 64])
def test_hidden_filtered_boxes_nested_deep_are_told_once(depth, capfd):
    # Each level a hidden filtered box; the innermost holds a visible word: every level draws it.
    html = "<div class=f>" * depth + "<span style='visibility:visible'>y</span>" + "</div>" * depth
    lines = filter_lines(capfd, html, ".f{filter:blur(1px);visibility:hidden}")
    assert len(lines) == 1 and f"and {depth - 1} more boxes" in lines[0], lines


@pytest.mark.parametrize("count", [16, 64])
def test_hidden_filtered_siblings_are_counted_by_what_each_holds(count, capfd):
    # Every other hidden filtered box holds a visible word: those are named, the others are not.
    boxes = "".join("<div class=f>" + ("<b style='visibility:visible'>y</b>" if k % 2 else "x") + "</div>"
                    for k in range(count))
    lines = filter_lines(capfd, boxes, ".f{filter:blur(1px);visibility:hidden}")
    assert len(lines) == 1 and "div.f:nth-child(2) and " + str(count // 2 - 1) + " more boxes" in lines[0], lines


# name: (pre, reference pre). What an author's rule hides inside a pre (a line-number column, a copy button's label,
# a screen-reader label) adds no text: the words stand where the pre without it puts them.
PRE_HIDING = {
    "display none by class": ("<pre>alpha <span class=n>NONE</span> beta</pre>", "<pre>alpha  beta</pre>"),
    "display none inline style, nested in b": (
        "<pre>one <b>two <span style='display:none'>NONE</span>three</b>\nfour</pre>",
        "<pre>one two three\nfour</pre>"),
    "clipped screen-reader label": (
        "<pre>a <span class=sr>LABEL</span>b</pre>", "<pre>a b</pre>"),
    "line numbers hidden": (
        "<pre><span class=n>1 </span>x = 1\n<span class=n>2 </span>y = 2</pre>", "<pre>x = 1\ny = 2</pre>"),
    "only hidden content": ("<pre><span class=n>NONE</span></pre><p>next</p>", "<pre></pre><p>next</p>"),
}
PRE_CSS = ".n{display:none} .sr{position:absolute;clip:rect(0 0 0 0);width:1px;height:1px;overflow:hidden} "


@pytest.mark.parametrize("name", PRE_HIDING)
def test_what_a_rule_hides_in_a_pre_adds_no_text(name, tmp_path):
    html, reference = PRE_HIDING[name]
    assert placed_words(html, PRE_CSS, tmp_path) == placed_words(reference, PRE_CSS, tmp_path)


# A pre's text keeps its line feeds: a hidden piece after its last word may hold whole lines, whose height the
# blocks after it keep (as a span of the same lines does), however the pre's other hidden pieces are left out.
@pytest.mark.parametrize("hidden", ["visibility:hidden", "opacity:0"])
def test_a_hidden_tail_of_a_pre_keeps_its_lines(hidden, tmp_path):
    def next_top(style):
        words = placed_words(f"<pre>one <span class=n>x</span>\n<span style='{style}'>two\nthree</span></pre>"
                             "<p>next</p>", PRE_CSS, tmp_path)
        return [y for text, _x, y in words if text == "next"]
    assert next_top(hidden) == next_top("color:black")
