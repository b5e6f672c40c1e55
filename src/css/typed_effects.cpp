/*
 * Reads shadow lists, filter lists, alpha values, masks and mask borders from tokens, and writes
 * shadows and filters back as CSS text. Shadows and filters become structured values, and
 * drop-shadow() goes through the same read_shadow as the shadow lists. Masks are only checked:
 * their readers move the cursor over the value and drop what they read, then the whole token range
 * is kept as a RawValue. The shadow and mask layer readers stop at a comma and leave it to the
 * list loop, which needs another item after it.
 */
#include "css/typed_effects.h"

#include "css/serialize.h"
#include "css/typed_images.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// An index is cast to FilterFunction::Kind and a Kind back to its name, so the order must follow
// that enum. "url" fills its place in the order but is read through read_url and written by a
// branch of its own.
constexpr std::array<std::string_view, 11> kFilterNames = {
    "blur", "brightness", "contrast", "drop-shadow", "grayscale", "hue-rotate",
    "invert", "opacity", "saturate", "sepia", "url",
};

// <color>? && <length>{2,4} && inset? for box shadows; <color>? && <length>{2,3} for text shadows and
// drop-shadow().
std::optional<Shadow> read_shadow(ValueCursor& c, ShadowKind kind) {
  Shadow s;
  bool has_color = false, has_lengths = false;
  while (!c.done() && !c.at(TokenType::Comma)) {
    if (kind == ShadowKind::Box && !s.inset && c.consume_ident("inset")) {
      s.inset = true;
      continue;
    }
    if (!has_color) {
      if (auto col = read_color(c)) {
        s.color = std::move(*col);
        has_color = true;
        continue;
      }
    }
    // The lengths must stand together: in "1px 2px red 3px" the last length arrives here after the
    // group is closed and fails the shadow. A second color ends here too.
    if (has_lengths) return std::nullopt;
    auto x = read_length(c);
    if (!x) return std::nullopt;
    auto y = read_length(c);
    if (!y) return std::nullopt;
    s.x = std::move(*x);
    s.y = std::move(*y);
    has_lengths = true;
    // Optional lengths are told apart by position: "1px 2px 3px 4px" on a box gives blur 3px and
    // spread 4px. For text the fourth length stays unread, and the next pass rejects it.
    if (auto blur = read_length(c, ValueRange::NonNegative)) {
      s.blur = std::move(*blur);
      if (kind == ShadowKind::Box)
        if (auto spread = read_length(c)) s.spread = std::move(*spread);
    }
  }
  // A color or inset alone is not a shadow. Empty input also ends here, which is how a trailing
  // comma in a list fails.
  if (!has_lengths) return std::nullopt;
  return s;
}

std::optional<FilterFunction> read_filter_function(ValueCursor& c) {
  using K = FilterFunction::Kind;
  FilterFunction f;
  if (auto url = read_url(c)) {
    f.kind = K::Url;
    f.has_argument = true;
    f.url = std::move(*url);
    return f;
  }
  if (!c.at(TokenType::Function)) return std::nullopt;
  const int k = function_index(c.token(), kFilterNames);
  // A url that read_url did not take is refused here rather than read as a numeric amount by the
  // default case below.
  if (k < 0 || static_cast<K>(k) == K::Url) return std::nullopt;
  f.kind = static_cast<K>(k);
  // The arguments get a cursor of their own; the outer one stays on the function until they have
  // been accepted.
  ValueCursor in(c.stream(), c.inside());
  if (!in.done()) {
    f.has_argument = true;
    switch (f.kind) {
      case K::Blur: {
        auto len = read_length(in, ValueRange::NonNegative);
        if (!len) return std::nullopt;
        f.length = std::move(*len);
        break;
      }
      case K::DropShadow: {
        auto s = read_shadow(in, ShadowKind::Text);
        if (!s) return std::nullopt;
        f.shadow = std::move(*s);
        break;
      }
      case K::HueRotate: {
        const auto a = read_angle(in, true);
        if (!a) return std::nullopt;
        f.angle = *a;
        break;
      }
      default: {
        // The percentage is kept as written: "50%" stores 50 with the flag set, "0.5" stores 0.5
        // without it. Readers of amount must check the flag to know the scale.
        if (in.at(TokenType::Percentage)) {
          f.amount_is_percentage = true;
          f.amount = static_cast<float>(in.token().number);
          if (f.amount < 0) return std::nullopt;
          in.advance();
        } else {
          const auto n = read_number_or_fraction(in, ValueRange::NonNegative);
          if (!n) return std::nullopt;
          f.amount = *n;
        }
        break;
      }
    }
    // Rejects leftovers such as the second length in "blur(1px 2px)", and a comma at which
    // read_shadow stopped.
    if (!in.done()) return std::nullopt;
  } else if (f.kind == K::DropShadow) {
    return std::nullopt;
  }
  c.advance();
  return f;
}

// Keywords a mask layer may hold besides its image, position and size.
constexpr std::array<std::string_view, 18> kMaskLayerKeywords = {
    "repeat-x",   "repeat-y",  "repeat",     "space",       "round",       "no-repeat",
    "border-box", "padding-box", "content-box", "margin-box", "fill-box",  "stroke-box",
    "view-box",   "no-clip",   "add",        "subtract",    "intersect",   "exclude",
};
constexpr std::array<std::string_view, 3> kMaskModes = {"alpha", "luminance", "match-source"};

// Takes cover, contain, or one or two sizes, and stops at the first token that is none of these,
// leaving it for the mask layer loop.
bool read_background_size_like(ValueCursor& c) {
  if (c.consume_ident("cover") || c.consume_ident("contain")) return true;
  int n = 0;
  while (n < 2 && !c.done()) {
    if (c.consume_ident("auto") || read_length_percentage(c, ValueRange::NonNegative)) {
      ++n;
    } else {
      break;
    }
  }
  return n > 0;
}

// The image and the position are each taken once, in either order, so a second one fails the
// layer. An empty layer returns false, which rejects doubled and trailing commas.
bool read_mask_layer(ValueCursor& c) {
  bool image = false, position = false, any = false;
  while (!c.done() && !c.at(TokenType::Comma)) {
    any = true;
    if (!image && (c.consume_ident("none") || read_image(c))) {
      image = true;
      continue;
    }
    if (!position && read_position(c, true)) {
      position = true;
      // A size is accepted only straight after the position, as in "center / cover"; a slash
      // elsewhere fails the layer.
      if (c.consume_delim('/') && !read_background_size_like(c)) return false;
      continue;
    }
    if (keyword_index(c.token(), kMaskLayerKeywords) >= 0 || keyword_index(c.token(), kMaskModes) >= 0) {
      c.advance();
      continue;
    }
    return false;
  }
  return any;
}

constexpr std::array<std::string_view, 7> kMaskBorderKeywords = {"fill",  "stretch", "repeat", "round",
                                                                 "space", "alpha",   "luminance"};

}  // namespace

std::optional<ShadowList> parse_shadow_list(const TokenStream& ts, TokenRange r, ShadowKind kind) {
  ValueCursor c(ts, r);
  ShadowList list;
  // "none" must stand alone and gives an empty list, which append_css turns back into "none".
  if (c.consume_ident("none")) {
    if (!c.done()) return std::nullopt;
    return list;
  }
  while (true) {
    auto s = read_shadow(c, kind);
    if (!s) return std::nullopt;
    list.shadows.push_back(std::move(*s));
    if (c.done()) return list;
    if (!c.consume_comma()) return std::nullopt;
  }
}

std::optional<FilterList> parse_filter_list(const TokenStream& ts, TokenRange r) {
  return parse_none_or_function_list<FilterList>(ts, r, [](ValueCursor& c) { return read_filter_function(c); });
}

std::optional<NumberValue> parse_alpha_value(const TokenStream& ts, TokenRange r) {
  const auto v = parse_whole(ts, r, [](ValueCursor& c) { return read_number_or_fraction(c); });
  if (!v) return std::nullopt;
  return NumberValue{*v};
}

std::optional<RawValue> parse_mask(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  while (true) {
    if (!read_mask_layer(c)) return std::nullopt;
    if (c.done()) break;
    if (!c.consume_comma()) return std::nullopt;
  }
  return RawValue{build_token_list(ts, r)};
}

std::optional<RawValue> parse_mask_border(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // The loop below would accept an empty value without reading anything, so it is refused first.
  if (c.done()) return std::nullopt;
  bool image = false;
  while (!c.done()) {
    if (!image && (c.consume_ident("none") || read_image(c))) {
      image = true;
      continue;
    }
    if (keyword_index(c.token(), kMaskBorderKeywords) >= 0) {
      c.advance();
      continue;
    }
    if (c.consume_ident("auto") || c.consume_delim('/')) continue;
    if (read_number(c, ValueRange::NonNegative) || read_length_percentage(c, ValueRange::NonNegative)) continue;
    return std::nullopt;
  }
  return RawValue{build_token_list(ts, r)};
}

void append_css(std::string& out, const Shadow& v) {
  if (v.inset) out += "inset ";
  append_css(out, v.x);
  out.push_back(' ');
  append_css(out, v.y);
  if (v.blur) out.push_back(' '), append_css(out, *v.blur);
  // A spread is read only after a blur, so it cannot come out in the blur's place. The parts
  // follow a fixed order whatever was written: "red 1px 2px inset" becomes "inset 1px 2px red".
  if (v.spread) out.push_back(' '), append_css(out, *v.spread);
  if (v.color) out.push_back(' '), append_css(out, *v.color);
}

void append_css(std::string& out, const ShadowList& v) {
  append_list_or_none(out, v.shadows, ", ");
}

void append_css(std::string& out, const FilterFunction& v) {
  using K = FilterFunction::Kind;
  if (v.kind == K::Url) {
    out += "url(";
    append_string(out, v.url);
    out.push_back(')');
    return;
  }
  out += keyword_text(v.kind, kFilterNames);
  out.push_back('(');
  // Without an argument the parentheses stay empty, so "blur()" is written back as it was read.
  if (v.has_argument) {
    switch (v.kind) {
      case K::Blur: append_css(out, v.length); break;
      case K::DropShadow: append_css(out, v.shadow); break;
      case K::HueRotate: append_css(out, v.angle); break;
      default:
        append_number(out, v.amount);
        if (v.amount_is_percentage) out.push_back('%');
        break;
    }
  }
  out.push_back(')');
}

void append_css(std::string& out, const FilterList& v) {
  append_list_or_none(out, v.functions, " ");
}

}  // namespace vellumdex::css
