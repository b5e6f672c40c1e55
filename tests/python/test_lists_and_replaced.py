"""Lists, definition lists, generated content and replaced elements in rendered PDFs."""
import decimal
import io
import subprocess

import pikepdf
from PIL import Image

from _vellumdex import PdfEngine


def pdf_text(pdf_bytes):
    return subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf_bytes, capture_output=True,
                          check=True).stdout.decode()


def structure(node, depth=0, out=None):
    """The structure tree as indented role names (alternative text after a colon)."""
    out = [] if out is None else out
    role = node.get("/S")
    if role is not None:
        alt = node.get("/Alt")
        out.append("  " * depth + str(role)[1:] + (":" + str(alt) if alt is not None else ""))
        depth += 1
    kids = node.get("/K")
    if isinstance(kids, pikepdf.Dictionary):
        kids = [kids]
    if isinstance(kids, (pikepdf.Array, list)):
        for kid in kids:
            if isinstance(kid, pikepdf.Dictionary):
                structure(kid, depth, out)
    return out


def test_list_and_figure_structure_in_a_tagged_pdf(tmp_path):
    # A drawn image: one that cannot be drawn shows its alt text instead.
    png = tmp_path / "x.png"
    Image.new("RGB", (10, 10), (0, 0, 255)).save(png)
    html = ('<ol><li>one</li><li>two</li></ol>'
            '<dl>\n  <dt>T</dt>\n  <dd>D</dd>\n</dl>'
            f'<img src="{png}" alt="pic" width=10 height=10>'
            '<svg width=20 height=10 aria-label="chart"><rect width="20" height="10"/></svg>')
    pdf = PdfEngine(pdf_profile="tagged").render_pdf(html, "")
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        assert structure(doc.Root.StructTreeRoot) == [
            "L", "  LI", "    Lbl", "    LBody", "      P", "  LI", "    Lbl", "    LBody", "      P",
            # the indented dt and dd share one list item
            "L", "  LI", "    Lbl", "    LBody",
            "Figure:pic", "Figure:chart",
        ]


def test_numbers_and_generated_counters_in_the_text(tmp_path):
    html = ('<ol start=" +5 "><li>five</li><li>six</li></ol>'
            '<div class=c><div class=c><div class=c><p>deep</p></div></div></div><p>after</p>')
    css = '.c{counter-reset:item;counter-increment:item} p::before{content:counters(item, ".", lower-roman) " "}'
    pdf = PdfEngine().render_pdf(html, css)
    path = tmp_path / "lists.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    lines = [line.strip() for line in pdf_text(pdf).splitlines() if line.strip()]
    assert lines == ["5. five", "6. six", "i.i.i deep", "i after"]


def page_operations(pdf):
    """The first page's content stream as (operator, operands) pairs of plain Python values."""
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        return [(str(op), [float(v) if isinstance(v, (int, float, decimal.Decimal)) else str(v)
                           for v in operands])
                for operands, op in pikepdf.parse_content_stream(doc.pages[0])]


def test_inline_svg_paint_attributes_draw_as_their_style_forms():
    engine = PdfEngine()

    def render(paint):
        # One rect, filled and stroked; the paint not under test is green.
        return engine.render_pdf('<p>x</p><svg width=30 height=20>'
                                 f'<rect x="2" y="2" width="20" height="10" {paint}/></svg>', "")

    for prop, other, operator in [("fill", "stroke", "rg"), ("stroke", "fill", "RG")]:
        for value, rgb in [("#00f", [0, 0, 1]), ("#0000FF", [0, 0, 1]), ("#0000ff80", [0, 0, 1]),
                           ("blue", [0, 0, 1]), ("orange", [1, 0.647, 0]), ("rgb(0, 0, 255)", [0, 0, 1]),
                           ("rgba(0,0,255,.5)", [0, 0, 1])]:
            by_attribute = render(f'{other}="#0f0" {prop}="{value}"')
            by_style = render(f'{other}="#0f0" style="{prop}: {value}"')
            assert by_attribute == by_style, (prop, value)
            colours = [[round(v, 3) for v in operands] for op, operands in page_operations(by_attribute)
                       if op == operator and operands != [0, 1, 0]]
            assert colours == [rgb], (prop, value, colours)


def test_images_inside_inline_elements_are_drawn(tmp_path):
    from PIL import Image
    png = tmp_path / "dot.png"
    Image.new("RGB", (8, 8), (200, 30, 30)).save(png)
    img = f'<img src="{png}" width=40 height=40>'
    svg = '<svg width=20 height=20><rect width="20" height="20" fill="#00f"/></svg>'
    ib = '<span style="display:inline-block">%s</span>'
    engine = PdfEngine()
    # (html, images drawn, blue rects drawn, words of text)
    cases = [
        (f'<p>before {img} after</p>', 1, 0, ["before", "after"]),  # the unwrapped reference
        (f'<p>before {ib % img} after</p>', 1, 0, ["before", "after"]),
        (f'<p>{ib % img}</p>', 1, 0, []),
        (f'<div>{ib % img}{ib % img}</div>', 2, 0, []),
        (f'<div>before {ib % ("<b>" + img + "</b>")} after</div>', 1, 0, ["before", "after"]),
        (f'<p>before <a href="https://example.com/">{img}</a> after</p>', 1, 0, ["before", "after"]),
        (f'<p>a<br>b {ib % img}</p>', 1, 0, ["a", "b"]),
        (f'<p>before {ib % svg} after</p>', 0, 1, ["before", "after"]),
        (f'<table><tr><td>before {ib % img} after</td></tr></table>', 1, 0, ["before", "after"]),
        (f'<ul><li>before {ib % img} after</li></ul>', 1, 0, ["before", "after"]),
    ]
    for html, images, rects, words in cases:
        pdf = engine.render_pdf(html, "")
        ops = page_operations(pdf)
        drawn = [operands[0] for op, operands in ops if op == "Do"]
        with pikepdf.open(io.BytesIO(pdf)) as doc:
            xobjects = doc.pages[0].Resources.get("/XObject", {})
            assert all(xobjects[name].Subtype == "/Image" for name in drawn), html
        assert len(drawn) == images, html
        assert sum(1 for op, operands in ops if op == "rg" and operands == [0, 0, 1]) == rects, html
        assert [w for w in pdf_text(pdf).split() if w != "-" and w != "•"] == words, html
    # A plain inline-block places its image where the bare image goes; a box that draws keeps its border.
    def placements(html):
        return [operands for op, operands in page_operations(engine.render_pdf(html, "")) if op == "cm"]

    for wrapped, bare in [(f'<p>before {ib % img} after</p>', f'<p>before {img} after</p>'),
                          (f'<p>{ib % img}</p>', f'<p>{img}</p>'),
                          (f'<div>x {ib % img}{ib % img}</div>', f'<div>x {img}{img}</div>')]:
        assert placements(wrapped) == placements(bare), wrapped
    boxed = engine.render_pdf(f'<p>before <span style="display:inline-block;border:2px solid #00f">{img}</span></p>',
                              "")
    ops = page_operations(boxed)
    assert sum(1 for op, _ in ops if op == "Do") == 1
    assert ["RG", [0, 0, 1]] in [[op, operands] for op, operands in ops] or \
        ["rg", [0, 0, 1]] in [[op, operands] for op, operands in ops]
