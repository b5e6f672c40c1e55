"""What a new user learns without the README: help() on every member, and the type stubs editors and type
checkers read, installed with the module."""
import ast
import inspect
import os
import pydoc
import shutil
import subprocess
import sys

import pytest

import _vellumdex

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STUB = os.path.join(REPO, "src", "python", "_vellumdex.pyi")
BUILD_DIR = os.path.dirname(os.path.abspath(_vellumdex.__file__))


def public(obj):
    return [n for n in vars(obj) if not n.startswith("_")]


def members():
    """(qualified name, object) of the module, each class, and every method and property."""
    out = [("_vellumdex", _vellumdex)]
    for name in public(_vellumdex):
        obj = getattr(_vellumdex, name)
        out.append((name, obj))
        if inspect.isclass(obj):
            out += [(f"{name}.{m}", vars(obj)[m]) for m in public(obj) if not isinstance(vars(obj)[m], str)]
    return out


@pytest.mark.parametrize("name,obj", members(), ids=[n for n, _ in members()])
def test_help_of_every_member_says_what_it_does(name, obj):
    doc = obj.__doc__
    assert doc and doc.strip(), f"{name} has an empty docstring"
    text = pydoc.render_doc(obj, renderer=pydoc.plaintext)
    assert "pybind11_detail" not in text and "function_record" not in text, name
    # Callables list their arguments with types (or say they take none).
    if callable(obj) and not inspect.isclass(obj) and not isinstance(obj, property):
        params = [p for p in inspect.signature(obj).parameters if p != "self"]
        for p in params:
            assert p in doc, f"{name}: argument {p} is not described"
        if params:
            assert "Args:" in doc, name
        assert "Returns:" in doc or name.endswith(("register_bundle", "add")), name


def test_help_answers_the_first_questions():
    engine_doc = _vellumdex.PdfEngine.__doc__
    # Page numbers in the footer, a PDF/A-2b file, the allowed profile names, a parallel batch.
    assert "footer_each" in engine_doc and "{page}" in engine_doc and "{pages}" in engine_doc
    for profile in ("pdfa2b", "pdfua1", "pdfua2", "pdfx4", "tagged"):
        assert f'"{profile}"' in engine_doc
    assert "output_intent_icc" in engine_doc and "font_dirs" in engine_doc
    assert "worker pool" in _vellumdex.PdfEngine.render_pdf_batch_parallel.__doc__
    assert "render_pdf_to_file" in _vellumdex.__doc__
    assert "not a PDF/UA validator" in _vellumdex.verify_pdf_ua_seed.__doc__
    # The help of the whole module renders, and shows the functions as the module's own.
    text = pydoc.render_doc(_vellumdex, renderer=pydoc.plaintext)
    assert "method of" not in text


def stub_tree():
    with open(STUB, encoding="utf-8") as f:
        return ast.parse(f.read())


def stub_parameters(fn):
    args = fn.args
    names = [a.arg for a in args.args]
    defaults = [None] * (len(names) - len(args.defaults)) + [ast.literal_eval(d) for d in args.defaults]
    return [(n, d) for n, d in zip(names, defaults) if n != "self"]


def runtime_parameters(obj):
    out = []
    for p in inspect.signature(obj).parameters.values():
        out.append((p.name, None if p.default is inspect.Parameter.empty else p.default))
    return out


def test_stub_names_and_parameters_match_the_module():
    tree = stub_tree()
    top = [n for n in tree.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))]
    assert [n.name for n in top if isinstance(n, ast.ClassDef)] == [
        n for n in public(_vellumdex) if inspect.isclass(getattr(_vellumdex, n))]
    assert [n.name for n in top if isinstance(n, ast.FunctionDef)] == [
        n for n in public(_vellumdex) if not inspect.isclass(getattr(_vellumdex, n))]
    for node in top:
        obj = getattr(_vellumdex, node.name)
        if isinstance(node, ast.FunctionDef):
            assert stub_parameters(node) == runtime_parameters(obj), node.name
            continue
        stub_members = [m for m in node.body if isinstance(m, (ast.FunctionDef, ast.AnnAssign))]
        names = [m.name if isinstance(m, ast.FunctionDef) else m.target.id for m in stub_members]
        assert [n for n in names if n != "__init__"] == public(obj), node.name
        for m in stub_members:
            if isinstance(m, ast.FunctionDef) and m.name != "__init__":
                assert stub_parameters(m) == runtime_parameters(getattr(obj, m.name)), f"{node.name}.{m.name}"
            elif isinstance(m, ast.FunctionDef):
                assert stub_parameters(m) == runtime_parameters(obj), f"{node.name}.__init__"


def test_stubs_install_with_the_module_and_type_check_callers(tmp_path):
    cache = os.path.join(BUILD_DIR, "CMakeCache.txt")
    if not os.path.exists(cache):
        pytest.skip("the module was not built by this checkout's CMake build")
    prefix = tmp_path / "site"
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", str(prefix), "--component", "python_stubs"],
                   check=True, capture_output=True)
    assert (prefix / "_vellumdex.pyi").is_file()
    assert (prefix / "_vellumdex-stubs" / "__init__.pyi").is_file()
    assert (prefix / "_vellumdex-stubs" / "py.typed").is_file()
    if shutil.which("mypy") is None and subprocess.run([sys.executable, "-m", "mypy", "--version"],
                                                       capture_output=True).returncode != 0:
        pytest.skip("mypy is not installed")
    caller = tmp_path / "caller.py"
    caller.write_text(
        "import _vellumdex\n"
        "e = _vellumdex.PdfEngine(page_width='8.5in', font_dirs=['/fonts'], footer_each='Page {page}')\n"
        "pdf: bytes = e.render_pdf('<p>x</p>', '')\n"
        "pages: list[bytes] = e.render_image_pages('<p>x</p>', '', dpi=72)\n"
        "size: str = e.render_pdf_to_file('<p>x</p>', '', 'x.pdf')\n"
        "e.render_pdf(1, '')\n")
    env = dict(os.environ, MYPYPATH=str(prefix))
    run = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                          str(caller)], capture_output=True, text=True, env=env, cwd=tmp_path)
    assert "caller.py:5: error: Incompatible types in assignment" in run.stdout, run.stdout
    assert 'caller.py:6: error: Argument 1 to "render_pdf" of "PdfEngine" has incompatible type "int"' in run.stdout
    assert run.stdout.count("error:") == 2, run.stdout


def test_the_examples_in_help_run_as_written(tmp_path, monkeypatch):
    """The module's and PdfEngine's examples render: a footer with page numbers, a PDF/A-2b file, a parallel batch."""
    shutil.copy(os.path.join(REPO, "tests", "data", "pdf_structure", "srgb.icc"), tmp_path / "sRGB.icc")
    monkeypatch.chdir(tmp_path)

    def code_of(doc, start):
        lines = doc[doc.index(start):].splitlines()
        block = []
        for line in lines[1:]:
            if line.strip() and not line.startswith("    "):
                break
            block.append(line[4:])
        return "\n".join(block)

    scope = {"html": "<h1>Archive</h1><p>Kept.</p>"}
    exec(code_of(_vellumdex.__doc__, "Start with PdfEngine"), scope)
    assert scope["pdf"].startswith(b"%PDF-")
    for name in ("out.pdf", "archive.pdf"):
        assert _vellumdex.inspect_pdf(str(tmp_path / name))["page_count"] == 1
    assert _vellumdex.inspect_pdf(str(tmp_path / "archive.pdf"))["profile"]["claims"] == ["pdfa2b"]
    text = subprocess.run(["pdftotext", "out.pdf", "-"], capture_output=True, text=True, check=True).stdout
    assert "Page 1 of 1" in text
    exec(code_of(_vellumdex.PdfEngine.__doc__, "Example:"), {"PdfEngine": _vellumdex.PdfEngine})
    assert _vellumdex.inspect_pdf(str(tmp_path / "out.pdf"))["page_count"] == 1
