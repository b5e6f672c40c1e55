"""Document properties, rebuilds, exclusive access during renders, and artifact emission."""
import threading

import pytest

from _vellumdex import PdfEngine

WRAP_HEAD = ('<!doctype html><html lang="{}"><head><meta charset="utf-8" /><meta name="viewport" '
             'content="width=device-width, initial-scale=1" /><title>{}</title>')


def test_metadata_defaults_and_stored_forms():
    engine = PdfEngine()
    assert engine.document_metadata() == {
        "document_lang": None, "document_title": None, "document_css_href": None,
        "document_css_source_path": None, "document_css_media": "all", "document_css_required": False}
    engine.document_lang = " de "  # lang and title are kept as given
    engine.document_css_href = "  a.css "
    engine.document_css_source_path = "   "
    engine.document_css_media = None
    engine.document_css_required = True
    assert engine.document_metadata() == {
        "document_lang": " de ", "document_title": None, "document_css_href": "a.css",
        "document_css_source_path": None, "document_css_media": None, "document_css_required": True}
    engine.document_lang = None
    assert engine.document_lang is None


@pytest.mark.parametrize("name, value", [
    ("document_lang", b"de"), ("document_title", 1), ("document_css_href", ["a"]),
    ("document_css_media", b"all"), ("document_css_required", 1), ("document_css_required", None),
])
def test_setters_are_strict_and_properties_undeletable(name, value):
    engine = PdfEngine(document_title="T")
    before = engine.document_metadata()
    with pytest.raises(TypeError, match="'value'"):
        setattr(engine, name, value)
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        delattr(engine, name)
    assert getattr(PdfEngine, name).__doc__.strip()
    assert engine.document_metadata() == before


def test_title_change_rebuilds_the_engine(tmp_path):
    engine = PdfEngine()
    assert engine.emit_html("<p>x</p>", str(tmp_path / "a.html")).startswith(WRAP_HEAD.format("en",
                                                                                            "vellumdex document"))
    engine.document_title = 'A & "B"'
    engine.document_lang = "fr"
    text = engine.emit_html("<p>x & y</p>", str(tmp_path / "b.html"))
    assert text == WRAP_HEAD.format("fr", "A &amp; &quot;B&quot;") + "</head><body><p>x & y</p></body></html>"


def test_setter_fails_while_a_render_runs_on_another_thread():
    engine = PdfEngine(document_title="old")
    html = "<p>paragraph text</p>" * 20000
    refused = []
    started = threading.Event()

    def render():
        started.set()
        engine.render_pdf(html, "")

    worker = threading.Thread(target=render)
    worker.start()
    started.wait()
    while worker.is_alive() and not refused:
        try:
            engine.document_title = "new"
        except RuntimeError:
            refused.append(True)
            assert engine.document_title == "old"  # getters still work
        else:
            engine.document_title = "old"  # the render had not started yet; try again
    worker.join()
    assert refused
    engine.document_title = "new"
    assert engine.document_title == "new"


def test_emit_html_and_css(tmp_path):
    engine = PdfEngine()
    out = tmp_path / "deep" / "er" / "x.html"
    assert engine.emit_html("<p>x</p>", str(out), wrap_document=False) == "<p>x</p>"
    assert out.read_text() == "<p>x</p>"
    assert engine.emit_css("p { color: red }", str(tmp_path / "new" / "s.css")) == "p { color: red }"
    # With an href, the link goes right before the first "</head>" (exact case), attribute-escaped.
    engine.document_css_href = ' a"b\'.css '
    engine.document_css_media = " print "
    text = engine.emit_html("<head></HEAD></head><p>", str(out), False)
    assert text == '<head></HEAD><link rel="stylesheet" href="a&quot;b&#x27;.css" media="print" /></head><p>'
    assert out.read_text() == text
    engine.document_css_media = " "
    assert engine.emit_html("<head></head>", str(out), False) == '<head><link rel="stylesheet" href="a&quot;b&#x27;.css" /></head>'
    assert engine.emit_html("<HEAD></HEAD>", str(out), False) == "<HEAD></HEAD>"


def test_emit_artifacts_links_the_css_file(tmp_path):
    engine = PdfEngine()
    html_path, css_path = str(tmp_path / "out" / "doc.html"), str(tmp_path / "out" / "doc.css")
    r = engine.emit_artifacts("<p>x</p>", "p{}", html_path, css_path)
    assert list(r) == ["html_path", "css_path", "html", "css", "css_link_href", "css_link_media",
                       "css_link_injected", "css_link_preexisting"]
    assert r["html"].endswith('<link rel="stylesheet" href="doc.css" media="all" /></head><body><p>x</p></body></html>')
    assert (r["css_link_href"], r["css_link_media"], r["css_link_injected"]) == ("doc.css", "all", True)
    assert (tmp_path / "out" / "doc.html").read_text() == r["html"] and r["css"] == "p{}"
    # A fragment without "</head>" gets no link, yet the chosen href is reported.
    r = engine.emit_artifacts("<p>x</p>", "", html_path, css_path, False)
    assert (r["html"], r["css_link_href"], r["css_link_injected"], r["css_link_preexisting"]) == (
        "<p>x</p>", "doc.css", False, False)
    r = engine.emit_artifacts("<i rel='stylesheet'></i>", "", html_path, css_path)
    assert (r["css_link_injected"], r["css_link_preexisting"]) == (False, True)


def test_required_href_is_checked_after_writing(tmp_path):
    engine = PdfEngine()
    engine.document_css_required = True
    html_path, css_path = tmp_path / "a.html", tmp_path / "a.css"
    message = "^document_css_required=True but document_css_href is missing$"
    with pytest.raises(ValueError, match=message):
        engine.emit_artifacts("<p>x</p>", "p{}", str(html_path), str(css_path))
    assert html_path.exists() and css_path.read_text() == "p{}" and "<link" not in html_path.read_text()
    with pytest.raises(ValueError, match=message):
        engine.emit_html("<p>x</p>", str(html_path))
    assert engine.emit_css("", str(css_path)) == ""
    engine.document_css_href = "site.css"
    assert 'href="site.css"' in engine.emit_html("<p>x</p>", str(html_path))


def test_emit_failures(tmp_path):
    engine = PdfEngine()
    blocker = tmp_path / "file"
    blocker.write_text("x")
    with pytest.raises(ValueError, match="^io error: "):
        engine.emit_css("p{}", str(blocker / "s.css"))
    with pytest.raises(ValueError, match="^io error: "):
        engine.emit_artifacts("<p>x</p>", "", str(tmp_path / "ok.html"), str(blocker / "s.css"))
    assert (tmp_path / "ok.html").exists()
    with pytest.raises(TypeError, match="'wrap_document'"):
        engine.emit_html("<p>x</p>", str(tmp_path / "x.html"), 1)
    with pytest.raises(TypeError):
        engine.document_metadata(1)
    assert PdfEngine.emit_artifacts.__text_signature__ == (
        "($self, html, css, html_path, css_path, wrap_document=True)")


def test_failed_rebuild_changes_nothing(tmp_path):
    logs = tmp_path / "logs"
    logs.mkdir()
    engine = PdfEngine(debug=True, debug_out=str(logs / "debug.log"), document_title="old")
    logs.joinpath("debug.log").unlink()
    logs.rmdir()  # the next build cannot create its log file
    with pytest.raises(ValueError, match='^debug_out: cannot create ".*debug.log": No such file'):
        engine.document_title = "new"
    # The builder is kept only together with the engine built from it.
    assert engine.document_title == "old"
    assert "<title>old</title>" in engine.emit_html("<p>x</p>", str(tmp_path / "x.html"))
