/*
 * Walks the drawing commands of a document's pages, tallies the characters that the Windows
 * Latin-1 limit turns into '?', and words the tally as one warning line. The walk tracks the
 * current font as drawing would and goes into forms recursively, adding to a Latin1Losses that the
 * caller owns and that is never cleared here. The line is built from that tally alone, so it is
 * asked for once all pages are collected.
 */
#include "pdf/latin1_limited_fonts.h"

#include <cstdio>
#include <limits>

#include "core/json_text.h"
#include "core/utf8.h"
#include "core/winansi_code.h"
#include "pdf/pdf_limits.h"

namespace vellumdex::pdf {
namespace {

// As the missing-glyph line: a few characters and fonts are named, the rest counted.
constexpr size_t kCharactersNamed = 5;
constexpr size_t kFontsNamed = 3;

// The font names are views into the commands, which must stay unchanged during the walk. Each call
// starts at Helvetica with an empty stack, so a font set inside a form does not reach the commands
// after it.
void collect(const std::vector<Command>& commands, const FontHasCharacter& has, Latin1Losses& out, size_t depth) {
  std::string_view current = "Helvetica";
  std::vector<std::string_view> saved;
  for (const Command& c : commands) {
    switch (c.kind()) {
      case CommandKind::SetFontName:
        current = c.get<canvas::cmd::SetFontName>().name;
        break;
      case CommandKind::SaveState:
        saved.push_back(current);
        break;
      case CommandKind::RestoreState:
        // A restore without a matching save leaves the font as it is.
        if (!saved.empty()) {
          current = saved.back();
          saved.pop_back();
        }
        break;
      case CommandKind::DrawString: {
        const std::string_view text = c.get<canvas::cmd::DrawString>().text;
        for (size_t i = 0; i < text.size();) {
          if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
          }
          const char32_t ch = utf8::decode_next(text, i);
          // The font is asked last, only about characters with no Windows Latin-1 byte. Decoding
          // has already moved i on, so skipping here cannot loop.
          if (ch == 0x2264 || ch == 0x2265 || winansi_code::winansi_drawn_byte(ch) || !has(current, ch)) continue;
          size_t& count = out.characters[ch];
          if (count != std::numeric_limits<size_t>::max()) ++count;
          bool known = false;
          for (const std::string& f : out.fonts) known = known || f == current;
          // Recorded together with the count, so a tally with characters also has a font to name.
          if (!known) out.fonts.emplace_back(current);
        }
        break;
      }
      case CommandKind::DefineForm:
      case CommandKind::DefineIsolatedForm:
        // Forms nested past the written-form cap are drawn flat; past the drawing cap nothing is drawn.
        if (depth < kMaxFormNestingDepth + kMaxDrawnFormNesting) {
          const auto& inner = c.kind() == CommandKind::DefineForm
                                  ? c.get<canvas::cmd::DefineForm>().commands
                                  : c.get<canvas::cmd::DefineIsolatedForm>().commands;
          collect(inner, has, out, depth + 1);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

void collect_latin1_losses(const std::vector<Page>& pages, const FontHasCharacter& has, Latin1Losses& out) {
  for (const Page& page : pages) collect(page.commands, has, out, 0);
}

std::string latin1_losses_line(size_t doc_index, const Latin1Losses& losses) {
  if (losses.characters.empty()) return {};
  size_t total = 0;
  std::string sample;
  size_t named = 0;
  for (const auto& [c, count] : losses.characters) {
    // Compares before adding, so the sum stops at the maximum instead of wrapping: 2 below it, a
    // count of 5 gives the maximum.
    total = count > std::numeric_limits<size_t>::max() - total ? std::numeric_limits<size_t>::max() : total + count;
    // Goes on rather than stopping, as the total still needs the remaining counts.
    if (named == kCharactersNamed) continue;
    if (named++ > 0) sample += ", ";
    utf8::append(sample, c);
    char code[16];
    std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
    sample += code;
  }
  if (losses.characters.size() > kCharactersNamed) sample += ", ...";
  std::string fonts;
  for (size_t i = 0; i < losses.fonts.size() && i < kFontsNamed; ++i) {
    if (i > 0) fonts += ", ";
    fonts += '\'' + losses.fonts[i] + '\'';
  }
  // Five fonts read as three names " and 2 more".
  if (losses.fonts.size() > kFontsNamed) fonts += " and " + std::to_string(losses.fonts.size() - kFontsNamed) + " more";
  std::string line = "[vellumdex][fonts] doc " + std::to_string(doc_index) + ": " + std::to_string(total) +
                     (total == 1 ? " character (" : " characters (") + std::to_string(losses.characters.size()) +
                     " distinct: ";
  json_text::append_controls_escaped(line, sample);
  // Agrees with occurrences, not distinct characters: one character drawn three times gives "3
  // characters (1 distinct: ...) are".
  line += total == 1 ? ") is" : ") are";
  line += " drawn as '?': with unicode_support=False font-family ";
  json_text::append_controls_escaped(line, fonts);
  line += losses.fonts.size() == 1 ? " is" : " are";
  line += " written as a simple font, limited to Windows Latin-1, though ";
  line += losses.fonts.size() == 1 ? "it has" : "they have";
  line += " them; leave unicode_support on to draw them";
  return line;
}

}  // namespace vellumdex::pdf
