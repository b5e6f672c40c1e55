#include "html/picture_sources.h"

#include "core/image_source.h"
#include "core/siphash.h"
#include "html/story_items.h"
#include "svg/markup_fault.h"

namespace vellumdex::html {

namespace {

PictureSource read_picture_source(const assets::AssetBundle* bundle, std::string_view source) {
  PictureSource out;
  out.problem = assets::image_source_problem(bundle, source, true);
  if (out.problem) return out;
  if (std::optional<std::string> svg = assets::load_svg_xml_from_image_source(bundle, source)) {
    // Markup the compiler cannot read draws nothing: it is said as a broken header is.
    if (std::optional<std::string> fault = svg::svg_markup_fault(*svg)) {
      out.problem = "its SVG markup " + std::move(*fault);
    } else {
      out.svg = std::make_shared<const std::string>(std::move(*svg));
    }
  }
  return out;
}

}  // namespace

PictureSource picture_source(const WalkContext& context, std::string_view source) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr) return read_picture_source(context.bundle.get(), source);
  const auto [it, fresh] = notes->pictures.try_emplace(siphash::siphash13(source));
  if (fresh) it->second = read_picture_source(context.bundle.get(), source);
  return it->second;
}

}  // namespace vellumdex::html
