"""word-break and overflow-wrap are two properties: setting one leaves the other as it was.

A page 400pt wide with 36pt margins: the content is 328pt wide. A long word that overflow-wrap: break-word lets be
cut must stay inside it however word-break is set on the same element or one inside, in either order, as browsers
print it (documentation themes put `word-break: normal` on code in a `pre` that wraps, and the common Korean rule
reads `overflow-wrap: break-word; word-break: keep-all`)."""
import pytest

import pdf_words
from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
RIGHT_EDGE = 400 - 36
CALL = "service.shutdown(timeout=config.shutdown_timeout_seconds)"
URL = "https://docs.example.org/guides/installation/advanced-configuration-options-for-production"

# name: (css, body, the text read back with its spaces taken out)
CASES = {
    "code of word-break normal in a wrapping pre": (
        ".t { overflow-wrap: break-word } pre { white-space: pre-wrap; margin: 0 } code { word-break: normal }",
        f"<div class=t><pre><code>{CALL}</code></pre></div>", CALL),
    "a paragraph of word-break normal in a break-word box": (
        ".t { overflow-wrap: break-word } p { word-break: normal; margin: 0 }",
        f"<div class=t><p>see {URL}</p></div>", "see" + URL),
    "break-word then keep-all": (
        "p { overflow-wrap: break-word; word-break: keep-all; margin: 0 }", f"<p>see {URL} now</p>",
        "see" + URL + "now"),
    "keep-all then break-word": (
        "p { word-break: keep-all; overflow-wrap: break-word; margin: 0 }", f"<p>see {URL} now</p>",
        "see" + URL + "now"),
    "word-wrap on the box, word-break normal inside": (
        ".t { word-wrap: break-word } span { word-break: normal }", f"<div class=t><span>{URL}</span></div>", URL),
}


@pytest.mark.parametrize("name", CASES)
def test_a_long_word_overflow_wrap_may_cut_stays_on_the_page(tmp_path, name):
    css, body, text = CASES[name]
    engine = PdfEngine(font_dirs=FONTS, page_width=400, page_height=400)
    pdf = engine.render_pdf(body, "body { font-family: 'DejaVu Sans'; font-size: 12pt } " + css)
    words = pdf_words.first_page_words(pdf, tmp_path)
    assert "".join(w[4] for w in words) == text
    assert len(pdf_words.lines_of(words)) >= 2
    assert max(w[2] for w in words) <= RIGHT_EDGE + 0.5
