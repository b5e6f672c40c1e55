"""Generated content reaches the page where CSS puts it (list items, captions, links in running text), counters
follow CSS scopes, the spaces beside an image stay, and what a browser hides stays hidden: visibility hidden
and opacity 0 inline text (its place kept, nothing of it drawn nor read), the body of a closed details. Legend and summary stand on lines of their own.
Lines are read back with the engine's text extractor, positions with pdftotext; each expectation is worked out by hand from the HTML and CSS."""
import base64
import html as html_text
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine, extract_pdf_page_texts

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 400px;margin:0} body{margin:0;font-family:'DejaVu Sans'}"


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def lines_of(pdf, tmp_path):
    """The text drawn on the first page, one entry per line (a list marker on its item's first line), as the
    engine's own extractor reads it back."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    text = extract_pdf_page_texts(str(path))["pages"][0]["text"]
    return [" ".join(line.split()) for line in text.splitlines() if line.strip()]


def words(pdf):
    """(text, x_min, x_max, y_min, y_max) of each word on the first page, in points."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", "-", "-"], input=pdf, capture_output=True,
                         check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>'
    return [(html_text.unescape(m[5]), float(m[1]), float(m[3]), float(m[2]), float(m[4]))
            for m in re.finditer(pattern, out)]


def png_uri(width, height, colour):
    out = io.BytesIO()
    Image.new("RGB", (width, height), colour).save(out, "PNG")
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode()


COUNTERS = ("body{counter-reset:h2} h2{counter-increment:h2;counter-reset:h3} h3{counter-increment:h3} "
            'h3::before{content:counter(h2) "." counter(h3) " "}')
NESTED = '.a{counter-reset:item} .a::before{content:counters(item, ".") " ";counter-increment:item}'
LINK = 'a[href]::after{content:" (" attr(href) ")"}'

CASES = {
    # ::before / ::after of the items of ul and ol, inline in the item's line; a block child gets its own line.
    "list item pseudo-elements": (
        "<ul><li>one</li><li>two <b>bold</b></li></ul><ol><li>three</li><li><p>para</p></li></ol>",
        "li::before{content:'pre '} li::after{content:' post'}",
        ["• pre one post", "• pre two bold post", "1. pre three post", "2. pre", "para", "post"]),
    # The caption's own generated text, numbered by a counter the tables increment.
    "caption before": (
        "<table><caption>Sales</caption><tr><td>x</td></tr></table>"
        "<table><caption>Costs</caption><tr><td>y</td></tr></table>",
        "table{counter-increment:t} caption::before{content:'Table ' counter(t) '. '}",
        ["Table 1. Sales", "x", "Table 2. Costs", "y"]),
    # A link's ::after inside running text of a p, of a list item and of a table cell; a link without href none.
    "link after in running text": (
        "<p>See <a href='http://x.org'>the site</a> and <a>this</a> here.</p>"
        "<ul><li>Go <a href='/b'>there</a> now</li></ul><table><tr><td>cell <a href='c'>x</a></td></tr></table>",
        LINK,
        ["See the site (http://x.org) and this here.", "• Go there (/b) now", "cell x (c)"]),
    # A reset reaches the element's later siblings: each h2 starts its h3 afresh.
    "reset reaches later siblings": (
        "<h2>A</h2><h3>x</h3><h3>y</h3><h2>B</h2><h3>Data</h3>", COUNTERS,
        ["A", "1.1 x", "1.2 y", "B", "2.1 Data"]),
    # Nested lists numbered by one counter that each ol resets: the nested scope ends with its list.
    "counters of nested lists": (
        "<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ol>",
        'ol{counter-reset:section;list-style:none} li::before{content:counters(section, ".") " ";'
        "counter-increment:section}",
        ["1 a", "1.1 b", "1.2 c", "2 d"]),
    # Footnote marks in running text: the counter steps at each marked element as the text passes it.
    "counters in running text": (
        "<p>Text<span class=fn>x</span> and<span class=fn>y</span>.</p><p>More<span class=fn>z</span></p>",
        'body{counter-reset:fn} .fn{counter-increment:fn} .fn::before{content:"[" counter(fn) "]"}',
        ["Text[1]x and[2]y.", "More[3]z"]),
    # The increment of ::before counts for the element's content: the nested counter reads 1.1, not 0.1. An
    # inline ::before shares the line of the text it starts; a later sibling's reset starts the counter afresh.
    "counters of nested scopes": (
        "<div class=a><div class=a>B</div></div><div class=a>A<div class=a>B</div></div><div class=a>C</div>",
        NESTED, ["1", "1.1 B", "1 A", "1.1 B", "1 C"]),
    # The spaces on either side of an image (here one that cannot be read) stay between the words.
    "spaces around an image": (
        "<p><img src=x.png> See <a>Domains</a> for all.</p>", "", ["See Domains for all."]),
    # A closed details shows its summary alone; an open one its body too, under the summary.
    "closed and open details": (
        "<details><summary>Closed</summary><p>Hidden body</p>loose text</details>"
        "<details open><summary>Summary</summary>Body text</details>", "",
        ["Closed", "Summary", "Body text"]),
    "legend on its own line": (
        "<fieldset><legend>Legend</legend>Field text</fieldset>", "", ["Legend", "Field text"]),
    # The pilcrow a documentation theme puts after every heading, hidden until hovered.
    "hidden heading link": (
        "<h1>Title <a class=headerlink href='#t'>¶</a></h1><p>after</p>", ".headerlink{visibility:hidden}",
        ["Title", "after"]),
}


@pytest.mark.parametrize("name", CASES)
def test_lines_in_reading_order(name, tmp_path):
    html, css, expected = CASES[name]
    assert lines_of(engine().render_pdf(html, PAGE + css), tmp_path) == expected


@pytest.mark.parametrize("hide", ["visibility:hidden", "opacity:0"])
@pytest.mark.parametrize("wrap", [
    "<p>Alpha {} Omega</p>", "<div>Alpha {} Omega</div>", "<ul><li>Alpha {} Omega</li></ul>",
    "<p>Alpha <em>and {}</em> Omega</p>"])
def test_hidden_inline_text_keeps_its_place_and_draws_nothing(wrap, hide):
    html = wrap.format("<span class=h>hidden words</span>")
    shown = engine().render_pdf(html, PAGE + ".h{color:#000}")
    hidden_css = PAGE + ".h{%s}" % hide
    hidden = engine().render_pdf(html, hidden_css)
    shown_words = {w[0]: w for w in words(shown)}
    hidden_words = {w[0]: w for w in words(hidden)}
    assert list(hidden_words) == [w for w in shown_words if w not in ("hidden", "words")]
    # Omega stands where it stands when the words before it are drawn.
    assert hidden_words["Omega"][1] == pytest.approx(shown_words["Omega"][1], abs=0.5)
    # Not a dark pixel where the hidden words would be (96 DPI: one point is 4/3 pixel).
    page = Image.open(io.BytesIO(engine().render_image_pages(html, hidden_css, 96)[0])).convert("L")
    _, x0, _, y0, y1 = shown_words["hidden"]
    x1 = shown_words["words"][2]
    box = tuple(round(v * 4 / 3) for v in (x0, y0, x1, y1))
    assert page.crop(box).getextrema()[0] > 200
    # The words around it are drawn.
    _, x0, x1, y0, y1 = hidden_words["Alpha"]
    assert page.crop(tuple(round(v * 4 / 3) for v in (x0, y0, x1, y1))).getextrema()[0] < 100


# The permalinks documentation themes hide after headings and signatures, and other content of opacity 0.
# (id, html, css, text read back, html without the hidden content: the words after it stand where they stand there)
SIG = ('<span class="property"><span class="pre">class</span> </span><span class="sig-name"><span class="pre">'
       'jinja2.Env</span></span><span class="sig-paren">(</span><span class="optional">[</span><em>options</em>'
       '<span class="optional">]</span><span class="sig-paren">)</span>')
RTD_SIG = (".property,.optional{display:inline-block;padding-right:8px} dt{display:table;padding:6px;"
           "background:#e7f2fa;font-size:90%;line-height:normal}")
TRANSPARENT = [
    ("heading-pilcrow", '<h1>Install<a class="headerlink" href="#i">\u00b6</a></h1><p>Next</p>',
     ".headerlink{opacity:0}", "Install Next", "<h1>Install</h1><p>Next</p>"),
    ("heading-icon", '<h2>Install<a class="headerlink" href="#i"></a></h2><p>Next</p>',
     '.headerlink{opacity:0;font-size:14px;margin-left:.5em} .headerlink::after{content:"\\f0c1";'
     "font-family:FontAwesome}", "Install Next", "<h2>Install</h2><p>Next</p>"),
    ("heading-hash", '<h2>Install<a class="hash-link" href="#i">#</a></h2><p>Next</p>',
     ".hash-link{opacity:0;padding-left:.5rem}", "Install Next", "<h2>Install</h2><p>Next</p>"),
    # A signature of inline-blocks with the permalink hidden in its own inline-block stays one line.
    ("signature-boxes", f'<dl><dt>{SIG}<a class="headerlink" href="#e">\uf0c1</a></dt><dd>Next</dd></dl>',
     RTD_SIG + " .headerlink{display:inline-block;opacity:0;font:14px/1 FontAwesome;margin-left:.5em}",
     "class jinja2.Env([options]) Next", f"<dl><dt>{SIG}</dt><dd>Next</dd></dl>"),
    # What an element of opacity 0 holds is hidden whatever its own visibility.
    ("visible-inside", '<p>Alpha <span class=t><b style="visibility:visible">shown</b></span> Omega</p>',
     ".t{opacity:0}", "Alpha Omega", None),
    ("block", "<p class=t>Whole paragraph</p><p>Next</p>", ".t{opacity:0;background:red}", "Next",
     "<p>Whole paragraph</p><p>Next</p>"),
    # Positioned out of the line, a hidden check box takes no room beside its label.
    ("positioned-input", '<div class=c><input type=checkbox class=i id=s>\n<label for=s>Same address</label></div>',
     ".c{position:relative;padding-left:24px} .i{position:absolute;left:0;width:16px;height:20px;opacity:0} "
     "label{display:inline-block}", "Same address", "<div class=c><label>Same address</label></div>"),
]


@pytest.mark.parametrize("html, css, read, plain", [c[1:] for c in TRANSPARENT], ids=[c[0] for c in TRANSPARENT])
def test_content_of_opacity_zero_is_not_drawn_nor_read(html, css, read, plain, tmp_path, capfd):
    """Content of opacity 0 is drawn as nothing, as a browser prints it, and keeps its room: no '¶', '#' or
    stand-in '?' after a heading, nothing for pdftotext to read, no line on standard error for characters the fonts
    lack, and the words after it where they stand without it."""
    pdf = engine().render_pdf(html, PAGE + css)
    # Both readers, in reading order (the engine's may part words on one line that a wide hidden gap parts).
    assert " ".join(lines_of(pdf, tmp_path)).split() == read.split()
    assert [w[0] for w in words(pdf)] == read.split()
    assert "[fonts]" not in capfd.readouterr().err
    if plain is not None:
        placed = {w[0]: w for w in words(pdf)}
        for w in words(engine().render_pdf(plain, PAGE + css)):
            if w[0] in placed:
                assert placed[w[0]][1:4:2] == pytest.approx(w[1:4:2], abs=0.01), w[0]


@pytest.mark.parametrize("hide", ["visibility:hidden", "opacity:0"])
@pytest.mark.parametrize("holder", ["p", "dt"])
def test_hidden_permalink_after_long_text_lets_it_split_between_pages(hide, holder):
    """A long signature or paragraph ending in a hidden permalink splits between its lines at the page's foot as
    it does without the permalink, rather than moving whole to the next page."""
    filler = "".join(f"<p class=f>filler {i}</p>" for i in range(16))
    text = " ".join(f"param{i}=None," for i in range(60))
    css = (PAGE + " .f{margin:0;line-height:15px} dt{display:table;padding:6px;background:#e7f2fa}"
           " .headerlink{display:inline-block;%s}" % hide)
    tail = f'<{holder}>sig({text})<a class="headerlink" href="#s">\u00b6</a></{holder}>'
    plain = f"<{holder}>sig({text})</{holder}>"
    with_link = [w[0] for w in words(engine().render_pdf(f"<dl>{filler}{tail}</dl>", css))]
    without = [w[0] for w in words(engine().render_pdf(f"<dl>{filler}{plain}</dl>", css))]
    assert "sig(param0=None," in without and with_link == without


@pytest.mark.parametrize("wrap", [
    "<p>{}</p>", "<div>{}</div>", "<ul><li>{}</li></ul>", "<table><tr><td>{}</td></tr></table>",
    "<p><a href='#x'>{}</a></p>"])
def test_an_image_keeps_a_space_on_each_side_in_one_line(wrap):
    square = png_uri(20, 20, (255, 0, 0))
    pdf = engine().render_pdf(wrap.format(f"Before <img src='{square}'> after <b>it</b>"), PAGE)
    ws = [w for w in words(pdf) if w[0] != "•"]
    assert [w[0] for w in ws] == ["Before", "after", "it"]
    before, after = ws[0], ws[1]
    assert after[3] == before[3]  # one line
    space = after[1] - before[2] - 15  # the 20 px image is 15 pt wide
    # DejaVu Sans at 16 px (12 pt): a space is 0.318 em, 3.8 pt; the blank on each side of the image is one.
    assert space == pytest.approx(2 * 3.82, abs=0.6)
