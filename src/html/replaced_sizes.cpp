#include "html/replaced_sizes.h"

#include <cmath>
#include <vector>

#include "core/number_text.h"
#include "css/declaration.h"
#include "css/length.h"
#include "css/typed_sizes.h"

namespace vellumdex::html {

namespace {

constexpr float kPtPerPx = 0.75f;
const Pt kSvgDefaultWidth = Pt::from_millis(225000);
const Pt kSvgDefaultHeight = Pt::from_millis(112500);
const Pt kImgReferenceWidth = Pt::new_pt(300);
const Pt kImgReferenceHeight = Pt::new_pt(150);
const Pt kMinSide = Pt::new_pt(1);

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

Pt pt_from_px(float px) { return Pt::from_f32(px * kPtPerPx); }

Pt at_least_one(Pt v) { return v <= kMinSide ? kMinSide : v; }

// One declaration's effect on a side: a value for an absolute length, none for any other typed value; an
// unparsed declaration (var(), CSS-wide keywords) changes nothing.
void apply_size_declaration(const css::Declaration& decl, InlineDimensions& dims) {
  const auto* typed = std::get_if<css::TypedDeclaration>(&decl.value);
  if (typed == nullptr) return;
  std::optional<Pt>* side = nullptr;
  if (typed->kind == css::PropertyKind::Width) side = &dims.width;
  if (typed->kind == css::PropertyKind::Height) side = &dims.height;
  if (side == nullptr) return;
  side->reset();
  const auto* size = std::get_if<css::SizeValue>(&typed->value.value);
  if (size == nullptr || size->kind != css::SizeValue::Kind::LengthPercentage ||
      size->length.kind != css::LengthPercentage::Kind::Length) {
    return;
  }
  if (const std::optional<float> px = size->length.length.to_px()) *side = pt_from_px(*px);
}

// A side the style sheets give: resolved against the reference, known only when above 0.
std::optional<Pt> css_side(const flowable::LengthSpec& length, Pt reference, const style::ComputedStyle& style) {
  if (length.is_unset()) return std::nullopt;
  const Pt v = length.resolve_width(reference, style.font_size, style.root_font_size);
  if (v > Pt{}) return v;
  return std::nullopt;
}

std::optional<Pt> given_side(std::optional<Pt> inline_side, std::optional<std::string_view> attr,
                             const flowable::LengthSpec& css_length, Pt reference,
                             const style::ComputedStyle& style) {
  if (inline_side) return inline_side;
  if (attr) {
    if (auto v = pixel_attribute_value(*attr)) return v;
  }
  return css_side(css_length, reference, style);
}

struct ViewBoxSize {
  Pt width;
  Pt height;
  std::optional<float> ratio;
};

std::optional<ViewBoxSize> parse_view_box(std::string_view text) {
  text = trim(text);
  std::vector<float> numbers;
  size_t i = 0;
  while (i < text.size() && numbers.size() < 4) {
    while (i < text.size() && (is_ascii_space(text[i]) || text[i] == ',')) ++i;
    size_t end = i;
    while (end < text.size() && !is_ascii_space(text[end]) && text[end] != ',') ++end;
    if (end > i) {
      if (auto v = number_text::parse_f32(text.substr(i, end - i), {.allow_non_finite = true})) {
        numbers.push_back(*v);
      }
    }
    i = end;
  }
  if (numbers.size() < 4) return std::nullopt;
  const float w = numbers[2];
  const float h = numbers[3];
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0.0f || h <= 0.0f) return std::nullopt;
  ViewBoxSize box{pt_from_px(w), pt_from_px(h), std::nullopt};
  if (box.height > Pt{}) box.ratio = box.width.to_f32() / box.height.to_f32();
  return box;
}

bool usable_ratio(float r) { return std::isfinite(r) && r > 0.0f; }

// An SVG root's width or height in CSS pixels: a number without unit, or an absolute length; none for a
// percentage, a relative unit or a negative size.
std::optional<float> svg_side_pixels(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = trim(*text);
  std::optional<float> px = number_text::parse_f32(t);
  if (!px) {
    const auto lp = css::parse_length_percentage(t);
    if (lp && lp->kind == css::LengthPercentage::Kind::Length) px = lp->length.to_px();
  }
  if (!px || !std::isfinite(*px) || *px < 0.0f) return std::nullopt;
  return px;
}

}  // namespace

InlineDimensions inline_dimensions(std::optional<std::string_view> style_attribute) {
  InlineDimensions dims;
  if (!style_attribute) return dims;
  // Read with recovery, as the cascade reads the same attribute (which logs what is dropped).
  const css::DeclarationBlock block = css::parse_declaration_list_recovering(*style_attribute).block;
  for (const css::Declaration& decl : block.normal) apply_size_declaration(decl, dims);
  for (const css::Declaration& decl : block.important) apply_size_declaration(decl, dims);
  return dims;
}

std::optional<Pt> pixel_attribute_value(std::string_view text) {
  while (text.ends_with("px")) text.remove_suffix(2);
  text = trim(text);
  const std::optional<float> v = number_text::parse_f32(text, {.allow_non_finite = true});
  if (!v) return std::nullopt;
  return pt_from_px(*v);
}

ReplacedSize resolve_svg_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                    std::optional<std::string_view> height_attr,
                                    std::optional<std::string_view> view_box, const style::ComputedStyle& style) {
  const std::optional<ViewBoxSize> box = view_box ? parse_view_box(*view_box) : std::nullopt;
  const bool has_ratio = box && box->ratio.has_value();
  const float ratio = has_ratio ? *box->ratio : 0.0f;
  std::optional<Pt> width = given_side(inline_dims.width, width_attr, style.width, kSvgDefaultWidth, style);
  std::optional<Pt> height = given_side(inline_dims.height, height_attr, style.height, kSvgDefaultHeight, style);

  Pt w;
  Pt h;
  if (height && !width && has_ratio) {
    h = *height;
    w = usable_ratio(ratio) ? *height * ratio : kSvgDefaultWidth;
  } else if (width && !height && has_ratio) {
    w = *width;
    h = usable_ratio(ratio) ? Pt::from_f32(width->to_f32() / ratio) : kSvgDefaultHeight;
  } else if (!width && !height) {
    w = box ? box->width : kSvgDefaultWidth;
    h = box ? box->height : kSvgDefaultHeight;
  } else {
    w = width.value_or(kSvgDefaultWidth);
    h = height.value_or(kSvgDefaultHeight);
  }
  return {at_least_one(w), at_least_one(h), std::nullopt};
}

ReplacedSize resolve_image_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                      std::optional<std::string_view> height_attr,
                                      std::optional<std::pair<float, float>> intrinsic_pixels,
                                      const style::ComputedStyle& style) {
  const std::optional<Pt> width = given_side(inline_dims.width, width_attr, style.width, kImgReferenceWidth, style);
  const std::optional<Pt> height =
      given_side(inline_dims.height, height_attr, style.height, kImgReferenceHeight, style);

  std::optional<Size> intrinsic;
  std::optional<float> ratio;
  if (intrinsic_pixels) {
    intrinsic = Size{pt_from_px(intrinsic_pixels->first), pt_from_px(intrinsic_pixels->second)};
    if (intrinsic->height > Pt{}) {
      const float r = intrinsic->width.to_f32() / intrinsic->height.to_f32();
      if (usable_ratio(r)) ratio = r;
    }
  }
  const Pt four_em = style.font_size * 4.0f;
  const Pt three_em = style.font_size * 3.0f;

  Pt w;
  Pt h;
  if (width && height) {
    w = *width;
    h = *height;
  } else if (!width && !height) {
    w = intrinsic ? intrinsic->width : four_em;
    h = intrinsic ? intrinsic->height : three_em;
  } else if (width) {
    w = *width;
    h = ratio ? Pt::from_f32(width->to_f32() / *ratio) : three_em;
  } else {
    h = *height;
    w = ratio ? *height * *ratio : four_em;
  }
  return {at_least_one(w), at_least_one(h), intrinsic};
}

std::pair<float, float> svg_image_intrinsic_pixels(const svg::SvgRootSize& root) {
  constexpr float kDefaultWidth = 300.0f;
  constexpr float kDefaultHeight = 150.0f;
  const std::optional<float> width = svg_side_pixels(root.width);
  const std::optional<float> height = svg_side_pixels(root.height);
  std::optional<float> ratio;
  if (root.view_box) {
    if (const auto box = parse_view_box(*root.view_box); box && box->ratio && usable_ratio(*box->ratio)) {
      ratio = box->ratio;
    }
  }
  if (width && height) return {*width, *height};
  if (width) return {*width, ratio ? *width / *ratio : kDefaultHeight};
  if (height) return {ratio ? *height * *ratio : kDefaultWidth, *height};
  return {kDefaultWidth, ratio ? kDefaultWidth / *ratio : kDefaultHeight};
}

}  // namespace vellumdex::html
