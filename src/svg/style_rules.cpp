/*
 * Flattens a parsed style sheet into one rule per selector and finds the rules that match an
 * element. Collection cuts each selector list at commas, parses the pieces one by one and stores
 * each with its declaration text and a running order number; a piece that cannot be parsed is
 * dropped without losing its neighbours. Matching tests an element and its ancestors, then sorts
 * weakest first, so a caller applying the rules in turn lets later ones override. The matches
 * point into the caller's rule vector, which must stay alive and unchanged while they are used.
 */
#include "svg/style_rules.h"

#include <algorithm>

#include <pugixml.hpp>

#include "core/utf8.h"

namespace vellumdex::svg {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// ASCII only: a compound with an escape or an accented letter in a name is refused by
// parse_compound.
bool is_name_char(char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Compound texts split at runs of white space.
std::vector<std::string_view> split_white_space(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0, start = 0;
  bool in_piece = false;
  while (i < s.size()) {
    // decode_next moves i past the character, so its start is kept to end a piece before white
    // space of several bytes.
    const size_t at = i;
    const char32_t cp = utf8::decode_next(s, i);
    if (utf8::is_white_space(cp)) {
      if (in_piece) out.push_back(s.substr(start, at - start));
      in_piece = false;
    } else if (!in_piece) {
      start = at;
      in_piece = true;
    }
  }
  if (in_piece) out.push_back(s.substr(start));
  return out;
}

std::optional<SvgSimpleSelector> parse_compound(std::string_view text) {
  // In "a > b" the ">" arrives as a compound of its own; refusing it drops the selector instead of
  // reading it as a descendant one.
  if (text.find_first_of(":[]>+~") != std::string_view::npos) return std::nullopt;
  SvgSimpleSelector sel;
  size_t i = 0;
  if (!text.empty() && text[0] == '*') {
    // The star sets no tag, so "*.a" matches just as ".a" does.
    i = 1;
  } else if (!text.empty() && (is_ascii_letter(text[0]) || text[0] == '_')) {
    while (i < text.size() && is_name_char(text[i])) ++i;
    sel.tag = ascii_lower(text.substr(0, i));
  }
  while (i < text.size()) {
    const char kind = text[i];
    if (kind != '#' && kind != '.') return std::nullopt;
    size_t j = i + 1;
    while (j < text.size() && is_name_char(text[j])) ++j;
    if (j == i + 1) return std::nullopt;
    std::string name(text.substr(i + 1, j - i - 1));
    if (kind == '#') {
      if (sel.id) return std::nullopt;
      sel.id = std::move(name);
    } else {
      sel.classes.push_back(std::move(name));
    }
    i = j;
  }
  if (!sel.tag && !sel.id && sel.classes.empty()) return std::nullopt;
  return sel;
}

uint16_t add_saturating(uint16_t a, size_t b) {
  const size_t s = size_t{a} + b;
  // Wrapping would turn a count of 65536 into 0 and rank the most specific selector lowest.
  return s > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(s);
}

bool has_class(const XmlNode& element, std::string_view cls) {
  std::optional<std::string_view> attr = attribute(element, "class");
  if (!attr) return false;
  for (std::string_view piece : split_white_space(*attr)) {
    // Whole words are compared: class="a bc" has "a" and "bc" but not "b".
    if (piece == cls) return true;
  }
  return false;
}

}  // namespace

std::optional<SvgSelector> parse_svg_selector(std::string_view piece) {
  SvgSelector sel;
  for (std::string_view compound : split_white_space(piece)) {
    std::optional<SvgSimpleSelector> c = parse_compound(compound);
    if (!c) return std::nullopt;
    // Counts add up over the compounds: "g .a.b" gives {0, 2, 1}.
    if (c->id) sel.specificity[0] = add_saturating(sel.specificity[0], 1);
    sel.specificity[1] = add_saturating(sel.specificity[1], c->classes.size());
    if (c->tag) sel.specificity[2] = add_saturating(sel.specificity[2], 1);
    sel.compounds.push_back(std::move(*c));
  }
  if (sel.compounds.empty()) return std::nullopt;
  return sel;
}

void collect_svg_style_rules(css::RuleList rules, std::vector<SvgCssRule>& out, uint64_t& order) {
  for (css::Rule& rule : rules) {
    if (auto* media = std::get_if<css::MediaRule>(&rule.value)) {
      // The nested call shares the output and the counter, so rules before, inside and after an
      // @media block are numbered in source order.
      collect_svg_style_rules(std::move(media->rules), out, order);
      continue;
    }
    auto* style = std::get_if<css::StyleRule>(&rule.value);
    if (!style) continue;
    const std::string selectors = css::to_css(style->selectors);
    const std::string declarations = css::to_css(style->declarations);
    if (!utf8::trim_white_space(declarations).empty()) {
      std::string_view rest = selectors;
      while (true) {
        const size_t comma = rest.find(',');
        const std::string_view piece = utf8::trim_white_space(rest.substr(0, comma));
        if (!piece.empty()) {
          if (std::optional<SvgSelector> sel = parse_svg_selector(piece)) {
            // Pieces of one list share order and text but keep their own specificity: "g, .x"
            // gives {0, 0, 1} and {0, 1, 0}.
            out.push_back(SvgCssRule{std::move(*sel), declarations, order});
          }
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    }
    ++order;
  }
}

bool svg_simple_selector_matches(const XmlNode& element, const SvgSimpleSelector& s) {
  if (!is_element(element)) return false;
  // Both sides are in lower case, so tags match in any ASCII case; ids and classes are compared
  // exactly.
  if (s.tag && ascii_lower(local_name(element)) != *s.tag) return false;
  if (s.id) {
    std::optional<std::string_view> id = attribute(element, "id");
    if (!id || *id != *s.id) return false;
  }
  for (const std::string& cls : s.classes) {
    if (!has_class(element, cls)) return false;
  }
  return true;
}

bool svg_selector_matches(const XmlNode& element, const std::vector<SvgSimpleSelector>& compounds) {
  if (compounds.empty()) return false;
  if (!svg_simple_selector_matches(element, compounds.back())) return false;
  XmlNode at = element;
  // The last compound must match the element itself; the rest are sought upwards, right to left.
  // Taking the nearest matching ancestor needs no backtracking, since it leaves the most ancestors
  // for the compounds still to place. With a single compound the loop does not run.
  for (size_t k = compounds.size() - 1; k-- > 0;) {
    XmlNode up = at.parent();
    while (up && !svg_simple_selector_matches(up, compounds[k])) up = up.parent();
    if (!up) return false;
    at = up;
  }
  return true;
}

std::vector<const SvgCssRule*> matching_rules(const XmlNode& element, const std::vector<SvgCssRule>& rules) {
  std::vector<const SvgCssRule*> out;
  for (const SvgCssRule& r : rules) {
    if (svg_selector_matches(element, r.selector.compounds)) out.push_back(&r);
  }
  std::stable_sort(out.begin(), out.end(), [](const SvgCssRule* a, const SvgCssRule* b) {
    // Arrays compare from the left, so one id, {1, 0, 0}, outranks twelve classes, {0, 12, 0}.
    // Rules equal in both keys, as from ".a, .b", keep their input order.
    if (a->selector.specificity != b->selector.specificity) return a->selector.specificity < b->selector.specificity;
    return a->order < b->order;
  });
  return out;
}

}  // namespace vellumdex::svg
