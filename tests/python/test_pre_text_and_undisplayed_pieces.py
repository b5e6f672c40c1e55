"""A pre's text as running text builds it (generated content of the elements in it, pieces hidden by visibility
keeping their room undrawn, white space as its computed style says), and what is not displayed taking no part in
a line whatever its kind (an input, image or select hidden by a rule, an svg whose display attribute says none).
Each case is set beside a reference that Chromium prints the same way (A4, 36pt margins, DejaVu Sans): the words
that show must stand where the reference puts them, as pdftotext -bbox reads them."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{font-family:'DejaVu Sans'} p{margin:0} "
HIDDEN = ".h{visibility:hidden} "
LINK_TARGETS = 'a[href]:after{content:" (" attr(href) ")"} '


def render(html, css):
    return PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + css)


def placed_words(html, css, tmp_path):
    """[(word, x_min, y_min)] of the first page, rounded to 0.1 pt, top to bottom and left to right."""
    words = pdf_words.first_page_words(render(html, css), tmp_path)
    return sorted(((w[4], round(w[0], 1), round(w[1], 1)) for w in words), key=lambda w: (w[2], w[1]))


def without(words, *gone):
    return [w for w in words if w[0] not in gone]


# name: (html, css, reference html, reference css, words of the reference that must not show). Chromium prints
# each case as its reference, those words left out.
AS_REFERENCE = {
    # A slide deck's code slides: the pre's white-space says normal, so its runs of tabs collapse away and each
    # block child stands one line below the last (not after a blank line per run of tabs).
    "pre of white-space normal, block children": (
        "<pre>\n\t\t\t<code>aaa</code>\n\t\t\t<code>bbb</code>\n\t\t\t<code>ccc</code>\n\t\t</pre><p>next</p>",
        "pre{white-space:normal} code{display:block}",
        "<div><div>aaa</div><div>bbb</div><div>ccc</div></div><p>next</p>", "", ()),
    "pre of white-space pre-line": (
        "<pre>a   b\n   c</pre>", "pre{white-space:pre-line}", "<p>a b<br>c</p>", "", ()),
    # Under pre-line every line feed ends a line as under pre, and only the spaces go: a blank line, two brs and a
    # leading line feed each make an empty line, and so do the line feeds between block children.
    "pre-line: blank lines, brs and a leading line feed": (
        "<div style='white-space:pre-line'>\n  One\n  Two\n\n  Three<b>Bold</b>\n  Four<br><br>Five\n</div><p>next</p>",
        "", "<div style='white-space:pre'>\nOne\nTwo\n\nThree<b>Bold</b>\nFour\n\nFive\n</div><p>next</p>", "", ()),
    "pre-line: line feeds between blocks": (
        "<div style='white-space:pre-line'>\n  <p>Alpha</p>\n  <p>Beta</p>\n\n</div><p>next</p>", "",
        "<div style='white-space:pre'>\n<p>Alpha</p>\n<p>Beta</p>\n\n</div><p>next</p>", "", ()),
    "pre-line: line feeds in inline elements": (
        "<div style='white-space:pre-line'>Iota <span>\n</span> Kappa <span> x\n</span>\nLambda</div><p>next</p>", "",
        "<div style='white-space:pre'>Iota\nKappa x\n\nLambda</div><p>next</p>", "", ()),
    # Print sheets that spell out link targets: a link's ::after inside a pre is drawn and copied among its words.
    "link target after a link in a pre": (
        '<pre>proc f(s: <a href="system.html#string">string</a>)</pre>', LINK_TARGETS,
        "<pre>proc f(s: string (system.html#string))</pre>", "", ()),
    "link target in a code in a pre": (
        '<pre><code>use <a href="m.html">m</a>\nnext</code></pre>', LINK_TARGETS,
        "<pre><code>use m (m.html)\nnext</code></pre>", "", ()),
    # A piece hidden by visibility keeps its room, undrawn and uncopied, on its own line of the pre.
    "hidden word in a pre": (
        "<pre>one <span class=h>two</span> three</pre>", HIDDEN, "<pre>one two three</pre>", "", ("two",)),
    "hidden pieces on several lines, a blank line kept": (
        "<pre>one <span class=h>two</span> three\nfour <b><span class=h>x</span> five</b>\n\nsix</pre><p>next</p>",
        HIDDEN, "<pre>one two three\nfour x five\n\nsix</pre><p>next</p>", "", ("two", "x")),
    "hidden line numbers, lines ended by br and line feeds": (
        "<pre><span class=h>L1</span> x = 1<br><span class=h>L2</span> y = 2\n<span class=h>L3</span> z = 3</pre>"
        "<p>next</p>", HIDDEN, "<pre>L1 x = 1\nL2 y = 2\nL3 z = 3</pre><p>next</p>", "", ("L1", "L2", "L3")),
    # A hidden piece holding a line feed: what follows it starts after its last line, as after shown text.
    "hidden piece holding a line feed": (
        "<pre>a <span class=h>hid\nden</span> tail\nlast</pre><p>next</p>", HIDDEN,
        "<pre>a hid\nden tail\nlast</pre><p>next</p>", "", ("hid", "den")),
    # A line that does not wrap keeps its pieces on it past a narrow box's edge.
    "hidden word in a pre narrower than its line": (
        "<div style='width:80pt'><pre>aaaa <span class=h>bbbb</span> cccc dddd eeee</pre></div><p>next</p>", HIDDEN,
        "<div style='width:80pt'><pre>aaaa bbbb cccc dddd eeee</pre></div><p>next</p>", "", ("bbbb",)),
    "hidden word in a p of white-space pre": (
        "<p style='white-space:pre'>one <span class=h>two</span> three\nfour</p><p>next</p>", HIDDEN,
        "<pre>one two three\nfour</pre><p>next</p>", "", ("two",)),
    "pre's own generated text beside a hidden word": (
        "<pre class=g>x <span class=h>y</span> z</pre>", HIDDEN + ".g::before{content:'B '} .g::after{content:' A'}",
        "<pre>B x y z A</pre>", "", ("y",)),
    "a pre of white-space normal: generated text keeps its space beside a line holding a hidden word": (
        "<pre class=g>line <span class=h>x</span> y</pre>", HIDDEN + "pre{white-space:normal} "
        ".g::before{content:'Note: '} .g::after{content:' (end)'}", "<p>Note: line x y (end)</p>", "", ("x",)),
    # Icon sprite sheets: the svg root's display attribute is read as its own elements' are.
    "sprite sheet of display none": (
        '<svg display="none"><symbol id="i"><rect width="10" height="10"/></symbol></svg><p>AfterSprite</p>', "",
        "<p>AfterSprite</p>", "", ()),
    "svg of display none in a line": (
        '<p>Icon <svg display="none" width="16" height="16"><rect width="10" height="10"/></svg>text</p>', "",
        "<p>Icon text</p>", "", ()),
    "svg display attribute in another case and spaced": (
        '<p>Icon <svg display=" None " width="16" height="16"></svg>text</p>', "", "<p>Icon text</p>", "", ()),
}

# What a rule does not display ends no paragraph: the words wrap as if it were not there (the paragraph after a
# sibling, whose parent looks at its children first).
NOTE = "<p>First</p><p style='width:200pt'>Click the small number to reveal the note{}. After it.</p>"
for hidden_piece in ["<input style='display:none'>", "<img src='x.png' style='display:none'>",
                     "<select class=n><option>one</option></select>", "<svg class=n width=20 height=20></svg>",
                     "<span><img class=n src='x.png'></span>", "<span class=n>hidden</span>"]:
    AS_REFERENCE["not displayed: " + hidden_piece] = (NOTE.format(hidden_piece), ".n{display:none}",
                                                       NOTE.format(""), "", ())


@pytest.mark.parametrize("name", AS_REFERENCE)
def test_words_stand_as_the_reference_puts_them(name, tmp_path):
    html, css, reference, reference_css, gone = AS_REFERENCE[name]
    expected = without(placed_words(reference, reference_css, tmp_path), *gone)
    assert placed_words(html, css, tmp_path) == expected


def test_generated_text_in_a_pre_is_copied_and_hidden_words_are_not(tmp_path):
    pdf = render('<pre>f(<a href="t.html">t</a>) <span class=h>secret</span> end</pre>', HIDDEN + LINK_TARGETS)
    text = pdf_words.engine_text(pdf, tmp_path)
    assert "(t.html)" in text and "end" in text and "secret" not in text


# A pre's hidden tail that holds a line feed keeps its lines, whatever else of the pre is left out.
@pytest.mark.parametrize("hidden", ["visibility:hidden", "opacity:0"])
def test_a_hidden_tail_holding_lines_keeps_them(hidden, tmp_path):
    def next_top(style):
        words = placed_words(f"<pre>one\n<span style='{style}'>two\nthree</span></pre><p>next</p>", "", tmp_path)
        return [y for text, _x, y in words if text == "next"]
    assert next_top(hidden) == next_top("color:black")


def test_a_sprite_left_undisplayed_still_serves_its_symbols():
    html = ('<svg display="none"><symbol id="i" viewBox="0 0 10 10"><rect width="10" height="10" fill="#f00"/>'
            '</symbol></svg><p>A <svg width="40" height="40"><use href="#i"/></svg> B</p>')
    png = subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", "-"], input=render(html, ""),
                         capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(png)).convert("RGB")
    reds = sum(1 for r, g, b in image.get_flattened_data() if r > 200 and g < 60 and b < 60)
    assert reds > 600  # the 30pt square drawn through the use


def test_an_author_rule_shows_an_svg_its_attribute_hides(tmp_path):
    html = '<svg display="none" width="100" height="100"></svg><p>After</p>'
    hidden = placed_words(html, "", tmp_path)
    shown = placed_words(html, "svg{display:block}", tmp_path)
    assert shown[0][2] - hidden[0][2] == pytest.approx(75, abs=0.5)
