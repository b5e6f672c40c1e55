/*
 * Turns the img elements of an HTML text into a value tree that tells how each distinct source
 * resolves and would be drawn. The src texts are first folded into an ordered map from source to
 * reference count, so a source is resolved once however many elements name it. Each resolution
 * then yields a render outcome, an entry in the assets list and an update of the shared counters
 * and warnings. The summary is built after the loop because it reads the finished counters.
 * Entries and warnings follow the byte order of the sources, not document order.
 */
#include "audit/traces/asset_resolution_trace.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "audit/traces/trace_text_blocks.h"
#include "core/image_source.h"
#include "core/utf8.h"
#include "html/dom.h"
#include "svg/svg_raster.h"

namespace vellumdex::audit {

namespace {

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }
Value optional_text(const std::optional<std::string>& t) { return t ? Value::text(*t) : Value::none(); }

// Counts distinct sources, not img elements: ten elements naming one file add one. A resolved
// source adds to exactly one of raster, vector_svg, rasterized_svg and unsupported, so those four
// sum to resolved unless a counter saturates.
struct Counts {
  std::uint64_t resolved = 0, unresolved = 0, unsupported = 0, raster = 0, vector_svg = 0, rasterized_svg = 0;
  std::uint64_t bundle = 0, file_uri = 0, local_path = 0, data_uri = 0;
};

// The source texts as the parser gives them (untrimmed), ordered byte-wise, with how many img elements name each.
std::map<std::string, std::uint64_t> image_sources(std::string_view html_text) {
  const html::DomTree dom = html::DomTree::parse(html_text);
  std::map<std::string, std::uint64_t> sources;
  for (html::NodeId id : dom.elements_named("img")) {
    // Elements without a src attribute are left out. The untrimmed text is the key, so "a.png" and
    // " a.png" make two entries.
    if (const std::string* src = dom.attribute(id, "src")) saturating_increment(sources[*src]);
  }
  return sources;
}

// The render mode from the resolution stands except for a resolved SVG whose bytes are valid
// UTF-8. For that one the choice is made here, since it depends on the engine option and on the
// SVG content.
std::string render_outcome(const assets::ResolvedAsset& r, bool svg_raster_fallback) {
  const assets::AssetResolutionTrace& t = r.trace;
  if (t.resolved && t.content_kind == assets::kContentSvg && utf8::is_valid(r.bytes)) {
    // The option is tested first, so with it off the SVG is not inspected and stays vector.
    const bool rasterize = svg_raster_fallback && svg::svg_needs_raster_fallback(r.bytes);
    return std::string(rasterize ? "rasterized_svg" : assets::kRenderVectorSvg);
  }
  return t.render_mode;
}

void count_resolved(const assets::AssetResolutionTrace& t, const std::string& outcome, Counts& n, Value& warnings) {
  saturating_increment(n.resolved);
  if (t.resolved_via == assets::kViaBundle) saturating_increment(n.bundle);
  else if (t.resolved_via == assets::kViaFileUri) saturating_increment(n.file_uri);
  else if (t.resolved_via == assets::kViaLocalPath) saturating_increment(n.local_path);
  else if (t.resolved_via == assets::kViaDataUri) saturating_increment(n.data_uri);

  if (outcome == assets::kRenderVectorSvg) {
    saturating_increment(n.vector_svg);
  } else if (outcome == assets::kRenderRaster) {
    saturating_increment(n.raster);
  } else if (outcome == "rasterized_svg") {
    saturating_increment(n.rasterized_svg);
  } else {
    // An outcome other than the three drawable ones lands here, but only kRenderUnsupported also
    // adds a warning.
    saturating_increment(n.unsupported);
    if (outcome == assets::kRenderUnsupported)
      warnings.push(Value::text("unsupported image payload for source: " + t.source_uri));
  }
}

}  // namespace

Value build_asset_resolution_trace(std::string_view html_text, const assets::AssetBundle* bundle,
                                   bool svg_raster_fallback) {
  const std::map<std::string, std::uint64_t> sources = image_sources(html_text);
  Counts n;
  std::uint64_t references = 0;
  Value assets_value = Value::array();
  Value warnings = Value::array();
  for (const auto& [source, count] : sources) {
    // Two elements naming a.png and one naming b.png give 3 references but 2 unique sources in the
    // summary.
    saturating_add(references, count);
    const assets::ResolvedAsset r = assets::resolve_image_asset(bundle, source);
    const assets::AssetResolutionTrace& t = r.trace;
    const std::string outcome = render_outcome(r, svg_raster_fallback);

    Value a = Value::object();
    a.set("source_uri", Value::text(t.source_uri));
    // A missing normalized URI is written as empty text, while a missing MIME type, asset name or
    // message is written as none.
    a.set("normalized_uri", Value::text(t.normalized_uri.value_or("")));
    a.set("resolver", Value::text(t.resolved_via));
    a.set("success", Value::boolean(t.resolved));
    a.set("mime", optional_text(t.mime));
    a.set("content_kind", Value::text(t.content_kind));
    a.set("render_outcome", Value::text(outcome));
    a.set("asset_name", optional_text(t.asset_name));
    a.set("message", optional_text(t.error));
    a.set("reference_count", u64(count));
    assets_value.push(std::move(a));

    if (t.resolved) {
      count_resolved(t, outcome, n, warnings);
    } else {
      // An unresolved source bypasses count_resolved, so it adds to no route or render counter,
      // though it can give two warnings.
      saturating_increment(n.unresolved);
      warnings.push(Value::text("unresolved image source: " + t.source_uri));
      if (outcome == assets::kRenderUnsupported)
        warnings.push(Value::text("unsupported image payload for source: " + t.source_uri));
    }
  }

  Value summary = Value::object();
  summary.set("image_reference_count", u64(references));
  summary.set("unique_image_source_count", u64(sources.size()));
  summary.set("resolved_count", u64(n.resolved));
  summary.set("unresolved_count", u64(n.unresolved));
  summary.set("unsupported_count", u64(n.unsupported));
  summary.set("raster_image_count", u64(n.raster));
  summary.set("vector_svg_count", u64(n.vector_svg));
  summary.set("rasterized_svg_count", u64(n.rasterized_svg));
  summary.set("bundle_resolved_count", u64(n.bundle));
  summary.set("file_uri_resolved_count", u64(n.file_uri));
  summary.set("local_path_resolved_count", u64(n.local_path));
  summary.set("data_uri_resolved_count", u64(n.data_uri));

  Value trace = Value::object();
  trace.set("schema", Value::text("vellumdex.asset_resolution_trace.v1"));
  trace.set("schema_version", Value::integer(1));
  trace.set("extractor", Value::text("html_image_sources"));
  trace.set("source", Value::text("engine_render_time"));
  trace.set("summary", std::move(summary));
  trace.set("assets", std::move(assets_value));
  trace.set("warnings", std::move(warnings));
  return trace;
}

}  // namespace vellumdex::audit
