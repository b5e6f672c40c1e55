"""Links drawn only as an icon (close buttons, social links, pagers) keep their name for readers who cannot see
the icon: the screen-reader label clipped to nothing inside them, or their aria-label, becomes the alternate text
of the picture the link draws. The label is never drawn nor copied with the page's text, and untagged output draws
as before."""
import io
import pathlib
import subprocess

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine
from pdf_words import first_page_text_words
from structure_text import structure_elements

DEJAVU = "/usr/share/fonts/truetype/dejavu"
ICC = pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc"
BADGE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "data" / "badge.png"
PAGE = "@page{size:600px 400px;margin:20px} body{margin:0;font-family:'DejaVu Sans';font-size:16px} p{margin:0} "
SR = ".sr{position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap}"
SR_INSET = ".sr{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}"
ICON = "<i style='display:inline-block;width:10px;height:10px;background:#36c'></i>"

# name: (the link, the css it needs).
LINKS = {
    "css icon and clipped label": (f"<a href='#m'>{ICON}<span class='sr'>Close dialog</span></a>", SR),
    "css icon and label clipped by an inset": (f"<a href='#m'>{ICON}<span class='sr'>Close dialog</span></a>",
                                               SR_INSET),
    "css icon and aria-label": (f"<a href='#m' aria-label='Close dialog'>{ICON}</a>", ""),
    "decorative image and clipped label": (
        f"<a href='#m'><img alt='' src='{BADGE}' width='12' height='12'><span class='sr'>Close dialog</span></a>", SR),
    "drawing without a title and aria-label": (
        "<a href='#m' aria-label='Close dialog'><svg width='12' height='12'><rect width='12' height='12' "
        "fill='#36c'/></svg></a>", ""),
}
# name: the place the link stands in, around {link}.
PLACES = {
    "paragraph": "<p>{link}</p>",
    "list item": "<ul><li>{link}</li><li>next</li></ul>",
    "table cell": "<table><tr><th>head</th></tr><tr><td>{link}</td></tr></table>",
    "flex item": "<nav style='display:flex;gap:8px'>{link}<a href='#n'>Next</a></nav>",
}
TAGGED = ["pdfua1", "pdfua2", "tagged", "pdfa2a"]


def render(html, css, profile=None):
    options = dict(pdf_profile=profile, document_title="t", document_lang="en") if profile else {}
    if profile and profile.startswith("pdfa"):
        options["output_intent_icc"] = str(ICC)
    return PdfEngine(font_dirs=[DEJAVU], **options).render_pdf(html, PAGE + css)


def page_text(pdf):
    return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()


def page_pixels(pdf):
    return subprocess.run(["pdftoppm", "-r", "48", "-gray", "-"], input=pdf, capture_output=True,
                          check=True).stdout


@pytest.mark.parametrize("place", PLACES)
@pytest.mark.parametrize("link", LINKS)
@pytest.mark.parametrize("profile", TAGGED)
def test_an_icon_link_is_named_by_its_hidden_label(link, place, profile):
    html, css = LINKS[link]
    doc = "<p>before</p>" + PLACES[place].format(link=html) + "<p>after</p>"
    pdf = render(doc, css, profile)
    elements = structure_elements(pdf)
    named = [e for e in elements if e[1] == "Close dialog"]
    assert len(named) == 1 and named[0][0] == "Figure" and named[0][2] == 1, elements
    # Nothing empty is left around it, and the label is no text of the page.
    assert [e for e in elements if e[2] == 0] == [], elements
    assert "Close" not in page_text(pdf)


@pytest.mark.parametrize("link", LINKS)
def test_untagged_icon_links_draw_as_with_an_empty_label(link):
    html, css = LINKS[link]
    bare = html.replace(">Close dialog</span>", "></span>").replace(" aria-label='Close dialog'", "")
    pdf = render(f"<p>{html}</p>", css)
    assert page_pixels(pdf) == page_pixels(render(f"<p>{bare}</p>", css))
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        content = doc.pages[0].Contents.read_bytes()
    assert b"BDC" not in content and b"BMC" not in content


# name: a link that keeps no name on its picture: one showing text (readers read that), one without a picture.
NOT_NAMED = {
    "link showing text beside the label": f"<p><a href='#m'>{ICON}Share<span class='sr'> on the web</span></a></p>",
    "link of a label alone": "<p>x <a href='#m'><span class='sr'>Close dialog</span></a></p>",
    "image with its own alt": f"<p><a href='#m'><img alt='Badge' src='{BADGE}' width='12' height='12'>"
                              "<span class='sr'>Close dialog</span></a></p>",
}


@pytest.mark.parametrize("name", NOT_NAMED)
def test_links_with_text_or_without_a_picture_keep_what_they_show(name):
    elements = structure_elements(render(NOT_NAMED[name], SR, "pdfua1"))
    assert all(e[1] != "Close dialog" for e in elements), elements
    assert [e for e in elements if e[2] == 0] == [], elements


RED = "<i style='display:inline-block;width:16px;height:16px;background:#f00'></i>"
# name: (html, the icon's box in pt (left, top, right, bottom) and the words with their left edges, as a browser
# draws them on the same page).
DRAWN = {
    "alone in a paragraph": (f"<p><a href='#m'>{RED}</a></p>", (15, 15, 27, 27), []),
    "in inline elements": (f"<p><b><a href='#m'><span>{RED}</span></a></b></p>", (15, 15, 27, 27), []),
    "beside an element of words": (f"<p><a href='#m'>{RED}</a><span>Share</span></p>", (15, 15, 27, 27),
                                   [("Share", 27)]),
    "two side by side": (f"<p><a href='#m'>{RED}</a> <a href='#n'>{RED}</a></p>", (15, 15, 43, 27), []),
    "in a centred heading": (f"<h2 style='text-align:center;margin:0'><a href='#m'>{RED}</a></h2>",
                             (219, 15, 231, 27), []),
    "in a div after a paragraph": (f"<p>Intro</p><div><a href='#m'>{RED}</a></div>", (15, 29, 27, 41),
                                   [("Intro", 15)]),
}


def red_box(png, scale=1.0):
    """The box of the red pixels of a page, in pt at `scale` pixels a point."""
    image = Image.open(io.BytesIO(png)).convert("RGB")
    mask = Image.new("L", image.size)
    mask.putdata([255 if r > 200 and g < 60 and b < 60 else 0 for r, g, b in image.get_flattened_data()])
    box = mask.getbbox()
    return box and tuple(v / scale for v in box)


@pytest.mark.parametrize("name", DRAWN)
@pytest.mark.parametrize("profile", [None, "pdfua1"])
def test_an_icon_link_without_words_is_drawn(name, profile):
    html, box, words = DRAWN[name]
    pdf = render(html, "", profile)
    png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-"], input=pdf, capture_output=True,
                         check=True).stdout
    assert red_box(png) == box
    assert [(w[0], round(w[1])) for w in first_page_text_words(pdf)] == words
    if profile is None:
        page_png = PdfEngine(font_dirs=[DEJAVU]).render_image_pages(html, PAGE, 144)[0]
        assert red_box(page_png, 2.0) == pytest.approx(box, abs=1)


def test_an_icon_link_in_a_running_header_is_drawn():
    engine = PdfEngine(font_dirs=[DEJAVU], header_html_first=f"<p><a href='#m'>{RED}</a></p>")
    pdf = engine.render_pdf("<p>body</p>", PAGE)
    png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-"], input=pdf, capture_output=True,
                         check=True).stdout
    left, top, right, bottom = red_box(png)
    assert (right - left, bottom - top) == (12, 12)
