/*
 * Reads colours, paints and local ids out of raw attribute and declaration text. parse_color does
 * the work for the other colour readers, and unquote followed by local_fragment does it for both
 * kinds of reference. Text that cannot be read gives none, or leaves the caller's paint as it was,
 * so an earlier valid value survives a bad later one.
 */
#include "svg/paint_text.h"

#include <cmath>

#include "core/hex_digit.h"
#include "core/utf8.h"
#include "css/color.h"

namespace vellumdex::svg {

namespace {

// Trims white space, then double quotes, then apostrophes at both ends.
std::string_view unquote(std::string_view s) {
  s = utf8::trim_white_space(s);
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  while (!s.empty() && s.front() == '\'') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\'') s.remove_suffix(1);
  return s;
}

// Needs "#" and at least one character after it: "#a" gives "a", while "#" alone and "other.svg#a"
// give none.
std::optional<std::string> local_fragment(std::string_view s) {
  if (s.size() < 2 || s.front() != '#') return std::nullopt;
  return std::string(s.substr(1));
}

}  // namespace

std::string ascii_lower_copy(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Only `a` is lowered, so `lower` must already be in lower case: "Style" against "style" matches,
// but nothing would ever match a `lower` of "Style".
bool equals_ascii_ci(std::string_view a, std::string_view lower) { return ascii_lower_copy(a) == lower; }

std::optional<types::Color> parse_color(std::string_view text) {
  const std::string_view s = utf8::trim_white_space(text);
  // "#ff8000" gives 255/255 = 1, 128/255 or about 0.502, and 0. Seven characters starting with "#"
  // are settled here, so one bad digit ends in none without trying the general grammar; the short
  // form "#f80" goes on to it.
  if (s.size() == 7 && s[0] == '#') {
    int v[6];
    for (int i = 0; i < 6; ++i) {
      v[i] = hex_digit_value(s[1 + i]);
      if (v[i] < 0) return std::nullopt;
    }
    return types::Color{static_cast<float>(v[0] * 16 + v[1]) / 255.0f, static_cast<float>(v[2] * 16 + v[3]) / 255.0f,
                        static_cast<float>(v[4] * 16 + v[5]) / 255.0f};
  }
  const std::string name = ascii_lower_copy(s);
  if (name == "red") return types::Color{1, 0, 0};
  // Exactly 0.5, a little below the 128/255 that "#008000" gives.
  if (name == "green") return types::Color{0, 0.5f, 0};
  if (name == "blue") return types::Color{0, 0, 1};
  if (name == "black") return types::Color{0, 0, 0};
  if (name == "white") return types::Color{1, 1, 1};
  // Every other colour the CSS colour grammar reads (short hex, other names, rgb() ...). A colour with
  // transparency is not taken: the callers have no opacity to carry it in, and drawing it opaque would be wrong.
  std::optional<css::CssColor> c = css::parse_color(s);
  if (!c) return std::nullopt;
  std::optional<css::CssColor::Srgba> v = c->to_srgba();
  // Written as !(a >= 1) so that a NaN alpha is refused as well; a < 1 would be false for NaN and
  // let it through. The finite checks keep NaN and infinity out of the channels.
  if (!v || !(v->a >= 1.0f) || !std::isfinite(v->r) || !std::isfinite(v->g) || !std::isfinite(v->b)) {
    return std::nullopt;
  }
  return types::Color{v->r, v->g, v->b};
}

std::optional<std::string> parse_url_ref(std::string_view text) {
  const std::string_view s = utf8::trim_white_space(text);
  // The length is tested first so that the four-character prefix is there to compare.
  if (s.size() < 4 || !equals_ascii_ci(s.substr(0, 4), "url(")) return std::nullopt;
  const size_t open = s.find('(');
  const size_t close = s.rfind(')');
  if (close == std::string_view::npos || close < open) return std::nullopt;
  return local_fragment(unquote(s.substr(open + 1, close - open - 1)));
}

std::optional<std::string> href_id(const XmlNode& element) {
  std::optional<std::string_view> h = href_attribute(element);
  if (!h) return std::nullopt;
  return local_fragment(unquote(*h));
}

// Each value that reads replaces the whole paint, so a reference clears an earlier colour and a
// colour clears an earlier reference. Later code can therefore tell from which field is set how to
// fill, and "none" leaves both empty.
void parse_paint_into(std::string_view text, SvgPaint& paint) {
  const std::string_view s = utf8::trim_white_space(text);
  if (equals_ascii_ci(s, "none")) {
    paint = SvgPaint{};
    return;
  }
  if (std::optional<std::string> id = parse_url_ref(s)) {
    paint = SvgPaint{std::move(*id), std::nullopt};
    return;
  }
  if (std::optional<types::Color> c = parse_color(s)) paint = SvgPaint{std::nullopt, *c};
}

// The caller asks once per importance, so that important values can be applied after all the
// normal ones.
std::optional<types::Color> parse_named_stop_color_decl(std::string_view text, bool important) {
  std::optional<types::Color> result;
  for_each_declaration(text, [&](std::string_view name, std::string_view value) {
    if (!equals_ascii_ci(name, "stop-color")) return;
    const bool is_important = ascii_lower_copy(value).find("!important") != std::string::npos;
    if (is_important != important) return;
    if (is_important) {
      const size_t marker = value.rfind("!important");
      if (marker != std::string_view::npos) value = utf8::trim_white_space(value.substr(0, marker));
    }
    // Only a readable colour replaces the result: "stop-color: red; stop-color: nonsense" still
    // gives red.
    if (std::optional<types::Color> c = parse_color(value)) result = c;
  });
  return result;
}

}  // namespace vellumdex::svg
