#include "engine/messages/glyph_warning_lines.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "core/debug.h"
#include "core/font.h"
#include "core/font_names.h"
#include "core/json_text.h"
#include "core/quoted_form.h"
#include "core/utf8.h"

namespace vellumdex::engine {
namespace {

using glyph_report::DrawnIn;
using glyph_report::MissingGlyph;
using glyph_report::MissingGlyphReport;

size_t add_saturating(size_t a, size_t b) {
  return b > std::numeric_limits<size_t>::max() - a ? std::numeric_limits<size_t>::max() : a + b;
}

std::string code_point_text(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// "目 U+76EE" after the characters named before it, while fewer than kMissingGlyphsNamed are.
void add_to_sample(std::string& sample, size_t& named, char32_t c) {
  if (named >= kMissingGlyphsNamed) return;
  if (named > 0) sample += ", ";
  utf8::append(sample, c);
  sample += ' ';
  sample += code_point_text(c);
  ++named;
}

// A font name between single quotes; a long one (a megabyte given as a family name) quoted up to
// text_form::kMaxQuotedCharacters characters, then counted.
std::string in_quotes(std::string_view name) {
  size_t i = 0, shown = 0;
  while (i < name.size() && shown < text_form::kMaxQuotedCharacters) {
    utf8::decode_next(name, i);
    ++shown;
  }
  if (i >= name.size()) return "'" + std::string(name) + "'";
  size_t total = shown;
  for (size_t rest = i; rest < name.size(); ++total) utf8::decode_next(name, rest);
  return "'" + std::string(name.substr(0, i)) + "'... (" + std::to_string(total) + " characters)";
}

std::string chain_text(const std::vector<std::string>& fonts) {
  std::string out;
  for (const std::string& name : fonts) {
    if (!out.empty()) out += ", ";
    out += in_quotes(name);
  }
  return out;
}

void add_once(std::vector<std::string>& list, std::string text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// "'A'; 'B', 'C'; 2 more": the first few of a list, the rest counted.
std::string first_few(const std::vector<std::string>& list) {
  std::string out;
  for (size_t i = 0; i < list.size() && i < kMissingGlyphFamiliesNamed; ++i) {
    if (i > 0) out += "; ";
    out += list[i];
  }
  if (list.size() > kMissingGlyphFamiliesNamed) {
    out += "; " + std::to_string(list.size() - kMissingGlyphFamiliesNamed) + " more";
  }
  return out;
}

// The characters of one way of drawing them: who named the font, what kind of font drew them, whether it had a
// question mark. Fonts the CSS names come first, then the engine options in the order the page shows them.
struct GroupKey {
  int option_rank = 0;
  std::string option;
  DrawnIn drawn_in = DrawnIn::RegisteredFont;
  bool without_placeholder = false;
  bool operator<(const GroupKey& o) const {
    return std::tie(option_rank, option, drawn_in, without_placeholder) <
           std::tie(o.option_rank, o.option, o.drawn_in, o.without_placeholder);
  }
};

int option_rank(std::string_view option) {
  if (option.empty()) return 0;
  if (option == "header_font_name") return 1;
  if (option == "footer_font_name") return 2;
  if (option == "watermark_font_name") return 3;
  return 4;
}

struct Group {
  size_t characters = 0;  // occurrences, saturating
  size_t distinct = 0;
  char32_t last = 0;                  // the character counted last: one drawn by two chains alike counts once
  bool any = false;
  std::string sample;                 // the first characters, each with its code point
  std::vector<std::string> families;  // the chains, in order of first report (by code point)
  std::vector<std::string> drawn_fonts;
  size_t names = 0;                   // font names in the families
  std::vector<char32_t> matched;      // the characters looked up in the registered fonts
};

std::map<GroupKey, Group> group_report(const MissingGlyphReport& report) {
  std::map<GroupKey, Group> groups;
  for (const auto& [c, entry] : report) {
    for (const glyph_report::MissingGlyphWay& way : entry.ways) {
      Group& g = groups[GroupKey{option_rank(way.font_option), way.font_option, way.drawn_in,
                                 way.without_placeholder}];
      g.characters = add_saturating(g.characters, way.count);
      if (!g.any || g.last != c) {
        size_t named = g.distinct;
        add_to_sample(g.sample, named, c);
        ++g.distinct;
        if (g.matched.size() < kMissingGlyphsMatched) g.matched.push_back(c);
        g.last = c;
        g.any = true;
      }
      const size_t before = g.families.size();
      add_once(g.families, chain_text(way.fonts_tried));
      if (g.families.size() != before) g.names += way.fonts_tried.size();
      add_once(g.drawn_fonts, way.drawn_font);
    }
  }
  return groups;
}

// The family name a registered font that has the characters goes by in CSS.
std::string font_with_glyphs_name(const font::FontRegistry* fonts, const std::vector<char32_t>& chars) {
  if (fonts == nullptr) return {};
  const font::RegisteredFont* found = fonts->font_with_glyphs(chars);
  if (found == nullptr) return {};
  std::optional<std::string> family = font::font_names(found->face(), found->source).family;
  return family && !family->empty() ? *family : found->name;
}

// What stands in, on the page, for the characters a registered font without a question mark lacks: glyph 0, the
// font's own box for missing characters, which the profiles that forbid drawing it leave out.
constexpr std::string_view kWithoutPlaceholderShown =
    "drawn as its missing-glyph box, as it has no '?' to stand in for them (left blank under the PDF/A-2 and later, "
    "PDF/UA and WTPDF profiles, which forbid that glyph)";

std::string message_of(const GroupKey& key, const Group& g, const font::FontRegistry* fonts) {
  const bool one = g.characters == 1;
  std::string m = std::to_string(g.characters) + (one ? " character (" : " characters (") +
                  std::to_string(g.distinct) + " distinct: ";
  json_text::append_controls_escaped(m, g.sample);
  if (g.distinct > kMissingGlyphsNamed) m += ", ...";
  m += ") ";
  m += one ? "is " : "are ";
  const std::string families = first_few(g.families);
  const bool css = key.option.empty();
  const std::string named_by = !css ? key.option + " "
                               : key.drawn_in == DrawnIn::DefaultFont && g.names > 1 ? "font-families "
                                                                                      : "font-family ";
  std::string drawn_fonts;
  for (size_t i = 0; i < g.drawn_fonts.size() && i < kMissingGlyphFamiliesNamed; ++i) {
    if (i > 0) drawn_fonts += ", ";
    drawn_fonts += in_quotes(g.drawn_fonts[i]);
  }
  const bool one_font = g.drawn_fonts.size() == 1;

  std::string why;
  switch (key.drawn_in) {
    case DrawnIn::RegisteredFont:
      why = "missing from " + named_by;
      json_text::append_controls_escaped(why, families);
      why += key.without_placeholder ? " and " + std::string(kWithoutPlaceholderShown) : " and drawn as '?'";
      break;
    case DrawnIn::StandardFont:
      why = "missing from " + named_by;
      json_text::append_controls_escaped(why, families);
      why += " and drawn as '?': ";
      json_text::append_controls_escaped(why, drawn_fonts);
      why += one_font ? " is a standard PDF font, which draws" : " are standard PDF fonts, which draw";
      why += " Windows Latin-1 only";
      if (css) why += " (serif, sans-serif and monospace name the standard fonts)";
      break;
    case DrawnIn::DefaultFont:
      why = "drawn as '?': ";
      why += css ? "the CSS " + named_by : named_by;
      json_text::append_controls_escaped(why, families);
      why += g.names == 1 ? " is" : " are";
      why += css ? " not registered, so the default font is used ('" + g.drawn_fonts.front() +
                       "', a standard PDF font, which draws Windows Latin-1 only)"
                 : " not registered, so its text is drawn in Windows Latin-1 only";
      break;
  }
  m += why;

  const std::string has_them = font_with_glyphs_name(fonts, g.matched);
  std::string remedy;
  if (!has_them.empty()) {
    remedy = in_quotes(has_them) + " is registered and has them: ";
    remedy += css ? "name it in the CSS font-family" : "set " + key.option + " to it";
  } else if (!css) {
    remedy = "set " + key.option + " to a font registered through font_dirs, font_files or a font asset that has them";
  } else if (key.drawn_in == DrawnIn::DefaultFont) {
    remedy = "give the text a font-family that names a font registered through font_dirs, font_files or a font "
             "asset that has them";
  } else {
    remedy = "register a font that has them (font_dirs, font_files) and name it in the CSS font-family";
  }
  m += "; ";
  json_text::append_controls_escaped(m, remedy);
  m += ", or list them with render_pdf_with_glyph_report";
  return m;
}

}  // namespace

std::vector<std::string> missing_glyph_messages(const MissingGlyphReport& report, const font::FontRegistry* fonts) {
  std::vector<std::string> out;
  for (const auto& [key, group] : group_report(report)) out.push_back(message_of(key, group, fonts));
  return out;
}

std::vector<std::string> missing_glyphs_stderr_lines(size_t doc_index, const MissingGlyphReport& report,
                                                     const font::FontRegistry* fonts) {
  std::vector<std::string> lines = missing_glyph_messages(report, fonts);
  for (std::string& line : lines) line = doc_warning_line(MessageArea::Fonts, doc_index, line);
  return lines;
}

void report_missing_glyphs_line(size_t doc_index, const MissingGlyphReport& report, const font::FontRegistry* fonts,
                                const debug::DebugLogger* logger, BatchWarningLines* batch) {
  if (report.empty()) return;
  say_document_messages(doc_index, MessageArea::Fonts, missing_glyph_messages(report, fonts), batch);
  if (logger == nullptr) return;
  size_t characters = 0;
  std::string sample;
  std::vector<std::string> families;
  size_t named = 0;
  for (const auto& [c, entry] : report) {
    characters = add_saturating(characters, entry.count);
    add_to_sample(sample, named, c);
    for (const glyph_report::MissingGlyphWay& way : entry.ways) add_once(families, chain_text(way.fonts_tried));
  }
  std::string record = debug_record_head("fonts.missing_glyphs", doc_index) + R"(,"characters":)" +
                       std::to_string(characters) + R"(,"distinct":)" + std::to_string(report.size()) +
                       R"(,"sample":)";
  json_text::append_json_string(record, sample);
  record += R"(,"fonts":[)";
  for (size_t i = 0; i < families.size(); ++i) {
    if (i > 0) record += ',';
    json_text::append_json_string(record, families[i]);
  }
  record += "]}";
  logger->log_json(record);
}

}  // namespace vellumdex::engine
