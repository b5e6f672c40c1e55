#include "html/flush_marks.h"

#include <vector>

namespace vellumdex::html {

namespace {

constexpr std::string_view kOpen = "<![CDATA[";
constexpr std::string_view kClose = "]]>";
constexpr std::string_view kFormEnd = "</form";

// A name found nowhere in the source, so that no comment, attribute or text of its own can be taken for a marker.
std::string unused_name(std::string_view source) {
  std::string name = "vellumdex-flush";
  for (size_t n = 0; source.find(name) != std::string_view::npos; ++n) {
    name = "vellumdex-flush-" + std::to_string(n);
  }
  return name;
}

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
  const std::string name = unused_name(source);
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
