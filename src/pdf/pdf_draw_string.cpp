// A drawn string as one PDF text object: WinAnsi literal strings in standard and simple fonts, glyph ids
// (shaped, or mapped character by character) in composite fonts; spaced text placed piece by piece.
#include <span>
#include <string>
#include <vector>

#include "core/font_synthesis.h"
#include "core/json_text.h"
#include "core/spaced_text.h"
#include "core/utf8.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_text_run.h"
#include "pdf/reversed_text.h"
#include "pdf/winansi.h"

namespace vellumdex::pdf {
namespace {

// height - y in whole milli-points, brought back into the Pt range.
int64_t flipped_y_millis(Pt height, Pt y) {
  const __int128 d = __int128{height.to_millis()} - y.to_millis();
  const __int128 lo = Pt::min().to_millis();
  const __int128 hi = Pt::max().to_millis();
  return static_cast<int64_t>(d < lo ? lo : d > hi ? hi : d);
}

void append_sample_fields(std::string& record, std::string_view font_name, std::string_view count_name,
                          size_t count, std::string_view text) {
  record += ",\"font\":\"";
  json_text::append_json_escaped(record, font_name);
  record += "\",\"";
  record += count_name;
  record += "\":";
  record += std::to_string(count);
  record += ",\"sample\":\"";
  json_text::append_json_escaped(record, truncate_preview(text));
  record += "\"}";
}

// The end of the word of spaced text that starts at `start`: the next white space, or the end of the text.
size_t spaced_word_end(std::string_view text, size_t start) {
  for (size_t i = start; i < text.size();) {
    const size_t at = i;
    if (utf8::is_white_space(utf8::decode_next(text, i))) return at;
  }
  return text.size();
}

// The start of the word of spaced text whose character starts at `at`: just after the white space before it, or
// the start of the text.
size_t spaced_word_start(std::string_view text, size_t at) {
  while (at > 0) {
    size_t before = at - 1;
    while (before > 0 && (static_cast<unsigned char>(text[before]) & 0xC0) == 0x80) --before;
    size_t i = before;
    if (utf8::is_white_space(utf8::decode_next(text, i))) return at;
    at = before;
  }
  return 0;
}

// The first four numbers of a text matrix placing a string: a face with a made-up slant leans each point right
// by the skew times its height above the baseline.
void append_text_matrix_start(std::string& out, bool oblique) {
  if (!oblique) {
    out += "1 0 0 1 ";
    return;
  }
  out += "1 0 ";
  append_fmt(out, font::kSyntheticObliqueSkew);
  out += " 1 ";
}

}  // namespace

Result<void> PdfStreamWriter::write_draw_string(RenderState& st, const canvas::cmd::DrawString& c,
                                                std::string& out) {
  PdfFontState& fs = font_state_;
  StreamFont* found = nullptr;
  if (PageTextContext* local = st.text) {
    // The page's fonts were made before it was translated: only looked up here.
    if (!local->has_last_font || local->last_font_name != st.current_font_name) {
      auto it = fs.fonts.find(normalize_font_key(canonical_font_name(st.current_font_name)));
      local->last_font = it == fs.fonts.end() ? nullptr : &it->second;
      local->last_font_name = st.current_font_name;
      local->has_last_font = true;
    }
    if (local->last_font == nullptr) return {};
    found = local->last_font;
  } else {
    if (!fs.has_last_font || fs.last_font_name != st.current_font_name) {
      fs.last_font_key = normalize_font_key(canonical_font_name(st.current_font_name));
      fs.last_font_name = st.current_font_name;
      fs.last_font = nullptr;
      fs.has_last_font = true;
    }
    const std::string& key = fs.last_font_key;  // ensure_font leaves it alone
    if (fs.last_font == nullptr) {
      auto it = fs.fonts.find(key);
      if (it == fs.fonts.end()) {
        if (Result<void> r = ensure_font(st.current_font_name); !r) return r;
        it = fs.fonts.find(key);
        if (it == fs.fonts.end()) return {};
      }
      fs.last_font = &it->second;
    }
    found = fs.last_font;
  }
  StreamFont& font = *found;

  out += "BT\n/";
  out += font.resource_name;
  out += ' ';
  append_pt(out, st.current_font_size);
  out += " Tf\n";
  // y is the top of the em box; the baseline the text object starts on lies one font size below it.
  const int64_t baseline = flipped_y_millis(st.height, c.y + st.current_font_size);
  if (c.spaced()) {
    write_spaced_text(st, font, c, baseline, out);
    return {};
  }
  if (st.current_font_synthesis.oblique) append_text_matrix_start(out, true);
  append_pt(out, c.x);
  out += ' ';
  append_milli(out, baseline);
  out += st.current_font_synthesis.oblique ? " Tm\n" : " Td\n";
  // Inside glyphs that are no text, no replacement text of their own.
  const bool spans = st.hidden_text_depth == 0;
  write_text_showing(st, font, c.text, spans, out, c.right_to_left);
  out += "ET\n";
  return {};
}

void PdfStreamWriter::write_spaced_text(RenderState& st, StreamFont& font, const canvas::cmd::DrawString& c,
                                        int64_t baseline, std::string& out) {
  // One text object whose pieces (characters, or clusters of shaped text) are each placed where the layout set
  // them. Text shaped as a whole is written as its whole shaping's glyphs, each piece's at the piece's place, so
  // that it draws as it draws unspaced (a consonant's half form stays one). Readers take a gap of a tenth of an em
  // between glyphs for a word break, and a negative one for letters drawn over each other: each word of
  // letter-spaced text drawn in several pieces is marked with its characters as replacement text, so that it
  // reads as the word it is (as drawn: a right-to-left word stands in visual order, as its glyphs do, and readers
  // put it in order as they put glyphs). The character spacing is the letter spacing as well where a piece is one
  // character, for readers that measure glyphs with it (the placing does not depend on it); a piece of several
  // would have it between its glyphs, and is drawn without. It is reset before the end, as the text state
  // outlives the text object.
  const bool hidden = st.hidden_text_depth > 0;
  const bool char_spacing = c.letter_spacing != Pt{};
  const std::string_view text = c.text;
  std::vector<canvas::SpacedPlace> places;
  canvas::for_each_spaced_piece(font_registry_.get(), st.current_font_name, st.current_font_size, c.x, text,
                                c.letter_spacing, c.word_spacing, c.right_to_left,
                                [&](const canvas::SpacedPlace& place) { places.push_back(place); });
  // Per piece, the range of the whole shaping's glyphs it draws: the glyphs are met piece after piece in the
  // order the pieces are drawn, or the pieces are drawn each on its own.
  std::vector<ShapedGlyph> glyphs;
  std::vector<uint16_t> codes;
  std::vector<size_t> glyph_ends;
  bool draw_missing = false;
  if (places.size() > 1 && places.front().shaped &&
      shape_spaced_glyphs(st, font, text, glyphs, codes, draw_missing, c.right_to_left)) {
    size_t g = 0;
    for (const canvas::SpacedPlace& place : places) {
      const size_t start = static_cast<size_t>(place.piece.data() - text.data());
      while (g < glyphs.size() && glyphs[g].cluster >= start && glyphs[g].cluster < start + place.piece.size()) ++g;
      glyph_ends.push_back(g);
    }
    if (g != glyphs.size()) glyph_ends.clear();
  }
  bool spacing_set = false;
  size_t word_start = 0;  // the word whose span is open, as a byte range of the text
  size_t word_end = 0;    // 0 when no span is open
  for (size_t k = 0; k < places.size(); ++k) {
    const canvas::SpacedPlace& place = places[k];
    const std::string_view piece = place.piece;
    const size_t start = static_cast<size_t>(piece.data() - text.data());
    const size_t end = start + piece.size();
    if (char_spacing) {
      size_t one = 0;
      utf8::decode_next(piece, one);
      if ((one == piece.size()) != spacing_set) {
        spacing_set = !spacing_set;
        if (spacing_set) {
          append_pt(out, c.letter_spacing);
          out += " Tc\n";
        } else {
          out += "0 Tc\n";
        }
      }
    }
    // Each piece at its own place, set outright rather than moved to: a viewer then places it exactly as it
    // places a string of its own.
    append_text_matrix_start(out, st.current_font_synthesis.oblique);
    append_pt(out, place.x);
    out += ' ';
    append_milli(out, baseline);
    out += " Tm\n";
    if (char_spacing && !hidden && word_end == 0 && !utf8::is_white_space(place.first)) {
      // The word the piece belongs to, when it goes on into the pieces drawn after this one: after it in the
      // text, or before it when the pieces are met from the text's end.
      const size_t from = place.reversed ? spaced_word_start(text, start) : start;
      const size_t to = spaced_word_end(text, start);
      if (place.reversed ? from < start : to > end) {
        out += "/Span <</ActualText ";
        const std::string word = utf8::sanitize(text.substr(from, to - from));
        out += pdf_text_string(place.reversed ? utf8::reversed_characters(word) : word);
        out += ">> BDC\n";
        word_start = from;
        word_end = to;
      }
    }
    const bool spans = !hidden && word_end == 0;
    if (!glyph_ends.empty()) {
      const size_t g0 = k == 0 ? 0 : glyph_ends[k - 1];
      const size_t g1 = glyph_ends[k];
      const std::span<const ShapedGlyph> part(glyphs.data() + g0, g1 - g0);
      const std::span<const uint16_t> part_codes =
          codes.empty() ? std::span<const uint16_t>() : std::span<const uint16_t>(codes.data() + g0, g1 - g0);
      // The text up to the piece's end: a span in the piece stands for no character of the pieces after it.
      append_tj_lines(out, part, text.substr(0, end), font.registered->face().units_per_em(), part_codes, spans,
                      draw_missing);
    } else {
      write_text_showing(st, font, piece, spans, out, c.right_to_left);
    }
    if (word_end != 0 && (place.reversed ? start <= word_start : end >= word_end)) {
      out += "EMC\n";
      word_end = 0;
    }
  }
  if (spacing_set) out += "0 Tc\n";
  out += "ET\n";
}

void PdfStreamWriter::write_text_showing(RenderState& st, StreamFont& font, std::string_view text, bool spans,
                                         std::string& out, bool right_to_left) {
  if (font.uses_cid) {
    write_composite_text(font, st.current_font_size, text, st.text, spans, out, right_to_left);
    return;
  }
  WinAnsiText counts;
  if (right_to_left) {
    // Characters one by one: from the last, mirror images where WinAnsi has them.
    write_reversed_mirrored(
        text, spans, out, [](char32_t m) { return winansi_byte(m).has_value(); },
        [&](std::string_view piece) {
          const WinAnsiText piece_counts = append_winansi_text_showing(out, piece, spans, true);
          counts.replaced += piece_counts.replaced;
          counts.fallbacks += piece_counts.fallbacks;
        });
  } else {
    counts = append_winansi_text_showing(out, text, spans);
  }
  if (debug_logger_ && (counts.replaced > 0 || counts.fallbacks > 0)) {
    // Beside other pages the records wait with the page, to reach the log in page order.
    auto log = [&](std::string record, std::string_view counter, uint64_t amount) {
      if (st.text) {
        st.text->debug_records.push_back({std::move(record), std::string(counter), amount});
        return;
      }
      debug_logger_->log_json(record);
      debug_logger_->increment(counter, amount);
    };
    if (counts.replaced > 0) {
      std::string record = "{\"type\":\"pdf.winansi.lossy\"";
      append_sample_fields(record, st.current_font_name, "replaced", counts.replaced, text);
      log(std::move(record), "pdf.winansi.lossy", counts.replaced);
    }
    if (counts.fallbacks > 0) {
      std::string record = "{\"type\":\"pdf.winansi.fallback\"";
      append_sample_fields(record, st.current_font_name, "fallbacks", counts.fallbacks, text);
      log(std::move(record), "pdf.winansi.fallback", counts.fallbacks);
      record = "{\"type\":\"jit.known_loss\",\"code\":\"FONT_FALLBACK_USED\"";
      append_sample_fields(record, st.current_font_name, "fallbacks", counts.fallbacks, text);
      log(std::move(record), "jit.known_loss.font_fallback_used", counts.fallbacks);
    }
  }
}

}  // namespace vellumdex::pdf
