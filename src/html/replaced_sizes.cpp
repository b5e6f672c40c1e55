/*
 * Works out in points how much room inline svg, img and iframe boxes take, and in CSS pixels how
 * large an SVG document is when drawn as an image or in a frame. The three resolvers for boxes
 * share one path: helpers fill a ReplacedSizing with the given sides and the limits, the resolver
 * adds its own ratio, fallback and natural size, and finish() turns that into a ReplacedSize. For
 * each side the style attribute is asked first, then the element's attribute, then the computed
 * style. A width that depends on the available room stays unresolved and travels with the result
 * to layout. Nothing is kept between calls.
 */
#include "html/replaced_sizes.h"

#include <cmath>
#include <vector>

#include "core/number_text.h"
#include "css/declaration.h"
#include "css/length.h"
#include "css/typed_sizes.h"

namespace vellumdex::html {

namespace {

// A CSS pixel is 1/96 inch and a point 1/72 inch, so 96 px make 72 pt.
constexpr float kPtPerPx = 0.75f;
// In thousandths of a point: 225 x 112.5 pt, which is the 300 x 150 CSS pixels of the default
// object size.
const Pt kSvgDefaultWidth = Pt::from_millis(225000);
const Pt kSvgDefaultHeight = Pt::from_millis(112500);

// A fixed set of characters, so the answer does not change with the locale as std::isspace may.
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The result is a view into the caller's text and lives only as long as that text; blank text
// gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

Pt pt_from_px(float px) { return Pt::from_f32(px * kPtPerPx); }

// One declaration's effect on a side: a value for an absolute length, none for any other typed value; an
// unparsed declaration (var(), CSS-wide keywords) changes nothing.
void apply_size_declaration(const css::Declaration& decl, InlineDimensions& dims) {
  const auto* typed = std::get_if<css::TypedDeclaration>(&decl.value);
  if (typed == nullptr) return;
  std::optional<Pt>* side = nullptr;
  if (typed->kind == css::PropertyKind::Width) side = &dims.width;
  if (typed->kind == css::PropertyKind::Height) side = &dims.height;
  if (side == nullptr) return;
  // Cleared before the value is looked at, so that the last declaration wins even when it is no
  // absolute length: "width: 10px; width: auto" ends with no width, not with 7.5 pt.
  side->reset();
  const auto* size = std::get_if<css::SizeValue>(&typed->value.value);
  if (size == nullptr || size->kind != css::SizeValue::Kind::LengthPercentage ||
      size->length.kind != css::LengthPercentage::Kind::Length) {
    return;
  }
  // A unit that has no pixel value by itself leaves the side cleared.
  if (const std::optional<float> px = size->length.length.to_px()) *side = pt_from_px(*px);
}

// An svg element's width or height attribute beyond plain pixels: a length in any absolute unit or in the
// element's font (em, rem, ex, ch), or a percentage of the box it sits in.
struct SvgSideAttribute {
  // At most one of the two is set. Both stay empty for text that does not parse or a unit that is
  // not handled, and the caller then goes on to the computed style.
  std::optional<Pt> length;
  std::optional<float> fraction;
};

// Plain pixels are tried first, so "120" gives 90 pt; other text is read as a CSS length or
// percentage, so "2em" in a 12 pt font gives 24 pt and "50%" a fraction of 0.5.
SvgSideAttribute svg_side_attribute(std::string_view text, const style::ComputedStyle& style) {
  SvgSideAttribute out;
  if (const std::optional<Pt> px = pixel_attribute_value(text)) {
    out.length = px;
    return out;
  }
  const std::optional<css::LengthPercentage> lp = css::parse_length_percentage(trim(text));
  if (!lp) return out;
  if (lp->kind == css::LengthPercentage::Kind::Percentage) {
    // A negative or non-finite percentage counts as no attribute at all.
    if (std::isfinite(lp->fraction) && lp->fraction >= 0.0f) out.fraction = lp->fraction;
    return out;
  }
  if (lp->kind != css::LengthPercentage::Kind::Length) return out;
  const css::Length& l = lp->length;
  if (const std::optional<float> px = l.to_px()) {
    out.length = pt_from_px(*px);
    return out;
  }
  switch (l.unit) {
    case css::LengthUnit::Em: out.length = style.font_size * l.value; break;
    case css::LengthUnit::Rem: out.length = style.root_font_size * l.value; break;
    case css::LengthUnit::Ex:
    // No font metrics are at hand here, so ex and ch both count as half an em: "4ch" in a 10 pt
    // font is 20 pt.
    case css::LengthUnit::Ch: out.length = style.font_size * (l.value * 0.5f); break;
    default: break;
  }
  return out;
}

// The width: the inline style, else the attribute, else the style sheets. A length of the style sheets is known
// only when above 0; one against the available width is left for layout. An svg's attribute may be any length
// or a percentage, as its width property would be.
void given_width(flowable::ReplacedSizing& sizing, std::optional<Pt> inline_side, std::optional<std::string_view> attr,
                 const style::ComputedStyle& style, bool svg_attribute = false) {
  sizing.width = inline_side;
  if (!sizing.width && attr) {
    if (!svg_attribute) {
      sizing.width = pixel_attribute_value(*attr);
    } else {
      const SvgSideAttribute a = svg_side_attribute(*attr, style);
      sizing.width = a.length;
      if (a.fraction) {
        // The percentage is kept as a rule because the available width is known only in layout.
        // Returning here keeps a width of the style sheets from replacing it.
        sizing.relative_width = flowable::LengthSpec::Percent(*a.fraction);
        return;
      }
    }
  }
  // An inline or attribute width counts as given even when it is 0; only a missing one lets the
  // computed style decide.
  if (sizing.width || style.width.is_unset()) return;
  if (style.width.depends_on_reference()) {
    sizing.relative_width = style.width;
    return;
  }
  // The zero reference has no effect, since lengths that depend on one have already left above.
  if (const Pt v = style.width.resolve_width(Pt{}, style.font_size, style.root_font_size); v > Pt{}) sizing.width = v;
}

// A height of the style sheets: a percentage only against a definite containing height.
std::optional<Pt> css_height(const flowable::LengthSpec& length, std::optional<Pt> containing_height,
                             const style::ComputedStyle& style) {
  if (length.is_unset() || (length.depends_on_reference() && !containing_height)) return std::nullopt;
  // The zero stands in only for lengths that need no reference; a percentage without a containing
  // height was turned away above.
  return length.resolve_height(containing_height.value_or(Pt{}), style.font_size, style.root_font_size);
}

// Same order of sources as given_width, but nothing is left for layout: a height is either known
// here or absent, and an absent one can later follow from the ratio.
void given_height(flowable::ReplacedSizing& sizing, std::optional<Pt> inline_side,
                  std::optional<std::string_view> attr, const style::ComputedStyle& style,
                  std::optional<Pt> containing_height, bool svg_attribute = false) {
  sizing.height = inline_side;
  if (!sizing.height && attr) {
    if (!svg_attribute) {
      sizing.height = pixel_attribute_value(*attr);
    } else {
      // A percentage height needs a definite containing height; without one it is auto.
      const SvgSideAttribute a = svg_side_attribute(*attr, style);
      sizing.height = a.length;
      // With a containing height of 200 pt, "50%" gives 100 pt. Without one the side stays empty
      // and the computed style is asked next.
      if (a.fraction && containing_height) sizing.height = *containing_height * *a.fraction;
    }
  }
  if (sizing.height) return;
  // A computed height of 0 counts as not given, as a computed width of 0 does.
  if (const std::optional<Pt> v = css_height(style.height, containing_height, style); v && *v > Pt{}) {
    sizing.height = v;
  }
}

// Width limits are passed on as written, since they may be percentages of a width not yet known,
// and the font sizes go along so that their em and rem parts can still be resolved. Height limits
// are resolved now; a percentage without a containing height gives no limit.
void limits(flowable::ReplacedSizing& sizing, const style::ComputedStyle& style, std::optional<Pt> containing_height) {
  sizing.min_width = style.min_width;
  sizing.max_width = style.max_width;
  sizing.min_height = css_height(style.min_height, containing_height, style);
  sizing.max_height = css_height(style.max_height, containing_height, style);
  sizing.font_size = style.font_size;
  sizing.root_font_size = style.root_font_size;
}

// The size now when it does not depend on the available width, else the size wanted unstretched and the rule.
ReplacedSize finish(const flowable::ReplacedSizing& sizing, std::optional<Size> intrinsic) {
  const Size size = sizing.unstretched();
  ReplacedSize out{size.width, size.height, intrinsic, std::nullopt};
  // When `sizing` stays empty, the width and height above are final; otherwise they are only the
  // unstretched wish, and layout needs the whole rule to work out the size.
  if (sizing.depends_on_available_width()) out.sizing = sizing;
  return out;
}

// The view box's size in points, its origin left out. `ratio` is width over height, and is missing
// when the height comes to 0 once converted to points.
struct ViewBoxSize {
  Pt width;
  Pt height;
  std::optional<float> ratio;
};

// Reads the first four numbers, parted by spaces or commas: "0 0 200 100" gives 150 x 75 pt with a
// ratio of 2. Tokens that are not numbers are passed over and anything after the fourth number is
// ignored.
std::optional<ViewBoxSize> parse_view_box(std::string_view text) {
  text = trim(text);
  std::vector<float> numbers;
  size_t i = 0;
  while (i < text.size() && numbers.size() < 4) {
    while (i < text.size() && (is_ascii_space(text[i]) || text[i] == ',')) ++i;
    size_t end = i;
    while (end < text.size() && !is_ascii_space(text[end]) && text[end] != ',') ++end;
    if (end > i) {
      // Non-finite numbers are let in so that they keep their place among the four; the check on
      // width and height below then refuses the box, instead of a later number sliding into the
      // gap.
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

// Ratios are used both to multiply and to divide, so 0, negative, infinite and NaN values must not
// get through.
bool usable_ratio(float r) { return std::isfinite(r) && r > 0.0f; }

// An SVG root's width or height in CSS pixels: a number without unit, or an absolute length; none for a
// percentage, a relative unit or a negative size.
std::optional<float> svg_side_pixels(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = trim(*text);
  std::optional<float> px = number_text::parse_f32(t);
  // Text with a unit is no bare number and goes to the CSS parser: "2in" gives 192. A relative
  // unit has no pixel value and ends as none.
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
  // Read second so that it overrides whatever the order in the text: "width: 10px !important;
  // width: 20px" first gives 15 pt, then 7.5 pt. An important value that is no absolute length
  // clears the side in the same way.
  for (const css::Declaration& decl : block.important) apply_size_declaration(decl, dims);
  return dims;
}

// The suffix goes first, then the spaces: " 12pxpx" becomes " 12", then "12", which is 9 pt. Text
// with another unit or a percent sign is no number and gives none, which is what sends
// svg_side_attribute on to the CSS parser.
std::optional<Pt> pixel_attribute_value(std::string_view text) {
  while (text.ends_with("px")) text.remove_suffix(2);
  text = trim(text);
  const std::optional<float> v = number_text::parse_f32(text, {.allow_non_finite = true});
  if (!v) return std::nullopt;
  return pt_from_px(*v);
}

std::optional<Pt> definite_content_height(const style::ComputedStyle& style) {
  // The height property does not apply to inline boxes, so percentages inside cannot refer to it.
  if (style.display == style::DisplayMode::Inline) return std::nullopt;
  return given_content_height_of(style);
}

std::optional<Pt> given_content_height_of(const style::ComputedStyle& style, std::optional<Pt> reference) {
  // Tells whether a length can be resolved now. A height that cannot makes the whole answer none,
  // while a limit that cannot is simply left out.
  const auto fixed = [&](const flowable::LengthSpec& l) {
    return !l.is_unset() && (reference || !l.depends_on_reference());
  };
  if (!fixed(style.height)) return std::nullopt;
  auto r = [&](const flowable::LengthSpec& l) {
    return types::pt_max(l.resolve_height(reference.value_or(Pt{}), style.font_size, style.root_font_size), Pt{});
  };
  Pt h = r(style.height);
  if (fixed(style.max_height)) h = types::pt_min(h, r(style.max_height));
  // The minimum is applied after the maximum so that it wins when they conflict, as CSS asks:
  // height 100, max 50 and min 80 give 80.
  if (fixed(style.min_height)) h = types::pt_max(h, r(style.min_height));
  // Here the height includes borders and padding, which are taken off to reach the content box:
  // 100 pt with 1 pt borders and 10 pt paddings leaves 78 pt.
  if (style.box_sizing == types::BoxSizingMode::BorderBox) {
    for (const flowable::LengthSpec* l : {&style.border_width.top, &style.border_width.bottom, &style.padding.top,
                                          &style.padding.bottom}) {
      // Percentage padding refers to a width, even at the top and bottom, and no width is known
      // here. `reference` is a height and cannot stand in for it, so the answer is none.
      if (l->depends_on_reference()) return std::nullopt;
      h -= r(*l);
    }
    // Borders and padding larger than the height leave an empty content box, not a negative one.
    h = types::pt_max(h, Pt{});
  }
  return h;
}

// With viewBox "0 0 200 100" and no side given, the ratio is 2 and the natural size 150 x 75 pt,
// and the box is marked to fill the width, so 400 pt of room makes it 200 pt high. Without a
// usable view box there is no ratio and the default size is the natural one.
ReplacedSize resolve_svg_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                    std::optional<std::string_view> height_attr,
                                    std::optional<std::string_view> view_box, const style::ComputedStyle& style,
                                    std::optional<Pt> containing_height) {
  const std::optional<ViewBoxSize> box = view_box ? parse_view_box(*view_box) : std::nullopt;
  flowable::ReplacedSizing sizing;
  given_width(sizing, inline_dims.width, width_attr, style, true);
  given_height(sizing, inline_dims.height, height_attr, style, containing_height, true);
  limits(sizing, style, containing_height);
  if (box && box->ratio && usable_ratio(*box->ratio)) sizing.ratio = box->ratio;
  sizing.fallback = Size{kSvgDefaultWidth, kSvgDefaultHeight};
  sizing.natural = box ? Size{box->width, box->height} : sizing.fallback;
  // An svg without a size takes the whole width, as an auto width of an outer svg does in a browser.
  sizing.natural_fills_width = box.has_value();
  return finish(sizing, std::nullopt);
}

// Attributes count only as pixels here; others, such as "50%", fall through to the computed style.
// An image of 400 x 200 pixels has a natural size of 300 x 150 pt and a ratio of 2.
ReplacedSize resolve_image_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                      std::optional<std::string_view> height_attr,
                                      std::optional<std::pair<float, float>> intrinsic_pixels,
                                      const style::ComputedStyle& style, std::optional<Pt> containing_height) {
  flowable::ReplacedSizing sizing;
  given_width(sizing, inline_dims.width, width_attr, style);
  given_height(sizing, inline_dims.height, height_attr, style, containing_height);
  limits(sizing, style, containing_height);

  std::optional<Size> intrinsic;
  if (intrinsic_pixels) {
    intrinsic = Size{pt_from_px(intrinsic_pixels->first), pt_from_px(intrinsic_pixels->second)};
    // An image of no height would divide by zero; it keeps its intrinsic size but gets no ratio.
    if (intrinsic->height > Pt{}) {
      const float r = intrinsic->width.to_f32() / intrinsic->height.to_f32();
      if (usable_ratio(r)) sizing.ratio = r;
    }
  }
  // For an image whose size is unknown: 48 x 36 pt in a 12 pt font.
  sizing.fallback = Size{style.font_size * 4.0f, style.font_size * 3.0f};
  sizing.natural = intrinsic.value_or(sizing.fallback);
  return finish(sizing, intrinsic);
}

// No ratio is set, so the sides stay independent: width="400" alone gives 300 pt by the default
// 112.5 pt.
ReplacedSize resolve_iframe_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                       std::optional<std::string_view> height_attr, const style::ComputedStyle& style,
                                       std::optional<Pt> containing_height) {
  flowable::ReplacedSizing sizing;
  given_width(sizing, inline_dims.width, width_attr, style);
  given_height(sizing, inline_dims.height, height_attr, style, containing_height);
  limits(sizing, style, containing_height);
  sizing.fallback = Size{pt_from_px(300.0f), pt_from_px(150.0f)};
  sizing.natural = sizing.fallback;
  return finish(sizing, std::nullopt);
}

// The view box only fills in what is missing and is not consulted when both sides are given. With
// viewBox "0 0 200 100", a width of 400 gives 400 x 200; with "0 0 100 200" and no sides, the
// default width of 300 gives 300 x 600.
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

// Each side is settled on its own and the view box plays no part. In a frame of 400 x 200, a width
// of "50%" gives 200, while a missing height, a negative one or one in a relative unit gives the
// whole 200.
std::pair<float, float> svg_frame_pixels(const svg::SvgRootSize& root, std::pair<float, float> frame) {
  const auto side = [](const std::optional<std::string>& text, float whole) {
    if (const std::optional<float> px = svg_side_pixels(text)) return *px;
    if (text) {
      const auto lp = css::parse_length_percentage(trim(*text));
      if (lp && lp->kind == css::LengthPercentage::Kind::Percentage && std::isfinite(lp->fraction) &&
          lp->fraction >= 0.0f) {
        return whole * lp->fraction;
      }
    }
    return whole;
  };
  return {side(root.width, frame.first), side(root.height, frame.second)};
}

std::optional<std::pair<float, float>> svg_image_given_pixels(const svg::SvgRootSize& root) {
  // The mere presence of a viewBox decides, even one that parse_view_box would refuse.
  if (root.view_box) return std::nullopt;
  const std::optional<float> width = svg_side_pixels(root.width);
  const std::optional<float> height = svg_side_pixels(root.height);
  if (!width || !height || !(*width > 0.0f) || !(*height > 0.0f)) return std::nullopt;
  return std::pair{*width, *height};
}

}  // namespace vellumdex::html
