"""Asset classes, asset module functions and bundle registration."""
import gc
import http.server
import shutil
import subprocess
import threading

import pikepdf
import pytest

import _vellumdex
from _vellumdex import Asset, AssetBundle, AssetKind, PdfEngine, build_features, concat_css, fetch_asset, vendored_asset

DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CAP = 64 << 20  # the remote body cap
SLOW_ARRIVED = threading.Event()  # /slow answers only once SLOW_RELEASE is set
SLOW_RELEASE = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/slow":
            SLOW_ARRIVED.set()
            SLOW_RELEASE.wait(10)
        if self.path == "/big":
            self.send_response(200)
            self.end_headers()
            chunk = b"x" * (1 << 20)
            for _ in range(CAP // len(chunk)):
                self.wfile.write(chunk)
            self.wfile.write(b"x")
            return
        body = b"p { color: red }"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def server():
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{httpd.server_address[1]}"
    httpd.shutdown()
    httpd.server_close()


def test_kinds_classes_and_css_info(tmp_path):
    assert [AssetKind.Css, AssetKind.Font, AssetKind.Image, AssetKind.Pdf, AssetKind.Svg, AssetKind.Other] == [
        "css", "font", "image", "pdf", "svg", "other"]
    for cls in (Asset, AssetKind):
        with pytest.raises(TypeError):
            cls()
    with pytest.raises(TypeError):
        AssetBundle(1)
    css = tmp_path / "sub" / "a.css"
    css.parent.mkdir()
    css.write_text("p{}")
    bundle = AssetBundle()
    one = bundle.add_file(str(css), AssetKind.Css)
    two = bundle.add_file(str(css), " CSS ", name="")
    assert one.info() == {"name": "a.css", "kind": "css", "bytes": 3, "trusted": False, "source": str(css)}
    assert two.info()["name"] == ""
    assert bundle.css() == "p{}\n\np{}"
    assert bundle.assets_info() == [one.info(), two.info()]
    assert AssetBundle.add_file.__text_signature__ == "($self, path, kind, name=None, trusted=False, remote=False)"
    assert vendored_asset.__text_signature__ == "(source, kind, name=None, trusted=False, remote=False)"


def test_font_and_pdf_assets_are_checked_when_built(tmp_path):
    upper = tmp_path / "Sans.TTF"
    shutil.copy(DEJAVU_SANS, upper)
    info = vendored_asset(str(upper), "font", trusted=True).info()
    assert (info["name"], info["font"], info["trusted"]) == ("Sans.TTF", "DejaVuSans", True)
    not_font = tmp_path / "x.woff2"
    not_font.write_bytes(b"wOF2 nonsense")
    bundle = AssetBundle()
    with pytest.raises(ValueError, match=r"^unsupported font format \(expected \.ttf or \.otf\)$"):
        bundle.add_file(str(tmp_path / "missing.woff2"), "font")  # refused before reading
    with pytest.raises(ValueError, match=r"^invalid font data \(unable to parse\)$"):
        bundle.add_file(str(not_font), "font", remote=True)
    pdf = tmp_path / "three.pdf"
    PdfEngine().render_pdf_to_file("<p>1</p>" + '<div style="page-break-before: always">n</div>' * 2, "", str(pdf))
    info = bundle.add_file(str(pdf), "pdf").info()
    assert (info["page_count"], info["composition_supported"], info["composition_issues"]) == (3, True, [])
    assert list(info)[-4:] == ["encrypted", "profile", "composition_supported", "composition_issues"]
    enc, empty, junk = tmp_path / "enc.pdf", tmp_path / "empty.pdf", tmp_path / "junk.pdf"
    subprocess.run(["qpdf", "--encrypt", "", "o", "256", "--", str(pdf), str(enc)], check=True)
    pikepdf.Pdf.new().save(empty)
    junk.write_bytes(b"junk")
    for path, message in [(enc, "^encrypted pdf assets are not supported$"),
                          (empty, "^invalid pdf data: pdf has no pages$"), (junk, "^invalid pdf data: ")]:
        with pytest.raises(ValueError, match=message):
            bundle.add_file(str(path), "pdf")
    assert len(bundle.assets_info()) == 1  # failures added nothing


def test_local_sources_and_kind_errors(tmp_path):
    with pytest.raises(ValueError, match="No such file or directory"):
        vendored_asset("HTTPS://example.invalid/a.css", "css")  # capital scheme: a local path
    with pytest.raises(ValueError, match="^not a regular file$"):
        vendored_asset("/dev/null", "other")
    with pytest.raises(ValueError):
        vendored_asset(DEJAVU_SANS, "typeface")
    with pytest.raises(TypeError, match="'trusted'"):
        vendored_asset(DEJAVU_SANS, "font", None, 1)
    with pytest.raises(TypeError, match="'path'"):
        AssetBundle().add_file(DEJAVU_SANS.encode(), "font")
    with pytest.raises(TypeError, match="'asset'"):
        AssetBundle().add(AssetBundle())


def test_remote_sources(server):
    with pytest.raises(ValueError, match=r"^remote asset disabled \(set remote=True to fetch\)$"):
        vendored_asset(server + "/styles/site.css", "css")
    asset = vendored_asset(server + "/styles/site.css?v=2", "css", remote=True)
    assert asset.info() == {"name": "site.css?v=2", "kind": "css", "bytes": 16, "trusted": False,
                            "source": server + "/styles/site.css?v=2"}
    assert vendored_asset(server + "/styles/", "css", remote=True).info()["name"] == "remote_asset"
    assert fetch_asset(server + "/x") == b"p { color: red }"
    with pytest.raises(ValueError, match=f"^remote asset larger than {CAP} bytes"):
        fetch_asset(server + "/big")


def test_concat_css_and_build_features():
    assert concat_css(["a", "", "c"]) == "a\n\nc"
    assert concat_css([]) == ""
    with pytest.raises(TypeError, match="'parts'"):
        concat_css("abc")
    first = build_features()
    assert first == {"schema": "vellumdex.build_features.v1", "python": True, "svg_raster": True}
    assert build_features() is not first


def test_register_bundle_replaces_the_previous_bundle(tmp_path):
    a, b = tmp_path / "a.css", tmp_path / "b.css"
    a.write_text("p{color:red}")
    b.write_text("h1{}")
    first, second = AssetBundle(), AssetBundle()
    first.add_file(str(a), "css")
    second.add_file(str(b), "css")
    engine = PdfEngine()
    engine.register_bundle(first)
    first.add_file(str(b), "css")  # later additions do not reach the engine
    assert engine.emit_css("", str(tmp_path / "o.css")) == "p{color:red}"
    engine.register_bundle(bundle=second)
    assert engine.emit_css("q{}", str(tmp_path / "o.css")) == "h1{}\n\nq{}"
    engine.register_bundle(AssetBundle())
    assert engine.emit_css("", str(tmp_path / "o.css")) == ""
    with pytest.raises(TypeError, match="'bundle'"):
        engine.register_bundle([])
    assert "AssetBundle" in vars(_vellumdex)


def test_bundle_refuses_changes_while_it_is_read(tmp_path):
    # A collection callback runs Python code in the middle of assets_info; a change made there used to move the
    # asset list under the reader (names read back from freed memory).
    css = tmp_path / "a.css"
    css.write_text("p{}")
    bundle = AssetBundle()
    for i in range(4):
        bundle.add_file(str(css), "css", f"n{i}")
    outcomes = []

    def change_during_collection(phase, info):
        if phase == "start" and len(outcomes) < 100:
            try:
                bundle.add_file(str(css), "css", "late")
                outcomes.append("appended")
            except RuntimeError as e:
                outcomes.append(str(e))

    threshold = gc.get_threshold()
    gc.callbacks.append(change_during_collection)
    gc.set_threshold(1)
    try:
        infos = bundle.assets_info()
    finally:
        gc.set_threshold(*threshold)
        gc.callbacks.remove(change_during_collection)
    # Collections also run just before and after the call, where a change is fine; inside it they are refused.
    assert "AssetBundle is already borrowed" in outcomes
    assert set(outcomes) <= {"appended", "AssetBundle is already borrowed"}
    names = [i["name"] for i in infos]
    assert names[:4] == ["n0", "n1", "n2", "n3"] and set(names[4:]) <= {"late"}
    bundle.add_file(str(css), "css", "after")  # the read access ended with the call
    assert [i["name"] for i in bundle.assets_info()][-1] == "after"


def test_bundle_is_held_while_a_remote_asset_is_fetched(server, tmp_path):
    css = tmp_path / "a.css"
    css.write_text("h1{}")
    bundle, engine = AssetBundle(), PdfEngine()
    errors = []
    SLOW_ARRIVED.clear()
    SLOW_RELEASE.clear()
    fetch = threading.Thread(target=lambda: errors.extend(
        [] if bundle.add_file(server + "/slow", "css", remote=True) else ["no asset"]))
    fetch.start()
    try:
        assert SLOW_ARRIVED.wait(10)
        for refused in (bundle.css, bundle.assets_info, lambda: bundle.add_file(str(css), "css"),
                        lambda: engine.register_bundle(bundle)):
            with pytest.raises(RuntimeError, match="^AssetBundle is already (mutably )?borrowed$"):
                refused()
    finally:
        SLOW_RELEASE.set()
        fetch.join(10)
    assert errors == [] and bundle.css() == "p { color: red }"
    engine.register_bundle(bundle)
    assert engine.emit_css("", str(tmp_path / "o.css")) == "p { color: red }"
