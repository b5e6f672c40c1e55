#include "html/picture_sources.h"

#include "core/ascii_case.h"
#include "core/image_source.h"
#include "core/siphash.h"
#include "core/utf8.h"
#include "css/media_query.h"
#include "css/tokenizer.h"
#include "html/srcset.h"
#include "html/story_items.h"
#include "style/cascade/media_eval.h"
#include "svg/markup_fault.h"

namespace vellumdex::html {

PictureSource read_picture_source(const assets::AssetBundle* bundle, std::string_view source) {
  PictureSource out;
  out.problem = assets::image_source_problem(bundle, source, true);
  if (out.problem) return out;
  bool not_utf8 = false;
  if (std::optional<std::string> svg = assets::load_svg_xml_from_image_source(bundle, source, &not_utf8)) {
    // Markup the compiler cannot read draws nothing: it is said as a broken header is.
    if (std::optional<std::string> fault = svg::svg_markup_fault(*svg)) {
      out.problem = "its SVG markup " + std::move(*fault);
    } else {
      out.svg = std::make_shared<const std::string>(std::move(*svg));
    }
  } else if (not_utf8) {
    // UTF-16 or Latin-1 markup is not read: said, so the picture's alt text stands in for it.
    out.problem = "its SVG markup is not UTF-8 text";
  }
  return out;
}

namespace {

// Whether a source element's type names an encoding the engine draws (no type: any).
bool drawn_type(std::string_view type) {
  type = utf8::trim_ascii_whitespace(type.substr(0, type.find(';')));
  if (type.empty()) return true;
  for (std::string_view known : {"image/png", "image/jpeg", "image/jpg", "image/pjpeg", "image/svg+xml"}) {
    if (ascii_case::equal_ignoring_case(type, known)) return true;
  }
  return false;
}

// Whether the page meets a source element's media query list (none: always).
bool media_met(const WalkContext& context, const std::string* media) {
  if (media == nullptr || utf8::trim_ascii_whitespace(*media).empty()) return true;
  const css::TokenStream tokens = css::tokenize(*media);
  const std::optional<css::MediaQueryList> list = css::parse_media_query_list(tokens, tokens.all());
  if (!list) return false;
  style::MediaViewport viewport;
  if (context.resolver) viewport = {context.resolver->viewport_width, context.resolver->viewport_height};
  return style::media_list_matches(*list, viewport, false, nullptr);
}

// The first of the srcset's candidates, the largest first, that can be drawn; else none, the first met kept in
// `first`. `element` holds the srcset, and the sizes attribute its width descriptors are read against.
std::optional<ImgSource> drawable_candidate(const WalkContext& context, const DomTree& tree, NodeId element,
                                            std::string_view srcset, std::optional<ImgSource>& first) {
  // CSS pixels are three quarters of a point.
  const double page_px = context.resolver ? context.resolver->viewport_width.to_f64() / 0.75 : 0;
  const double width_px = sizes_width_px(tree.attribute(element, "sizes"), page_px);
  for (const SrcsetCandidate& c : srcset_largest_first(srcset)) {
    ImgSource candidate{std::string(c.url), c.density};
    if (c.width > 0 && width_px > 0) candidate.density = c.width / width_px;
    if (!picture_source(context, c.url).problem) return candidate;
    if (!first) first = std::move(candidate);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImgSource> img_source(const WalkContext& context, NodeId img) {
  const DomTree& tree = *context.tree;
  std::optional<ImgSource> first;
  const NodeId parent = tree.parent(img);
  if (parent != kNoNode && tree.is_element_named(parent, "picture")) {
    for (NodeId child : tree.children(parent)) {
      if (child == img) break;
      if (!tree.is_element_named(child, "source")) continue;
      const std::string* srcset = tree.attribute(child, "srcset");
      const std::string* type = tree.attribute(child, "type");
      if (srcset == nullptr || (type && !drawn_type(*type)) || !media_met(context, tree.attribute(child, "media"))) {
        continue;
      }
      if (std::optional<ImgSource> drawn = drawable_candidate(context, tree, child, *srcset, first)) return drawn;
    }
  }
  const std::string* src = tree.attribute(img, "src");
  if (src && !utf8::trim_white_space(*src).empty()) return ImgSource{*src};
  if (const std::string* srcset = tree.attribute(img, "srcset")) {
    if (std::optional<ImgSource> drawn = drawable_candidate(context, tree, img, *srcset, first)) return drawn;
  }
  if (first) return first;
  if (src) return ImgSource{*src};
  return std::nullopt;
}

PictureSource picture_source(const WalkContext& context, std::string_view source) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr) return read_picture_source(context.bundle.get(), source);
  const auto [it, fresh] = notes->pictures.try_emplace(siphash::siphash13(source));
  if (fresh) it->second = read_picture_source(context.bundle.get(), source);
  return it->second;
}

}  // namespace vellumdex::html
