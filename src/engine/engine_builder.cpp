/*
 * Fills the builder's public fields from setter arguments, which are taken by value and moved in,
 * so a caller passing a temporary avoids a copy of its strings. The font setters append to their
 * lists; the others overwrite what an earlier call stored, so there the last call wins. No setter
 * reads a field that another one writes, so different options can be set in any order before
 * build.
 */
#include "engine/engine_builder.h"

#include <utility>

namespace vellumdex::engine {

VellumDexBuilder& VellumDexBuilder::set_page_header(std::optional<std::string> first, std::optional<std::string> each,
                                                    std::optional<std::string> last, std::string font_name, float x,
                                                    float y_from_top, float font_size, Color color) {
  // The braces fill the spec by position, so the arguments must keep its field order: x,
  // y_from_top and font_size share the type Pt, and swapping two would still compile. The whole
  // spec is replaced: a second call passing only `each` drops the earlier `first` and `last`.
  page_header = PageHeaderSpec{std::move(first), std::move(each), std::move(last), std::move(font_name),
                               Pt::from_f32(x),  Pt::from_f32(y_from_top), Pt::from_f32(font_size), color};
  return *this;
}

VellumDexBuilder& VellumDexBuilder::set_page_footer(std::optional<std::string> first, std::optional<std::string> each,
                                                    std::optional<std::string> last, std::string font_name, float x,
                                                    float y_from_bottom, float font_size, Color color) {
  page_footer = PageFooterSpec{std::move(first), std::move(each), std::move(last), std::move(font_name),
                               Pt::from_f32(x),  Pt::from_f32(y_from_bottom), Pt::from_f32(font_size), color};
  return *this;
}

VellumDexBuilder& VellumDexBuilder::set_page_header_html(std::optional<std::string> first,
                                                         std::optional<std::string> each,
                                                         std::optional<std::string> last, float x, float y_from_top,
                                                         float width, float height) {
  page_header_html = PageHeaderHtmlSpec{std::move(first),      std::move(each),           std::move(last),
                                        Pt::from_f32(x),       Pt::from_f32(y_from_top), Pt::from_f32(width),
                                        Pt::from_f32(height)};
  return *this;
}

VellumDexBuilder& VellumDexBuilder::set_watermark(WatermarkSpec spec) {
  watermark = std::move(spec);
  return *this;
}

VellumDexBuilder& VellumDexBuilder::set_output_intent(pdf::OutputIntent intent) {
  // Only this member of pdf_options changes; options set there directly are kept.
  pdf_options.output_intent = std::move(intent);
  return *this;
}

VellumDexBuilder& VellumDexBuilder::register_bundle(assets::AssetBundle bundle) {
  assets = std::move(bundle);
  return *this;
}

VellumDexBuilder& VellumDexBuilder::register_font_dir(std::filesystem::path dir) {
  // Appends without looking for duplicates or touching the disk: a folder given twice is listed
  // twice, in call order.
  font_dirs.push_back(std::move(dir));
  return *this;
}

VellumDexBuilder& VellumDexBuilder::register_font_file(std::filesystem::path file) {
  font_files.push_back(std::move(file));
  return *this;
}

VellumDexBuilder& VellumDexBuilder::set_paginated_context(page_data::PaginatedContextSpec spec) {
  paginated_context = std::move(spec);
  return *this;
}

VellumDexBuilder& VellumDexBuilder::set_template_binding_spec(finalize::TemplateBindingSpec spec) {
  template_binding_spec = std::move(spec);
  return *this;
}

}  // namespace vellumdex::engine
