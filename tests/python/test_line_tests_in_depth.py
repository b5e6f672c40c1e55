"""The tests that tell how a line's pieces stand (positioned, hidden, clipped to nothing) look at each element once:
the work they report grows in proportion to the nesting's depth as to its breadth. Each shape is rendered at two
sizes and the `story.line_pieces` count of the perf log compared; the words it shows are checked too."""
import json
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = (".h{visibility:hidden} .v{visibility:visible} .skip{position:absolute;top:0;left:0} "
       ".sr{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0,0,0,0)} "
       ".rel{position:relative;left:4px} .far{position:absolute;top:200px;left:0} .cp{clip-path:inset(50%)} .t{display:inline} .t::after{content:':'} "
       ".gone{display:none} .lt a[href]::after{content:' (' attr(href) ')'} ")
PICTURE = "<img width=4 height=4 src='data:,'>"


def nest(depth, inner, tag="span", cls=""):
    return f"<{tag}{cls}>" * depth + inner + f"</{tag}>" * depth


# shape: (html of one nest of the given depth, the words it shows)
SHAPES = {
    "inline elements around a positioned skip link": (
        lambda d: "<p>" + nest(d, "<a class=skip href='#m'>Skip</a>") + "</p><p id=m>Main</p>", ["Skip", "Main"]),
    "a visible element under hidden spans": (
        lambda d: "<p class=h>" + nest(d, "<b class=v>Shown</b>", cls=" class=h") + "</p>", ["Shown"]),
    "inline elements around a screen-reader label": (
        lambda d: "<p>Text " + nest(d, "more<span class=sr>label</span>") + " end</p>", ["Text", "more", "end"]),
    "inline elements around an image and a positioned box": (
        lambda d: "<p>" + nest(d, "<a class=skip>Top</a> Word <img width=4 height=4 src='data:,'>") + "</p>",
        ["Top", "Word"]),
    "inline elements around a moved label and a positioned box": (
        lambda d: "<p>" + nest(d, "<span class=rel>Moved</span><a class=far>Top</a>") + "</p>", ["Moved", "Top"]),
    "inline elements around a clipped piece": (
        lambda d: "<p>Text " + nest(d, "more <span class=cp>label</span>") + " end</p>", ["Text", "more", "end"]),
    # A pre whose hidden pieces (a label clipped to nothing, a display: none span) add no text.
    "a pre around hidden pieces": (
        lambda d: "<pre>Code " + nest(d, "more<span class=sr>label</span><span class=gone>gone</span>") + " end</pre>",
        ["Code", "more", "end"]),
    # A pre whose hidden piece keeps its room in a row of lines, and one spelling out a link's target.
    "a pre around a piece hidden by visibility": (
        lambda d: "<pre>Code " + nest(d, "more <span class=h>hid</span>\nnext") + " end</pre>",
        ["Code", "more", "next", "end"]),
    "a pre around a link with generated text": (
        lambda d: "<pre class=lt>Code " + nest(d, "<a href=t>link</a>", tag="b") + " end</pre>",
        ["Code", "link", "(t)", "end"]),
    # What a rule does not display deep inside a line's inline elements ends nothing.
    "inline elements around an image not displayed": (
        lambda d: "<p>Text " + nest(d, "more <img class=gone width=4 height=4 src='data:,'> word") + " end</p>",
        ["Text", "more", "word", "end"]),
    # Each level a line of pictures between blocks, and an inline title with generated text beside its note.
    "blocks holding pictures between blocks": (
        lambda d: "".join(f"<div><p class=t>Note</p> {PICTURE} {PICTURE}" for _ in range(d)) + "<p>Body</p>" +
        "</div>" * d, None),
}


def line_pieces_seen(tmp_path, html):
    log = tmp_path / "perf.log"
    engine = PdfEngine(font_dirs=FONTS, perf_out=str(log))
    pdf = engine.render_pdf(html, CSS)
    del engine  # flushes the log
    seen = sum(r["counts"]["visited"] for r in map(json.loads, log.read_text().splitlines())
               if r.get("name") == "story.line_pieces")
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    words = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout.split()
    return seen, words


@pytest.mark.parametrize("shape", SHAPES)
def test_line_tests_grow_with_the_depth_of_nesting(tmp_path, shape):
    make, words = SHAPES[shape]
    seen = {}
    for depth in (16, 64):
        seen[depth], shown = line_pieces_seen(tmp_path, make(depth))
        assert sorted(shown) == sorted(words or ["Note:"] * depth + ["Body"])
    # Each level's subtree read again makes it 16 times the work for 4 times the depth.
    assert 0 < seen[64] <= 4.5 * seen[16]


@pytest.mark.parametrize("shape", SHAPES)
def test_line_tests_grow_with_the_breadth_of_nesting(tmp_path, shape):
    make, words = SHAPES[shape]
    seen = {}
    for count in (16, 64):
        seen[count], shown = line_pieces_seen(tmp_path, "".join(make(4) for _ in range(count)))
        # (The skip links stand on one another: pdftotext may read them as one.)
        assert set(shown) == set(words or ["Note:", "Body"])
    assert 0 < seen[64] <= 4.5 * seen[16]
