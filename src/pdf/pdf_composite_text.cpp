// Text in composite fonts: shaped into a TJ line (kept across documents, per thread), or, when shaping is off or
// gives nothing, each character mapped to its glyph through the font's character map.
#include "core/font.h"
#include "core/font_shaping.h"
#include "core/utf8.h"
#include "pdf/glyph_sharing.h"
#include "pdf/line_reading.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"
#include "pdf/reversed_text.h"
#include "pdf/shaped_line_cache.h"
#include "pdf/to_unicode.h"

namespace vellumdex::pdf {
namespace {

// The text the placeholder glyph itself stands for, wherever it is drawn.
constexpr std::string_view kPlaceholderText = "?";

}  // namespace

// The size is not read: shaping does not depend on it (the lines are in thousandths of an em).
void PdfStreamWriter::write_composite_text(StreamFont& font, Pt /*size*/, std::string_view text,
                                           PageTextContext* local, bool spans, std::string& out,
                                           bool right_to_left) {
  // A page translated beside others only reads the writer's state: the glyph texts its lines add stay with the
  // page until it is folded in.
  GlyphTexts& glyphs = local ? local->glyphs_for(font) : font.used_glyphs;
  if (options_.shape_text && font.registered != nullptr && font.sharing) {
    // Lines shaped for earlier documents (or earlier in this one) on this thread: the line, and its glyph texts
    // added as its shaping would add them.
    ShapedLineCache& cache = ShapedLineCache::for_this_thread();
    const uint64_t font_uid = font.registered->uid();
    const CachedShapedLine* line = cache.find(font_uid, text, right_to_left);
    CachedShapedLine shaped;
    // A font without a question mark draws the characters it lacks as its missing-glyph glyph where the profile
    // allows, and the spans of its placeholders are written as asked: such a line is written for this writer and
    // this draw, and not kept (these fonts are rare).
    const bool missing_font = font.missing_glyph_placeholder;
    bool draw_missing = false;
    bool missing_glyph = false;
    uint16_t blank = 0;  // drawn for the characters the font lacks where its missing-glyph glyph may not be
    std::string_view blank_text;
    if (line == nullptr) {
      draw_missing = missing_font && !forbids_missing_glyph(options_.pdf_profile);
      if (PdfShapingFace* face = local ? local->face_for(font) : font.face.get()) {
        const bool line_spans = spans || !missing_font;
        bool keep = true;
        if (!face->shape_line(text, *font.sharing, shaped.tj_line, shaped.glyph_texts, shaped.plain, line_spans,
                              draw_missing, right_to_left)) {
          shaped = CachedShapedLine{};  // text that shapes to nothing goes straight to the character map next time
        } else {
          if (face->drew_placeholder()) {
            shaped.placeholder = face->placeholder_glyph();
            missing_glyph = missing_font;
            blank = face->blank_glyph();
            blank_text = face->blank_glyph_text();
          }
          // Written without the spans its reading needs, the line serves this draw only.
          shaped.spans = face->drew_spans();
          keep = !missing_glyph && (line_spans || !shaped.spans);
        }
        line = keep ? cache.insert(font_uid, text, right_to_left, std::move(shaped)) : nullptr;
        if (line == nullptr) line = &shaped;  // too long to keep, or not to be kept
      }
    }
    if (missing_glyph && draw_missing) glyphs.add(0, kPlaceholderText);
    // Without codes to spare the blank glyph is written as itself, in spans.
    if (missing_glyph && !draw_missing && blank != 0 && font.sharing->spans_other_texts()) {
      glyphs.add(blank, blank_text);
    }
    if (line != nullptr && !line->tj_line.empty()) {
      if (line->placeholder != 0) glyphs.add(line->placeholder, kPlaceholderText);
      // The kept line reads as written where the glyphs it relies on have those texts here too, or none yet;
      // inside glyphs that are no text it is written again without its spans (rare: a shadow of a line with
      // missing characters or glyphs read from spans).
      const bool agree = records_agree(line->glyph_texts, text, glyphs, font.sharing.get());
      const bool bare = !spans && (line->placeholder != 0 || line->spans);
      if (line->plain && !bare && agree) {
        add_glyph_text_spans(line->glyph_texts, text, glyphs, font.sharing.get());
        out += line->tj_line;
        return;
      }
      // Some glyph stands for a text its id cannot: the writer gives it a code in the order of first use (a font
      // without codes to spare writes the line alike on any page).
      if (local && !line->plain && !font.sharing->spans_other_texts()) {
        local->needs_writer_codes = true;
        out += line->tj_line;
        return;
      }
      // Read against this document's glyph texts.
      std::string coded;
      draw_missing = missing_font && !forbids_missing_glyph(options_.pdf_profile);
      PdfShapingFace* face = local ? local->face_for(font) : font.face.get();
      if (face && face->shape_coded_line(text, *font.sharing, glyphs, coded, spans, draw_missing, right_to_left)) {
        out += coded;
        return;
      }
    }
  }
  if (right_to_left) {
    // Characters one by one: from the last, mirror images where the font has them.
    const auto draws = [&](char32_t m) {
      return font.registered &&
             font::glyph_index_for_codepoint(font.registered->face(), m, font.symbol_fallback).value_or(0) != 0;
    };
    write_reversed_mirrored(text, spans, out, draws, [&](std::string_view piece) {
      write_unshaped_glyphs(font, glyphs, piece, local, spans, out);
    });
    return;
  }
  write_unshaped_glyphs(font, glyphs, text, local, spans, out);
}

bool PdfStreamWriter::shape_spaced_glyphs(RenderState& st, StreamFont& font, std::string_view text,
                                          std::vector<ShapedGlyph>& glyphs, std::vector<uint16_t>& codes,
                                          bool& draw_missing, bool right_to_left) {
  if (!font.uses_cid || !options_.shape_text || font.registered == nullptr || !font.sharing) return false;
  PageTextContext* local = st.text;
  PdfShapingFace* face = local ? local->face_for(font) : font.face.get();
  if (face == nullptr) return false;
  GlyphTexts& texts = local ? local->glyphs_for(font) : font.used_glyphs;
  draw_missing = font.missing_glyph_placeholder && !forbids_missing_glyph(options_.pdf_profile);
  bool plain = true;
  if (!face->shape_coded_glyphs(text, *font.sharing, texts, draw_missing, glyphs, codes, plain, right_to_left)) {
    return false;
  }
  // As write_composite_text writes a line with codes: a page translated aside leaves spare codes to the writer.
  if (local && !plain && !font.sharing->spans_other_texts()) local->needs_writer_codes = true;
  if (face->drew_placeholder()) {
    if (face->placeholder_glyph() != 0) texts.add(face->placeholder_glyph(), kPlaceholderText);
    if (font.missing_glyph_placeholder && draw_missing) texts.add(0, kPlaceholderText);
    if (font.missing_glyph_placeholder && !draw_missing && face->blank_glyph() != 0 &&
        font.sharing->spans_other_texts()) {
      texts.add(face->blank_glyph(), face->blank_glyph_text());
    }
  }
  return true;
}

void PdfStreamWriter::write_unshaped_glyphs(const StreamFont& font, GlyphTexts& glyphs, std::string_view text,
                                            PageTextContext* local, bool spans, std::string& out) {
  const auto glyph_of = [&](char32_t c) -> uint16_t {
    return font.registered
               ? font::glyph_index_for_codepoint(font.registered->face(), c, font.symbol_fallback).value_or(0)
               : 0;
  };
  // A fixed-width space the font lacks is drawn as its space, at the character's own width as measuring gives it
  // (shaping stands the space in for it): the glyph drawn for a character, and how far the pen is then moved
  // back from where the glyph's own width leaves it, in thousandths of an em.
  uint16_t space = 0;
  bool space_looked_up = false;
  const auto drawn_glyph = [&](char32_t c, int32_t* pen_back) -> uint16_t {
    const uint16_t glyph = glyph_of(c);
    if (glyph != 0 || !font.registered || !font::missing_space_drawn_as_space(c)) return glyph;
    if (!space_looked_up) {
      space = glyph_of(U' ');
      space_looked_up = true;
    }
    if (space != 0 && pen_back != nullptr) {
      const std::optional<int32_t> own = font.registered->shaping().shaped_units(std::u32string_view(&c, 1), false);
      if (own) *pen_back = static_cast<int32_t>(composite_glyph_width(*font.registered, space)) - *own;
    }
    return space;
  };
  // A character without glyph is drawn as the placeholder, in a span whose replacement text is the character;
  // an invisible one (a zero-width space, a soft hyphen) as nothing.
  const auto drawn_as_placeholder = [&](char32_t c, uint16_t glyph) {
    return glyph == 0 && font::missing_char_takes_placeholder(c);
  };
  uint16_t placeholder = 0;
  bool has_placeholder = false;
  bool placeholder_looked_up = false;
  // A blank glyph standing in for the missing-glyph glyph is stretched to that glyph's width, as measured.
  int64_t blank_scaling_millis = 0;
  std::string_view blank_text;
  // With codes to spare, a blank placeholder takes a code of its own standing for its character; else the glyph's
  // own code stands for the placeholder's text.
  bool blank_spare_codes = false;
  const auto add_placeholder_text = [&] {
    if (!blank_spare_codes) glyphs.add(placeholder, blank_text.empty() ? kPlaceholderText : blank_text);
  };
  // The code a placeholder is written with (spare codes are given in the writer's order: a page translated aside
  // leaves them to the writer).
  const auto blank_code = [&](uint16_t placeholder_glyph, size_t from, size_t to) -> uint16_t {
    if (!blank_spare_codes) return placeholder_glyph;
    if (local) {
      local->needs_writer_codes = true;
      return placeholder_glyph;
    }
    return glyphs.spare_code(placeholder_glyph, utf8::sanitize(text.substr(from, to - from)), blank_text)
        .value_or(placeholder_glyph);
  };
  // One blank glyph for the character at [from, to), stretched to the measured width where it needs to be.
  const auto append_blank_glyph = [&](uint16_t blank, size_t from, size_t to) {
    if (blank_scaling_millis != 0) {
      append_milli(out, blank_scaling_millis);
      out += " Tz\n";
    }
    out += '<';
    append_hex4(out, font.code_of(blank_code(blank, from, to)));
    out += "> Tj\n";
    if (blank_scaling_millis != 0) out += "100 Tz\n";
  };
  size_t span_end = 0;  // where the open span of placeholders ends; 0 when none is open
  bool any_span = false;
  bool any_moved_space = false;
  size_t string_start = out.size();
  out += '<';
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    int32_t pen_back = 0;
    const uint16_t glyph = drawn_glyph(c, &pen_back);
    if (span_end == 0 && drawn_as_placeholder(c, glyph)) {
      if (!placeholder_looked_up) {
        // Without a question mark, the font's missing-glyph glyph, where the profile allows it.
        placeholder = glyph_of(font::kPlaceholderChar);
        has_placeholder = placeholder != 0 || !forbids_missing_glyph(options_.pdf_profile);
        const PdfShapingFace* face = local ? local->face_for(font) : font.face.get();
        if (!has_placeholder && face != nullptr && face->blank_glyph() != 0 && font.registered) {
          placeholder = face->blank_glyph();
          blank_text = face->blank_glyph_text();
          blank_scaling_millis = blank_scaling(composite_glyph_width(*font.registered, 0),
                                               composite_glyph_width(*font.registered, placeholder));
          blank_spare_codes = font.sharing && !font.sharing->spans_other_texts();
          has_placeholder = true;
        }
        placeholder_looked_up = true;
      }
      if (has_placeholder && !spans && !blank_text.empty()) {
        add_placeholder_text();
        if (out.size() == string_start + 1) {
          out.resize(string_start);
        } else {
          out += "> Tj\n";
        }
        append_blank_glyph(placeholder, start, i);
        string_start = out.size();
        out += '<';
        any_moved_space = true;
        continue;
      }
      if (has_placeholder && !spans) {
        add_placeholder_text();
        append_hex4(out, placeholder);
        continue;
      }
      if (has_placeholder) {
        // The characters drawn as placeholders side by side share one span.
        span_end = i;
        for (size_t k = i; k < text.size();) {
          const char32_t next = utf8::decode_next(text, k);
          if (!drawn_as_placeholder(next, drawn_glyph(next, nullptr))) break;
          span_end = k;
        }
        if (out.size() == string_start + 1) {
          out.resize(string_start);
        } else {
          out += "> Tj\n";
        }
        out += "/Span <</ActualText ";
        out += pdf_text_string(utf8::sanitize(text.substr(start, span_end - start)));
        out += ">> BDC\n";
        if (blank_scaling_millis != 0) {
          append_milli(out, blank_scaling_millis);
          out += " Tz\n";
        }
        out += '<';
        add_placeholder_text();
        any_span = true;
      }
    }
    if (span_end != 0) {
      append_hex4(out, font.code_of(blank_code(placeholder, start, i)));
      if (i == span_end) {
        out += blank_scaling_millis != 0 ? "> Tj\n100 Tz\nEMC\n" : "> Tj\nEMC\n";
        span_end = 0;
        string_start = out.size();
        out += '<';
      }
      continue;
    }
    // Glyph 0 is drawn only as a placeholder: an invisible character draws nothing.
    if (glyph == 0) continue;
    uint16_t code = glyph;
    // A glyph whose code stands for another text here is drawn in a span whose replacement text is the character
    // (bare inside glyphs that are no text), the glyph's code keeping its own text.
    const auto write_in_span = [&](std::string_view character) {
      if (out.size() == string_start + 1) {
        out.resize(string_start);
      } else {
        out += "> Tj\n";
      }
      out += "/Span <</ActualText ";
      out += pdf_text_string(with_readable_characters(character));
      out += ">> BDC\n<";
      append_hex4(out, font.code_of(glyph));
      out += "> Tj\nEMC\n";
      any_span = true;
      string_start = out.size();
      out += '<';
    };
    const bool maybe_own =
        glyph != 0 && font.sharing && (font.sharing->is_shared(glyph) || (c >= 0x80 && is_default_ignorable(c)));
    if (maybe_own) {
      const std::string character = utf8::sanitize(text.substr(start, i - start));
      bool in_span = false;
      if (!font.sharing->needs_own_code(glyph, character)) {
        glyphs.add(glyph, character);
        in_span = glyphs.settled_text(glyph) != std::optional<std::string_view>(character);
      } else if (font.sharing->spans_other_texts()) {
        if (const std::string_view own = font.sharing->own_text(glyph); !own.empty()) glyphs.add(glyph, own);
        in_span = true;
      } else if (local) {
        local->needs_writer_codes = true;
      } else if (const std::optional<uint16_t> spare =
                     glyphs.spare_code(glyph, character, font.sharing->own_text(glyph))) {
        code = *spare;
      } else {
        in_span = true;  // no code left
      }
      if (in_span && spans) {
        write_in_span(character);
        continue;
      }
    } else if (glyph != 0) {
      const std::string_view character = text.substr(start, i - start);
      if (!glyphs.settled(glyph)) {
        glyphs.add(glyph, utf8::sanitize(character));
      } else if (spans && glyphs.settled_text(glyph) != std::optional<std::string_view>(character)) {
        write_in_span(utf8::sanitize(character));
        continue;
      }
    }
    if (pen_back != 0) {
      // The string so far, then the space and the move that gives it its own width.
      if (out.size() == string_start + 1) {
        out.resize(string_start);
      } else {
        out += "> Tj\n";
      }
      out += "[<";
      append_hex4(out, font.code_of(code));
      out += "> ";
      out += std::to_string(pen_back);
      out += "] TJ\n";
      string_start = out.size();
      out += '<';
      any_moved_space = true;
      continue;
    }
    append_hex4(out, font.code_of(code));
  }
  if ((any_span || any_moved_space) && out.size() == string_start + 1) {
    out.resize(string_start);  // nothing after the last span or moved space
    return;
  }
  out += "> Tj\n";
}

}  // namespace vellumdex::pdf
