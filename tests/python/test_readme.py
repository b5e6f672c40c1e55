"""The README's Python examples run as written, and the starter style sheet uses only properties the engine reads."""
import json
import pathlib
import re

import _vellumdex

ROOT = pathlib.Path(__file__).resolve().parents[2]
README = (ROOT / "README.md").read_text(encoding="utf-8")
BLOCKS = re.findall(r"```python\n(.*?)```", README, re.S)


def test_first_example_renders_the_article(tmp_path, monkeypatch):
    # The example names its files relative to the repository; its PDF goes to the working directory.
    (tmp_path / "examples").symlink_to(ROOT / "examples")
    monkeypatch.chdir(tmp_path)
    exec(BLOCKS[0], {})
    pdf = (tmp_path / "article.pdf").read_bytes()
    info = _vellumdex.inspect_pdf(str(tmp_path / "article.pdf"))
    assert pdf.startswith(b"%PDF-") and info["ok"] and info["page_count"] >= 1


def test_style_block_and_starter_examples(monkeypatch):
    # The two blocks under "Writing documents": a page's own style block taken out, then the starter sheet before it.
    monkeypatch.chdir(ROOT)
    html = "<html><head><style>h1 { color: #c00 }</style><STYLE type=text/css>\np { color: #00c }</STYLE></head>" \
           "<body><h1>Title</h1><p>Text.</p></body></html>"
    scope = {"html": html, "engine": _vellumdex.PdfEngine()}
    exec(BLOCKS[1], scope)
    assert scope["style"] == "h1 { color: #c00 }\n\np { color: #00c }"
    exec(BLOCKS[2], scope)
    assert scope["pdf"].startswith(b"%PDF-")


def test_starter_sheet_holds_only_properties_the_engine_reads(tmp_path):
    # A property the engine does not know is kept as a custom property and has no effect on the page.
    sheet = (ROOT / "examples" / "starter.css").read_text(encoding="utf-8")
    log = tmp_path / "debug.jsonl"
    engine = _vellumdex.PdfEngine(debug=True, debug_out=str(log))
    html = "<h1>a</h1><p>b</p><ul><li>c</li></ul><table><tr><th>d</th><td>e</td></tr></table><pre>f</pre>"
    engine.render_pdf(html, sheet)
    events = [json.loads(line) for line in log.read_text(encoding="utf-8").splitlines()]
    rules = [e for e in events if e.get("type") == "css.rule"]
    assert rules and all(e["parsed"] for e in rules)
    used = set(re.findall(r"([a-z-]+)\s*:", re.sub(r"/\*.*?\*/", "", sheet, flags=re.S)))
    unknown = {e["name"] for e in events if e.get("type") == "css.custom"} & used
    assert not unknown
