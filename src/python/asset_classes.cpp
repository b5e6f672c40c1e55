/*
 * Turns local files and remote URLs into checked assets, collects them in bundles and describes
 * them to Python. AssetBundle.add_file and vendored_asset share one road: arguments are converted,
 * the kind is parsed, the bytes are read or fetched, and PDF and font content is checked before an
 * asset exists. Bundle methods hold a read or change access until they return; its state lives in
 * the PyAssetBundle, so a clashing call fails at once and does not wait. Descriptions are worked
 * out from the stored bytes on each request.
 */
#include "python/asset_classes.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/ascii_case.h"
#include "core/file_read.h"
#include "core/font.h"
#include "core/utf8.h"
#include "finalize/pdf_inspect.h"
#include "python/bare_new_guard.h"
#include "python/call_road.h"
#include "python/finalize_functions.h"
#include "python/member_docs.h"
#include "python/option_text.h"
#include "python/text_py.h"
#include "python/tuple_args.h"

namespace vellumdex::python {

// The check comes before the count is raised. A constructor that throws gets no destructor call,
// so a refused read leaves shared_count balanced.
BundleReadAccess::BundleReadAccess(PyAssetBundle& b) : b_(b) {
  if (b_.exclusive) throw std::runtime_error("AssetBundle is already mutably borrowed");
  ++b_.shared_count;
}

BundleReadAccess::~BundleReadAccess() { --b_.shared_count; }

// One reader is enough to refuse a change, and so is a reader further up the same call stack.
// pybind11 turns the std::runtime_error into a Python RuntimeError.
BundleChangeAccess::BundleChangeAccess(PyAssetBundle& b) : b_(b) {
  if (b_.exclusive || b_.shared_count > 0) throw std::runtime_error("AssetBundle is already borrowed");
  b_.exclusive = true;
}

// A plain reset is enough, because the constructor lets no second holder in while the flag is set.
BundleChangeAccess::~BundleChangeAccess() { b_.exclusive = false; }

namespace {

// An empty type that gives pybind11 something to register as AssetKind; the kinds themselves are
// plain strings set as class attributes.
struct AssetKindNames {};

bool is_url(std::string_view s) {
  return (s.size() >= 7 && s.starts_with("http://")) || (s.size() >= 8 && s.starts_with("https://"));
}

// The path's final component, trailing separators and a trailing "." ignored; none for "", a root or "..".
std::optional<std::string_view> final_component(std::string_view path) {
  // Each round strips trailing slashes and then at most one "." component. "a/b/./" shrinks to
  // "a/b/.", then "a/b/", then "a/b", and yields "b".
  for (;;) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last == ".") {
      path.remove_suffix(1);
      // The whole path was ".", so there is no name left to find.
      if (path.empty()) return std::nullopt;
      continue;
    }
    if (last.empty() || last == "..") return std::nullopt;
    return last;
  }
}

std::string default_name(const std::string& source) {
  if (is_url(source)) {
    const std::string tail = source.substr(source.rfind('/') + 1);
    return tail.empty() ? "remote_asset" : tail;
  }
  const auto last = final_component(source);
  return last ? std::string(*last) : source;
}

bool has_font_extension(const std::string& source) {
  const auto last = final_component(source);
  if (!last) return false;
  const size_t dot = last->rfind('.');
  // A leading dot starts a hidden file's name, not an extension, so ".ttf" does not pass while
  // "A.TTF" does.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string ext = ascii_case::lower(last->substr(dot + 1));
  return ext == "ttf" || ext == "otf";
}

// urlopen with a timeout, then read at most the cap plus one byte, so that a larger body is detected without
// holding it. The object read() returned, when within the cap.
py::bytes fetch_remote(const std::string& url, const char* who) {
  py::object request = py::module_::import("urllib.request");
  // Errors raised by urllib pass through to the caller as they are. The timeout applies to single
  // blocking socket operations, not to the transfer as a whole.
  py::object response = request.attr("urlopen")(url, py::arg("timeout") = kRemoteFetchTimeoutSeconds);
  // The cap is 67108864 bytes, so 67108865 are asked for: a body of exactly the cap passes, and
  // one extra byte proves the body is too large.
  py::object body = response.attr("read")(py::int_(kMaxRemoteAssetBytes + 1));
  // PyBytes_GET_SIZE below does no type check of its own, so anything but bytes has to be turned
  // away first.
  if (!PyBytes_Check(body.ptr())) {
    raise_type_error(std::string(who) + "(): the response body must be bytes, not " + Py_TYPE(body.ptr())->tp_name);
  }
  if (static_cast<uint64_t>(PyBytes_GET_SIZE(body.ptr())) > kMaxRemoteAssetBytes) {
    raise_value_error("remote asset larger than " + std::to_string(kMaxRemoteAssetBytes) + " bytes: " + url);
  }
  return py::reinterpret_borrow<py::bytes>(body);
}

// An empty result means that no name could be read from the font data; build_asset treats that as
// invalid, while asset_info just leaves the key out.
std::optional<std::string> font_name_of(const assets::Asset& asset) {
  const auto* data = reinterpret_cast<const uint8_t*>(asset.data.data());
  return font::font_primary_name_from_bytes(std::span<const uint8_t>(data, asset.data.size()), asset.name);
}

// Makes an asset in the order name, extension, bytes, content. Every failure raises, so no
// half-filled asset is returned. The who text only names the calling function in error messages.
assets::Asset build_asset(const std::string& source, assets::AssetKind kind, std::optional<std::string> name,
                          bool trusted, bool remote, const char* who) {
  assets::Asset asset;
  asset.name = name ? std::move(*name) : default_name(source);
  if (kind == assets::AssetKind::Font && !remote && !has_font_extension(source)) {
    raise_value_error("unsupported font format (expected .ttf or .otf)");
  }
  // The form of the source decides between fetching and reading; remote only permits the fetch. A
  // local path with remote=True is still read from disk.
  if (is_url(source)) {
    if (!remote) raise_value_error("remote asset disabled (set remote=True to fetch)");
    asset.data = fetch_remote(source, who).cast<std::string>();
  } else {
    std::string error;
    if (!file_read::read_regular_file(source, asset.data, error)) raise_value_error(error);
  }
  // A PDF must pass twice: it has to be inspectable, and the report must then show nothing that
  // rules out composition. Either failure goes through the same raising function.
  if (kind == assets::AssetKind::Pdf) {
    auto outcome = finalize::inspect_pdf_bytes(asset.data);
    if (auto* err = std::get_if<finalize::PdfInspectError>(&outcome)) raise_pdf_asset_inspect_error(*err);
    if (auto issue = finalize::require_pdf_composition_compatibility(std::get<finalize::PdfInspectReport>(outcome))) {
      raise_pdf_asset_inspect_error(*issue);
    }
  } else if (kind == assets::AssetKind::Font) {
    // Only the success of the parse matters here; the font's name is not stored.
    if (!font_name_of(asset)) raise_value_error("invalid font data (unable to parse)");
  }
  asset.source = source;
  asset.trusted = trusted;
  asset.kind = kind;
  return asset;
}

// Reads the bound values by position, so the signatures of add_file and vendored_asset must both
// keep the order source, kind, name, trusted, remote. All conversions run before the kind is
// parsed, so an unusable later argument is reported ahead of an unknown kind.
assets::Asset build_asset_from_args(const std::vector<py::object>& v, const char* who, const char* source_param) {
  const std::string source = to_path_text(v[0], {who, source_param});
  const std::string kind_text = to_text(v[1], {who, "kind"});
  auto name = to_optional_text(v[2], {who, "name"});
  const bool trusted = to_bool(v[3], {who, "trusted"});
  const bool remote = to_bool(v[4], {who, "remote"});
  auto kind = parse_asset_kind(kind_text);
  if (!kind) raise_value_error(kind.error);
  return build_asset(source, *kind.value, std::move(name), trusted, remote, who);
}

// The keys depend on the asset: source appears only when set, font only for a font with a readable
// name, and the PDF entries only for PDFs.
py::dict asset_info(const assets::Asset& a) {
  py::dict d;
  // py::str accepts only valid UTF-8 and raises on other bytes, so names and sources are sanitized
  // first.
  d["name"] = py::str(utf8::sanitize(a.name));
  d["kind"] = assets::asset_kind_name(a.kind);
  d["bytes"] = a.data.size();
  d["trusted"] = a.trusted;
  if (a.source) d["source"] = py::str(utf8::sanitize(*a.source));
  if (a.kind == assets::AssetKind::Font) {
    if (auto font = font_name_of(a)) d["font"] = py::str(utf8::sanitize(*font));
  }
  if (a.kind == assets::AssetKind::Pdf) {
    // The report from building is not kept in the asset, so each call inspects the bytes again and
    // can raise the same inspection errors.
    auto outcome = finalize::inspect_pdf_bytes(a.data);
    if (auto* err = std::get_if<finalize::PdfInspectError>(&outcome)) raise_pdf_asset_inspect_error(*err);
    const auto& r = std::get<finalize::PdfInspectReport>(outcome);
    d["pdf_version"] = r.pdf_version;
    d["page_count"] = r.page_count;
    d["encrypted"] = r.encrypted;
    const auto& p = r.profile;
    py::dict profile;
    profile["claims"] = text_list(p.claims);
    profile["metadata_present"] = p.metadata_present;
    profile["output_intent_present"] = p.output_intent_present;
    profile["embedded_files_present"] = p.embedded_files_present;
    profile["pdf_declaration_present"] = p.pdf_declaration_present;
    profile["dpart_root_present"] = p.dpart_root_present;
    profile["dpart_present"] = p.dpart_present;
    profile["page_dpart_present"] = p.page_dpart_present;
    profile["pdfvt_dpart_root_node_valid"] = p.pdfvt_dpart_root_node_valid;
    profile["pdfvt_dpart_parent_valid"] = p.pdfvt_dpart_parent_valid;
    profile["pdfvt_dpart_node_name_list_valid"] = p.pdfvt_dpart_node_name_list_valid;
    profile["pdfvt_dpart_leaf_valid"] = p.pdfvt_dpart_leaf_valid;
    profile["pdfvt_dpart_page_range_valid"] = p.pdfvt_dpart_page_range_valid;
    profile["pdfvt_dpart_graph_valid"] = p.pdfvt_dpart_graph_valid;
    profile["seed_blockers"] = text_list(p.seed_blockers);
    d["profile"] = std::move(profile);
    // Collects the codes of all issues found, whereas building stops at a single one;
    // composition_supported is true exactly when this list is empty.
    const auto issues = finalize::composition_compatibility_issues(r);
    py::list codes;
    for (auto code : issues) codes.append(finalize::pdf_inspect_code_text(code));
    d["composition_supported"] = issues.empty();
    d["composition_issues"] = std::move(codes);
  }
  return d;
}

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& add_sig() {
  static const Signature* s = new Signature("add", {{"asset", {}}});
  return *s;
}
const Signature& add_file_sig() {
  static const Signature* s = new Signature("add_file", {{"path", {}}, {"kind", {}}, {"name", none()},
                                                         {"trusted", py::bool_(false)}, {"remote", py::bool_(false)}});
  return *s;
}
const Signature& vendored_sig() {
  static const Signature* s =
      new Signature("vendored_asset", {{"source", {}}, {"kind", {}}, {"name", none()}, {"trusted", py::bool_(false)},
                                       {"remote", py::bool_(false)}});
  return *s;
}
const Signature& fetch_sig() {
  static const Signature* s = new Signature("fetch_asset", {{"url", {}}});
  return *s;
}
const Signature& concat_sig() {
  static const Signature* s = new Signature("concat_css", {{"parts", {}}});
  return *s;
}
const Signature& no_args_sig(const char* name) {
  // One per name; the few names are fixed.
  static std::map<std::string, const Signature*>* sigs = new std::map<std::string, const Signature*>();
  // The lookup adds a null entry for a new name, which the next line fills. Entries are found by
  // name alone, so methods with the same name share one Signature.
  auto& s = (*sigs)[name];
  if (!s) s = new Signature(name, {});
  return *s;
}

}  // namespace

void bind_asset_classes(py::module_& m) {
  py::class_<AssetKindNames> kind(m, "AssetKind", py::is_final(), member_doc("AssetKind").data());
  kind.attr("Css") = "css";
  kind.attr("Font") = "font";
  kind.attr("Image") = "image";
  kind.attr("Pdf") = "pdf";
  kind.attr("Svg") = "svg";
  kind.attr("Other") = "other";
  refuse_bare_new(kind);

  py::class_<PyAsset> asset(m, "Asset", py::is_final(), member_doc("Asset").data());
  refuse_bare_new(asset);
  asset.def(
      "info",
      [](const PyAsset& self, const py::args& args, const py::kwargs& kwargs) {
        no_args_sig("info").bind(args, kwargs);
        return asset_info(self.asset);
      },
      no_args_sig("info").doc(true).c_str());

  // Never freed, because the init lambda keeps this pointer for as long as the class can be
  // called. The one object supplies both the class text and the init text.
  const Signature* init_sig = new Signature("AssetBundle", {});
  py::class_<PyAssetBundle> bundle(m, "AssetBundle", py::is_final(), init_sig->doc(false).c_str());
  bundle.def(py::init([init_sig](const py::args& args, const py::kwargs& kwargs) {
               init_sig->bind(args, kwargs);
               return PyAssetBundle{};
             }),
             init_doc(*init_sig).c_str());
  refuse_bare_new(bundle);
  bundle.def(
      "add",
      [](PyAssetBundle& self, const py::args& args, const py::kwargs& kwargs) {
        const auto v = add_sig().bind(args, kwargs);
        // Taken before the type check below, so a busy bundle is reported ahead of an argument of
        // the wrong type.
        BundleChangeAccess access(self);
        if (!py::isinstance<PyAsset>(v[0])) {
          raise_type_error(std::string("add(): argument 'asset' must be Asset, not ") + Py_TYPE(v[0].ptr())->tp_name);
        }
        // The bundle gets its own copy, so it does not depend on the Python Asset staying alive.
        self.bundle.assets.push_back(v[0].cast<const PyAsset&>().asset);
      },
      add_sig().doc(true).c_str());
  bundle.def(
      "add_file",
      [](PyAssetBundle& self, const py::args& args, const py::kwargs& kwargs) {
        const auto v = add_file_sig().bind(args, kwargs);
        // Held through the read or fetch, not just the append. While a remote download waits,
        // calls on this bundle from other threads get a RuntimeError.
        BundleChangeAccess access(self);
        assets::Asset built = build_asset_from_args(v, "add_file", "path");
        // Appended only once built and checked, so a failure leaves the bundle as it was.
        self.bundle.assets.push_back(built);
        return PyAsset{std::move(built)};
      },
      add_file_sig().doc(true).c_str());
  bundle.def(
      "css",
      [](PyAssetBundle& self, const py::args& args, const py::kwargs& kwargs) {
        no_args_sig("css").bind(args, kwargs);
        BundleReadAccess access(self);
        return py::str(self.bundle.css_text());
      },
      no_args_sig("css").doc(true).c_str());
  bundle.def(
      "assets_info",
      [](PyAssetBundle& self, const py::args& args, const py::kwargs& kwargs) {
        no_args_sig("assets_info").bind(args, kwargs);
        BundleReadAccess access(self);
        py::list out;
        // An error from one asset, such as a PDF that fails inspection, ends the whole call and no
        // partial list is returned.
        for (const auto& a : self.bundle.assets) out.append(asset_info(a));
        return out;
      },
      no_args_sig("assets_info").doc(true).c_str());
}

void bind_build_features(py::module_& m) {
  m.def(
      "build_features",
      [](const py::args& args, const py::kwargs& kwargs) {
        no_args_sig("build_features").bind(args, kwargs);
        // The values are constants; nothing is probed at run time.
        py::dict d;
        d["schema"] = "vellumdex.build_features.v1";
        d["python"] = true;
        d["svg_raster"] = true;
        return d;
      },
      no_args_sig("build_features").doc(false).c_str());
}

void bind_asset_functions(py::module_& m) {
  m.def(
      "vendored_asset",
      [](const py::args& args, const py::kwargs& kwargs) {
        // The result belongs to no bundle until it is passed to add().
        return PyAsset{build_asset_from_args(vendored_sig().bind(args, kwargs), "vendored_asset", "source")};
      },
      vendored_sig().doc(false).c_str());
  m.def(
      "fetch_asset",
      [](const py::args& args, const py::kwargs& kwargs) {
        const auto v = fetch_sig().bind(args, kwargs);
        // Hands back the very bytes object that read() produced, without a copy through
        // std::string as build_asset makes.
        return fetch_remote(to_text(v[0], {"fetch_asset", "url"}), "fetch_asset");
      },
      fetch_sig().doc(false).c_str());
  m.def(
      "concat_css",
      [](const py::args& args, const py::kwargs& kwargs) {
        const auto v = concat_sig().bind(args, kwargs);
        const auto parts = to_text_list(v[0], {"concat_css", "parts"});
        std::string out;
        for (size_t i = 0; i < parts.size(); ++i) {
          // The newline goes between parts and never after the last. An empty part still keeps its
          // separators, so "a", "" and "b" give two newlines in a row, and an empty list gives the
          // empty string.
          if (i) out += '\n';
          out += parts[i];
        }
        return py::str(out);
      },
      concat_sig().doc(false).c_str());
}

}  // namespace vellumdex::python
