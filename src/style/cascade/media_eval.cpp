/*
 * Answers CSS media queries for one fixed paged device. media_list_matches walks a list and
 * returns at the first query that holds, media_condition_matches recurses through not, and, or
 * down to single features, and media_feature_compare looks a feature up in a constant table and
 * compares it with the viewport or with a stored answer. Answers are three-valued: an Unsupported
 * met on the way passes up through the conditions until it skips the query it came from. Nothing
 * is kept between calls; the optional logger only receives counters.
 */
#include "style/cascade/media_eval.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "css/tokenizer.h"

namespace vellumdex::style {

namespace {

using css::MediaComparison;
using css::MediaFeatureValue;
using VKind = css::MediaFeatureValue::Kind;

// Absolute tolerance for float equality, so that a ratio reached by two different divisions still
// counts as equal.
constexpr float kEpsilon = 0.0001f;

Tri tri(bool b) { return b ? Tri::True : Tri::False; }

template <class T>
bool compare(T device, MediaComparison op, T value) {
  switch (op) {
    case MediaComparison::Equal: return device == value;
    case MediaComparison::Greater: return device > value;
    case MediaComparison::GreaterEqual: return device >= value;
    case MediaComparison::Less: return device < value;
    case MediaComparison::LessEqual: return device <= value;
  }
  // Reached only if op holds a value outside the enumerators.
  return false;
}

// Only equality is tolerant; the four ordering operators compare the floats exactly.
bool compare_float(float device, MediaComparison op, float value) {
  if (op == MediaComparison::Equal) return std::fabs(device - value) <= kEpsilon;
  return compare(device, op, value);
}

// Mirrors an operator so that "value op feature" can be read as "feature op value": 400px <= width
// becomes width >= 400px. Equality is its own mirror.
MediaComparison turned_round(MediaComparison op) {
  switch (op) {
    case MediaComparison::Less: return MediaComparison::Greater;
    case MediaComparison::LessEqual: return MediaComparison::GreaterEqual;
    case MediaComparison::Greater: return MediaComparison::Less;
    case MediaComparison::GreaterEqual: return MediaComparison::LessEqual;
    case MediaComparison::Equal: return MediaComparison::Equal;
  }
  return op;
}

// An ordering operator on a keyword answers False, not Unsupported, so a surrounding not turns it
// into True. A value of another kind is Unsupported and stays so under not.
Tri ident_compare(const MediaFeatureValue& v, MediaComparison op, std::string_view device) {
  if (v.kind != VKind::Ident) return Tri::Unsupported;
  return tri(op == MediaComparison::Equal && v.ident == device);
}

// A Boolean value is compared with whether the device number is non-zero: for color, stored as 8,
// true matches and false does not.
Tri integer_compare(const MediaFeatureValue& v, MediaComparison op, int32_t device) {
  if (v.kind == VKind::Integer) return tri(compare(device, op, v.integer));
  if (v.kind == VKind::Boolean) return tri(op == MediaComparison::Equal && v.boolean == (device != 0));
  return Tri::Unsupported;
}

// Selects how a feature is compared and which DeviceFeature members are read. Width, Height, Ratio
// and Orientation take their device side from the viewport, so their rows hold no answer of their
// own.
enum class FeatureKind : uint8_t { Width, Height, Ratio, Orientation, Ident, Integer, Resolution, PixelRatio };

struct DeviceFeature {
  std::string_view name;
  FeatureKind kind;
  std::string_view keyword;  // Ident
  int32_t integer;           // Integer
  // Stored for each row rather than derived from the other members: overflow-block answers True
  // and hover False, while a bare (width) is Unsupported and skips its query.
  Tri boolean;               // the answer of the boolean form (name)
};

// The array size must follow the number of rows. Too small does not compile; too large leaves
// zeroed rows at the end whose empty name would match a lookup of an empty string.
constexpr std::array<DeviceFeature, 38> kDevice = {{
    {"width", FeatureKind::Width, {}, 0, Tri::Unsupported},
    {"device-width", FeatureKind::Width, {}, 0, Tri::Unsupported},
    {"height", FeatureKind::Height, {}, 0, Tri::Unsupported},
    {"device-height", FeatureKind::Height, {}, 0, Tri::Unsupported},
    {"aspect-ratio", FeatureKind::Ratio, {}, 0, Tri::Unsupported},
    {"device-aspect-ratio", FeatureKind::Ratio, {}, 0, Tri::Unsupported},
    {"orientation", FeatureKind::Orientation, {}, 0, Tri::Unsupported},
    {"overflow-block", FeatureKind::Ident, "paged", 0, Tri::True},
    {"overflow-inline", FeatureKind::Ident, "none", 0, Tri::False},
    {"horizontal-viewport-segments", FeatureKind::Integer, {}, 1, Tri::True},
    {"vertical-viewport-segments", FeatureKind::Integer, {}, 1, Tri::True},
    {"display-mode", FeatureKind::Ident, "browser", 0, Tri::True},
    {"resolution", FeatureKind::Resolution, {}, 0, Tri::True},
    {"scan", FeatureKind::Ident, "progressive", 0, Tri::True},
    {"grid", FeatureKind::Integer, {}, 0, Tri::False},
    {"update", FeatureKind::Ident, "none", 0, Tri::False},
    {"environment-blending", FeatureKind::Ident, "opaque", 0, Tri::True},
    {"color", FeatureKind::Integer, {}, 8, Tri::True},
    {"color-index", FeatureKind::Integer, {}, 0, Tri::False},
    {"monochrome", FeatureKind::Integer, {}, 0, Tri::False},
    {"color-gamut", FeatureKind::Ident, "srgb", 0, Tri::True},
    {"video-color-gamut", FeatureKind::Ident, "srgb", 0, Tri::True},
    {"dynamic-range", FeatureKind::Ident, "standard", 0, Tri::True},
    {"video-dynamic-range", FeatureKind::Ident, "standard", 0, Tri::True},
    {"inverted-colors", FeatureKind::Ident, "none", 0, Tri::False},
    {"pointer", FeatureKind::Ident, "none", 0, Tri::False},
    {"hover", FeatureKind::Ident, "none", 0, Tri::False},
    {"any-pointer", FeatureKind::Ident, "none", 0, Tri::False},
    {"any-hover", FeatureKind::Ident, "none", 0, Tri::False},
    {"nav-controls", FeatureKind::Ident, "none", 0, Tri::False},
    {"scripting", FeatureKind::Ident, "none", 0, Tri::False},
    {"forced-colors", FeatureKind::Ident, "none", 0, Tri::False},
    {"prefers-reduced-motion", FeatureKind::Ident, "no-preference", 0, Tri::False},
    {"prefers-reduced-transparency", FeatureKind::Ident, "no-preference", 0, Tri::False},
    {"prefers-contrast", FeatureKind::Ident, "no-preference", 0, Tri::False},
    {"prefers-reduced-data", FeatureKind::Ident, "no-preference", 0, Tri::False},
    {"prefers-color-scheme", FeatureKind::Ident, "light", 0, Tri::Unsupported},
    {"-webkit-device-pixel-ratio", FeatureKind::PixelRatio, {}, 0, Tri::True},
}};
constexpr DeviceFeature kMozPixelRatio = {"-moz-device-pixel-ratio", FeatureKind::PixelRatio, {}, 0, Tri::True};

// Compares names exactly, so the caller has to pass them in lower case. The result points into
// constant storage and stays valid; null means the device has no entry for the name.
const DeviceFeature* find_device_feature(std::string_view name) {
  if (name == kMozPixelRatio.name) return &kMozPixelRatio;
  for (const DeviceFeature& f : kDevice)
    if (f.name == name) return &f;
  return nullptr;
}

// Names the layer does not know but the device answers anyway.
Tri unrecognised_feature(std::string_view written, bool boolean_form, MediaComparison op,
                         const MediaFeatureValue* value) {
  const std::string name = css::ascii_lower(written);
  // The boolean form has to be tested first, because boolean_feature passes a null value with it.
  auto keyword = [&](std::string_view device) {
    if (boolean_form) return Tri::True;
    if (value->kind != VKind::Ident) return Tri::Unsupported;
    return tri(op == MediaComparison::Equal && value->ident == device);
  };
  if (name == "device-posture") return keyword("continuous");
  if (name == "shape") return keyword("rect");
  // The -webkit- names here answer only in their boolean form; with any value they are
  // Unsupported.
  if (name == "-webkit-transform-2d") return boolean_form ? Tri::True : Tri::Unsupported;
  if (name == "-webkit-transform-3d" || name == "-webkit-animation" || name == "-webkit-transition")
    return boolean_form ? Tri::False : Tri::Unsupported;
  return Tri::Unsupported;
}

// A media query has no element: em and rem in it are the initial font size, 16px, as browsers read them.
constexpr float kInitialFontPx = 16.0f;

// An empty result means the unit has no pixel size here, which length_compare turns into
// Unsupported.
std::optional<float> query_length_px(const css::Length& l) {
  if (l.unit == css::LengthUnit::Em || l.unit == css::LengthUnit::Rem) return l.value * kInitialFontPx;
  return l.to_px();
}

Tri length_compare(const MediaFeatureValue& v, MediaComparison op, Pt device) {
  if (v.kind != VKind::Length || v.length.kind != css::LengthPercentage::Kind::Length) return Tri::Unsupported;
  const auto px = query_length_px(v.length.length);
  if (!px) return Tri::Unsupported;
  // A CSS pixel is 1/96 inch and a point 1/72, hence the factor 0.75: 800px is compared as 600pt.
  // The comparison is made in Pt, without the float tolerance.
  return tri(compare(device, op, Pt::from_f32(*px * 0.75f)));
}

// Handles a feature written without a value, such as (color). The answer comes straight from the
// table, so the viewport is not needed.
Tri boolean_feature(const css::MediaFeatureName& name) {
  if (name.kind == css::MediaFeatureName::Kind::Custom) return Tri::Unsupported;
  if (name.kind == css::MediaFeatureName::Kind::Unrecognised)
    return unrecognised_feature(name.text, true, MediaComparison::Equal, nullptr);
  const DeviceFeature* f = find_device_feature(name.text);
  return f ? f->boolean : Tri::Unsupported;
}

void count(const debug::DebugLogger* logger, std::string_view name) {
  if (logger) logger->increment(name, 1);
}

// Types are matched in lower case. Once print is preferred, screen is refused, so a sheet's screen
// rules do not mix with its print rules.
bool accepts_type(std::string_view type, bool prefer_print) {
  if (type == "all" || type == "print") return true;
  return type == "screen" && !prefer_print;
}

}  // namespace

// The device always stands on the left of op and the query value on the right, so a caller holding
// "value op feature" must turn the operator round first. A value whose kind does not fit the
// feature gives Unsupported, not False.
Tri media_feature_compare(const css::MediaFeatureName& name, MediaComparison op, const MediaFeatureValue& value,
                          MediaViewport vp) {
  if (name.kind == css::MediaFeatureName::Kind::Custom) return Tri::Unsupported;
  if (name.kind == css::MediaFeatureName::Kind::Unrecognised)
    return unrecognised_feature(name.text, false, op, &value);
  const DeviceFeature* f = find_device_feature(name.text);
  if (!f) return Tri::Unsupported;
  switch (f->kind) {
    case FeatureKind::Width: return length_compare(value, op, vp.width);
    case FeatureKind::Height: return length_compare(value, op, vp.height);
    case FeatureKind::Ratio: {
      // Both divisors are checked before dividing, since a zero would give an infinite or
      // undefined ratio.
      if (value.kind != VKind::Ratio || value.ratio_second == 0.0f || vp.height == Pt{}) return Tri::Unsupported;
      const float query = value.ratio_first / value.ratio_second;
      // A page of 600pt by 800pt gives 0.75 and so equals a query of 3/4. Points cancel out, so no
      // conversion to pixels is needed.
      const float device = vp.width.to_f32() / vp.height.to_f32();
      return tri(compare_float(device, op, query));
    }
    case FeatureKind::Orientation: {
      if (value.kind != VKind::Ident) return Tri::Unsupported;
      // A square page counts as portrait, because landscape needs a strictly greater width.
      const std::string_view device = vp.width > vp.height ? "landscape" : "portrait";
      return tri(op == MediaComparison::Equal && value.ident == device);
    }
    case FeatureKind::Ident: return ident_compare(value, op, f->keyword);
    case FeatureKind::Integer: return integer_compare(value, op, f->integer);
    case FeatureKind::Resolution: {
      if (value.kind != VKind::Resolution) return Tri::Unsupported;
      // All units are brought to dots per inch before the comparison: dpcm by 2.54 centimetres to
      // the inch, dppx and x by 96 CSS pixels to the inch.
      float dpi = value.number;
      switch (value.resolution_unit) {
        case css::ResolutionUnit::Dpi: break;
        case css::ResolutionUnit::Dpcm: dpi = value.number * 2.54f; break;
        case css::ResolutionUnit::Dppx:
        case css::ResolutionUnit::X: dpi = value.number * 96.0f; break;
      }
      // The device is fixed at 96 dpi, that is 1dppx. A query for at least 2dppx becomes 96 >= 192
      // and is False.
      return tri(compare_float(96.0f, op, dpi));
    }
    case FeatureKind::PixelRatio: {
      float n;
      if (value.kind == VKind::Number) n = value.number;
      else if (value.kind == VKind::Integer) n = static_cast<float>(value.integer);
      else return Tri::Unsupported;
      // The device ratio of 1 agrees with the 96 dpi used for resolution; change both together.
      return tri(compare_float(1.0f, op, n));
    }
  }
  return Tri::Unsupported;
}

Tri media_condition_matches(const css::MediaCondition& c, MediaViewport vp) {
  using K = css::MediaCondition::Kind;
  switch (c.kind) {
    case K::Not: {
      // Guards the access to the first child; only that child is negated.
      if (c.children.empty()) return Tri::Unsupported;
      const Tri t = media_condition_matches(c.children[0], vp);
      return t == Tri::Unsupported ? t : tri(t == Tri::False);
    }
    case K::And: {
      // Without this check an empty list would fall through the loop and answer True.
      if (c.children.empty()) return Tri::False;
      for (const auto& m : c.children) {
        const Tri t = media_condition_matches(m, vp);
        // The first child that is not True decides, and later ones are not evaluated. Or works the
        // same way with the first child that is not False, so an Unsupported there ends the search
        // even if a later child would be True.
        if (t != Tri::True) return t;
      }
      return Tri::True;
    }
    case K::Or: {
      for (const auto& m : c.children) {
        const Tri t = media_condition_matches(m, vp);
        if (t != Tri::False) return t;
      }
      return Tri::False;
    }
    case K::GeneralEnclosed: return Tri::Unsupported;
    case K::Feature: {
      const css::MediaFeature& f = c.feature;
      switch (f.form) {
        case css::MediaFeature::Form::Boolean: return boolean_feature(f.name);
        case css::MediaFeature::Form::Plain: return media_feature_compare(f.name, MediaComparison::Equal, f.value, vp);
        case css::MediaFeature::Form::Range: return media_feature_compare(f.name, f.op, f.value, vp);
        case css::MediaFeature::Form::Interval: {
          const Tri first = media_feature_compare(f.name, turned_round(f.op), f.value, vp);
          const Tri second = media_feature_compare(f.name, f.op2, f.value2, vp);
          // Both halves are evaluated before this test, so Unsupported on either side outweighs
          // False on the other.
          if (first == Tri::Unsupported || second == Tri::Unsupported) return Tri::Unsupported;
          return tri(first == Tri::True && second == Tri::True);
        }
      }
      return Tri::Unsupported;
    }
  }
  return Tri::Unsupported;
}

bool media_list_matches(const css::MediaQueryList& list, MediaViewport vp, bool prefer_print,
                        const debug::DebugLogger* logger) {
  // Returns before any counter is touched: without a viewport, or with an empty list, the rules
  // apply unconditionally.
  if (vp.is_none() || list.queries.empty()) return true;
  for (const css::MediaQuery& q : list.queries) {
    if (!accepts_type(q.media_type, prefer_print)) {
      count(logger, "css.media.unmatched");
      continue;
    }
    // A query with only a media type has no condition and is decided by the type alone.
    Tri t = q.condition ? media_condition_matches(*q.condition, vp) : Tri::True;
    // Has to come before the qualifier is applied; otherwise not would turn a question the device
    // cannot answer into a match.
    if (t == Tri::Unsupported) {
      count(logger, "css.media.unsupported");
      continue;
    }
    bool result = t == Tri::True;
    if (q.qualifier == css::MediaQuery::Qualifier::Not) result = !result;
    if (result) {
      count(logger, "css.media.matched");
      // Queries after the first match are neither evaluated nor counted.
      return true;
    }
    count(logger, "css.media.unmatched");
  }
  return false;
}

// extract_css_page_setup passes the result on as prefer_print, so a single print query found here
// makes screen queries fail throughout that sheet.
bool stylesheet_has_print_media(const css::RuleList& rules) {
  for (const css::Rule& r : rules) {
    const auto* m = r.get<css::MediaRule>();
    if (!m) continue;
    for (const css::MediaQuery& q : m->queries.queries)
      if (q.media_type == "print") return true;
    if (stylesheet_has_print_media(m->rules)) return true;
  }
  return false;
}

}  // namespace vellumdex::style
