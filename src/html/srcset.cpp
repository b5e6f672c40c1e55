/*
 * Cuts a srcset into candidates in one pass from left to right, then sorts them by size.
 * srcset_largest_first finds where each URL and its descriptors end, and read_descriptors turns
 * the descriptors into numbers or rejects the candidate. sizes_width_px works on a separate
 * attribute and shares only the number and white space tests. The URLs are views, so the srcset
 * text must outlive the returned candidates.
 */
#include "html/srcset.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/number_text.h"

namespace vellumdex::html {

namespace {

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// A finite number above zero: "infx" or "1e999w" is no descriptor, so its candidate is dropped.
std::optional<double> positive_number(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;  // a descriptor's number takes no plus sign
  const std::optional<double> v = number_text::parse_f64(text);
  if (!v || !std::isfinite(*v) || !(*v > 0)) return std::nullopt;
  return v;
}

// The descriptors of one candidate ("2x", "480w", "480w 300h"); none when they do not read.
std::optional<SrcsetCandidate> read_descriptors(std::string_view url, std::string_view descriptors) {
  SrcsetCandidate c{url};
  bool width = false, density = false;
  size_t at = 0;
  while (at < descriptors.size()) {
    while (at < descriptors.size() && ascii_space(descriptors[at])) ++at;
    size_t end = at;
    while (end < descriptors.size() && !ascii_space(descriptors[end])) ++end;
    const std::string_view token = descriptors.substr(at, end - at);
    at = end;
    if (token.empty()) continue;
    const char unit = token.back();
    // A token that is a unit alone, such as "w", leaves an empty number here and so rejects the
    // candidate.
    const std::optional<double> value = positive_number(token.substr(0, token.size() - 1));
    if (!value) return std::nullopt;
    // One width or one density is taken. A second, or a mix such as "480w 2x", fails both tests
    // and reaches the last branch, which rejects it. A height must hold a valid number too, but
    // its value is not kept.
    if ((unit == 'w' || unit == 'W') && !width && !density) {
      width = true;
      c.width = *value;
    } else if ((unit == 'x' || unit == 'X') && !width && !density) {
      density = true;
      c.density = *value;
    } else if (unit != 'h' && unit != 'H') {
      return std::nullopt;
    }
  }
  return c;
}

}  // namespace

std::vector<SrcsetCandidate> srcset_largest_first(std::string_view srcset) {
  std::vector<SrcsetCandidate> candidates;
  size_t at = 0;
  while (at < srcset.size()) {
    while (at < srcset.size() && (ascii_space(srcset[at]) || srcset[at] == ',')) ++at;
    if (at >= srcset.size()) break;
    // The URL runs to the next white space (a data URL holds commas); commas ending it end the candidate.
    size_t end = at;
    while (end < srcset.size() && !ascii_space(srcset[end])) ++end;
    std::string_view url = srcset.substr(at, end - at);
    at = end;
    std::string_view descriptors;
    // In "a.png, b.png 2x" the first URL reads as "a.png,": the comma is cut off, no descriptors
    // are looked for, and the candidate keeps density 1.
    if (url.ends_with(',')) {
      while (url.ends_with(',')) url.remove_suffix(1);
    } else {
      // The descriptors run to the next comma outside parentheses.
      const size_t from = at;
      // A closing parenthesis without an opening one leaves the depth at 0, so later commas still
      // end the candidate. One that is never closed takes in the rest of the text.
      int depth = 0;
      while (at < srcset.size() && (srcset[at] != ',' || depth > 0)) {
        if (srcset[at] == '(') ++depth;
        if (srcset[at] == ')' && depth > 0) --depth;
        ++at;
      }
      descriptors = srcset.substr(from, at - from);
    }
    if (url.empty()) continue;
    if (std::optional<SrcsetCandidate> c = read_descriptors(url, descriptors)) candidates.push_back(*c);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const SrcsetCandidate& a, const SrcsetCandidate& b) {
    // A candidate without a width has 0 and sorts after those with one: "a 2x, b 480w, c 1080w"
    // comes out as c, b, a.
    if (a.width != b.width) return a.width > b.width;
    return a.density > b.density;
  });
  return candidates;
}

double sizes_width_px(const std::string* sizes, double viewport_px) {
  if (sizes == nullptr) return viewport_px;
  std::string_view last = *sizes;
  if (const size_t comma = last.rfind(','); comma != std::string_view::npos) last.remove_prefix(comma + 1);
  while (!last.empty() && ascii_space(last.front())) last.remove_prefix(1);
  while (!last.empty() && ascii_space(last.back())) last.remove_suffix(1);
  // For "(max-width: 600px) 50vw, 25vw" and a viewport of 800, the last entry is "25vw" and gives
  // 25 * 8 = 200. An entry still carrying its condition, such as "(max-width: 600px) 300px", does
  // not parse as a number and falls back to the viewport width.
  for (const auto& [unit, scale] : {std::pair<std::string_view, double>{"px", 1.0}, {"vw", viewport_px / 100}}) {
    if (last.size() > unit.size() && last.ends_with(unit)) {
      if (std::optional<double> v = positive_number(last.substr(0, last.size() - unit.size()))) return *v * scale;
    }
  }
  return viewport_px;
}

}  // namespace vellumdex::html
