/*
 * Turns tokens into media query lists, and the text between parentheses into single feature tests.
 * A list is cut at its top-level commas. For each piece parse_query takes off the qualifier and
 * media type and has parse_condition_shape find the and/or/not structure, which from_shape
 * converts, calling parse_media_feature on parenthesised leaves. A feature test looks its name up
 * in a table, and the entry's value type decides which value syntax is tried first. Failure is
 * contained by level: an unreadable feature is kept as source text and an unreadable query becomes
 * "not all", while the shared too_deep flag fails the whole list.
 */
#include "css/media_query.h"

#include <array>
#include <cmath>

#include "css/condition_shape.h"
#include "css/parse_util.h"

namespace vellumdex::css {
namespace {

// Selects the syntax read_value tries first. Length, Ratio, Number and MqBoolean have a reading of
// their own there; Resolution, Integer and Ident go straight to read_generic, which already gives
// them the right kind.
enum class ValueType : std::uint8_t { Length, Ratio, Resolution, Integer, MqBoolean, Number, Ident };

// One known feature. ResolvedName keeps pointers to these entries, which stay valid because both
// tables have static storage.
struct FeatureInfo {
  std::string_view name;
  ValueType type;
  bool range;  // takes min-/max- and the range forms
};

// Names must be lower case, since find_feature compares them exactly with a lower-cased
// identifier. The min-/max- spellings are not listed: resolve_name derives them from entries whose
// range flag is true. The array size has to follow the number of rows, because a larger one would
// leave blank entries at the end.
constexpr std::array<FeatureInfo, 39> kMediaFeatures = {{
    {"width", ValueType::Length, true},
    {"height", ValueType::Length, true},
    {"device-width", ValueType::Length, true},
    {"device-height", ValueType::Length, true},
    {"aspect-ratio", ValueType::Ratio, true},
    {"device-aspect-ratio", ValueType::Ratio, true},
    {"resolution", ValueType::Resolution, true},
    {"color", ValueType::Integer, true},
    {"color-index", ValueType::Integer, true},
    {"monochrome", ValueType::Integer, true},
    {"horizontal-viewport-segments", ValueType::Integer, true},
    {"vertical-viewport-segments", ValueType::Integer, true},
    {"-webkit-device-pixel-ratio", ValueType::Number, true},
    {"-moz-device-pixel-ratio", ValueType::Number, true},
    {"grid", ValueType::MqBoolean, false},
    {"orientation", ValueType::Ident, false},
    {"overflow-block", ValueType::Ident, false},
    {"overflow-inline", ValueType::Ident, false},
    {"display-mode", ValueType::Ident, false},
    {"scan", ValueType::Ident, false},
    {"update", ValueType::Ident, false},
    {"environment-blending", ValueType::Ident, false},
    {"color-gamut", ValueType::Ident, false},
    {"video-color-gamut", ValueType::Ident, false},
    {"dynamic-range", ValueType::Ident, false},
    {"video-dynamic-range", ValueType::Ident, false},
    {"inverted-colors", ValueType::Ident, false},
    {"pointer", ValueType::Ident, false},
    {"hover", ValueType::Ident, false},
    {"any-pointer", ValueType::Ident, false},
    {"any-hover", ValueType::Ident, false},
    {"nav-controls", ValueType::Ident, false},
    {"scripting", ValueType::Ident, false},
    {"forced-colors", ValueType::Ident, false},
    {"prefers-reduced-motion", ValueType::Ident, false},
    {"prefers-reduced-transparency", ValueType::Ident, false},
    {"prefers-contrast", ValueType::Ident, false},
    {"prefers-reduced-data", ValueType::Ident, false},
    {"prefers-color-scheme", ValueType::Ident, false},
}};

// Names missing here are unrecognised in a container query even if media queries know them, such
// as "resolution".
constexpr std::array<FeatureInfo, 6> kContainerFeatures = {{
    {"width", ValueType::Length, true},
    {"height", ValueType::Length, true},
    {"inline-size", ValueType::Length, true},
    {"block-size", ValueType::Length, true},
    {"aspect-ratio", ValueType::Ratio, true},
    {"orientation", ValueType::Ident, false},
}};

// The caller lower-cases the name first. Returns null when the chosen set lacks it, which
// resolve_name takes as a cue to try the min-/max- spellings.
const FeatureInfo* find_feature(std::string_view lower, FeatureSet set) {
  if (set == FeatureSet::Media) {
    for (const auto& f : kMediaFeatures)
      if (f.name == lower) return &f;
    return nullptr;
  }
  for (const auto& f : kContainerFeatures)
    if (f.name == lower) return &f;
  return nullptr;
}

// What resolve_name found. info is null for custom and unrecognised names, so their values are
// read by syntax alone. prefix is non-zero only together with a Standard name whose feature takes
// ranges.
struct ResolvedName {
  MediaFeatureName name;
  const FeatureInfo* info = nullptr;
  int prefix = 0;  // -1 max-, +1 min-
};

// The feature name of an identifier, with min-/max- taken off a range feature.
ResolvedName resolve_name(std::string_view written, FeatureSet set) {
  ResolvedName r;
  // Custom names return before lower-casing because their case is significant, and a "min-" inside
  // one is never taken off.
  if (written.size() >= 2 && written[0] == '-' && written[1] == '-') {
    r.name = {MediaFeatureName::Kind::Custom, std::string(written)};
    return r;
  }
  const std::string lower = ascii_lower(written);
  if (const FeatureInfo* f = find_feature(lower, set)) {
    r.name = {MediaFeatureName::Kind::Standard, lower};
    r.info = f;
    return r;
  }
  // min-width, max-width, -webkit-min-device-pixel-ratio, min--moz-device-pixel-ratio.
  std::string rest;
  int prefix = 0;
  // The prefix is looked for at the start of the name, then after "-webkit-". "min-width" gives
  // rest "width"; "-webkit-min-device-pixel-ratio" drops the four characters of "min-" and puts
  // the vendor back, giving "-webkit-device-pixel-ratio"; "min--moz-device-pixel-ratio" matches in
  // the first round and leaves "-moz-device-pixel-ratio".
  for (const std::string_view vendor : {std::string_view{}, std::string_view{"-webkit-"}}) {
    if (!std::string_view(lower).starts_with(vendor)) continue;
    const std::string_view s = std::string_view(lower).substr(vendor.size());
    if (s.starts_with("min-")) prefix = 1;
    else if (s.starts_with("max-")) prefix = -1;
    else continue;
    rest = std::string(vendor) + std::string(s.substr(4));
    break;
  }
  if (prefix != 0) {
    // The range flag keeps discrete features out: "min-orientation" finds "orientation", but falls
    // through and is kept as an unrecognised name in its written spelling.
    if (const FeatureInfo* f = find_feature(rest, set); f && f->range) {
      r.name = {MediaFeatureName::Kind::Standard, rest};
      r.info = f;
      r.prefix = prefix;
      return r;
    }
  }
  r.name = {MediaFeatureName::Kind::Unrecognised, std::string(written)};
  return r;
}

// `a / b` or a lone number.
bool read_ratio(const TokenStream& ts, const std::vector<std::uint32_t>& items, MediaFeatureValue& v) {
  const auto number = [&](std::size_t k) { return ts[items[k]].type == TokenType::Number; };
  if (items.size() == 1 && number(0)) {
    // A lone number stands for itself over 1, so "2" and "2/1" give equal values.
    v.kind = MediaFeatureValue::Kind::Ratio;
    v.ratio_first = saturate_to_f32(ts[items[0]].number);
    v.ratio_second = 1;
    return true;
  }
  if (items.size() == 3 && number(0) && ts[items[1]].is_delim('/') && number(2)) {
    // Both numbers are stored as written, neither reduced nor range-checked: "32/18" stays 32 and
    // 18 and does not compare equal to "16/9".
    v.kind = MediaFeatureValue::Kind::Ratio;
    v.ratio_first = saturate_to_f32(ts[items[0]].number);
    v.ratio_second = saturate_to_f32(ts[items[2]].number);
    return true;
  }
  return false;
}

// A value by its own syntax, whatever the feature.
bool read_generic(const TokenStream& ts, TokenRange r, const std::vector<std::uint32_t>& items,
                  MediaFeatureValue& v) {
  // A ratio is the one value here that spans several items, so any other count than one is either
  // a ratio or unreadable.
  if (items.size() != 1) return read_ratio(ts, items, v);
  const Token& t = ts[items[0]];
  switch (t.type) {
    case TokenType::Number:
      // A lone number becomes an Integer or a Number, never a Ratio; read_value has to try the
      // ratio reading first for features that want one. Integers beyond 32 bits saturate, so
      // 3000000000 is stored as 2147483647.
      if (t.integer_type()) {
        v.kind = MediaFeatureValue::Kind::Integer;
        v.integer = saturate_to_i32(t.number);
      } else {
        v.kind = MediaFeatureValue::Kind::Number;
        v.number = saturate_to_f32(t.number);
      }
      return true;
    case TokenType::Dimension:
      // The unit decides the kind: resolution units are tried first, then length units. A
      // dimension with neither, such as "10deg", makes the value unreadable.
      if (const auto u = parse_resolution_unit(t.value)) {
        v.kind = MediaFeatureValue::Kind::Resolution;
        v.number = saturate_to_f32(t.number);
        v.resolution_unit = *u;
        return true;
      }
      if (auto l = parse_length(ts, r)) {
        v.kind = MediaFeatureValue::Kind::Length;
        v.length = std::move(*l);
        return true;
      }
      return false;
    case TokenType::Ident:
      v.kind = MediaFeatureValue::Kind::Ident;
      v.ident = std::string(t.value);
      return true;
    case TokenType::Function: {
      if (value_is(t, "env")) {
        // The range covers just the env() function, from its token to the next item. The result
        // must be one EnvItem; if the list builder gives anything else, the value does not read.
        const TokenList list = build_token_list(ts, {items[0], ts.next(items[0], r.end)});
        if (list.size() == 1) {
          if (const auto* e = list[0].get<EnvItem>()) {
            v.kind = MediaFeatureValue::Kind::Env;
            v.env = *e;
            return true;
          }
        }
        return false;
      }
      // Other functions read only as math whose type is a length, such as calc(10px + 1em).
      if (auto l = parse_length(ts, r)) {
        v.kind = MediaFeatureValue::Kind::Length;
        v.length = std::move(*l);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// Tries the syntax the feature expects, then falls back to read_generic, so a known feature with
// an unexpected value still reads: "(width: auto)" gives an Ident and "(grid: 2)" an Integer. The
// typed attempt matters where the same text has two readings: "0" is a Length for width but an
// Integer for an unknown name, and "2" is a Ratio for aspect-ratio. info is null when the name is
// not in the table. An empty value fails.
bool read_value(const TokenStream& ts, TokenRange r, const FeatureInfo* info, MediaFeatureValue& v) {
  r = ts.trim(r);
  const std::vector<std::uint32_t> items = non_whitespace_items(ts, r);
  if (items.empty()) return false;
  if (info) {
    const Token& t = ts[items[0]];
    switch (info->type) {
      case ValueType::Length:
        if (auto l = parse_length(ts, r)) {  // a unitless 0 is a length here
          v.kind = MediaFeatureValue::Kind::Length;
          v.length = std::move(*l);
          return true;
        }
        break;
      case ValueType::Ratio:
        if (read_ratio(ts, items, v)) return true;
        break;
      case ValueType::Number:
        if (items.size() == 1 && t.type == TokenType::Number) {
          v.kind = MediaFeatureValue::Kind::Number;
          v.number = saturate_to_f32(t.number);
          return true;
        }
        break;
      case ValueType::MqBoolean:
        if (items.size() == 1 && t.type == TokenType::Number && t.integer_type() &&
            (t.number == 0 || t.number == 1)) {
          v.kind = MediaFeatureValue::Kind::Boolean;
          v.boolean = t.number == 1;
          return true;
        }
        break;
      default: break;
    }
  }
  return read_generic(ts, r, items, v);
}

// A comparison operator starting at items[k]: "=", "<", "<=", ">", ">=" (the "=" right after "<" or ">").
bool read_op(const TokenStream& ts, const std::vector<std::uint32_t>& items, std::size_t& k, MediaComparison& op) {
  // On success k moves past the operator's items, so the caller finds its last token at items[k -
  // 1]. On failure k is untouched and the caller steps on itself.
  const Token& t = ts[items[k]];
  if (t.is_delim('=')) {
    op = MediaComparison::Equal;
    ++k;
    return true;
  }
  if (!t.is_delim('<') && !t.is_delim('>')) return false;
  const bool less = t.is_delim('<');
  // Adjacency is tested on token indices, because items has already dropped whitespace. In "< ="
  // the "=" sits two tokens on, so it is read as a second operator.
  const bool eq = k + 1 < items.size() && items[k + 1] == items[k] + 1 && ts[items[k + 1]].is_delim('=');
  op = less ? (eq ? MediaComparison::LessEqual : MediaComparison::Less)
            : (eq ? MediaComparison::GreaterEqual : MediaComparison::Greater);
  k += eq ? 2 : 1;
  return true;
}

// Mirrors an operator for swapped operands: "600px <= width" means width >= 600px. Equal is
// symmetric and passes through.
MediaComparison flip(MediaComparison op) {
  switch (op) {
    case MediaComparison::Greater: return MediaComparison::Less;
    case MediaComparison::GreaterEqual: return MediaComparison::LessEqual;
    case MediaComparison::Less: return MediaComparison::Greater;
    case MediaComparison::LessEqual: return MediaComparison::GreaterEqual;
    default: return op;
  }
}

// Equal is neither less nor greater, which is how the interval check refuses "=" on either side.
bool is_less(MediaComparison op) { return op == MediaComparison::Less || op == MediaComparison::LessEqual; }
bool is_greater(MediaComparison op) {
  return op == MediaComparison::Greater || op == MediaComparison::GreaterEqual;
}

// Keeps the source text of the whole item at i, brackets and contents included, so that a
// condition that cannot be read still has a place in the tree.
MediaCondition general_enclosed(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  MediaCondition c;
  c.kind = MediaCondition::Kind::GeneralEnclosed;
  c.text = std::string(ts.text_of({i, ts.next(i, end)}));
  return c;
}

// Converts a shape into the public tree. Leaves are token indices into the same stream, so one end
// serves the whole recursion, and children keep their written order.
MediaCondition from_shape(const TokenStream& ts, const ConditionShape& s, std::uint32_t end) {
  MediaCondition c;
  switch (s.kind) {
    case ConditionShape::Kind::Leaf: {
      // Only a parenthesised block can be a feature test. Function leaves, and blocks whose
      // contents do not read, end up as general-enclosed text, and the rest of the query survives.
      if (ts[s.leaf].type == TokenType::OpenParen) {
        if (auto f = parse_media_feature(ts, ts.inside(s.leaf, end), FeatureSet::Media)) {
          c.kind = MediaCondition::Kind::Feature;
          c.feature = std::move(*f);
          return c;
        }
      }
      return general_enclosed(ts, s.leaf, end);
    }
    case ConditionShape::Kind::Not: c.kind = MediaCondition::Kind::Not; break;
    case ConditionShape::Kind::And: c.kind = MediaCondition::Kind::And; break;
    case ConditionShape::Kind::Or: c.kind = MediaCondition::Kind::Or; break;
  }
  for (const auto& child : s.children) c.children.push_back(from_shape(ts, child, end));
  return c;
}

// Relies on MediaQuery's defaults: media_type is already "all" and there is no condition.
MediaQuery not_all() {
  MediaQuery q;
  q.qualifier = MediaQuery::Qualifier::Not;
  return q;
}

// Keywords that cannot name a media type. This is what refuses "only (color)": with no identifier
// after it, "only" is not taken as a qualifier and is tested here as a type.
bool is_reserved_type(const Token& t) {
  return value_is(t, "only") || value_is(t, "not") || value_is(t, "and") || value_is(t, "or") ||
         value_is(t, "layer");
}

// One query of the list; nullopt when it does not read.
std::optional<MediaQuery> parse_query(const TokenStream& ts, TokenRange r, bool& too_deep) {
  const std::vector<std::uint32_t> items = non_whitespace_items(ts, r);
  // An empty piece, as between the commas of "screen,,print", does not read and becomes "not all".
  if (items.empty()) return std::nullopt;
  MediaQuery q;
  std::size_t k = 0;
  const Token& first = ts[items[0]];
  // "not" or "only" is a qualifier only when an identifier follows. In "not screen" it negates the
  // query; in "not (color)" it belongs to the condition and is left for parse_condition_shape.
  const bool qualified = first.type == TokenType::Ident && (value_is(first, "not") || value_is(first, "only")) &&
                         items.size() >= 2 && ts[items[1]].type == TokenType::Ident;
  if (qualified) {
    q.qualifier = value_is(first, "not") ? MediaQuery::Qualifier::Not : MediaQuery::Qualifier::Only;
    k = 1;
  }
  if (ts[items[k]].type == TokenType::Ident && (qualified || !value_is(ts[items[k]], "not"))) {
    const Token& type = ts[items[k]];
    if (is_reserved_type(type)) return std::nullopt;
    q.media_type = ascii_lower(type.value);
    ++k;
    if (k == items.size()) return q;
    // After the type there must be "and" with something behind it, so "screen (color)" and "screen
    // and" both fail.
    if (!(ts[items[k]].type == TokenType::Ident && value_is(ts[items[k]], "and")) || k + 1 >= items.size())
      return std::nullopt;
    const auto shape = parse_condition_shape(ts, {items[k + 1], r.end}, false, too_deep);
    if (!shape) return std::nullopt;
    q.condition = from_shape(ts, *shape, r.end);
    return q;
  }
  // No media type was written, so the whole piece is the condition and media_type stays "all".
  const auto shape = parse_condition_shape(ts, r, true, too_deep);
  if (!shape) return std::nullopt;
  q.condition = from_shape(ts, *shape, r.end);
  return q;
}

}  // namespace

// The form is chosen from the items: a single identifier is the boolean form, a name followed by a
// colon is plain or min-/max-, and everything else is split at comparison operators. nullopt
// covers every mismatch, and from_shape then keeps the source text.
std::optional<MediaFeature> parse_media_feature(const TokenStream& ts, TokenRange inside, FeatureSet set) {
  const std::vector<std::uint32_t> items = non_whitespace_items(ts, inside);
  if (items.empty()) return std::nullopt;
  MediaFeature f;
  const Token& first = ts[items[0]];
  // (name)
  if (items.size() == 1) {
    if (first.type != TokenType::Ident) return std::nullopt;
    const ResolvedName n = resolve_name(first.value, set);
    // "(min-width)" has nothing to compare with, so a prefixed name is refused without a value.
    if (n.prefix != 0) return std::nullopt;
    f.form = MediaFeature::Form::Boolean;
    f.name = n.name;
    return f;
  }
  // (name: value)
  if (first.type == TokenType::Ident && ts[items[1]].type == TokenType::Colon) {
    const ResolvedName n = resolve_name(first.value, set);
    if (!read_value(ts, {items[1] + 1, inside.end}, n.info, f.value)) return std::nullopt;
    f.name = n.name;
    if (n.prefix != 0) {
      f.form = MediaFeature::Form::Range;
      // "(min-width: 600px)" is stored as width >= 600px, which makes it equal to "(width >=
      // 600px)".
      f.op = n.prefix > 0 ? MediaComparison::GreaterEqual : MediaComparison::LessEqual;
    } else {
      f.form = MediaFeature::Form::Plain;
    }
    return f;
  }
  // Range forms: split at the comparison operators.
  std::vector<TokenRange> parts;
  // There is one more part than there are operators. "400px <= width <= 700px" gives two operators
  // and the parts "400px", "width" and "700px", with the whitespace around them still in place.
  std::vector<MediaComparison> ops;
  std::uint32_t start = inside.begin;
  // No step in the loop header, because read_op advances k by one or two items itself. Items step
  // over whole functions and blocks, so operators nested in them do not split the test.
  for (std::size_t k = 0; k < items.size();) {
    MediaComparison op{};
    const std::uint32_t at = items[k];
    if (read_op(ts, items, k, op)) {
      parts.push_back({start, at});
      ops.push_back(op);
      // items[k - 1] is the last token of the operator, the "=" in "<=", so the next part begins
      // right after it.
      start = items[k - 1] + 1;
      continue;
    }
    ++k;
  }
  parts.push_back({start, inside.end});
  const auto single_ident = [&](TokenRange r) -> const Token* {
    r = ts.trim(r);
    if (r.size() == 1 && ts[r.begin].type == TokenType::Ident) return &ts[r.begin];
    return nullptr;
  };
  if (ops.size() == 1) {
    // The left side is tried as the name first: "(width > height)" tests width against the
    // identifier "height".
    const Token* name = single_ident(parts[0]);
    TokenRange value = parts[1];
    MediaComparison op = ops[0];
    if (!name) {
      name = single_ident(parts[1]);
      value = parts[0];
      // With the name on the right the operator is turned round, so "(600px < width)" is stored as
      // width > 600px.
      op = flip(op);
    }
    if (!name) return std::nullopt;
    const ResolvedName n = resolve_name(name->value, set);
    if (n.prefix != 0) return std::nullopt;  // min-/max- names have no range form
    if (!read_value(ts, value, n.info, f.value)) return std::nullopt;
    f.form = MediaFeature::Form::Range;
    f.name = n.name;
    f.op = op;
    return f;
  }
  if (ops.size() == 2) {
    const Token* name = single_ident(parts[1]);
    if (!name) return std::nullopt;
    // Both operators must point the same way: "400px < width > 100px" is refused, and so is any
    // interval with "=".
    if (!((is_less(ops[0]) && is_less(ops[1])) || (is_greater(ops[0]) && is_greater(ops[1])))) return std::nullopt;
    const ResolvedName n = resolve_name(name->value, set);
    if (n.prefix != 0) return std::nullopt;
    if (!read_value(ts, parts[0], n.info, f.value) || !read_value(ts, parts[2], n.info, f.value2))
      return std::nullopt;
    f.form = MediaFeature::Form::Interval;
    f.name = n.name;
    // Unlike the one-operator form, nothing is flipped. op reads from the first value to the name
    // and op2 from the name to the second value, so "400px <= width" keeps LessEqual here.
    f.op = ops[0];
    f.op2 = ops[1];
    return f;
  }
  // Reached with no operator, as in "(width 600px)", or with three and more.
  return std::nullopt;
}

std::optional<MediaQueryList> parse_media_query_list(const TokenStream& ts, TokenRange r) {
  MediaQueryList list;
  r = ts.trim(r);
  // Blank input gives a list with no queries, which matches everything. That is the opposite of an
  // empty piece between commas, which matches nothing.
  if (r.empty()) return list;
  bool too_deep = false;
  std::uint32_t start = r.begin;
  // Steps over whole items, so commas inside functions or parentheses do not cut. The end counts
  // as a last comma, which closes the final piece; "screen," therefore yields two queries, the
  // second "not all".
  for (std::uint32_t i = r.begin;; i = ts.next(i, r.end)) {
    if (i >= r.end || ts[i].type == TokenType::Comma) {
      auto q = parse_query(ts, ts.trim({start, i}), too_deep);
      // Must come before the push, or a query nested too deeply would pass as "not all" instead of
      // failing the list.
      if (too_deep) return std::nullopt;
      list.queries.push_back(q ? std::move(*q) : not_all());
      if (i >= r.end) break;
      start = i + 1;
    }
  }
  return list;
}

}  // namespace vellumdex::css
