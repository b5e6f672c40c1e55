#include "html/flush_marks.h"

#include <vector>

namespace vellumdex::html {

namespace {

constexpr std::string_view kOpen = "<![CDATA[";
constexpr std::string_view kClose = "]]>";
constexpr std::string_view kFormEnd = "</form";

constexpr std::string_view kMarkerBase = "vellumdex-flush";

}  // namespace

// The candidates are the base name, then the base followed by "-0", "-1", ...; a candidate is taken when the
// source holds it anywhere, also as the start of a longer name ("vellumdex-flush-12" holds "-1" and "-12"). One
// pass finds every base name and reads the digits after it: n occurrences with d digits in all take at most d
// numbers, so one of 0..d is free.
MarkerName unused_marker_name(std::string_view source) {
  MarkerName out;
  out.characters_read = source.size();
  std::vector<size_t> starts;
  for (size_t at = source.find(kMarkerBase); at != std::string_view::npos;
       at = source.find(kMarkerBase, at + kMarkerBase.size())) {
    starts.push_back(at + kMarkerBase.size());
  }
  if (starts.empty()) {
    out.name = kMarkerBase;
    return out;
  }
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t digits = 0;
  for (const size_t at : starts) {
    if (at < source.size() && source[at] == '-') {
      for (size_t i = at + 1; i < source.size() && is_digit(source[i]); ++i) {
        ++digits;
        ++out.characters_read;
      }
    }
  }
  std::vector<bool> taken(digits + 1, false);
  for (const size_t at : starts) {
    if (at >= source.size() || source[at] != '-') continue;
    size_t value = 0;
    for (size_t i = at + 1; i < source.size() && is_digit(source[i]); ++i) {
      ++out.characters_read;
      value = value * 10 + static_cast<size_t>(source[i] - '0');
      // Past the last number that can be free, longer prefixes take nothing that matters.
      if (value > digits) break;
      taken[value] = true;
      // Numbers are written without leading zeros: "-05" holds only "-0".
      if (value == 0) break;
    }
  }
  size_t n = 0;
  while (taken[n]) ++n;
  out.name = std::string(kMarkerBase) + "-" + std::to_string(n);
  return out;
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether an end tag named form (any letter case) starts at `at`: "</form" and then white space, '/', '>' or the
// end of the text.
bool form_end_at(std::string_view s, size_t at) {
  if (s.size() - at < kFormEnd.size()) return false;
  for (size_t i = 0; i < kFormEnd.size(); ++i) {
    if (lower(s[at + i]) != kFormEnd[i]) return false;
  }
  const size_t after = at + kFormEnd.size();
  if (after == s.size()) return true;
  const char c = s[after];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

// Where markers go, in increasing order: after each CDATA end, before each form end tag.
std::vector<size_t> flush_points(std::string_view source) {
  std::vector<size_t> points;
  size_t open = source.find(kOpen);
  size_t close = open == std::string_view::npos ? open : source.find(kClose, open + kOpen.size());
  for (size_t lt = source.find("</"); lt != std::string_view::npos; lt = source.find("</", lt + 2)) {
    // CDATA ends before this tag go first.
    while (close != std::string_view::npos && close + kClose.size() <= lt) {
      points.push_back(close + kClose.size());
      open = source.find(kOpen, close + kClose.size());
      close = open == std::string_view::npos ? open : source.find(kClose, open + kOpen.size());
    }
    if (form_end_at(source, lt)) points.push_back(lt);
  }
  while (close != std::string_view::npos) {
    points.push_back(close + kClose.size());
    open = source.find(kOpen, close + kClose.size());
    close = open == std::string_view::npos ? open : source.find(kClose, open + kOpen.size());
  }
  return points;
}

}  // namespace

std::optional<FlushMarks> mark_flush_points(std::string_view source) {
  const std::vector<size_t> points = flush_points(source);
  if (points.empty()) return std::nullopt;
  FlushMarks marks;
  const std::string name = unused_marker_name(source).name;
  marks.marker = "<?" + name + ">";
  marks.comment = "?" + name;
  marks.text.reserve(source.size() + points.size() * marks.marker.size());
  size_t from = 0;
  for (const size_t at : points) {
    marks.text.append(source, from, at - from);
    marks.text += marks.marker;
    from = at;
  }
  marks.text.append(source, from);
  return marks;
}

void strip_flush_marker(std::string& s, std::string_view marker) {
  size_t at = s.find(marker);
  if (at == std::string::npos) return;
  size_t out = at;
  for (size_t in = at; in < s.size();) {
    if (s.compare(in, marker.size(), marker) == 0) {
      in += marker.size();
    } else {
      s[out++] = s[in++];
    }
  }
  s.resize(out);
}

}  // namespace vellumdex::html
