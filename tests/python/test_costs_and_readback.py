"""Costs that must stay bounded over thousands of pages, structure that validates under the tagged profiles, and
output the engine reads back: what the PDF writer makes, the engine's own readers take, and content nested past the
document tree's depth cap keeps its words apart and wrapped inside the page."""
import base64
import html as html_text
import io
import re
import subprocess
import sys

import pikepdf
import pytest
from PIL import Image, ImageChops

import _vellumdex
from _vellumdex import PdfEngine, extract_pdf_page_texts

DEJAVU = "/usr/share/fonts/truetype/dejavu"


def png_tile():
    out = io.BytesIO()
    img = Image.new("RGB", (8, 8), (200, 50, 50))
    img.putpixel((0, 0), (0, 0, 255))
    img.save(out, "PNG")
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode()


# Renders the html in the file argv[1] with argv[2] (css) to argv[3]; prints the peak resident size of this
# process image (VmHWM: ru_maxrss would count the parent's before the exec) in kB.
PEAK_RSS = """
import re, sys
from _vellumdex import PdfEngine
html, css, path = open(sys.argv[1], encoding='utf-8').read(), sys.argv[2], sys.argv[3]
open(path, 'wb').write(PdfEngine(font_dirs=[%r]).render_pdf(html, css))
print(re.search(r"VmHWM:\\s+(\\d+) kB", open("/proc/self/status").read()).group(1))
""" % DEJAVU


def peak_rss_mb(html, css, path):
    source = path.with_suffix(".html")
    source.write_text(html, encoding="utf-8")
    run = subprocess.run([sys.executable, "-c", PEAK_RSS, str(source), css, str(path)], capture_output=True,
                         check=True, text=True)
    return int(run.stdout) / 1024


# ---- a tiled background over many pages ----

def test_a_tiled_background_over_many_pages_costs_what_its_output_does(tmp_path):
    # 8 px tiles over a box some 200 pages tall: about 11,000 tiles a page. Held tile by tile, the tiles cost
    # about 0.8 MB a page (some 170 MB here); drawn as a line of tiles used again, a few kB.
    tile = png_tile()
    html = '<div style="height:200000px;background:url(%s) 3px 5px">' % tile + "</div><p>end</p>"
    short = peak_rss_mb('<div style="height:2000px;background:url(%s)"></div>' % tile, "", tmp_path / "short.pdf")
    tall = peak_rss_mb(html, "", tmp_path / "tall.pdf")
    assert tall - short < 48, (short, tall)
    with pikepdf.open(tmp_path / "tall.pdf") as pdf:
        assert len(pdf.pages) > 190
        assert (tmp_path / "tall.pdf").stat().st_size < 40 * len(pdf.pages) * 1024
    # Every page is covered in tiles: a tile's blue corner pixel repeats every 8 px, down to the last page's box.
    pages = subprocess.run(["pdftoppm", "-r", "96", "-f", "100", "-l", "100", "-png", str(tmp_path / "tall.pdf"),
                            str(tmp_path / "p")], check=True)
    assert pages.returncode == 0
    img = Image.open(next(tmp_path.glob("p*.png"))).convert("RGB")
    blue = [(x, y) for y in range(100, 140) for x in range(100, 140) if img.getpixel((x, y))[2] > 150]
    assert len(blue) == 25, blue  # 5 x 5 corners in a 40 px square


def test_tiles_drawn_through_a_form_land_where_tiles_drawn_alone_do():
    # The same tiles in a box too small for a form, and cut out of a box large enough for one by an outer box
    # clipping it to the same square: the pixels agree within a level of rounding.
    tile = png_tile()
    engine = PdfEngine(font_dirs=[DEJAVU])
    cases = [
        "background:url(%s) 3.3px 5.1px" % tile,
        "background:url(%s) -2px 1px/7.3px 5.9px" % tile,
        "background:linear-gradient(45deg,red,blue) 2px 1px/13px 9px",
    ]
    for css in cases:
        small = '<div style="width:90px;height:60px;%s"></div>' % css
        large = ('<div style="width:90px;height:60px;overflow:hidden"><div style="width:600px;height:600px;%s">'
                 "</div></div>" % css)
        a, b = (Image.open(io.BytesIO(engine.render_image_pages(h, "", 96)[0])).convert("RGB") for h in (small, large))
        box = (48, 48, 48 + 90, 48 + 60)
        worst = max(hi for _, hi in ImageChops.difference(a.crop(box), b.crop(box)).getextrema())
        assert worst <= 2, (css, worst)


# ---- a row of many cells cut over pages ----

def test_a_row_of_many_cells_cut_over_pages_costs_no_more_than_the_row_uncut(tmp_path):
    # A first cell 3000 px tall cuts a row of 50,000 cells over three pages. Copied into the part above each cut and
    # the part below it, the cells cost some 5 kB each over the uncut row (about twice the whole row's cost); the
    # parts share the row's cells now. Bordered cells draw two pages of different boxes (the first with the
    # cells' text), the pages after those holding their boxes once.
    cells = 50000
    row = "<table><tr><td%s>a</td>" + "<td>x</td>" * cells + "</tr></table>"
    nothing = peak_rss_mb("<p>a</p>", "", tmp_path / "nothing.pdf")
    for css, share in (("", 0.25), ("td{border:1px solid}", 1.0)):
        uncut = peak_rss_mb(row % "", css, tmp_path / "uncut.pdf")
        cut = peak_rss_mb(row % ' style="height:3000px"', css, tmp_path / "cut.pdf")
        assert cut - uncut < share * (uncut - nothing), (css, nothing, uncut, cut)
        with pikepdf.open(tmp_path / "cut.pdf") as pdf:
            assert len(pdf.pages) == 3
            assert len(pdf.pages[0].Contents.read_bytes()) > 0


# ---- list items outside a list, a table holding only a header group, under PDF/UA-1 ----

LOOSE_STRUCTURE = [
    ("li in a div", "<div><li>tide</li><li>marsh</li></div><p>after</p>"),
    ("li in the body", "<li>tide</li><p>between</p><li>marsh</li>"),
    ("flex row of list items",
     '<div style="display:flex"><span style="display:list-item">tide</span>'
     '<span style="display:list-item">marsh</span></div>'),
    ("divs shown as list items", '<div style="display:list-item">tide</div><div style="display:list-item">marsh</div>'),
    ("header-only CSS table",
     '<div style="display:table"><div style="display:table-header-group"><div style="display:table-row">'
     '<div style="display:table-cell">tide</div><div style="display:table-cell">marsh</div></div></div></div>'),
    ("header and footer only",
     '<div style="display:table"><div style="display:table-header-group"><div style="display:table-row">'
     '<div style="display:table-cell">tide</div></div></div><div style="display:table-footer-group">'
     '<div style="display:table-row"><div style="display:table-cell">marsh</div></div></div></div>'),
]


def structure_roles(element, out):
    kids = element.get("/K")
    for kid in (list(kids) if isinstance(kids, pikepdf.Array) else [kids] if kids is not None else []):
        if isinstance(kid, pikepdf.Dictionary) and "/S" in kid:
            out.append((str(kid.S)[1:], str(element.get("/S", "/Root"))[1:]))
            structure_roles(kid, out)
    return out


def test_list_items_outside_lists_and_header_only_tables_validate(tmp_path):
    import page
    import pdfua
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_title="T", document_lang="en")
    for name, html in LOOSE_STRUCTURE:
        path = tmp_path / "doc.pdf"
        path.write_bytes(engine.render_pdf(html, "body{font-family:'DejaVu Sans'}"))
        failures = [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures]
        failures += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
        assert failures == [], (name, failures)
        with pikepdf.open(path) as pdf:
            roles = structure_roles(pdf.Root.StructTreeRoot, [])
        # Every item stands in a list, every word is still in the structure's table or list.
        assert all(parent == "L" for role, parent in roles if role == "LI"), (name, roles)
        assert ("LI" in dict(roles)) != ("Table" in dict(roles)), (name, roles)
        text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True, check=True).stdout
        assert "tide" in text and "marsh" in text, (name, text)


def test_deeply_nested_groups_save_no_deeper_than_the_readers_take(tmp_path):
    # 120 boxes, each translucent, filtered, blended and isolated: four form levels a box, the deepest drawn in
    # place, each level saving the graphics state in the stream that draws it.
    count = 120
    style = "opacity:.99;filter:opacity(.99);mix-blend-mode:multiply;isolation:isolate;padding-left:1px"
    html = "".join(f'<div style="{style}">w{i} ' for i in range(count)) + "</div>" * count
    path = tmp_path / "deep.pdf"
    engine = PdfEngine(font_dirs=[DEJAVU])
    path.write_bytes(engine.render_pdf(html, "body{font:8pt DejaVu Sans}"))
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    expected = sorted(f"w{i}" for i in range(count))
    texts = _vellumdex.extract_pdf_page_texts(str(path))
    assert texts["ok"] and not texts["warnings"]
    assert sorted(w for p in texts["pages"] for w in p["text"].split()) == expected
    assert len(engine.render_finalized_pdf_image_pages(str(path), dpi=20)) == len(texts["pages"])


PAGE_WIDTH = 595.28  # A4, in points
MARGIN = 36


def bbox_words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>'
    return [(html_text.unescape(m[5]), float(m[1]), float(m[3])) for m in re.finditer(pattern, out)]


@pytest.mark.parametrize("open_level, close_level", [
    ("<div><p>mk{}</p>", "</div>"),
    ("<div>mk{}", "</div>"),
    ("<div><span>mk{}</span><br>", "</div>"),
], ids=["div-p", "div-text", "span-br"])
def test_content_past_the_depth_cap_keeps_words_apart(open_level, close_level, tmp_path):
    levels = 1024
    html = "".join(open_level.format(i) for i in range(1, levels + 1)) + close_level * levels
    css = f"@page{{size:A4;margin:{MARGIN}pt}} body{{margin:0;font-family:'DejaVu Sans';font-size:10pt}}"
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, css)
    expected = [f"mk{i}" for i in range(1, levels + 1)]
    found = bbox_words(pdf)
    assert sorted(w[0] for w in found) == sorted(expected)
    assert all(MARGIN - 1 <= x_min and x_max <= PAGE_WIDTH - MARGIN + 1 for _, x_min, x_max in found)
    path = tmp_path / "deep.pdf"
    path.write_bytes(pdf)
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    assert " ".join(page["text"] for page in result["pages"]).split() == expected
