#include "engine/messages/placeholder_lines.h"

#include <optional>
#include <string_view>

#include "core/quoted_form.h"
#include "engine/engine_builder.h"
#include "engine/messages/message_area.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::engine {

namespace {

void add_line(std::vector<std::string>& lines, const char* option, std::string_view text) {
  const std::vector<std::string> unknown = page_data::unknown_placeholders(text);
  if (unknown.empty()) return;
  std::string line = std::string(option) + ": ";
  for (size_t i = 0; i < unknown.size(); ++i) {
    if (i > 0) line += i + 1 == unknown.size() ? " and " : ", ";
    line += text_form::quoted_form(unknown[i]);
  }
  line += unknown.size() == 1 ? " is not a placeholder" : " are not placeholders";
  line += " and printed as written; the placeholders are ";
  line += page_data::kPlaceholderList;
  lines.push_back(area_line(MessageArea::Options, line));
}

void add_line(std::vector<std::string>& lines, const char* option, const std::optional<std::string>& text) {
  if (text) add_line(lines, option, std::string_view(*text));
}

}  // namespace

std::vector<std::string> unknown_placeholder_lines(const VellumDexBuilder& b) {
  std::vector<std::string> lines;
  if (b.page_header) {
    add_line(lines, "header_first", b.page_header->first);
    add_line(lines, "header_each", b.page_header->each);
    add_line(lines, "header_last", b.page_header->last);
  }
  if (b.page_footer) {
    add_line(lines, "footer_first", b.page_footer->first);
    add_line(lines, "footer_each", b.page_footer->each);
    add_line(lines, "footer_last", b.page_footer->last);
  }
  if (b.page_header_html) {
    add_line(lines, "header_html_first", b.page_header_html->first);
    add_line(lines, "header_html_each", b.page_header_html->each);
    add_line(lines, "header_html_last", b.page_header_html->last);
  }
  if (b.watermark && b.watermark->kind.tag == WatermarkKind::Tag::Text) {
    add_line(lines, "watermark_text", std::string_view(b.watermark->kind.content));
  } else if (b.watermark && b.watermark->kind.tag == WatermarkKind::Tag::Html) {
    add_line(lines, "watermark_html", std::string_view(b.watermark->kind.content));
  }
  return lines;
}

}  // namespace vellumdex::engine
