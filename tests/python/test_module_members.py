"""The module's exact contents: classes, functions, methods and properties in registration order, each member's
text signature, and nothing else."""
import importlib

import pytest

import _vellumdex

# Members that other work binds and that are not in the module yet. Their absence is tolerated; once bound they are
# checked like every other member (name, place in the order, signature). Every member is bound now; the set stays
# for members that a later change adds to the tables before binding them.
NOT_YET_BOUND = set()

CLASSES = ["PdfEngine", "AssetKind", "Asset", "AssetBundle", "WatermarkSpec"]

# Module functions in registration order, with their parameter lists.
FUNCTIONS = [
    ("inspect_pdf", "(path)"),
    ("build_features", "()"),
    ("inspect_template_catalog", "(templates)"),
    ("vendored_asset", "(source, kind, name=None, trusted=False, remote=False)"),
    ("fetch_asset", "(url)"),
    ("concat_css", "(parts)"),
    ("audit_contract_metadata", "()"),
    ("audit_contract_registry", "(name)"),
    ("audit_contract_wcag20aa_coverage", "(findings)"),
    ("audit_contract_section508_html_coverage", "(findings)"),
    ("audit_contrast_render_png", "(png_path)"),
    ("audit_sparse_page_visual_pair", "(source_png_path, render_png_path)"),
    ("extract_pdf_page_texts", "(pdf_path)"),
    ("export_pdf_reading_order_trace", "(pdf_path)"),
    ("export_pdf_structure_trace", "(pdf_path)"),
    ("verify_pdf_ua_seed", '(pdf_path, mode="error")'),
    ("finalize_stamp_pdf", "(template, overlay, out, page_map=None, dx=0.0, dy=0.0)"),
    ("finalize_compose_pdf", "(templates, plan, overlay, out, annotation_mode=None)"),
]

PROPERTIES = ["document_lang", "document_title", "document_css_href", "document_css_source_path",
              "document_css_media", "document_css_required"]

_A11Y_TAIL = ('profile="strict", mode="error", render_preview_png_path=None, a11y_report=None, claim_evidence=None, '
              "pagination_trace_summary=None, diagnostic_signals=None)")
_PMR_TAIL = ('profile="strict", mode="error", overflow_count=None, known_loss_count=None, source_page_count=None, '
             "render_page_count=None, review_queue_items=None, pagination_trace_summary=None, diagnostic_signals=None)")

# PdfEngine's members in the order of its member table; None marks a property.
ENGINE_MEMBERS = [
    ("register_bundle", "(bundle)"),
    *[(name, None) for name in PROPERTIES],
    ("document_metadata", "()"),
    ("emit_html", "(html, out_path, wrap_document=True)"),
    ("emit_css", "(css, out_path)"),
    ("emit_artifacts", "(html, css, html_path, css_path, wrap_document=True)"),
    ("verify_accessibility_html", '(html, css="", ' + _A11Y_TAIL),
    ("verify_accessibility_artifacts", "(html_path, css_path, " + _A11Y_TAIL),
    ("verify_paged_media_rank_html", '(html, css="", ' + _PMR_TAIL),
    ("verify_paged_media_rank_artifacts", "(html_path, css_path, " + _PMR_TAIL),
    ("render_pdf", "(html, css, deterministic_hash=None)"),
    ("render_image_pages", "(html, css, dpi=150)"),
    ("render_image_pages_to_dir", "(html, css, out_dir, dpi=150, stem=None)"),
    ("render_finalized_pdf_image_pages", "(pdf_path, dpi=150)"),
    ("render_finalized_pdf_image_pages_to_dir", "(pdf_path, out_dir, dpi=150, stem=None)"),
    ("render_pdf_with_page_data", "(html, css)"),
    ("render_pdf_with_page_data_and_glyph_report", "(html, css)"),
    ("export_render_time_reading_order_trace", "(html, css)"),
    ("export_render_time_structure_trace", "(html, css)"),
    ("export_render_time_font_resolution_trace", "(html, css)"),
    ("export_render_time_asset_resolution_trace", "(html, css)"),
    ("export_render_time_pagination_trace", "(html, css)"),
    ("export_render_time_typography_drift_trace", "(html, css)"),
    ("export_render_time_region_text_alignment_trace", "(html, css)"),
    ("render_pdf_with_page_data_and_template_bindings", "(html, css)"),
    ("render_pdf_with_page_data_and_template_bindings_and_glyph_report", "(html, css)"),
    ("plan_template_compose", "(html, css, templates, dx=0.0, dy=0.0)"),
    ("render_pdf_with_glyph_report", "(html, css)"),
    ("render_pdf_with_glyph_report_and_render_time_reading_order_trace", "(html, css)"),
    ("render_pdf_to_file", "(html, css, path, deterministic_hash=None)"),
    ("render_pdf_batch", "(html_list, css, deterministic_hash=None)"),
    ("render_pdf_batch_to_file", "(html_list, css, path, deterministic_hash=None)"),
    ("render_pdf_batch_with_css", "(jobs, deterministic_hash=None)"),
    ("render_pdf_batch_with_css_to_file", "(jobs, path, deterministic_hash=None)"),
    ("render_pdf_batch_parallel", "(html_list, css, deterministic_hash=None)"),
    ("render_pdf_batch_to_file_parallel_with_page_data", "(html_list, css, path, deterministic_hash=None)"),
    ("render_pdf_batch_to_file_parallel", "(html_list, css, path, deterministic_hash=None)"),
]

OTHER_MEMBERS = {
    "Asset": [("info", "()")],
    "AssetBundle": [("add", "(asset)"), ("add_file", "(path, kind, name=None, trusted=False, remote=False)"),
                    ("css", "()"), ("assets_info", "()")],
    "WatermarkSpec": [],
}

CONSTRUCTORS = {
    "AssetBundle": "()",
    "WatermarkSpec": ('(kind, value, layer="overlay", semantics=None, opacity=0.15, rotation_deg=0.0, font_name=None, '
                      "font_size=None, color=None)"),
}


def bound(qualified):
    """Whether the member must be present: every member except those not bound yet, and those once they are."""
    if qualified not in NOT_YET_BOUND:
        return True
    owner, _, name = qualified.rpartition(".")
    return hasattr(getattr(_vellumdex, owner) if owner else _vellumdex, name)


def public_names(obj):
    # Members the module defines itself; the dunder and pybind11 internals of every class are not among them.
    return [n for n in vars(obj) if not n.startswith("_")]


def test_table_sizes():
    # The tables above are the whole module: five classes, eighteen functions, 36 methods, six properties.
    assert len(CLASSES) == 5 and len(FUNCTIONS) == 18 and len(PROPERTIES) == 6
    assert len([m for m, params in ENGINE_MEMBERS if params is not None]) == 36
    assert NOT_YET_BOUND <= {n for n, _ in FUNCTIONS} | {"PdfEngine." + n for n, _ in ENGINE_MEMBERS}


def test_module_holds_exactly_its_members_in_order():
    expected = CLASSES + [name for name, _ in FUNCTIONS if bound(name)]
    assert public_names(_vellumdex) == expected
    assert _vellumdex.__doc__.startswith("HTML and CSS to paginated PDF")
    assert importlib.import_module("_vellumdex") is _vellumdex


@pytest.mark.parametrize("name,params", [f for f in FUNCTIONS if bound(f[0])], ids=[f[0] for f in FUNCTIONS if bound(f[0])])
def test_function_docstring_is_its_text_signature_then_help(name, params):
    fn = getattr(_vellumdex, name)
    assert fn.__text_signature__ == params
    # After the signature is taken off, the help text is left; the function belongs to the module.
    assert fn.__doc__.strip()
    assert fn.__self__ is _vellumdex and fn.__module__ == "_vellumdex"


def test_engine_members_in_table_order():
    expected = [name for name, _ in ENGINE_MEMBERS if bound("PdfEngine." + name)]
    assert public_names(_vellumdex.PdfEngine) == expected


@pytest.mark.parametrize("cls_name", ["PdfEngine", "Asset", "AssetBundle", "WatermarkSpec"])
def test_method_docstrings_are_text_signatures_then_help(cls_name):
    cls = getattr(_vellumdex, cls_name)
    members = ENGINE_MEMBERS if cls_name == "PdfEngine" else OTHER_MEMBERS[cls_name]
    if cls_name != "PdfEngine":
        assert public_names(cls) == [name for name, _ in members]
    for name, params in members:
        if params is None or not bound(cls_name + "." + name):
            continue
        method = getattr(cls, name)
        assert method.__text_signature__ == "($self" + (", " + params[1:] if params != "()" else ")"), name
        assert method.__doc__.strip(), name


def test_properties_have_getter_setter_and_help():
    for name in PROPERTIES:
        prop = vars(_vellumdex.PdfEngine)[name]
        assert isinstance(prop, property), name
        assert prop.fget is not None and prop.fset is not None, name
        assert prop.__doc__.strip(), name


def test_class_docstrings_and_constructors():
    for name in CLASSES:
        cls = getattr(_vellumdex, name)
        assert cls.__name__ == name and cls.__qualname__ == name
        assert cls.__doc__.strip(), name  # the constructor's signature, then the class's help text
    for name, params in CONSTRUCTORS.items():
        assert getattr(_vellumdex, name).__text_signature__ == params
    engine_sig = _vellumdex.PdfEngine.__text_signature__
    assert engine_sig.startswith("(page_width=None, page_height=None, margin=None, page_margins=None")
    assert engine_sig.endswith("debug=False, debug_out=None, perf=False, perf_out=None)")
    assert engine_sig.count("=") == 66
    # Asset and AssetKind have no constructor.
    for name in ("Asset", "AssetKind"):
        with pytest.raises(TypeError):
            getattr(_vellumdex, name)()
    assert public_names(_vellumdex.AssetKind) == ["Css", "Font", "Image", "Pdf", "Svg", "Other"]
    assert [getattr(_vellumdex.AssetKind, k) for k in public_names(_vellumdex.AssetKind)] == [
        "css", "font", "image", "pdf", "svg", "other"]


SUBINTERPRETER_IMPORT = """
import _xxsubinterpreters as interpreters
import _vellumdex
sub = interpreters.create()
interpreters.run_string(sub, '''
import sys
sys.path[:] = %r
try:
    import _vellumdex
    print("imported")
except ImportError as e:
    print("ImportError:", e)
''')
interpreters.destroy(sub)
print(_vellumdex.AssetKind.Css)
"""


def test_import_in_a_sub_interpreter_fails_and_the_main_module_keeps_working():
    pytest.importorskip("_xxsubinterpreters")
    import subprocess
    import sys
    # In a child process: a failure here used to be a hang, not an error.
    done = subprocess.run([sys.executable, "-c", SUBINTERPRETER_IMPORT % (sys.path,)], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["ImportError: _vellumdex cannot be imported in a sub-interpreter", "css"]


def test_classes_are_closed(tmp_path):
    (tmp_path / "a.css").write_text("p{}")
    instances = {"PdfEngine": _vellumdex.PdfEngine(), "Asset": _vellumdex.vendored_asset(str(tmp_path / "a.css"), "css"),
                 "AssetBundle": _vellumdex.AssetBundle(), "WatermarkSpec": _vellumdex.WatermarkSpec("text", "x")}
    for name in CLASSES:
        cls = getattr(_vellumdex, name)
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
        # __new__ alone would make an instance with nothing behind it, whose methods read uninitialised memory.
        with pytest.raises(TypeError, match=f"cannot create '{name}' instances with __new__"):
            cls.__new__(cls)
        for method in ("__repr__", "__eq__", "__hash__"):
            assert getattr(cls, method) is getattr(object, method), (name, method)
    for name, instance in instances.items():
        with pytest.raises(AttributeError):
            instance.undeclared = 1
        assert instance == instance and hash(instance) == object.__hash__(instance)
