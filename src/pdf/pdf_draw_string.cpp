// A drawn string as one PDF text object: WinAnsi literal strings in standard and simple fonts, glyph ids
// (shaped, or mapped character by character) in composite fonts; spaced text placed character by character.
#include <string>

#include "core/json_text.h"
#include "core/spaced_text.h"
#include "core/utf8.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"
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
  append_pt(out, c.x);
  out += ' ';
  append_milli(out, baseline);
  out += " Td\n";
  // Inside glyphs that are no text, no replacement text of their own.
  const bool spans = st.hidden_text_depth == 0;
  if (font.uses_cid) {
    write_composite_text(font, st.current_font_size, c.text, st.text, spans, out);
  } else {
    write_text_showing(st, font, c.text, spans, out);
  }
  out += "ET\n";
  return {};
}

void PdfStreamWriter::write_spaced_text(RenderState& st, StreamFont& font, const canvas::cmd::DrawString& c,
                                        int64_t baseline, std::string& out) {
  // One text object whose characters are each placed where the layout set them. Readers take a gap of a tenth
  // of an em between glyphs for a word break, and a negative one for letters drawn over each other: each word of
  // letter-spaced text is marked with its characters as replacement text, so that it reads as the word it is (as
  // drawn: a right-to-left word stands in visual order, as its glyphs do, and readers put it in order as they put
  // glyphs). The character spacing is the letter spacing as well, for readers that measure glyphs with it (the
  // placing does not depend on it); it is reset before the end, as the text state outlives the text object.
  const bool hidden = st.hidden_text_depth > 0;
  const bool char_spacing = c.letter_spacing != Pt{};
  if (char_spacing) {
    append_pt(out, c.letter_spacing);
    out += " Tc\n";
  }
  const std::string_view text = c.text;
  size_t word_end = 0;  // the end of the word whose span is open; 0 when none is
  size_t offset = 0;
  canvas::for_each_spaced_character(
      font_registry_.get(), st.current_font_name, st.current_font_size, c.x, text, c.letter_spacing,
      c.word_spacing, [&](char32_t ch, std::string_view character, Pt x) {
        const size_t start = offset;
        offset += character.size();
        // Each character at its own place, set outright rather than moved to: a viewer then places it exactly as it
        // places a string of its own.
        out += "1 0 0 1 ";
        append_pt(out, x);
        out += ' ';
        append_milli(out, baseline);
        out += " Tm\n";
        if (char_spacing && !hidden && word_end == 0 && !utf8::is_white_space(ch)) {
          const size_t end = spaced_word_end(text, start);
          if (end - start > character.size()) {
            out += "/Span <</ActualText ";
            out += pdf_text_string(utf8::sanitize(text.substr(start, end - start)));
            out += ">> BDC\n";
            word_end = end;
          }
        }
        write_text_showing(st, font, character, !hidden && word_end == 0, out);
        if (word_end != 0 && offset == word_end) {
          out += "EMC\n";
          word_end = 0;
        }
      });
  if (char_spacing) out += "0 Tc\n";
  out += "ET\n";
}

void PdfStreamWriter::write_text_showing(RenderState& st, StreamFont& font, std::string_view text, bool spans,
                                         std::string& out) {
  if (font.uses_cid) {
    write_composite_text(font, st.current_font_size, text, st.text, spans, out);
    return;
  }
  const WinAnsiText counts = append_winansi_text_showing(out, text, spans);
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
