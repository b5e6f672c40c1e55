"""Generated documents of the kinds the engine is measured on: an invoice, a long report with a big table, a book
of justified prose and a batch of small invoices. Deterministic: the same text on every run, so that their output
can be held by digest and compared across engines. Shared by scripts/output_digests.py and bench/peers/."""
import os

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

_WORDS = ["the", "marsh", "tide", "of", "and", "survey", "count", "bird", "channel", "mud",
          "grass", "a", "in", "water", "season", "report", "line", "page", "with", "north"]

DOC_CSS = (
    "body{font-family:'DejaVu Serif',serif;font-size:11pt;line-height:1.4}"
    "h1,h2{font-family:'DejaVu Sans',sans-serif;color:#17456b}"
    "p{text-align:justify;margin:0 0 6pt 0}"
    "td,th{padding:2pt 4pt;border-bottom:0.5pt solid #ccc}"
)

BATCH_CSS = "h1{font-size:18pt} .lines p{margin:2pt 0;border-bottom:0.5pt solid #ccc}"


class _Words:
    """A 64-bit linear congruential stream of words (the same sequence as the C++ benches use)."""

    def __init__(self, seed):
        self.state = seed

    def take(self, n):
        out = []
        for _ in range(n):
            self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
            out.append(_WORDS[(self.state >> 33) % len(_WORDS)])
        return " ".join(out)


def table_rows(rows):
    parts = ["<table><thead><tr><th>Item</th><th>Qty</th><th>Price</th><th>Total</th></tr></thead><tbody>"]
    for i in range(rows):
        parts.append(f"<tr><td>Article {i + 1}</td><td>{i % 7 + 1}</td><td>{10 + i % 13}.00</td>"
                     f"<td>{(i % 7 + 1) * (10 + i % 13)}.00</td></tr>")
    parts.append("</tbody></table>")
    return "".join(parts)


def invoice(rows=50):
    return ("<h1>Invoice 2026-0042</h1><p>Bill to: Estuary Volunteers, Sea Wall Road.</p>" + table_rows(rows) +
            "<p>Payable within 30 days.</p>")


def report(rows=2000, sections=10):
    words = _Words(7)
    html = "<h1>Annual survey report</h1>"
    for s in range(sections):
        html += f"<h2>Section {s + 1}</h2><p>{words.take(120)}</p>"
    return html + table_rows(rows)


def book(chapters=10, paragraphs=50):
    words = _Words(42)
    html = ""
    for c in range(chapters):
        html += f"<h1>Chapter {c + 1}</h1>"
        html += "".join(f"<p>{words.take(110)}</p>" for _ in range(paragraphs))
    return html


def batch_invoice(i):
    """The i-th small invoice of a batch: 8 to 19 lines."""
    html = f"<h1>Invoice {10000 + i}</h1><p>Customer {i % 37}</p><div class='lines'>"
    for row in range(8 + i % 12):
        html += (f"<p>Item {row + 1}: widget, quantity {1 + (i + row) % 9}, amount "
                 f"{10 + (i * 7 + row * 13) % 900}.00</p>")
    return html + "</div><p><b>Total due within 30 days.</b></p>"


def batch_invoices(count):
    return [batch_invoice(i) for i in range(count)]


def examples():
    """(name, html, css) of every HTML example under examples/, sorted by name."""
    root = os.path.join(REPO, "examples")
    out = []
    for name in sorted(os.listdir(root)):
        html_path = os.path.join(root, name, name + ".html")
        css_path = os.path.join(root, name, name + ".css")
        if os.path.isfile(html_path) and os.path.isfile(css_path):
            with open(html_path, encoding="utf-8") as f:
                html = f.read()
            with open(css_path, encoding="utf-8") as f:
                css = f.read()
            out.append((name, html, css))
    return out


TAGGED_CSS = "body{font-family:'DejaVu Sans'} .next{break-before:page}"
_LOGO = os.path.join(REPO, "examples", "data", "badge.png")
_TAGGED_BODY = (
    "<h1>Quarterly report</h1><p>Body text of the first page.</p>"
    "<table><tr><th>Item</th><th>Qty</th></tr><tr><td>Pen</td><td>2</td></tr></table>"
    f"<img src='{_LOGO}' alt='Company logo' width='40' height='40'>"
    f"<img src='{_LOGO}' alt='' width='200' height='4'>"
    "<p class='next'>Body text of the second page.</p>")
_RUNNING_FONTS = dict(header_font_name="DejaVu Sans", footer_font_name="DejaVu Sans",
                      watermark_font_name="DejaVu Sans")


def tagged_documents():
    """(name, html, options) of the documents a tagged-output user writes first: body text, a heading, a table
    with th, a logo with alt and a decorative rule with alt="" over two pages; the same with running text
    headers and footers, an HTML header, a watermark; and a document that declares its own title and language
    (no options). The options hold no profile."""
    plain = f"<html><body>{_TAGGED_BODY}</body></html>"
    named = dict(document_title="Quarterly report", document_lang="en")
    running = {
        "plain": {},
        "header_footer": dict(header_first="Quarterly report", header_each="Quarterly report, continued",
                              footer_each="Page {page} of {pages}", **_RUNNING_FONTS),
        "html_header": dict(header_html_each=(f"<p style='font-family:DejaVu Sans'><img src='{_LOGO}' alt='' "
                                              "width='8' height='8'> Quarterly report, page {page}</p>")),
        "watermark": dict(watermark_text="DRAFT", **_RUNNING_FONTS),
        "watermark_visual": dict(watermark_text="DRAFT", watermark_semantics="visual", **_RUNNING_FONTS),
    }
    out = [(name, plain, dict(named, **options)) for name, options in running.items()]
    declared = f"<html lang='en'><head><title>Quarterly report</title></head><body>{_TAGGED_BODY}</body></html>"
    out.append(("declared", declared, {}))
    return out
