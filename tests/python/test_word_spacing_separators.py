"""Word spacing goes after every word-separator character, the no-break space as well as the space, in the PDF (word
boxes by pdftotext -bbox) and the PNG pages (ink read with Pillow) alike: a browser sets `ab&nbsp;cd ef` with
`word-spacing: 30px` in DejaVu Sans at 12pt with gaps of 26.3pt after both."""
import io

import pytest
from PIL import Image

from _vellumdex import PdfEngine
from pdf_words import first_page_text_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:12pt}"
GAP = 26.3  # the space (3.8pt) or no-break space, and 22.5pt


def ink_clusters(png, top, bottom, min_gap=8):
    """The [start, end) columns of the runs of ink between rows top and bottom, runs closer than min_gap joined."""
    image = Image.open(io.BytesIO(png)).convert("L")
    inked = [x for x in range(image.width) if any(image.getpixel((x, y)) < 128 for y in range(top, bottom))]
    clusters = []
    for x in inked:
        if clusters and x - clusters[-1][1] < min_gap:
            clusters[-1][1] = x + 1
        else:
            clusters.append([x, x + 1])
    return clusters


@pytest.mark.parametrize("text", ["ab&nbsp;cd ef", "ab&nbsp;cd&nbsp;ef"])
def test_word_spacing_follows_no_break_spaces(text):
    engine = PdfEngine(font_dirs=[DEJAVU])
    html = f"<html><body><p style='word-spacing:30px'>{text}</p></body></html>"
    words = first_page_text_words(engine.render_pdf(html, PAGE))
    assert [w[0] for w in words] == ["ab", "cd", "ef"]
    assert [round(b[1] - a[3], 1) for a, b in zip(words, words[1:])] == [pytest.approx(GAP, abs=0.2)] * 2
    # The PNG page at 72 dpi, one pixel a point: the same three words at the same places.
    png = engine.render_image_pages(html, PAGE, 72)[0]
    clusters = ink_clusters(png, 36, 48)
    assert len(clusters) == 3
    for (start, _), word in zip(clusters, words):
        assert abs(start - word[1]) <= 1.5
