#include "core/language_tag.h"

#include <vector>

#include "core/ascii_case.h"

namespace vellumdex::language_tag {

namespace {

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

bool all_of(std::string_view s, bool (*f)(char)) {
  for (char c : s)
    if (!f(c)) return false;
  return true;
}

bool alphanum(char c) { return alpha(c) || digit(c); }
bool letters(std::string_view s, size_t lo, size_t hi) { return s.size() >= lo && s.size() <= hi && all_of(s, alpha); }

bool variant(std::string_view s) {
  if (!all_of(s, alphanum)) return false;
  return (s.size() >= 5 && s.size() <= 8) || (s.size() == 4 && digit(s[0]));
}

// Tags that predate the grammar and do not follow it; the regular ones of the same list do.
constexpr std::string_view kIrregular[] = {"en-gb-oed", "i-ami",     "i-bnn",     "i-default", "i-enochian",
                                           "i-hak",     "i-klingon", "i-lux",     "i-mingo",   "i-navajo",
                                           "i-pwn",     "i-tao",     "i-tay",     "i-tsu",     "sgn-be-fr",
                                           "sgn-be-nl", "sgn-ch-de"};

std::vector<std::string_view> split(std::string_view tag) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t dash = tag.find('-', start);
    out.push_back(tag.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) return out;
    start = dash + 1;
  }
}

// "x" then one or more subtags of 1 to 8 letters or digits, from `i` to the end.
bool private_use_from(const std::vector<std::string_view>& s, size_t i) {
  if (i + 1 >= s.size()) return false;
  for (size_t k = i + 1; k < s.size(); ++k)
    if (s[k].empty() || s[k].size() > 8 || !all_of(s[k], alphanum)) return false;
  return true;
}

}  // namespace

bool is_well_formed(std::string_view tag) {
  for (char c : tag)
    if (!alphanum(c) && c != '-') return false;
  const std::string lower = ascii_case::lower(tag);
  for (std::string_view irregular : kIrregular)
    if (lower == irregular) return true;

  const std::vector<std::string_view> s = split(lower);
  for (std::string_view part : s)
    if (part.empty()) return false;  // a leading, trailing or doubled '-'
  if (s[0] == "x") return private_use_from(s, 0);

  size_t i = 0;
  // language: 2-3 letters with up to three 3-letter extlangs, or 4 or 5-8 letters alone.
  if (letters(s[0], 2, 3)) {
    ++i;
    for (int ext = 0; ext < 3 && i < s.size() && letters(s[i], 3, 3); ++ext) ++i;
  } else if (letters(s[0], 4, 8)) {
    ++i;
  } else {
    return false;
  }
  if (i < s.size() && letters(s[i], 4, 4)) ++i;                                              // script
  if (i < s.size() && (letters(s[i], 2, 2) || (s[i].size() == 3 && all_of(s[i], digit)))) ++i;  // region
  while (i < s.size() && variant(s[i])) ++i;
  // extensions: a singleton other than x, then one or more subtags of 2-8 letters or digits.
  while (i < s.size() && s[i].size() == 1 && s[i] != "x") {
    size_t k = i + 1;
    while (k < s.size() && s[k].size() >= 2 && s[k].size() <= 8) ++k;
    if (k == i + 1) return false;
    i = k;
  }
  if (i < s.size() && s[i] == "x") return private_use_from(s, i);
  return i == s.size();
}

}  // namespace vellumdex::language_tag
