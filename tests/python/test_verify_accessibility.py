"""PdfEngine's accessibility verification methods: the report dictionary, its inputs, modes and temporaries."""
import hashlib
import json
import os
import re
from pathlib import Path

import pytest
from PIL import Image

import _vellumdex as vd
from _vellumdex import PdfEngine

DATA = Path(__file__).resolve().parents[1] / "data" / "audit"
GOLDEN = Path(__file__).resolve().parent / "golden" / "a11y_verify_rich.json"
RICH_PAGE = (DATA / "a11y_rich_page.html").read_text(encoding="utf-8")

HTML = '<!doctype html><html lang="en"><head><title>T</title></head><body><main><p>x</p></main></body></html>'
LINK_HTML = HTML.replace("<p>x</p>", '<a href="/next">Next chapter</a>')

MASKED = {"generated_at", "target_hash", "html_hash", "css_hash", "audit_contract_fingerprint", "audit_registry_hash",
          "wcag20aa_registry_hash", "section508_html_registry_hash"}


def masked(value):
    if isinstance(value, dict):
        return {k: ("<masked>" if k in MASKED else masked(v)) for k, v in value.items()}
    if isinstance(value, list):
        return [masked(v) for v in value]
    return value


def sha(data):
    return "sha256:" + hashlib.sha256(data).hexdigest()


def findings_of(report, rule_id):
    return [f for f in report["findings"] if f["rule_id"] == rule_id]


def only(report, rule_id):
    (found,) = findings_of(report, rule_id)
    return found


RICH_CLAIMS = {
    "technology_support": {"assessed": True, "basis_recorded": True},
    "wcag20": {
        "keyboard_assessed": True, "keyboard_basis_recorded": True,
        "multiple_ways_scope_declared": True,
        "three_flashes_scope_declared": True, "three_flashes_assessed": True, "three_flashes_basis_recorded": 1,
        "consistent_identification_assessed": True, "consistent_identification_basis_recorded": True,
    },
    "section508": {"scope_declared": True, "public_facing_determination_recorded": True},
    "other": {"ignored": True},
}
RICH_PRE_RENDER = {"diagnostics": [
    {"code": "IDREF_MISSING", "severity": "Error", "message": "aria-labelledby names a missing id", "path": "main > div"},
    {"code": "MAIN_MULTIPLE", "severity": "ERROR", "message": "two main elements"},
    {"code": " HEADING_EMPTY ", "severity": "warning", "path": "main > h2"},
    {"code": "heading_empty", "severity": "error"},
]}
RICH_SUMMARY = {"page_count": 3, "transition_count": 4, "overflow_event_count": 1, "low_coverage_page_count": 1,
                "text_overlap_count": 0}
RICH_SIGNALS = {"page_count_mismatch": False, "typography_spacing_drift_detected": True,
                "low_coverage_page_count": 1, "missing_header_cell_count": 2}


def rich_report(tmp_path, monkeypatch):
    # Relative paths keep the report free of machine-specific directories.
    monkeypatch.chdir(tmp_path)
    Path("page.html").write_text(RICH_PAGE, encoding="utf-8")
    Path("main.css").write_text("a:focus { outline: 2px solid } .quiet { outline: none }", encoding="utf-8")
    image = Image.new("RGB", (40, 20), (255, 255, 255))
    image.paste((40, 40, 40), (5, 5, 25, 10))
    image.save("preview.png")
    engine = PdfEngine(document_lang="en-GB", document_title="Quarterly report")
    return engine.verify_accessibility_artifacts(
        "page.html", "main.css", "transactional", "error", render_preview_png_path="preview.png",
        a11y_report=RICH_PRE_RENDER, claim_evidence=RICH_CLAIMS, pagination_trace_summary=RICH_SUMMARY,
        diagnostic_signals=RICH_SIGNALS)


def test_rich_report_equals_its_golden(tmp_path, monkeypatch):
    report = rich_report(tmp_path, monkeypatch)
    text = json.dumps(masked(report), indent=1, ensure_ascii=False) + "\n"
    if os.environ.get("VELLUMDEX_UPDATE_GOLDEN") == "1":
        GOLDEN.write_text(text, encoding="utf-8")
    # Text comparison: key order counts as much as the values.
    assert text == GOLDEN.read_text(encoding="utf-8")

    page = RICH_PAGE.encode("utf-8")
    assert report["target"]["target_hash"] == report["artifacts"]["html_hash"] == sha(page)
    assert report["artifacts"]["css_hash"] == sha(Path("main.css").read_bytes())
    meta = vd.audit_contract_metadata()
    assert report["tooling"]["audit_contract_fingerprint"] == meta["contract_fingerprint"]
    assert [report["tooling"][k] for k in ("audit_registry_hash", "wcag20aa_registry_hash",
                                           "section508_html_registry_hash")] == [r["hash"] for r in meta["registries"]]
    stamp = report["tooling"]["generated_at"]
    assert stamp.endswith("Z") and "+00:00" not in stamp
    assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?Z", stamp)


def test_without_optional_inputs_their_keys_are_absent(tmpdir_env):
    report = PdfEngine().verify_accessibility_html(HTML)
    assert list(report) == ["schema", "target", "profile", "conformance_status", "gate", "summary", "findings",
                            "blocking_issue_summary", "observability", "coverage", "wcag20aa_claim_readiness",
                            "tooling", "artifacts"]
    assert list(report["observability"]["signal_counts"]) == [
        "figure_alt_over_budget_count", "figure_caption_redundancy_count", "dl_fragmentation_count",
        "redundant_aria_count"]
    assert (report["profile"], report["gate"]["mode"]) == ("strict", "error")
    assert report["artifacts"]["css_hash"] == sha(b"")
    assert (report["artifacts"]["css_linked"], report["artifacts"]["packaging_mode"]) == (False, "separate-files")
    assert not findings_of(report, "vd.a11y.contrast.minimum_render_seed")
    assert report["findings"][-1]["rule_id"] == "vd.a11y.claim.wcag20aa_level_readiness"
    assert report["wcag20aa_claim_readiness"]["notes"][-1] == \
        "Manual claim evidence is required for WCAG conformance assertions."


@pytest.mark.parametrize("mode, normalized", [(" WARN ", "warn"), ("", "error"), ("  ", "error"), ("Off", "off"),
                                              ("error", "error")])
def test_modes_are_trimmed_and_lowered(tmpdir_env, mode, normalized):
    assert PdfEngine().verify_accessibility_html(HTML, mode=mode)["gate"]["mode"] == normalized


@pytest.mark.parametrize("mode, shown", [("Off!", '"Off!"'), ("wa\trn", '"wa\\trn"'), ('e"r', '"e\\"r"')])
def test_invalid_mode_raises_with_the_quoted_argument(tmp_path, tmpdir_env, mode, shown):
    with pytest.raises(ValueError) as e:
        PdfEngine().verify_accessibility_html(HTML, mode=mode)
    assert str(e.value) == f"invalid mode {shown} (expected off|warn|error)"
    assert list(tmpdir_env.iterdir()) == []
    # The mode is checked before the report looks at anything: no contrast analysis, no hashing of a missing CSS.
    html = tmp_path / "a.html"
    html.write_text(HTML)
    with pytest.raises(ValueError, match="^invalid mode "):
        PdfEngine().verify_accessibility_artifacts(str(html), str(html), mode=mode,
                                                   render_preview_png_path=str(tmp_path / "none.png"))


def test_gate_guards_and_mode_off(tmpdir_env):
    off = PdfEngine().verify_accessibility_html(RICH_PAGE, mode="off", diagnostic_signals={"page_count_mismatch": True})
    assert off["gate"] == {"ok": False, "mode": "off", "error_count": 1, "warn_count": 0,
                           "failed_rule_ids": ["vd.a11y.layout.page_count_guard"],
                           "reason_codes": ["page_count_mismatch"]}
    warn = PdfEngine().verify_accessibility_html(RICH_PAGE, mode="warn")
    assert warn["gate"]["ok"] is True and warn["gate"]["error_count"] == 0 and warn["summary"]["fail_count"] > 0
    # A summary alone raises no guard; with signals (all false) it adds the collapse guard.
    summary = {"low_coverage_page_count": 3}
    alone = PdfEngine().verify_accessibility_html(HTML, mode="off", pagination_trace_summary=summary)
    assert alone["gate"]["failed_rule_ids"] == [] and alone["gate"]["reason_codes"] == []
    both = PdfEngine().verify_accessibility_html(HTML, mode="off", pagination_trace_summary=summary,
                                                 diagnostic_signals={"layout_collapse_detected": False})
    assert both["gate"]["failed_rule_ids"] == ["vd.a11y.layout.collapse_guard"]
    assert both["gate"]["reason_codes"] == ["layout_collapse_detected"]
    assert list(tmpdir_env.iterdir()) == []


def pre_render_findings(diagnostics_report):
    report = PdfEngine().verify_accessibility_html(HTML, a11y_report=diagnostics_report)
    return [(f["rule_id"], f["verdict"], f["severity"], f["message"], f.get("evidence"))
            for f in report["findings"] if f["stage"] == "pre-render"]


REF = "vd.a11y.aria.reference_target_exists"
DUP = "vd.a11y.ids.duplicate_id"


class DiagList(list):
    pass


class ReportDict(dict):
    pass


@pytest.mark.parametrize("diagnostic, expected", [
    ({"code": "IDREF_MISSING", "severity": "Error", "message": "m", "path": "p > q"},
     (REF, "fail", "critical", "m", [{"selector": "p > q", "values": {"code": "IDREF_MISSING", "dom_path": "p > q"}}])),
    ({"code": "IDREF_MISSING", "severity": "warning", "message": "m", "path": "p"},
     (REF, "warn", "medium", "m", [{"selector": "p", "values": {"code": "IDREF_MISSING", "dom_path": "p"}}])),
    # Blanks around the code are matched; the evidence keeps them; a blank message falls back to the code.
    ({"code": " ID_DUPLICATE\t", "severity": " error ", "message": "  ", "path": "  "},
     (DUP, "fail", "critical", " ID_DUPLICATE\t", [{"values": {"code": " ID_DUPLICATE\t", "dom_path": "  "}}])),
    # Values that are not str read as empty texts: no severity, no message, no path.
    ({"code": "ID_DUPLICATE", "severity": b"error", "message": 5, "path": None},
     (DUP, "warn", "medium", "ID_DUPLICATE", [{"values": {"code": "ID_DUPLICATE", "dom_path": ""}}])),
    ({"code": "id_duplicate", "severity": "error"}, None),
    ({"code": "UNKNOWN_CODE", "severity": "error"}, None),
    ({"code": b"ID_DUPLICATE"}, None),
    ("ID_DUPLICATE", None),
])
def test_pre_render_codes(tmpdir_env, diagnostic, expected):
    found = pre_render_findings({"diagnostics": [diagnostic]})
    assert found == ([expected] if expected else [])


def test_pre_render_shapes(tmpdir_env):
    diagnostic = {"code": "IDREF_MISSING", "severity": "error", "path": "x"}
    assert len(pre_render_findings(ReportDict(diagnostics=DiagList([diagnostic, diagnostic])))) == 2
    for report in ({"diagnostics": (diagnostic,)}, [diagnostic], {"diagnostics": diagnostic}, {}, "diagnostics"):
        assert pre_render_findings(report) == []


def test_main_multiple_error_folds_into_the_main_finding(tmpdir_env):
    report = PdfEngine().verify_accessibility_html(
        HTML, a11y_report={"diagnostics": [{"code": "MAIN_MULTIPLE", "severity": "ERROR"}]})
    main = only(report, "vd.a11y.structure.single_main")
    assert (main["verdict"], main["severity"]) == ("fail", "high")
    folded = [e["values"] for e in main["evidence"] if e["values"].get("code") == "MAIN_MULTIPLE"]
    assert folded[0]["correlated_origin_verdict"] == "fail" and folded[0]["dom_path"] == ""
    assert report["observability"]["correlation_index"][0]["merged_pre_render_count"] == 1


def _stems(*stems, scoped=True):
    suffixes = ("scope_declared", "assessed", "basis_recorded") if scoped else ("assessed", "basis_recorded")
    return [f"{stem}_{suffix}" for stem in stems for suffix in suffixes]


CLAIM_KEYS = (
    [("technology_support", k) for k in ("assessed", "basis_recorded")]
    + [("wcag20", k) for k in
       _stems("consistent_identification", scoped=False) + _stems("multiple_ways")
       + _stems("keyboard", "keyboard_trap", scoped=False) + _stems("error_suggestion", "error_prevention")
       + _stems("on_input", "on_focus", scoped=False)
       + _stems("timing_adjustable", "pause_stop_hide", "three_flashes", "audio_control", "use_of_color",
                "resize_text", "images_of_text", "prerecorded_av_alternative", "prerecorded_captions",
                "prerecorded_audio_description_or_media_alternative", "live_captions",
                "prerecorded_audio_description", "meaningful_sequence", "consistent_navigation")]
    + [("section508", k) for k in ("scope_declared", "public_facing_determination_recorded",
                                   "official_communications_determination_recorded",
                                   "nara_exception_determination_recorded")]
)


def seed_findings(claim_evidence):
    report = PdfEngine().verify_accessibility_html(LINK_HTML, claim_evidence=claim_evidence)
    return [f for f in report["findings"] if f["source"] == "adapter"]


def test_every_claim_key_is_read_and_only_a_true_bool_counts(tmpdir_env):
    assert len(CLAIM_KEYS) == len(set(CLAIM_KEYS)) == 67
    base = seed_findings(None)
    for section, key in CLAIM_KEYS:
        assert seed_findings({section: {key: True}}) != base, (section, key)
        for not_a_bool in (1, "true"):
            assert seed_findings({section: {key: not_a_bool}}) == base, (section, key, not_a_bool)
    # Not dicts at either level: nothing is read and nothing raises.
    for evidence in ([{"wcag20": {"keyboard_assessed": True}}], {"wcag20": ["keyboard_assessed"]}, "wcag20"):
        assert seed_findings(evidence) == base


def test_claim_flags_take_numpy_bools_and_dict_subclasses(tmpdir_env):
    numpy = pytest.importorskip("numpy")
    keyboard = {"keyboard_assessed": True, "keyboard_basis_recorded": True}
    expected = seed_findings({"wcag20": keyboard})
    assert seed_findings(ReportDict(wcag20=ReportDict(keyboard))) == expected
    assert seed_findings({"wcag20": {k: numpy.bool_(v) for k, v in keyboard.items()}}) == expected
    seed = next(f for f in expected if f["rule_id"] == "vd.a11y.keyboard.operable_seed")
    assert seed["verdict"] == "pass"


@pytest.mark.parametrize("css, html, verdict", [
    (":FOCUS { color: red }\na { outline: none }", LINK_HTML, "pass"),
    ("a { outline:0px }", LINK_HTML, "warn"),
    ("a { outline : none } b { outline:  0 }", LINK_HTML, "manual_needed"),
    (":focus { outline: none }", HTML, "not_applicable"),
])
def test_focus_visible_seed_reads_the_css(tmpdir_env, css, html, verdict):
    report = PdfEngine().verify_accessibility_html(html, css)
    assert only(report, "vd.a11y.focus.visible_seed")["verdict"] == verdict


def test_contrast_seed_only_with_a_preview_path(tmp_path, tmpdir_env):
    report = PdfEngine().verify_accessibility_html(HTML, render_preview_png_path=str(tmp_path / "missing.png"))
    seed = only(report, "vd.a11y.contrast.minimum_render_seed")
    assert (seed["applicability"], seed["verdict"], seed["confidence"]) == ("unknown", "manual_needed", "low")
    assert seed["message"].startswith("Render-based contrast seed could not run: ")
    assert seed["evidence"] == [{"values": {"render_preview_png_path": str(tmp_path / "missing.png")}}]
    # Seeds (the contrast seed last of them) come before the readiness finding.
    rules = [f["rule_id"] for f in report["findings"]]
    assert rules[-2:] == ["vd.a11y.contrast.minimum_render_seed", "vd.a11y.claim.wcag20aa_level_readiness"]


def test_html_form_temporaries_live_in_a_private_directory_and_are_removed(tmpdir_env):
    report = PdfEngine().verify_accessibility_html(LINK_HTML, "a:focus{}")
    html_path, css_path = Path(report["target"]["html_path"]), Path(report["target"]["css_path"])
    assert html_path.parent == css_path.parent and html_path.parent.parent == tmpdir_env
    assert re.fullmatch(r"vellumdex_verify_\w{6}", html_path.parent.name)
    stem = html_path.name[:-len(".html")]
    assert re.fullmatch(rf"vellumdex_a11y_verify_{os.getpid()}_\d+", stem) and css_path.name == stem + ".css"
    assert report["target"]["target_hash"] == sha(LINK_HTML.encode())
    assert report["artifacts"]["css_hash"] == sha(b"a:focus{}")
    assert only(report, "vd.a11y.focus.visible_seed")["verdict"] == "pass"
    assert list(tmpdir_env.iterdir()) == []


@pytest.mark.parametrize("kwargs, error, message", [
    ({"mode": "Off!"}, ValueError, "^invalid mode "),  # the builder fails after both files were written
    ({"pagination_trace_summary": [1]}, ValueError, "^pagination_trace_summary must be a dict when supplied$"),
    ({"diagnostic_signals": "x"}, ValueError, "^diagnostic_signals must be a dict when supplied$"),
    ({"diagnostic_signals": {"page_count_mismatch": 1}}, TypeError, None),
    ({"pagination_trace_summary": {"page_count": 2**63}}, OverflowError, None),
    ({"css": None}, TypeError, None),
    ({"profile": None}, TypeError, None),
    ({"mode": b"error"}, TypeError, None),
    ({"render_preview_png_path": 1}, TypeError, None),
    ({"unknown": 1}, TypeError, None),
])
def test_failures_leave_no_temporaries(tmpdir_env, kwargs, error, message):
    with pytest.raises(error, match=message):
        PdfEngine().verify_accessibility_html(HTML, **kwargs)
    assert list(tmpdir_env.iterdir()) == []


def test_unwritable_temporary_directory(tmp_path, monkeypatch):
    monkeypatch.setenv("TMPDIR", str(tmp_path / "missing"))
    with pytest.raises(ValueError, match="^failed to write temp html for verification: "):
        PdfEngine().verify_accessibility_html(HTML)
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    os.chmod(tmp_path, 0o500)
    try:
        if os.access(tmp_path, os.W_OK):
            pytest.skip("running with privileges that ignore directory permissions")
        with pytest.raises(ValueError, match="^failed to write temp html for verification: "):
            PdfEngine().verify_accessibility_html(HTML)
    finally:
        os.chmod(tmp_path, 0o700)


def test_artifacts_form_keeps_paths_and_reads_both_files(tmp_path):
    html_path, css_path = tmp_path / "a.html", tmp_path / "a.css"
    html_path.write_text(LINK_HTML, encoding="utf-8")
    css_path.write_text("a:focus { }", encoding="utf-8")
    report = PdfEngine().verify_accessibility_artifacts(str(html_path), css_path=str(css_path))
    assert report["target"] == {"html_path": str(html_path), "css_path": str(css_path),
                                "target_hash": sha(LINK_HTML.encode())}
    assert only(report, "vd.a11y.focus.visible_seed")["verdict"] == "pass"
    engine = PdfEngine()
    with pytest.raises(ValueError, match="^failed to read css artifact for accessibility verification: "):
        engine.verify_accessibility_artifacts(str(html_path), str(tmp_path / "missing.css"))
    bad = tmp_path / "bad.html"
    bad.write_bytes(b"<p>\xff</p>")
    with pytest.raises(ValueError, match="^failed to read html artifact for accessibility verification: "):
        engine.verify_accessibility_artifacts(str(bad), str(css_path))
    with pytest.raises(ValueError, match="^failed to read css artifact for accessibility verification: "):
        engine.verify_accessibility_artifacts(str(html_path), str(bad))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["a.css", "a.html", "bad.html"]


def test_engine_metadata_is_what_the_document_is_compared_with(tmpdir_env):
    report = PdfEngine(document_lang="fr").verify_accessibility_html(HTML)
    assert only(report, "vd.a11y.html.lang_present_valid")["verdict"] == "fail"
    assert report["gate"]["ok"] is False
    assert "vd.a11y.html.lang_present_valid" in report["gate"]["failed_rule_ids"]


def test_signatures():
    tail = ('profile="strict", mode="error", render_preview_png_path=None, a11y_report=None, claim_evidence=None, '
            "pagination_trace_summary=None, diagnostic_signals=None)")
    assert PdfEngine.verify_accessibility_html.__text_signature__ == '($self, html, css="", ' + tail
    assert PdfEngine.verify_accessibility_artifacts.__text_signature__ == "($self, html_path, css_path, " + tail


@pytest.mark.parametrize("method, message", [
    ("verify_accessibility_html", "^failed to write temp css for verification: "),
    ("verify_paged_media_rank_html", "^failed to write temp css for PMR verification: "),
])
def test_failed_css_write_removes_the_html_temporary(tmpdir_env, method, message):
    resource = pytest.importorskip("resource")
    import signal
    # A file size limit that the HTML fits under and the CSS does not makes the second write fail.
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    old_handler = signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    engine = PdfEngine()
    resource.setrlimit(resource.RLIMIT_FSIZE, (4096, hard))
    try:
        with pytest.raises(ValueError, match=message):
            getattr(engine, method)(HTML, "p{}" * 4096)
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
        signal.signal(signal.SIGXFSZ, old_handler)
    assert list(tmpdir_env.iterdir()) == []
