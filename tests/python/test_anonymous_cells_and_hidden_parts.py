"""Text of a CSS table that is no table part stands in an anonymous cell and reads as one paragraph (a theme's API
signature on one line, every character kept), an anonymous row draws no box of the table's own a second time, an
element an author's rule hides adds nothing to its line (the line runs on), and hidden table cells and rows are not
drawn (the cells after a hidden cell move one column to the left). Each row is read back by pdftotext -bbox (words
and lines) and by the engine's own reader; where a row names a reference page, every word stands where it stands
on that page, which holds the same content without what is hidden."""
import pytest

from _vellumdex import PdfEngine, extract_pdf_page_texts
from pdf_words import first_page_words, lines_of

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = ("@page{size:A4;margin:36pt} body{margin:0;font-size:12pt;font-family:'DejaVu Sans'} p{margin:0 0 6pt}"
        " ul{margin:0;padding:0;list-style:none} td,th{border:1px solid #000;padding:2px}")
CSS_TABLE = (".t{display:table;border:3px solid #c00;padding:6px;background:#eee} .r{display:table-row}"
             " .c{display:table-cell;border:1px solid #00c}")
HIDDEN = ".hidden{display:none} .big{font-size:30px}"
GREEN_DOT = ("<img width=20 height=20 src='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
             "R42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='>")

SIGNATURE = ('<dl class="py method"><dt class="sig sig-object py" id="x"><span class="sig-name descname">'
             '<span class="pre">get_json</span></span><span class="sig-paren">(</span><em class="sig-param">'
             '<span class="n"><span class="pre">force</span></span><span class="p"><span class="pre">:</span></span>'
             '<span class="w"> </span><span class="n"><span class="pre">bool</span></span><span class="w"> </span>'
             '<span class="o"><span class="pre">=</span></span><span class="w"> </span><span class="default_value">'
             '<span class="pre">False</span></span></em>, <em class="sig-param"><span class="o"><span class="pre">**'
             '</span></span><span class="n"><span class="pre">kwargs</span></span></em><span class="sig-paren">)'
             '</span></dt><dd><p>Parse data as JSON.</p></dd></dl>')
SIGNATURE_CSS = ("dt{display:table;margin:6px 0;font-size:90%;background:#e7f2fa;border-top:3px solid #6ab0de;"
                 "padding:6px}")


def table(rows):
    return "<table>" + "".join("<tr>" + r + "</tr>" for r in rows) + "</table>"


# (id, html, css, lines by pdftotext -bbox, lines of the engine's reader (None: the same), reference html or None)
CASES = [
    # A theme's API signature: a display:table element holding inline content is one line.
    ("signature", SIGNATURE, SIGNATURE_CSS,
     ["get_json(force: bool = False, **kwargs)", "Parse data as JSON."], None, None),
    # Text between cells is an anonymous cell of their row; text of a row's own joins its inline neighbours.
    ("text between cells", "<div class=t><div class=c>cellA</div> loose words <div class=c>cellB</div></div>",
     CSS_TABLE, ["cellA loose words cellB"], ["cellA", "loose words", "cellB"], None),
    ("text of a row", "<div class=t><div class=r><span>Label:</span> value <div class=c>cell</div></div></div>",
     CSS_TABLE, ["Label: value cell"], ["Label: value", "cell"], None),
    # Inline elements and text alone in a table: one paragraph, as in a block.
    ("inline content alone", "<div class=t>text <b>bold</b> <a href='#x'>link</a> end</div>", CSS_TABLE,
     ["text bold link end"], None, None),
    # Beside an image, or a permalink hidden in its place, the text stays in one line with it: the image stands
    # between the words, the permalink adds no line of its own below the signature.
    ("image among the text", f"<div class=t>text {GREEN_DOT} more text</div>", CSS_TABLE, ["text more text"],
     None, None),
    # The cells stand further from the text between them than a few ems: lines of their own to the engine's reader.
    ("image between cells", f"<div class=t><div class=c>cellA</div> see {GREEN_DOT} here <div class=c>cellB</div></div>",
     CSS_TABLE, ["cellA see here cellB"], ["cellA", "see here", "cellB"], None),
    ("signature with a hidden permalink",
     "<dl><dt id=f>f(<em>a</em>, <em>b</em>)<a class=link href='#f'>#</a></dt><dd>Body.</dd></dl>",
     "dt{display:table;padding:4px} .link{visibility:hidden}", ["f(a, b)", "Body."], None,
     "<dl><dt id=f>f(<em>a</em>, <em>b</em>)</dt><dd>Body.</dd></dl>"),
    # An anonymous row draws none of the table's border, padding and background again: its cell stands where
    # it stands in a plain row.
    ("anonymous row", "<div class=t><div class=c>only cell</div></div>", CSS_TABLE, ["only cell"], None,
     "<div class=t><div class=r><div class=c>only cell</div></div></div>"),
    # An element an author's rule hides adds nothing: in running text, below a link in a list item, in a cell.
    ("hidden span", "<p>Read <span class=hidden>secret</span> the docs</p>", HIDDEN, ["Read the docs"], None,
     "<p>Read the docs</p>"),
    ("hidden below a link", "<ul><li>See <a href='#x'>the <span class=hidden>secret</span>docs</a> now</li></ul>",
     HIDDEN, ["See the docs now"], None, "<ul><li>See <a href='#x'>the docs</a> now</li></ul>"),
    ("hidden in a cell", table(["<td>Read <span class=hidden>secret</span> more</td>"]), HIDDEN, ["Read more"], None,
     table(["<td>Read more</td>"])),
    # A lone element beside a hidden one keeps its own style (its size here), as it does alone in a list item.
    ("lone element keeps its style", "<ul><li><span class=hidden>gone</span> <span class=big>Big</span></li></ul>",
     HIDDEN, ["Big"], None, "<ul><li><span class=big>Big</span></li></ul>"),
    # ... and in a block: a definition's name beside its hidden permalink is drawn in the name's own style.
    ("name beside a hidden permalink", "<dl><dt><span class=big>Name</span><a class=hidden href='#n'>#</a></dt></dl>",
     HIDDEN, ["Name"], None, "<dl><dt class=big>Name</dt></dl>"),
    # Hidden cells and rows are not drawn: the hidden attribute, popover, and an author's display: none.
    ("hidden cells and rows",
     table(["<td>A1</td><td hidden>H1</td><td>C1</td>", "<td>A2</td><td popover>P2</td><td>C2</td>",
            "<td hidden>Gone</td><td>row</td>", "<th>T3</th><th hidden>TH3</th><td class=hidden>X3</td><td>C3</td>"])
     .replace("<tr><td hidden>Gone", "<tr hidden><td>Gone"),
     HIDDEN, ["A1 C1", "A2 C2", "T3 C3"], ["A1", "C1", "A2", "C2", "T3", "C3"],
     table(["<td>A1</td><td>C1</td>", "<td>A2</td><td>C2</td>", "<th>T3</th><td>C3</td>"])),
    ("hidden header group",
     "<table><thead hidden><tr><th>Head</th></tr></thead><tbody><tr><td>Body</td></tr></tbody></table>", "",
     ["Body"], None, "<table><tbody><tr><td>Body</td></tr></tbody></table>"),
]


def render(html, css):
    return PdfEngine(font_dirs=[DEJAVU]).render_pdf("<!doctype html><html><body>" + html + "</body></html>",
                                                    PAGE + css)


def read_back(pdf, tmp_path):
    path = tmp_path / "read.pdf"
    path.write_bytes(pdf)
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    return [line.strip() for line in result["pages"][0]["text"].split("\n") if line.strip()]


@pytest.mark.parametrize("name,html,css,lines,read,reference", CASES, ids=[c[0] for c in CASES])
def test_content_reads_as_written(name, html, css, lines, read, reference, tmp_path):
    pdf = render(html, css)
    words = first_page_words(pdf, tmp_path)
    assert [" ".join(w[4] for w in line) for line in lines_of(words)] == lines
    assert read_back(pdf, tmp_path) == (read if read is not None else lines)
    if reference is not None:
        expected = first_page_words(render(reference, css), tmp_path)
        assert [w[4] for w in words] == [w[4] for w in expected]
        for got, want in zip(words, expected):
            assert got[:4] == pytest.approx(want[:4], abs=0.01), (got, want)
