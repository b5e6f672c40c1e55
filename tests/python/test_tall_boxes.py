"""Boxes taller than a page continue on the next page: no paragraph is lost, none is drawn twice."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

PARAS = "".join(f"<p>Para {i} end.</p>" for i in range(200))

BOXES = {
    "flex row sidebar and body": "<div style='display:flex'><div style='width:120px;background:#eee'><p>Side</p></div>"
    f"<div style='flex:1;border:1px solid red'>{PARAS}</div></div>",
    "wrapping flex row": "<div style='display:flex;flex-wrap:wrap'>"
    f"<div style='width:45%'>{PARAS}</div><div style='width:45%'><p>other</p></div></div>",
    "two-column grid": "<div style='display:grid;grid-template-columns:1fr 1fr'>"
    f"<div>{PARAS}</div><div><p>other</p></div></div>",
    "grid whose second row is tall": "<div style='display:grid;grid-template-columns:1fr 1fr'><div>A</div>"
    f"<div>B</div><div style='border:1px solid red'>{PARAS}</div><div>other</div></div>",
    "inline-block": "<div style='display:inline-block;width:300px;border:2px solid blue'>"
    f"<h2>T</h2><div>{PARAS}</div></div>",
    "inline-block beside a short one": "<div style='display:inline-block;width:100px'>Short</div>"
    f"<div style='display:inline-block;width:300px'>{PARAS}</div>",
    "absolute box in a relative one": "<div style='position:relative'>"
    f"<div style='position:absolute;top:10px;left:10px;width:300px;border:1px solid green'>{PARAS}</div></div>",
    "absolute box in the body": f"<div style='position:absolute;top:100px;left:10px;width:300px'>{PARAS}</div><p>x</p>",
    "flex row after a heading": "<h1>Title</h1><div style='display:flex'><div style='width:100px'><p>Side</p></div>"
    f"<div style='flex:1'>{PARAS}</div></div><p>Tail end.</p>",
}


def pdf_text(tmp_path, body):
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(f"<html><body>{body}</body></html>", "")
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout


@pytest.mark.parametrize("body", BOXES.values(), ids=BOXES.keys())
def test_every_paragraph_of_a_tall_box_is_shown_once_in_order(tmp_path, body):
    text = pdf_text(tmp_path, body)
    numbers = [int(n) for n in re.findall(r"Para (\d+) end", text)]
    assert numbers == list(range(200))
    assert text.count("\f") > 2


def test_absolute_child_of_a_six_page_container_is_drawn_once(tmp_path):
    body = ("<div style='position:relative'><div style='position:absolute;top:0;right:0'>ABSMARK</div>"
            + "".join(f"<p>P{i}</p>" for i in range(300)) + "</div>")
    text = pdf_text(tmp_path, body)
    assert text.count("\f") >= 6
    assert text.count("ABSMARK") == 1


def test_an_image_taller_than_a_page_is_named_on_stderr(tmp_path, capfd):
    svg = "<svg width='100' height='2000'><rect width='100' height='2000' fill='red'/></svg>"
    text = pdf_text(tmp_path, f"<p>before</p>{svg}<p>after</p>")
    assert "before" in text and "after" in text
    lines = [l for l in capfd.readouterr().err.splitlines() if l.startswith("[vellumdex][layout]")]
    assert len(lines) == 1
    assert "page 2" in lines[0] and "1500.0pt tall" in lines[0] and "cut at the page's bottom edge" in lines[0]


def test_content_that_fits_writes_no_warning(tmp_path, capfd):
    pdf_text(tmp_path, BOXES["flex row sidebar and body"])
    assert "[vellumdex][layout]" not in capfd.readouterr().err


def test_a_fixed_box_taller_than_the_page_is_cut_and_named_once(tmp_path, capfd):
    fixed = "<div style='position:fixed;top:0;left:0;width:100px'>" + "<p>F</p>" * 200 + "</div>"
    text = pdf_text(tmp_path, fixed + "<p>flow</p>" * 200)
    assert text.count("\f") > 1
    lines = [l for l in capfd.readouterr().err.splitlines() if l.startswith("[vellumdex][layout]")]
    assert len(lines) == 1 and "page 1" in lines[0]


def test_docs_layout_example_shows_every_paragraph_in_order(tmp_path):
    from pathlib import Path

    root = Path(__file__).resolve().parents[2] / "examples" / "docs-layout"
    html = (root / "docs-layout.html").read_text(encoding="utf-8")
    css = (root / "docs-layout.css").read_text(encoding="utf-8")
    pdf = PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(html, css)
    path = tmp_path / "docs.pdf"
    path.write_bytes(pdf)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    expected = re.findall(r"Paragraph (\d+\.\d+)", html)
    assert len(expected) == 60
    assert re.findall(r"Paragraph (\d+\.\d+)", " ".join(text.split())) == expected
    assert text.count("\f") >= 3 and "End of the guide." in text
