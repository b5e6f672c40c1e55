/*
 * Turns a document's missing-glyph report into one line on standard error and, when a logger is
 * given, one JSON record. Both start from summarize, which walks the report once and gathers the
 * total, a short sample and the distinct font chains. The line cuts the chain list short and
 * escapes control characters, while the record carries all the chains as JSON strings. An empty
 * report produces neither.
 */
#include "engine/glyph_warning_lines.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "core/debug.h"
#include "core/json_text.h"
#include "core/standard_font_widths.h"
#include "core/utf8.h"

namespace vellumdex::engine {
namespace {

struct Summary {
  size_t characters = 0;  // occurrences, saturating
  std::string sample;     // the first characters, each with its code point
  std::vector<std::string> families;  // the chains, in order of first report (by code point)
  std::string standard;               // the first standard PDF font (no file) among the chains, if any
};

// %04X pads to at least four hex digits and lets longer values through: U+0041, U+1F600. Even
// eight digits after "U+" make 10 characters, which fit the buffer with the terminator.
std::string code_point_text(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

std::string chain_text(const std::vector<std::string>& fonts) {
  std::string out;
  for (const std::string& name : fonts) {
    if (!out.empty()) out += ", ";
    out += '\'';
    out += name;
    out += '\'';
  }
  return out;
}

Summary summarize(const glyph_report::MissingGlyphReport& report) {
  Summary s;
  size_t named = 0;
  for (const auto& [c, entry] : report) {
    // The room left is tested before adding, since an unsigned sum would wrap: with the total at
    // max - 2, a count of 3 gives max instead of 0.
    s.characters = entry.count > std::numeric_limits<size_t>::max() - s.characters
                       ? std::numeric_limits<size_t>::max()
                       : s.characters + entry.count;
    // Past the limit nothing more is named, but the loop goes on, because the total and the chains
    // need the later entries too.
    if (named < kMissingGlyphsNamed) {
      if (named > 0) s.sample += ", ";
      utf8::append(s.sample, c);
      s.sample += ' ';
      s.sample += code_point_text(c);
      ++named;
    }
    for (const std::string& f : entry.fonts_tried) {
      // The first match is kept; a name that standard_font_alias accepts is passed over.
      if (s.standard.empty() && font::standard_font_for_name(f) != nullptr && !font::standard_font_alias(f)) {
        s.standard = f;
      }
    }
    // Chains are compared as their quoted text, so the same fonts in another order count as a
    // second chain.
    std::string chain = chain_text(entry.fonts_tried);
    bool known = false;
    for (const std::string& f : s.families) known = known || f == chain;
    if (!known) s.families.push_back(std::move(chain));
  }
  return s;
}

}  // namespace

std::string missing_glyphs_stderr_line(size_t doc_index, const glyph_report::MissingGlyphReport& report) {
  if (report.empty()) return {};
  const Summary s = summarize(report);
  std::string line = "[vellumdex][fonts] doc " + std::to_string(doc_index) + ": " + std::to_string(s.characters) +
                     (s.characters == 1 ? " character (" : " characters (") + std::to_string(report.size()) +
                     " distinct: ";
  // The sample holds raw characters of the document; an unescaped newline among them would break
  // the message into two lines.
  json_text::append_controls_escaped(line, s.sample);
  if (report.size() > kMissingGlyphsNamed) line += ", ...";
  line += ") ";
  line += s.characters == 1 ? "is" : "are";
  line += " missing from font-family ";
  std::string families;
  for (size_t i = 0; i < s.families.size() && i < kMissingGlyphFamiliesNamed; ++i) {
    if (i > 0) families += "; ";
    families += s.families[i];
  }
  if (s.families.size() > kMissingGlyphFamiliesNamed) {
    // Five chains give three by name and then "; 2 more".
    families += "; " + std::to_string(s.families.size() - kMissingGlyphFamiliesNamed) + " more";
  }
  json_text::append_controls_escaped(line, families);
  line += " and drawn as '?'; register a font that has them (font_dirs, font_files)";
  // A standard font never falls back to the registered fonts: text whose font-family names one (or serif,
  // sans-serif, monospace, which name them) stays in it however many fonts are registered.
  if (!s.standard.empty()) {
    line += " and name it in the CSS font-family: '" + s.standard +
            "' is a standard PDF font, which draws Windows Latin-1 only (serif, sans-serif and monospace name the "
            "standard fonts),";
  }
  line += " or list them with render_pdf_with_glyph_report";
  return line;
}

void report_missing_glyphs_line(size_t doc_index, const glyph_report::MissingGlyphReport& report,
                                const debug::DebugLogger* logger) {
  if (report.empty()) return;
  // The newline is joined on first, so that the whole line goes out in a single fwrite.
  const std::string line = missing_glyphs_stderr_line(doc_index, report) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (logger == nullptr) return;
  const Summary s = summarize(report);
  std::string record = R"({"type":"fonts.missing_glyphs","doc_id":)" + std::to_string(doc_index) +
                       R"(,"characters":)" + std::to_string(s.characters) + R"(,"distinct":)" +
                       std::to_string(report.size()) + R"(,"sample":)";
  json_text::append_json_string(record, s.sample);
  record += R"(,"fonts":[)";
  for (size_t i = 0; i < s.families.size(); ++i) {
    if (i > 0) record += ',';
    json_text::append_json_string(record, s.families[i]);
  }
  record += "]}";
  logger->log_json(record);
}

}  // namespace vellumdex::engine
