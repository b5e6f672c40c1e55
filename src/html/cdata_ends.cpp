/*
 * Puts a marker after the end of each closed CDATA section of a source text, and takes such
 * markers out of strings again. The marker is a "<?name>" tag, which an HTML parser reads as a
 * comment holding "?name", so both forms are returned with the marked text.
 */
#include "html/cdata_ends.h"

namespace vellumdex::html {

namespace {

constexpr std::string_view kOpen = "<![CDATA[";
constexpr std::string_view kClose = "]]>";

// A name found nowhere in the source, so that no comment, attribute or text of its own can be taken for a marker.
std::string unused_name(std::string_view source) {
  std::string name = "vellumdex-cdata-end";
  for (size_t n = 0; source.find(name) != std::string_view::npos; ++n) {
    name = "vellumdex-cdata-end-" + std::to_string(n);
  }
  return name;
}

}  // namespace

std::optional<CdataEndMarks> mark_cdata_ends(std::string_view source) {
  size_t open = source.find(kOpen);
  if (open == std::string_view::npos) return std::nullopt;
  // The search starts past the opener, so a stray "]]>" earlier in the text is not taken for its
  // end. A section left open gets no marker and is copied as it stands.
  size_t close = source.find(kClose, open + kOpen.size());
  if (close == std::string_view::npos) return std::nullopt;
  CdataEndMarks marks;
  const std::string name = unused_name(source);
  marks.marker = "<?" + name + ">";
  marks.comment = "?" + name;
  size_t from = 0;
  while (open != std::string_view::npos && close != std::string_view::npos) {
    const size_t end = close + kClose.size();
    marks.text.append(source, from, end - from);
    marks.text += marks.marker;
    from = end;
    open = source.find(kOpen, end);
    if (open != std::string_view::npos) close = source.find(kClose, open + kOpen.size());
  }
  marks.text.append(source, from);
  return marks;
}

void strip_cdata_marker(std::string& s, std::string_view marker) {
  size_t at = s.find(marker);
  if (at == std::string::npos) return;
  // Compacts in place, with the write position never ahead of the read position: "x<?m>y<?m>"
  // shrinks to "xy".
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
