#include "engine/messages/font_option_lines.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "core/font.h"
#include "core/font_names.h"
#include "core/quoted_form.h"
#include "core/standard_font_widths.h"
#include "engine/engine_builder.h"
#include "engine/messages/message_area.h"
#include "engine/running_fonts.h"

namespace vellumdex::engine {

namespace {

// How many registered families a line names before "and N more".
constexpr size_t kFamiliesShown = 3;

// The words of a name in lookup form (ASCII letters lower-cased), split at blanks, hyphens and underscores.
std::set<std::string> words_of(std::string_view name) {
  std::set<std::string> out;
  std::string word;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') {
      if (!word.empty()) out.insert(word);
      word.clear();
    } else {
      word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (!word.empty()) out.insert(word);
  return out;
}

// The registered family names, each once, those sharing most words with the name first, then in name order.
std::vector<std::string> nearest_families(const font::FontRegistry& fonts, std::string_view name) {
  std::set<std::string> families;
  for (const font::RegisteredFont& f : fonts.fonts()) {
    std::optional<std::string> family = font::font_names(f.face(), f.source).family;
    families.insert(family && !family->empty() ? *family : f.name);
  }
  const std::set<std::string> wanted = words_of(name);
  std::vector<std::pair<size_t, std::string>> ranked;
  for (const std::string& family : families) {
    size_t shared = 0;
    for (const std::string& w : words_of(family)) shared += wanted.count(w);
    ranked.emplace_back(shared, family);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (auto& [_, family] : ranked) out.push_back(std::move(family));
  return out;
}

void add_line(std::vector<std::string>& lines, const font::FontRegistry& fonts, const char* option,
              const char* element, const std::string& name) {
  if (running_font_known(fonts, name)) return;
  std::string line = std::string(option) + ": " + text_form::quoted_start(name) +
                     " is neither a registered font nor a standard PDF font, so " + element +
                     " is drawn in Helvetica; ";
  const std::vector<std::string> families = nearest_families(fonts, name);
  if (families.empty()) {
    line += "no font is registered: register one through font_dirs, font_files or a font asset and set " +
            std::string(option) + " to its family";
  } else {
    line += families.size() == 1 ? "the registered family is " : "the registered families nearest it are ";
    for (size_t i = 0; i < families.size() && i < kFamiliesShown; ++i) {
      if (i > 0) line += ", ";
      line += text_form::quoted_form(families[i]);
    }
    if (families.size() > kFamiliesShown) line += " and " + std::to_string(families.size() - kFamiliesShown) + " more";
    line += ": set " + std::string(option) + " to one, or register the font through font_dirs, font_files or a " +
            "font asset";
  }
  lines.push_back(area_line(MessageArea::Fonts, line));
}

}  // namespace

std::vector<std::string> unknown_font_option_lines(const VellumDexBuilder& b, const font::FontRegistry& fonts) {
  std::vector<std::string> lines;
  if (b.page_header) add_line(lines, fonts, "header_font_name", "the header", b.page_header->font_name);
  if (b.page_footer) add_line(lines, fonts, "footer_font_name", "the footer", b.page_footer->font_name);
  if (b.watermark && b.watermark->kind.tag == WatermarkKind::Tag::Text) {
    add_line(lines, fonts, "watermark_font_name", "the watermark", b.watermark->font_name);
  }
  return lines;
}

}  // namespace vellumdex::engine
