"""Table rows taller than a page continue on the next page: every cell is cut at the same height and the rest of
each cell opens the next page's part of the row, under the repeated header row. Checked on the PDF text."""
import io
import json
import subprocess
from pathlib import Path

import pikepdf
import pytest

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
CSS = ("@page { size: A5; margin: 30pt; } body { font-family: 'DejaVu Sans'; font-size: 10pt; }"
       " p { margin: 0 0 3pt 0; } td { padding: 0 6pt; }")


def page_texts(pdf_bytes):
    text = subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf_bytes, capture_output=True, check=True).stdout.decode()
    return text.split("\f")[:-1]


def render(html, css=CSS, **options):
    pdf = PdfEngine(font_dirs=[DEJAVU], **options).render_pdf(html, css)
    subprocess.run(["qpdf", "--check", "-"], input=pdf, capture_output=True, check=False)
    return pdf


def numbered(prefix, count):
    return [f"{prefix}{i:03d}" for i in range(count)]


def words_in_order(pages, words):
    found = [w for page in pages for w in page.split() if w in set(words)]
    return found


PARAS = "".join(f"<p>Para{i:03d} short line of text.</p>" for i in range(200))
LONG_TEXT = " ".join(f"Word{i:03d} and more" for i in range(600))


@pytest.mark.parametrize("collapse", ["separate", "collapse"])
@pytest.mark.parametrize("case", [
    # One cell of 200 paragraphs beside a short cell.
    ("paragraphs", f"<td>side</td><td>{PARAS}</td>", numbered("Para", 200)),
    # One long text, laid out by the cell itself.
    ("text", f"<td>{LONG_TEXT}</td><td>side</td>", numbered("Word", 600)),
    # Two long cells side by side: both continue, each in its own column.
    ("two", f"<td>{PARAS}</td><td>{LONG_TEXT}</td>", numbered("Para", 200) + numbered("Word", 600)),
])
def test_a_tall_row_loses_no_text_and_repeats_the_header(case, collapse):
    _, cells, words = case
    html = (f'<table style="border-collapse: {collapse}"><thead><tr><th>HeadA</th><th>HeadB</th></tr></thead>'
            f'<tbody><tr><td>before</td><td>first row</td></tr><tr>{cells}</tr>'
            f'<tr><td>after</td><td>LastRow</td></tr></tbody></table><p>TheEnd</p>')
    pages = page_texts(render(html))
    assert len(pages) >= 3
    for prefix in {w[:4] for w in words}:
        expected = [w for w in words if w.startswith(prefix)]
        assert words_in_order(pages, expected) == expected
    # The header row opens every page the table runs over.
    for page in pages:
        if "LastRow" in page or any(w in page for w in words[:1] + words[-1:]):
            assert "HeadA" in page and "HeadB" in page
    assert "LastRow" in "".join(pages[-2:]) and "TheEnd" in pages[-1]


def test_a_row_that_fits_a_page_moves_whole():
    # The tall row fits an empty page: it opens the next page whole, as before.
    rows = "".join(f"<tr><td>Row{i:02d}</td></tr>" for i in range(20))
    tall = "".join(f"<p>Tall{i:02d}</p>" for i in range(25))
    html = f"<table><tbody>{rows}<tr><td>{tall}</td></tr></tbody></table>"
    pages = page_texts(render(html))
    assert len(pages) == 2
    assert "Tall00" in pages[1] and "Tall24" in pages[1] and "Tall" not in pages[0]


def test_an_image_cell_moves_whole_below_the_cut():
    # The tall row starts low on the first page: its text continues over the pages, its image (too tall for the
    # room left, short enough for a page) opens the next page whole.
    badge = EXAMPLES / "data" / "badge.png"
    html = ('<table><tr style="height: 300pt"><td>TopRow</td><td></td></tr>'
            f'<tr><td>{PARAS}</td><td><img src="{badge}" style="width: 150pt; height: 300pt"></td></tr></table>')
    pdf = render(html)
    pages = page_texts(pdf)
    assert words_in_order(pages, numbered("Para", 200)) == numbered("Para", 200)
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        draws = [sum(1 for _, op in pikepdf.parse_content_stream(page) if str(op) == "Do") for page in doc.pages]
    assert draws[:2] == [0, 1] and sum(draws) == 1
    assert "Para000" in pages[0]


def test_cut_rows_keep_their_cell_backgrounds_on_every_page(tmp_path):
    html = (f'<table><tr><td style="background: #ff0000">{PARAS}</td>'
            f'<td style="background: #0000ff; vertical-align: bottom">{LONG_TEXT}</td></tr></table>')
    engine = PdfEngine(font_dirs=[DEJAVU])
    pngs = engine.render_image_pages_to_dir(html, CSS, str(tmp_path), dpi=36, stem="cut")
    assert len(pngs) >= 3
    from PIL import Image
    for path in pngs[:-1]:
        with Image.open(path) as im:
            colours = {c for _, c in im.convert("RGB").getcolors(1 << 20)}
        assert (255, 0, 0) in colours and (0, 0, 255) in colours


def test_longtable_example_runs_over_three_pages_with_its_header():
    html = (EXAMPLES / "longtable" / "longtable.html").read_text(encoding="utf-8")
    css = (EXAMPLES / "longtable" / "longtable.css").read_text(encoding="utf-8")
    pages = page_texts(render(html, css))
    assert len(pages) == 3
    for page in pages:
        assert "Topic" in page and "Procedure" in page and "Checks" in page
    steps = [f"Step {i}." for i in range(1, 31)]
    # In drawing order: cell by cell on each page.
    pdf = render(html, css)
    raw = subprocess.run(["pdftotext", "-raw", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    joined = " ".join(raw.split())
    at = [joined.find(s) for s in steps]
    assert -1 not in at and at == sorted(at)
    checks = [f"Check {i}:" for i in range(1, 41)]
    at = [joined.find(s) for s in checks]
    assert -1 not in at and at == sorted(at)
    assert "End of the procedures." in pages[-1]


def test_huge_spans_are_capped_and_collapsed_borders_stay_bounded(tmp_path):
    log = tmp_path / "debug.jsonl"
    head = "<tr>" + "<th colspan=1000000>h</th>" * 400 + "</tr>"
    body = "".join(f"<tr><td>r{i}</td></tr>" for i in range(50))
    cols = "<col span=99999>" * 4000
    html = f'<table style="border-collapse: collapse">{cols}<thead>{head}</thead><tbody>{body}</tbody></table>'
    pdf = render(html, debug=True, debug_out=str(log))
    assert "r49" in "".join(page_texts(pdf))
    events = [json.loads(line) for line in log.read_text().splitlines() if line.startswith("{")]
    capped = [e for e in events if e.get("type") == "table.columns_capped"]
    assert {e["what"] for e in capped} == {"col", "colspan"}
    assert all(e["cap"] == 1000 for e in capped)


# CSS tables are laid out as flex rows of their cells: a row of two or more cells continues through the flex line
# split, which is built apart from the table's own row cut.
def test_a_tall_css_table_row_loses_no_text():
    html = ('<div style="display: table"><div style="display: table-row">'
            f'<div style="display: table-cell">side</div><div style="display: table-cell">{PARAS}</div>'
            '</div></div>')
    pages = page_texts(render(html))
    assert words_in_order(pages, numbered("Para", 200)) == numbered("Para", 200)
