"""Positioned boxes drawn apart from their place (held past a clip until it is undone, stacked above the flow, drawn
below it, fixed boxes repeated on every page) keep their place in the structure tree: a reader meets their words
where the source puts them, wherever and whenever they are drawn."""
import pathlib
import subprocess

import pytest

from _vellumdex import PdfEngine
from structure_text import reading_words, structure_elements

DEJAVU = "/usr/share/fonts/truetype/dejavu"
ICC = pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc"
PAGE = "@page{size:600px 400px;margin:20px} body{margin:0;font-family:'DejaVu Sans';font-size:16px} p{margin:0} "
ABS = "position:absolute;top:0;left:300px"
CLIPPED = ("<div style='position:relative'><div style='overflow:hidden;height:60px'><p>firstq</p>"
           f"<div style='{ABS}'>absq</div><p>secondq</p></div></div><p>afterq</p>")


def render(html, profile="pdfua1", css=""):
    options = dict(output_intent_icc=str(ICC)) if profile.startswith("pdfa") else {}
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, document_title="t", document_lang="en", **options)
    return engine.render_pdf(html, PAGE + css)


def in_box(style, html):
    """The paragraphs of a case inside a cell, an item or a flex item, which is the positioned box's container."""
    return {
        "td": f"<table><tr><th>head</th></tr><tr><td><div style='position:relative;{style}'>{html}</div></td></tr>"
              "</table>",
        "li": f"<ul style='list-style:none'><li><div style='position:relative;{style}'>{html}</div></li></ul>",
        "flex item": f"<div style='display:flex'><div style='position:relative;{style}'>{html}</div></div>",
        "grid item": f"<div style='display:grid'><div style='position:relative;{style}'>{html}</div></div>",
    }


SOURCE_ORDER = "firstq absq secondq afterq".split()
# name: html whose words read, in the source, "firstq absq secondq afterq".
CASES = {
    "held past its clip until the clip is undone": CLIPPED,
    "absolute child stacked above its container's flow":
        f"<div style='position:relative'><p>firstq</p><div style='{ABS}'>absq</div><p>secondq</p></div><p>afterq</p>",
    "absolute child of z-index -1 drawn below the flow":
        f"<div style='position:relative'><p>firstq</p><div style='{ABS};z-index:-1'>absq</div><p>secondq</p></div>"
        "<p>afterq</p>",
    "story's absolute box placed by its offsets":
        f"<p>firstq</p><div style='{ABS}'>absq</div><p>secondq</p><p>afterq</p>",
    "story's absolute box of z-index -1": f"<p>firstq</p><div style='{ABS};z-index:-1'>absq</div><p>secondq</p>"
                                          "<p>afterq</p>",
    "story's absolute box at its static place": "<p>firstq</p><div style='position:absolute;left:300px'>absq</div>"
                                                "<p>secondq</p><p>afterq</p>",
    "relatively positioned paragraph of z-index 1": "<p>firstq</p><p style='position:relative;z-index:1'>absq</p>"
                                                    "<p>secondq</p><p>afterq</p>",
    "fixed box": f"<p>firstq</p><div style='position:fixed;top:0;left:300px'>absq</div><p>secondq</p><p>afterq</p>",
    "fixed box of z-index -1": "<p>firstq</p><div style='position:fixed;top:0;left:300px;z-index:-1'>absq</div>"
                               "<p>secondq</p><p>afterq</p>",
    # Its place in the source comes on the second page; it is drawn first of all, below the first page's flow.
    "story's absolute box below the flow whose place is on a later page":
        f"<p style='break-after:page'>firstq</p><div style='{ABS};z-index:-1'>absq</div><p>secondq</p>"
        "<p>afterq</p>",
}
for where, html in in_box("", "<p>firstq</p><div style='position:absolute;top:0;right:0'>absq</div>"
                              "<p>secondq</p>").items():
    CASES[f"absolute child in a {where}"] = html + "<p>afterq</p>"
for where, html in in_box("", "<div style='overflow:hidden;height:60px'><p>firstq</p>"
                              "<div style='position:absolute;top:0;right:0'>absq</div><p>secondq</p></div>").items():
    CASES[f"held past a clip in a {where}"] = html + "<p>afterq</p>"


@pytest.mark.parametrize("name", CASES)
@pytest.mark.parametrize("profile", ["pdfua1", "pdfua2", "tagged", "pdfa2a"])
def test_positioned_boxes_read_in_source_order(name, profile):
    pdf = render(CASES[name], profile)
    assert [w for w in reading_words(pdf) if w.endswith("q")] == SOURCE_ORDER, structure_elements(pdf)
    assert render(CASES[name], profile) == pdf


def test_a_fixed_box_reads_in_place_on_its_first_page_and_its_repeats_are_artifacts():
    # Drawn on every page, read once: the first page's copy stands at its place in the source, the later ones are
    # page furniture, as a running header is.
    html = ("<p>firstq</p><div style='position:fixed;top:0;left:300px'>fixq</div><p>secondq</p>"
            "<p style='break-before:page'>thirdq</p>")
    assert reading_words(render(html)) == "firstq fixq secondq thirdq".split()


def test_boxes_held_past_clips_nested_and_in_z_order_keep_source_order():
    # Two clips deep, two held boxes and a box of z-index 2 before one of z-index 1: each stands at its place.
    html = ("<div style='position:relative'><div style='overflow:hidden;height:200px'><p>aq</p>"
            "<div style='overflow:hidden;height:150px'><p>bq</p><div style='position:absolute;top:0;left:300px'>cq"
            "</div><p>dq</p></div><div style='position:absolute;top:40px;left:300px;z-index:2'>eq</div>"
            "<div style='position:absolute;top:80px;left:300px;z-index:1'>fq</div><p>gq</p></div></div><p>hq</p>")
    assert reading_words(render(html)) == "aq bq cq dq eq fq gq hq".split()


def test_a_held_box_that_splits_over_pages_keeps_its_words():
    # A held box taller than the page goes on over the next pages: no word lost, its first part in its place.
    words = " ".join(f"w{i}" for i in range(400))
    html = (f"<div style='position:relative'><div style='overflow:hidden;height:40px'><p>firstq</p>"
            f"<div style='position:absolute;top:0;left:0;width:200px'>{words}</div><p>secondq</p></div></div>"
            "<p>afterq</p>")
    read = reading_words(render(html))
    assert sorted(read) == sorted(["firstq", "secondq", "afterq"] + words.split())
    assert read[:2] == ["firstq", "w0"]


def test_the_documents_of_these_rows_validate(tmp_path):
    # Every case of the three rows in one file: positioned boxes in source order, icon links named by their labels,
    # and what shows nothing among what shows; under PDF/UA-1 for both validators and qpdf.
    import page
    import pdfua
    import test_icon_link_names as icons
    import test_hidden_blocks_and_empty_tags as nothing

    body = "".join(CASES.values())
    body += "".join(place.format(link=icons.LINKS[link][0]) for link in icons.LINKS for place in icons.PLACES.values())
    body += "".join(nothing.SHOWS_NOTHING.values()) + "".join(html for html, _ in nothing.LEFT_OUT.values())
    path = tmp_path / "rows.pdf"
    path.write_bytes(render(body, css=icons.SR))
    check = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    failures = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                 if f.severity == pdfua.Severity.ERROR]
    assert failures == []
