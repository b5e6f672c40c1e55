/*
 * Turns the text of one background layer into a typed value, with a separate reader for each
 * property, and gives nothing when the text does not fit. Most readers lower-case the text first
 * and compare keywords exactly, while the image reader keeps the case of its address. The list
 * functions all run through one template that applies a reader to each text and keeps the
 * successes in order. The readers share no changing state, so they can be called in any order.
 */
#include "style/values/value_backgrounds.h"

#include "core/utf8.h"
#include "style/values/value_effects.h"
#include "style/values/value_gradients.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

using flowable::BackgroundAnchor;
using flowable::BackgroundBox;
using flowable::BackgroundPaint;
using flowable::BackgroundPositionSpec;
using flowable::BackgroundRepeatMode;
using flowable::BackgroundRepeatSpec;
using flowable::BackgroundSizeMode;
using flowable::BackgroundSizeSpec;
using flowable::LengthKind;

const LengthSpec kZero = LengthSpec::Points(Pt{});

// The split keeps a parenthesised group in one piece, so a calc() with spaces inside counts as a
// single token. Lower-casing here lets the position reader compare keywords with plain equality.
std::vector<std::string> lower_tokens(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string& t : split_ws_preserve_parens(text)) out.push_back(ascii_lower(t));
  return out;
}

// One axis of a position being read: unset until a token sets it.
struct AxisValue {
  bool set = false;
  BackgroundAnchor anchor = BackgroundAnchor::Start;
  LengthSpec offset = LengthSpec::Points(Pt{});
};

// Matches exact lower-case words, so the caller must lower-case first. The one-word forms for a
// single axis, such as repeat-x, are not known here.
std::optional<BackgroundRepeatMode> repeat_mode(std::string_view t) {
  if (t == "repeat") return BackgroundRepeatMode::Repeat;
  if (t == "no-repeat") return BackgroundRepeatMode::NoRepeat;
  if (t == "space") return BackgroundRepeatMode::Space;
  if (t == "round") return BackgroundRepeatMode::Round;
  return std::nullopt;
}

// A dropped layer leaves no gap, so an index in the result need not match the index in the input.
// For the sizes "cover", "bogus" and "auto" the result has two entries, and the second one belongs
// to the third layer.
template <typename T, typename Reader>
std::vector<T> collect(const std::vector<std::string>& layers, Reader&& read) {
  std::vector<T> out;
  for (const std::string& layer : layers) {
    if (auto v = read(layer)) out.push_back(std::move(*v));
  }
  return out;
}

}  // namespace

// The inline names map to the horizontal axis and the block names to the vertical one, whatever
// the writing mode or direction. For any other word the axis is None, and callers must test it
// before they use the edge, which is then only the default.
AxisEdge background_position_axis_edge(std::string_view k) {
  if (k == "left" || k == "x-start" || k == "inline-start") return {PositionAxis::X, BackgroundAnchor::Start};
  if (k == "right" || k == "x-end" || k == "inline-end") return {PositionAxis::X, BackgroundAnchor::End};
  if (k == "top" || k == "y-start" || k == "block-start") return {PositionAxis::Y, BackgroundAnchor::Start};
  if (k == "bottom" || k == "y-end" || k == "block-end") return {PositionAxis::Y, BackgroundAnchor::End};
  return {};
}

std::optional<BackgroundPaint> parse_background_image_url_str(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty() || ascii_iequals(t, "none")) return std::nullopt;
  if (!ascii_istarts_with(t, "url(") || !t.ends_with(')')) return std::nullopt;
  // Cuts four characters at the front and one at the end: "url(a.png)" has ten characters, and the
  // five from index 4 are "a.png". The two tests above ensure at least five characters, so the
  // subtraction cannot wrap.
  std::string_view inside = utf8::trim_white_space(t.substr(4, t.size() - 5));
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // quote.
  if (inside.size() > 1 && (inside.front() == '"' || inside.front() == '\'') && inside.back() == inside.front())
    inside = utf8::trim_white_space(inside.substr(1, inside.size() - 2));
  if (inside.empty()) return std::nullopt;
  return BackgroundPaint{BackgroundPaint::Image{std::string(inside)}};
}

// A single token and a longer list follow different rules. One token leaves the other axis
// centred, while in a list each token claims an axis, either by its name or by taking the first
// free one.
std::optional<BackgroundPositionSpec> parse_background_position_layer(std::string_view text) {
  const std::vector<std::string> tokens = lower_tokens(text);
  if (tokens.empty()) return std::nullopt;
  BackgroundPositionSpec out;
  if (tokens.size() == 1) {
    const std::string& t = tokens[0];
    // Both axes start centred and the token replaces one of them: "top" moves only the vertical
    // edge, and "20%" becomes a horizontal offset from the start with the vertical axis still
    // centred.
    out.x_edge = out.y_edge = BackgroundAnchor::Center;
    if (t == "center") return out;
    const AxisEdge e = background_position_axis_edge(t);
    if (e.axis == PositionAxis::X) out.x_edge = e.edge;
    else if (e.axis == PositionAxis::Y) out.y_edge = e.edge;
    else if (auto l = length_spec_from_string(t)) {
      out.x_edge = BackgroundAnchor::Start;
      out.x_offset = *l;
    } else {
      return std::nullopt;
    }
    return out;
  }

  AxisValue x, y;
  // Words that name no axis fill the horizontal axis first and then the vertical one. In "top
  // center" the keyword has already taken the vertical axis, so "center" goes to the horizontal
  // one.
  auto first_unset = [&]() -> AxisValue* { return !x.set ? &x : !y.set ? &y : nullptr; };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    const AxisEdge e = background_position_axis_edge(t);
    if (e.axis != PositionAxis::None) {
      AxisValue& axis = e.axis == PositionAxis::X ? x : y;
      axis = AxisValue{true, e.edge, kZero};
      // Only with three or more tokens does a length belong to the edge before it: "right 10px
      // bottom 5px" puts 10px on the right edge and 5px on the bottom edge. With two tokens, as in
      // "left 10px", the length is left for the vertical axis.
      if (tokens.size() >= 3 && i + 1 < tokens.size()) {
        if (auto l = length_spec_from_string(tokens[i + 1])) {
          axis.offset = *l;
          // Steps over the length just used, so that the loop does not read it again as the value
          // of another axis.
          ++i;
        }
      }
      continue;
    }
    if (t == "center") {
      if (AxisValue* a = first_unset()) *a = AxisValue{true, BackgroundAnchor::Center, kZero};
      continue;
    }
    auto l = length_spec_from_string(t);
    if (!l) return std::nullopt;
    if (AxisValue* a = first_unset()) *a = AxisValue{true, BackgroundAnchor::Start, *l};
  }
  out.x_edge = x.anchor;
  out.x_offset = x.offset;
  out.y_edge = y.anchor;
  out.y_offset = y.offset;
  return out;
}

std::optional<BackgroundSizeSpec> parse_background_size_layer(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.empty()) return std::nullopt;
  if (t == "cover") return BackgroundSizeSpec{LengthSpec::Auto(), LengthSpec::Auto(), BackgroundSizeMode::Cover};
  if (t == "contain") return BackgroundSizeSpec{LengthSpec::Auto(), LengthSpec::Auto(), BackgroundSizeMode::Contain};
  const std::vector<std::string> tokens = split_ws_preserve_parens(t);
  if (tokens.empty() || tokens.size() > 2) return std::nullopt;
  // An axis without a length stays auto, so "50%" alone means half the width with an automatic
  // height.
  LengthSpec v[2] = {LengthSpec::Auto(), LengthSpec::Auto()};
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "auto") continue;
    auto l = length_spec_from_string(tokens[i]);
    if (!l) return std::nullopt;
    // The sign is held in points for absolute lengths and in a factor for relative ones, so each
    // is tested in its own form. Zero is accepted, and one negative value rejects the whole layer.
    switch (l->kind()) {
      case LengthKind::Points:
        if (l->points() < Pt{}) return std::nullopt;
        break;
      case LengthKind::Percent:
      case LengthKind::Em:
      case LengthKind::Rem:
        if (l->factor() < 0) return std::nullopt;
        break;
      default: break;
    }
    v[i] = *l;
  }
  return BackgroundSizeSpec{v[0], v[1], BackgroundSizeMode::Explicit};
}

std::optional<BackgroundRepeatSpec> parse_background_repeat_layer(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.empty()) return std::nullopt;
  // The one-word axis forms have to be matched as the whole text, because the token path below
  // does not know them; "repeat-x space" is therefore rejected.
  if (t == "repeat-x" || t == "repeat-inline") return BackgroundRepeatSpec{BackgroundRepeatMode::Repeat, BackgroundRepeatMode::NoRepeat};
  if (t == "repeat-y" || t == "repeat-block") return BackgroundRepeatSpec{BackgroundRepeatMode::NoRepeat, BackgroundRepeatMode::Repeat};
  const std::vector<std::string> tokens = split_ws_preserve_parens(t);
  if (tokens.empty() || tokens.size() > 2) return std::nullopt;
  auto x = repeat_mode(tokens[0]);
  // A single keyword serves both axes. If it is unknown, the copy is empty too and the test below
  // rejects the layer.
  auto y = tokens.size() == 2 ? repeat_mode(tokens[1]) : x;
  if (!x || !y) return std::nullopt;
  return BackgroundRepeatSpec{*x, *y};
}

// Only these three boxes are read; other text, including an empty one or the keyword "text", gives
// nothing.
std::optional<BackgroundBox> parse_background_clip_layer(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t == "border-box") return BackgroundBox::BorderBox;
  if (t == "padding-box") return BackgroundBox::PaddingBox;
  if (t == "content-box") return BackgroundBox::ContentBox;
  return std::nullopt;
}

// The first reader that succeeds decides the paint. A gradient fails the image reader because it
// does not begin with "url(", and then goes on to the gradient readers.
std::optional<BackgroundPaint> parse_background_paint_layer(std::string_view text) {
  if (auto image = parse_background_image_url_str(text)) return image;
  if (auto g = parse_linear_gradient_str(text)) return BackgroundPaint{std::move(*g)};
  if (auto g = parse_radial_gradient_str(text)) return BackgroundPaint{std::move(*g)};
  if (auto g = parse_conic_gradient_str(text)) return BackgroundPaint{std::move(*g)};
  return std::nullopt;
}

std::vector<BackgroundPaint> collect_background_paint_layers(const std::vector<std::string>& layers) {
  return collect<BackgroundPaint>(layers, parse_background_paint_layer);
}
std::vector<BackgroundPositionSpec> collect_background_position_layers(const std::vector<std::string>& layers) {
  return collect<BackgroundPositionSpec>(layers, parse_background_position_layer);
}
std::vector<BackgroundSizeSpec> collect_background_size_layers(const std::vector<std::string>& layers) {
  return collect<BackgroundSizeSpec>(layers, parse_background_size_layer);
}
std::vector<BackgroundRepeatSpec> collect_background_repeat_layers(const std::vector<std::string>& layers) {
  return collect<BackgroundRepeatSpec>(layers, parse_background_repeat_layer);
}
std::vector<BackgroundBox> collect_background_clip_layers(const std::vector<std::string>& layers) {
  return collect<BackgroundBox>(layers, parse_background_clip_layer);
}
std::vector<BackgroundBox> collect_background_origin_layers(const std::vector<std::string>& layers) {
  return collect<BackgroundBox>(layers, parse_background_clip_layer);
}
std::vector<MixBlendMode> collect_background_blend_mode_layers(const std::vector<std::string>& layers) {
  return collect<MixBlendMode>(layers, parse_mix_blend_mode_str);
}

}  // namespace vellumdex::style
