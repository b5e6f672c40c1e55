// A drawn string as one PDF text object: WinAnsi literal strings in standard and simple fonts, glyph ids
// (shaped, or mapped character by character) in composite fonts.
#include "core/json_text.h"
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
  append_pt(out, c.x);
  out += ' ';
  // y is the top of the em box; the baseline the text object starts on lies one font size below it.
  append_milli(out, flipped_y_millis(st.height, c.y + st.current_font_size));
  out += " Td\n";

  if (font.uses_cid) {
    write_composite_text(font, st.current_font_size, c.text, st.text, out);
  } else {
    const WinAnsiText counts = append_winansi_text_showing(out, c.text);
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
        append_sample_fields(record, st.current_font_name, "replaced", counts.replaced, c.text);
        log(std::move(record), "pdf.winansi.lossy", counts.replaced);
      }
      if (counts.fallbacks > 0) {
        std::string record = "{\"type\":\"pdf.winansi.fallback\"";
        append_sample_fields(record, st.current_font_name, "fallbacks", counts.fallbacks, c.text);
        log(std::move(record), "pdf.winansi.fallback", counts.fallbacks);
        record = "{\"type\":\"jit.known_loss\",\"code\":\"FONT_FALLBACK_USED\"";
        append_sample_fields(record, st.current_font_name, "fallbacks", counts.fallbacks, c.text);
        log(std::move(record), "jit.known_loss.font_fallback_used", counts.fallbacks);
      }
    }
  }
  out += "ET\n";
  return {};
}

}  // namespace vellumdex::pdf
