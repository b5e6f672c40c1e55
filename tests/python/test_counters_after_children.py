"""An element's ::after is its last child: it reads the counters as its children left them, its own counter
changes reach what follows the element, and ::before still reads them as they were before the children. Each
expectation is what a browser prints for the same document; lines are read back with pdftotext."""
import subprocess

import pytest

from _vellumdex import PdfEngine

PAGE = ("@page{size:600px 400px;margin:0} body{margin:0;font-family:'DejaVu Sans'} "
        "ul{list-style:none}")
TOTAL = ".c{counter-reset:n} .c::after{content:'total ' counter(n)} "

CASES = {
    "increments by the children's ::before": (
        "<div class=c><p>a</p><p>b</p></div>",
        TOTAL + ".c>p::before{counter-increment:n;content:''}",
        ["a", "b", "total 2"]),
    "increments by the children, ::before reads the start": (
        "<div class=c><p>a</p><p>b</p></div>",
        TOTAL + ".c>p{counter-increment:n} .c::before{content:'start ' counter(n)}",
        ["start 0", "a", "b", "total 2"]),
    "a list item's block children": (
        "<ul><li class=c><p>a</p><p>b</p></li></ul>", TOTAL + ".c>p{counter-increment:n}",
        ["a", "b", "total 2"]),
    "a table cell's block children": (
        "<table><tr><td class=c><p>a</p><p>b</p></td></tr></table>", TOTAL + ".c>p{counter-increment:n}",
        ["a", "b", "total 2"]),
    "inline children in running text": (
        "<p class=c><span>a</span> <span>b</span></p>",
        ".c{counter-reset:n} .c>span::before{counter-increment:n;content:'>'} .c::after{content:' total ' counter(n)}",
        [">a >b total 2"]),
    # The inner scope ends with the element around it: d counts in the outer one.
    "counters() of nested scopes": (
        "<section class=c><p>a</p><div><section class=c><p>b</p><p>c</p></section></div><p>d</p></section>",
        ".c{counter-reset:n} p{counter-increment:n} .c::after{content:'at ' counters(n, '.')}",
        ["a", "b", "c", "at 1.2", "d", "at 2"]),
    # A nested list numbers its items afresh; the outer item's ::after reads the outer number again.
    "list-item in nested lists": (
        "<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ol>",
        "li::after{content:' end ' counter(list-item)}",
        ["1. a", "1. b end 1", "2. c end 2", "end 1", "2. d end 2"]),
    "a list's ::after after its items": (
        "<ol start=3><li>a</li><li>b</li></ol><ul class=u><li>x</li><li>y</li></ul>",
        "ol::after{content:'items ' counter(list-item)} .u{counter-reset:k} .u>li{counter-increment:k} "
        ".u::after{content:'count ' counter(k)}",
        ["3. a", "4. b", "items 4", "x", "y", "count 2"]),
    "each list numbers afresh": (
        "<ol><li>a</li><li>b</li></ol><ol><li>c</li></ol>",
        "ol{list-style:none} li::before{content:counter(list-item) ') '}",
        ["1) a", "2) b", "1) c"]),
    "the ::after's increment reaches later siblings": (
        "<div class=c><p>a</p></div><p class=d>b</p>",
        "body{counter-reset:n} .c::after{counter-increment:n;content:'after ' counter(n)} "
        ".d::before{content:'next ' counter(n) ' '}",
        ["a", "after 1", "next 1 b"]),
}


def lines(pdf):
    text = subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf, capture_output=True,
                          check=True).stdout.decode()
    return [" ".join(line.split()) for line in text.splitlines() if line.strip()]


@pytest.mark.parametrize("name", CASES)
def test_after_reads_counters_as_the_children_left_them(name):
    html, css, expected = CASES[name]
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(html, PAGE + css)
    assert lines(pdf) == expected
