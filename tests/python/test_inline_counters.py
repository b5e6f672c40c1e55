"""Inline elements gathered into one paragraph apply their own counter-reset, counter-increment and counter-set
in document order, so that generated content in and after the paragraph reads them. Each expectation is the words
a browser prints for the same document, read back with pdftotext."""
import subprocess

import pytest

from _vellumdex import PdfEngine

PAGE = ("@page{size:600px 400px;margin:0} body{margin:0;font-family:'DejaVu Sans'} "
        "ul{list-style:none}")
TOTAL = ".c{counter-reset:n} .c::after{content:' total ' counter(n)} "

CASES = {
    "spans in a paragraph": (
        "<p class=c><span>a</span> <span>b</span></p>", TOTAL + ".c>span{counter-increment:n}",
        "a b total 2"),
    "links in a list item": (
        "<ul><li class=c><a href='#x'>x</a>, <a href='#y'>y</a>, <a href='#z'>z</a></li></ul>",
        TOTAL + ".c a{counter-increment:n}",
        "x, y, z total 3"),
    "nested inline elements": (
        "<p class=c><em>a <span>b</span></em> <span>c</span></p>", TOTAL + ".c em, .c span{counter-increment:n}",
        "a b c total 3"),
    "an element's ::before reads its own increment": (
        "<p class=c><span>a</span> <span>b</span></p>",
        TOTAL + ".c span{counter-increment:n} .c span::before{content:counter(n) '.'}",
        "1.a 2.b total 2"),
    "elements without generated content count for a later one": (
        "<p class=c><b>a</b> <i>b</i> <span>c</span></p>",
        TOTAL + "b, i{counter-increment:n 2} span::before{content:counter(n) ':'}",
        "a b 4:c total 4"),
    "counter-set between increments": (
        "<p class=c><span>a</span> <span class=s>b</span> <span>c</span></p>",
        TOTAL + ".c span{counter-increment:n} .c .s{counter-set:n 10}",
        "a b c total 11"),
    "read after the paragraph": (
        "<p><span class=k>a</span> <span class=k>b</span></p><h2>T</h2>",
        "body{counter-reset:n} .k{counter-increment:n} h2::before{content:counter(n) ' '}",
        "ab 2T"),
    # The reset's scope is the span and its following siblings: it ends with the paragraph.
    "a reset scoped to the paragraph": (
        "<p><span class=r>a</span> <span class=k>b</span></p><h2>T</h2>",
        ".r{counter-reset:m 4} .k{counter-increment:m} .k::after{content:counter(m)} "
        "h2::before{content:counter(m) ' '}",
        "a b5 0T"),
    "a style attribute": (
        "<p class=c><span style='Counter-Increment:n 5'>a</span></p>", TOTAL, "a total 5"),
    "declared after a var()": (
        "<p class=c><span>a</span> <span>b</span></p>",
        TOTAL + ".c span{color:var(--x, black);counter-increment:n}",
        "a b total 2"),
    "an undisplayed element does not count": (
        "<p class=c>a<span>b</span><span class=h>c</span></p>",
        TOTAL + ".c span{counter-increment:n} .h{display:none}",
        "ab total 1"),
}


def words(pdf):
    return subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf, capture_output=True,
                          check=True).stdout.decode().split()


@pytest.mark.parametrize("name", CASES)
def test_inline_elements_apply_their_counters(name):
    html, css, expected = CASES[name]
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(html, PAGE + css)
    assert words(pdf) == expected.split()
