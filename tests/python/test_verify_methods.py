"""PdfEngine's paged-media rank verification methods: HTML and artifacts forms, temporaries, argument strictness."""
import hashlib
import os
import re

import pytest

from _vellumdex import PdfEngine

HTML = '<html lang="en"><head><title>Doc</title></head><body><p>caf\u00e9</p></body></html>'


def audit(report, audit_id):
    return next(a for a in report["audits"] if a["audit_id"] == audit_id)


def sha(text):
    return "sha256:" + hashlib.sha256(text.encode("utf-8")).hexdigest()


def test_html_form_hashes_its_temporaries_and_removes_them(tmpdir_env):
    report = PdfEngine(document_lang="en", document_title="Doc").verify_paged_media_rank_html(HTML, "p{}")
    assert report["schema"] == "vellumdex.pmr.v1"
    assert (report["profile"], report["gate"]["mode"]) == ("strict", "error")
    html_path, css_path = report["target"]["html_path"], report["target"]["css_path"]
    # Both files sit in a private directory made for the call inside the temporary directory.
    private = os.path.dirname(html_path)
    assert os.path.dirname(private) == str(tmpdir_env) and os.path.dirname(css_path) == private
    assert re.fullmatch(r"vellumdex_verify_\w{6}", os.path.basename(private))
    assert re.fullmatch(rf"vellumdex_pmr_{os.getpid()}_\d+\.html", os.path.basename(html_path))
    assert os.path.basename(css_path) == os.path.basename(html_path)[:-len(".html")] + ".css"
    assert report["artifacts"]["html_hash"] == sha(HTML)
    assert report["artifacts"]["css_hash"] == sha("p{}")
    assert audit(report, "pmr.doc.metadata_engine_persistence")["verdict"] == "pass"
    assert audit(report, "pmr.artifacts.css_emitted")["verdict"] == "pass"
    assert re.fullmatch(r"\d{4}-\d\d-\d\dT[\d:.]+Z", report["tooling"]["generated_at"])
    assert list(tmpdir_env.iterdir()) == []


def test_html_form_defaults_and_engine_metadata(tmpdir_env):
    # Only html: the CSS temporary is empty; the engine's language differs from the document's.
    report = PdfEngine(document_lang="fr").verify_paged_media_rank_html(html=HTML)
    assert report["artifacts"]["css_hash"] == sha("")
    assert audit(report, "pmr.artifacts.css_emitted")["verdict"] == "fail"
    assert audit(report, "pmr.doc.metadata_engine_persistence")["verdict"] == "fail"
    assert report["gate"]["ok"] is False
    report = PdfEngine().verify_paged_media_rank_html(HTML, "", "strict", "off", 3)
    assert report["gate"]["mode"] == "off"
    assert audit(report, "pmr.layout.overflow_none")["verdict"] == "fail"


@pytest.mark.parametrize("lang, verdict, kind", [
    ('lang=" en"', "fail", "invalid"),   # a blank anywhere makes the value invalid: it is judged as written
    ('lang=""', "fail", "invalid"),      # present, though empty
    ('lang="   "', "fail", "invalid"),
    ("", "fail", "missing"),
    ('lang="en-GB"', "pass", "none"),
])
def test_document_language_is_judged_as_written(tmpdir_env, lang, verdict, kind):
    html = f"<html {lang}><head><title>Doc</title></head><body><p>x</p></body></html>"
    found = audit(PdfEngine().verify_paged_media_rank_html(html, ""), "pmr.doc.lang_present_valid")
    assert (found["verdict"], found["evidence"][0]["values"]["failure_kind"]) == (verdict, kind)


@pytest.mark.parametrize("kwargs, error, message", [
    ({"pagination_trace_summary": [1]}, ValueError, "^pagination_trace_summary must be a dict when supplied$"),
    ({"diagnostic_signals": "x"}, ValueError, "^diagnostic_signals must be a dict when supplied$"),
    ({"diagnostic_signals": {"low_coverage_page_count": "x"}}, TypeError, None),
])
def test_conversion_failures_leave_no_temporaries(tmpdir_env, kwargs, error, message):
    with pytest.raises(error, match=message):
        PdfEngine().verify_paged_media_rank_html(HTML, "p{}", **kwargs)
    assert list(tmpdir_env.iterdir()) == []


def test_unwritable_temporary_directory(tmp_path, monkeypatch):
    monkeypatch.setenv("TMPDIR", str(tmp_path / "missing"))
    with pytest.raises(ValueError, match="^failed to write temp html for PMR verification: "):
        PdfEngine().verify_paged_media_rank_html(HTML)


def test_summary_counts_and_none_are_accepted(tmpdir_env):
    summary = {"page_count": 2, "overflow_event_count": 0}
    report = PdfEngine().verify_paged_media_rank_html(HTML, pagination_trace_summary=summary, diagnostic_signals={},
                                                      overflow_count=5, review_queue_items=0)
    # The summary's overflow count takes precedence over the caller's.
    assert audit(report, "pmr.layout.overflow_none")["verdict"] == "pass"
    assert PdfEngine().verify_paged_media_rank_html(HTML, pagination_trace_summary=None)["schema"] == "vellumdex.pmr.v1"


def test_artifacts_form_reads_files_and_keeps_paths(tmp_path):
    html_path, css_path = tmp_path / "a.html", tmp_path / "a.css"
    html_path.write_text(HTML, encoding="utf-8")
    css_path.write_text("", encoding="utf-8")
    report = PdfEngine().verify_paged_media_rank_artifacts(str(html_path), css_path=str(css_path))
    assert report["target"] == {"html_path": str(html_path), "css_path": str(css_path)}
    assert report["artifacts"]["html_hash"] == sha(HTML)
    assert audit(report, "pmr.artifacts.css_emitted")["verdict"] == "fail"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["a.css", "a.html"]


def test_artifacts_form_read_failures(tmp_path):
    html_path, bad = tmp_path / "a.html", tmp_path / "bad.html"
    html_path.write_text(HTML)
    bad.write_bytes(b"<p>\xff</p>")
    engine = PdfEngine()
    with pytest.raises(ValueError, match="^failed to read css artifact for PMR verification: "):
        engine.verify_paged_media_rank_artifacts(str(html_path), str(tmp_path / "missing.css"))
    with pytest.raises(ValueError, match="^failed to read html artifact for PMR verification: "):
        engine.verify_paged_media_rank_artifacts(str(bad), str(html_path))
    with pytest.raises(ValueError, match="^failed to read html artifact for PMR verification: "):
        engine.verify_paged_media_rank_artifacts(str(tmp_path), str(html_path))


@pytest.mark.parametrize("kwargs, error", [
    ({"css": None}, TypeError),
    ({"profile": None}, TypeError),
    ({"mode": b"error"}, TypeError),
    ({"overflow_count": "1"}, TypeError),
    ({"known_loss_count": 1.0}, TypeError),
    ({"review_queue_items": 2**63}, OverflowError),
    ({"source_page_count": -2**63 - 1}, OverflowError),
    ({"unknown": 1}, TypeError),
])
def test_argument_strictness(tmpdir_env, kwargs, error):
    with pytest.raises(error):
        PdfEngine().verify_paged_media_rank_html(HTML, **kwargs)
    assert list(tmpdir_env.iterdir()) == []


def test_signatures():
    tail = ('profile="strict", mode="error", '
            "overflow_count=None, known_loss_count=None, source_page_count=None, "
            "render_page_count=None, review_queue_items=None, pagination_trace_summary=None, diagnostic_signals=None)")
    assert PdfEngine.verify_paged_media_rank_html.__text_signature__ == "($self, html, css=\"\", " + tail
    assert PdfEngine.verify_paged_media_rank_artifacts.__text_signature__ == "($self, html_path, css_path, " + tail
