#include "html/marker_shapes.h"

#include "core/font.h"
#include "core/font_face.h"
#include "core/winansi_code.h"
#include "html/story_paragraphs.h"
#include "layout/text/text_font_resolution.h"

namespace vellumdex::html {

namespace {

struct GlyphMarker {
  std::string_view text;
  char32_t glyph;
  flowable::MarkerShape shape;
};

// The texts list-style-type gives these markers: the glyph and a space.
constexpr GlyphMarker kGlyphMarkers[] = {
    {"\u2022 ", U'\u2022', flowable::MarkerShape::Disc},
    {"\u25E6 ", U'\u25E6', flowable::MarkerShape::Circle},
    {"\u25A0 ", U'\u25A0', flowable::MarkerShape::Square},
    {"\u25BE ", U'\u25BE', flowable::MarkerShape::TriangleDown},
    {"\u25B8 ", U'\u25B8', flowable::MarkerShape::TriangleRight},
};

}  // namespace

bool style_draws_character(const font::FontRegistry* fonts, const flowable::TextStyle& style, char32_t c) {
  const flowable::FontStack stack = flowable::resolve_font_stack(fonts, style);
  bool primary_registered = false;
  const auto registered_has = [&](const flowable::SharedString& name, bool primary) {
    const font::RegisteredFont* font = fonts != nullptr && name ? fonts->resolve(*name) : nullptr;
    if (font == nullptr) return false;
    if (primary) primary_registered = true;
    const font::FontFace& face = font->face();
    return font::glyph_index_for_codepoint(face, c, font::select_symbol_subtable(face).fallback).has_value();
  };
  if (registered_has(stack.primary, true)) return true;
  for (const flowable::SharedString& name : stack.fallbacks) {
    if (registered_has(name, false)) return true;
  }
  // A character no registered font of the stack has stays with the primary: a standard face draws what its
  // encoding holds, a registered one nothing.
  return !primary_registered && winansi_code::winansi_byte(c).has_value();
}

std::optional<flowable::MarkerShape> undrawable_glyph_marker_shape(std::string_view marker_text,
                                                                   const style::ComputedStyle& style,
                                                                   const WalkContext& context) {
  for (const GlyphMarker& m : kGlyphMarkers) {
    if (m.text != marker_text) continue;
    if (style_draws_character(context.fonts.get(), style.to_text_style(), m.glyph)) return std::nullopt;
    return m.shape;
  }
  return std::nullopt;
}

flowable::FlowableBox glyph_shape_marker(flowable::MarkerShape shape, const style::ComputedStyle& style,
                                         const WalkContext& context) {
  // Sized as a disc marker in the same style, so shaped and drawn bullets take the same room.
  const std::string_view disc = kGlyphMarkers[0].text;
  flowable::Paragraph sizing = build_paragraph(std::string(disc), style, "Lbl", context, /*transform=*/false);
  const flowable::Paragraph bullet =
      build_paragraph(std::string(disc.substr(0, disc.size() - 1)), style, std::nullopt, context,
                      /*transform=*/false);
  const Pt glyph_width = bullet.intrinsic_width().value_or(style.font_size);
  return std::make_unique<flowable::MarkerShapeFlowable>(shape, std::move(sizing), glyph_width);
}

}  // namespace vellumdex::html
