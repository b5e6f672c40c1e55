/*
 * Reads a PDF font dictionary into the facts needed to draw and measure its text: name, embedded
 * program, code widths, code texts and the map from codes to glyphs. resolve_font_resource drives
 * the work in a fixed order, because later steps use what earlier ones stored in the shared
 * PdfFontResource: widths may depend on the name, code length on the text map, and the CFF glyph
 * map on the program. Simple and composite fonts then take separate paths. Damaged entries are
 * mostly skipped, leaving defaults in place.
 */
#include "finalize/pdf_font_resource.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/cff_program.h"
#include "core/font_face.h"
#include "core/saturate.h"
#include "core/standard_font_widths.h"
#include "core/utf8.h"
#include "finalize/cff_program_face.h"
#include "finalize/pdf_glyph_names.h"
#include "finalize/pdf_operands.h"
#include "finalize/pdf_stream_read.h"

namespace vellumdex::finalize {

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A one- or two-byte source code.
std::optional<uint16_t> code_of_token(const std::string& t) {
  // The casts to unsigned keep bytes above 127 from turning negative. The first byte is the high
  // one, so 0x01 0x41 gives 0x0141, which is 321.
  if (t.size() == 1) return uint8_t(t[0]);
  if (t.size() == 2) return uint16_t(uint8_t(t[0]) << 8 | uint8_t(t[1]));
  return std::nullopt;
}

std::optional<std::string> name_text(QPDFObjectHandle o) {
  if (!o.isName()) return std::nullopt;
  std::string n = o.getName();
  return name_bytes_to_string(std::string_view(n).substr(n.empty() || n[0] != '/' ? 0 : 1));
}

QPDFObjectHandle resolved_key(QPDF* pdf, QPDFObjectHandle dict, const std::string& key) {
  if (!dict.isDictionary()) return QPDFObjectHandle::newNull();
  return resolved_or_null(pdf, dict.getKey(key));
}

// A font stream's decoded data; nothing for a stream that cannot be decoded or expands past kMaxFontStreamBytes.
std::optional<std::string> stream_bytes(QPDFObjectHandle s) {
  std::string out;
  // Each stream starts with the full budget, so one large stream does not use up the allowance of
  // the next.
  size_t budget = kMaxFontStreamBytes;
  if (read_stream_within_budget(s, out, budget) != StreamReadOutcome::Read) return std::nullopt;
  return out;
}

// The first element of /DescendantFonts (both resolved) when it is a dictionary.
QPDFObjectHandle first_descendant(QPDF* pdf, QPDFObjectHandle font) {
  QPDFObjectHandle arr = resolved_key(pdf, font, "/DescendantFonts");
  if (!arr.isArray() || arr.getArrayNItems() < 1) return QPDFObjectHandle::newNull();
  QPDFObjectHandle d = resolved_or_null(pdf, arr.getArrayItem(0));
  return d.isDictionary() ? d : QPDFObjectHandle::newNull();
}

// A standard font named without widths of its own is drawn with the viewer's standard face: its codes take the
// published widths, as the writer measured them.
void fill_standard_widths(std::string_view base_font, PdfFontMetrics& m) {
  const font::StandardFontWidths* standard = font::standard_font_for_name(base_font);
  if (!standard) return;
  for (size_t i = 0; i < standard->widths.size(); ++i) {
    // The table starts at code 32, so index 33 is the width of code 65. A zero marks a code
    // without a width, which is left out so that it falls back to the default width.
    if (standard->widths[i] != 0) m.widths[uint16_t(32 + i)] = standard->widths[i];
  }
}

void read_simple_metrics(QPDF* pdf, QPDFObjectHandle font, std::string_view base_font, PdfFontMetrics& m) {
  m.default_width = 500;
  QPDFObjectHandle desc = resolved_key(pdf, font, "/FontDescriptor");
  if (desc.isDictionary()) {
    // A NaN would pass through later sums, so it leaves the default alone, and a negative width
    // becomes zero.
    if (auto mw = resolved_obj_to_f32(pdf, desc.getKey("/MissingWidth")); mw && !std::isnan(*mw))
      m.default_width = std::max(*mw, 0.0f);
  }
  uint32_t first = 0;
  if (font.hasKey("/FirstChar"))
    if (auto f = resolved_obj_to_u16(pdf, font.getKey("/FirstChar"))) first = *f;
  QPDFObjectHandle widths = resolved_key(pdf, font, "/Widths");
  if (widths.isArray()) {
    const int n = widths.getArrayNItems();
    // Codes are summed in 32 bits and checked before the cast, so a long array stops at 0xFFFF and
    // does not wrap round to overwrite code 0. With /FirstChar 32, element 33 is the width of code
    // 65.
    for (int j = 0; j < n && first + uint32_t(j) <= 0xFFFF; ++j) {
      // An unreadable element still uses up its code, so the widths after it keep their places.
      if (auto w = resolved_obj_to_f32(pdf, widths.getArrayItem(j)))
        m.widths[uint16_t(first + uint32_t(j))] = std::isnan(*w) ? 0.0f : std::max(*w, 0.0f);
    }
  } else {
    // Reached only without a /Widths array; an array that is present but short or empty does not
    // bring in the standard widths.
    fill_standard_widths(base_font, m);
  }
  QPDFObjectHandle enc = resolved_key(pdf, font, "/Encoding");
  if (auto n = name_text(enc)) {
    m.win_ansi = *n == "WinAnsiEncoding";
  } else if (enc.isDictionary()) {
    auto base = name_text(resolved_key(pdf, enc, "/BaseEncoding"));
    m.win_ansi = base && *base == "WinAnsiEncoding";
    QPDFObjectHandle diffs = resolved_key(pdf, enc, "/Differences");
    if (diffs.isArray()) {
      // A number sets the cursor and each name takes the code under it and moves it on: [65 /A /B
      // 97 /a] assigns codes 65, 66 and 97.
      uint32_t cursor = 0;
      for (const auto& item : diffs.aitems()) {
        if (auto code = resolved_obj_to_u16(pdf, item)) {
          cursor = *code;
          continue;
        }
        QPDFObjectHandle r = resolved_or_null(pdf, item);
        if (!r.isName()) continue;
        std::string glyph = r.getName();
        // The key is a single byte, so a cursor past 255 must not be stored or it would wrap onto
        // a low code. It still advances, as it does for a name with no known text.
        if (cursor <= 255)
          if (auto text = glyph_name_to_unicode(std::string_view(glyph).substr(glyph.empty() ? 0 : 1)))
            m.glyph_texts[uint8_t(cursor)] = std::move(*text);
        cursor = std::min<uint32_t>(cursor + 1, 0xFFFF);
      }
    }
  }
}

void read_composite_metrics(QPDF* pdf, QPDFObjectHandle font, QPDFObjectHandle descendant,
                            const CodeTextMap& to_unicode, PdfFontMetrics& m) {
  // Decides the code length and reads the widths of a composite font. The text map has to be
  // parsed before this runs, because it is the only hint when the encoding is not one of the two
  // identity names.
  auto enc = name_text(resolved_key(pdf, font, "/Encoding"));
  if (enc && (*enc == "Identity-H" || *enc == "Identity-V")) {
    m.two_byte = true;
  } else {
    // The last key is the highest code, so a single code above 255 is enough to read the text in
    // pairs of bytes. With an empty map the codes count as one byte.
    m.two_byte = !to_unicode.empty() && to_unicode.rbegin()->first > 255;
  }
  m.default_width = 1000;
  if (descendant.isDictionary() && descendant.hasKey("/DW"))
    if (auto dw = resolved_obj_to_f32(pdf, descendant.getKey("/DW")); dw && !std::isnan(*dw))
      m.default_width = std::max(*dw, 0.0f);
  if (descendant.isDictionary()) m.widths = parse_cid_widths(pdf, descendant.getKey("/W"));
}

// Tells how codes become glyph ids: unchanged for the name Identity, through a table for a
// readable stream, and unmapped otherwise. For a CFF-based font this is only a first answer that
// read_cff_glyphs may replace.
PdfCodeToGlyphMap read_code_to_glyph(QPDF* pdf, QPDFObjectHandle descendant) {
  QPDFObjectHandle map = resolved_key(pdf, descendant, "/CIDToGIDMap");
  if (auto n = name_text(map); n && *n == "Identity") return CodeToGlyphIdentity{};
  if (auto bytes = stream_bytes(map); bytes && bytes->size() >= 2) {
    CodeToGlyphTable table;
    table.glyph_ids.reserve(bytes->size() / 2);
    // Each entry is two bytes, high byte first, at the position of its code: 00 05 00 07 sends
    // code 0 to glyph 5 and code 1 to glyph 7. An odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes->size(); i += 2)
      table.glyph_ids.push_back(uint16_t(uint8_t((*bytes)[i]) << 8 | uint8_t((*bytes)[i + 1])));
    return table;
  }
  return CodeToGlyphUnmapped{};
}

// A composite font over a CFF program maps its codes (CIDs) to glyphs through the program: a CID-keyed program
// through its charset, any other as glyph ids. A bare program is given an OpenType file around it, so that its
// glyphs can be drawn by id.
void read_cff_glyphs(PdfFontResource& r) {
  if (!r.font_program) return;
  const auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.font_program->data()),
                                              r.font_program->size());
  std::span<const uint8_t> cff = bytes;
  std::optional<font::FontFace> face;
  if (r.program_is_sfnt) {
    face = font::FontFace::parse(bytes);
    // In an OpenType file the CFF program is one table among others; if the file does not parse,
    // the span is empty.
    cff = face ? face->table(font::sfnt_tag("CFF ")) : std::span<const uint8_t>();
  }
  const std::optional<font::CffProgramFacts> facts = font::read_cff_program_facts(cff);
  // Without readable facts, the map chosen earlier and the program stay as they were.
  if (!facts) return;
  if (!r.program_is_sfnt) {
    const std::string_view program(r.font_program->data(), r.font_program->size());
    if (std::optional<std::string> wrapped = open_type_around_cff(program, *facts, r.name)) {
      // This releases the bare program that bytes and cff still view, so neither may be read after
      // this point. If wrapping fails, the bare program stays and is still marked as not sfnt.
      r.font_program = std::make_shared<const std::string>(std::move(*wrapped));
      r.program_is_sfnt = true;
    }
  }
  if (!facts->cid_keyed) {
    r.code_to_glyph = CodeToGlyphIdentity{};
    return;
  }
  CodeToGlyphTable table;
  table.glyph_ids = font::cff_glyph_of_cid(*facts);
  // Every code has an entry: a CID past the program's highest draws its .notdef glyph, not the glyph of that id.
  table.glyph_ids.resize(size_t{0xFFFF} + 1, 0);
  r.code_to_glyph = std::move(table);
}

}  // namespace

PdfFontResource default_font_resource(std::string name) {
  PdfFontResource r;
  r.name = std::move(name);
  return r;
}

// Cleans a font name for drawing: outer white space goes first, then leading slashes, then double
// quotes, then single ones. The order matters, as a name in single quotes inside double quotes
// loses both, while double quotes inside single quotes remain.
std::string font_drawing_name(std::string_view text) {
  text = utf8::trim_white_space(text);
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  auto strip = [&](char q) {
    while (!text.empty() && text.front() == q) text.remove_prefix(1);
    while (!text.empty() && text.back() == q) text.remove_suffix(1);
  };
  strip('"');
  strip('\'');
  return std::string(text);
}

// Reads a code from an integer or a real, and gives nothing for other types, values outside 0 to
// 65535 or a failed resolve. Reals are rounded, so 64.6 gives 65, but the range is checked before
// rounding and -0.2 is refused.
std::optional<uint16_t> resolved_obj_to_u16(QPDF* pdf, QPDFObjectHandle object) {
  auto r = resolve_object(pdf, object);
  if (!r) return std::nullopt;
  try {
    if (r->isInteger()) {
      int64_t v = r->getIntValue();
      if (v < 0 || v > 0xFFFF) return std::nullopt;
      return uint16_t(v);
    }
    if (r->isReal()) {
      double v = r->getNumericValue();
      if (std::isnan(v) || v < 0 || v > 65535) return std::nullopt;
      return uint16_t(std::min(std::round(v), 65535.0));
    }
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

CodeTextMap parse_to_unicode_cmap(std::string_view cmap_bytes) {
  CodeTextMap map;
  // The line views below point into this cleaned copy, so it has to live until the loop ends.
  const std::string text = utf8::sanitize(cmap_bytes);
  bool in_char = false, in_range = false;
  size_t writes = 0;
  size_t start = 0;
  while (start <= text.size() && writes < kMaxCodeTableWrites) {
    size_t nl = text.find('\n', start);
    std::string_view line(text.data() + start, (nl == std::string::npos ? text.size() : nl) - start);
    // Stepping past the size ends the loop after a last line without a newline, which is still
    // read.
    start = nl == std::string::npos ? text.size() + 1 : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = utf8::trim_white_space(line);
    // Section marks are matched at the end of the line because a count usually stands before them,
    // as in "12 beginbfchar".
    if (ends_with(line, "endbfchar")) {
      in_char = false;
      continue;
    }
    if (ends_with(line, "beginbfchar")) {
      in_char = true, in_range = false;
      continue;
    }
    if (ends_with(line, "endbfrange")) {
      in_range = false;
      continue;
    }
    if (ends_with(line, "beginbfrange")) {
      in_range = true, in_char = false;
      continue;
    }
    if (in_char) {
      auto tokens = extract_hex_tokens(line);
      // Entries are read one to a line: the first two tokens are code and text, and more tokens on
      // the line are ignored.
      if (tokens.size() < 2) continue;
      auto code = code_of_token(tokens[0]);
      if (!code) continue;
      map[*code] = hex_bytes_to_unicode(tokens[1]);
      ++writes;
    } else if (in_range) {
      auto tokens = extract_hex_tokens(line);
      if (tokens.size() < 3) continue;
      auto lo = code_of_token(tokens[0]), hi = code_of_token(tokens[1]);
      if (!lo || !hi || *hi < *lo) continue;
      // In the bracket form each code has its own text: <01> <03> [<0041> <0042> <0043>] maps 1, 2
      // and 3 to A, B and C. It stops when either the codes or the texts run out.
      if (line.find('[') != std::string_view::npos) {
        uint32_t code = *lo;
        for (size_t t = 2; t < tokens.size() && code <= *hi && writes < kMaxCodeTableWrites; ++t, ++writes) {
          map[uint16_t(code)] = hex_bytes_to_unicode(tokens[t]);
          if (code == 0xFFFF) break;
          ++code;
        }
      } else {
        // Here one start value counts up with the code: <10> <12> <0061> maps 0x10 to a, 0x11 to b
        // and 0x12 to c. A start value longer than two bytes makes the line be skipped.
        auto v = code_of_token(tokens[2]);
        if (!v) continue;
        for (uint32_t k = *lo; k <= *hi && writes < kMaxCodeTableWrites; ++k, ++writes) {
          uint32_t c = std::min<uint32_t>(*v + (k - *lo), 0xFFFF);
          // Surrogates are not characters on their own and have no valid UTF-8 form, so these
          // codes get no text. They still count towards the write limit.
          if (c >= 0xD800 && c <= 0xDFFF) continue;
          std::string s;
          utf8::append(s, char32_t(c));
          map[uint16_t(k)] = std::move(s);
        }
      }
    }
  }
  return map;
}

// Reads the two forms that may be mixed in a /W array, a first code with a list of widths and a
// code range with one width. [10 [500 600] 20 22 750] gives code 10 the width 500, code 11 the
// width 600, and codes 20 to 22 the width 750.
CodeWidthMap parse_cid_widths(QPDF* pdf, QPDFObjectHandle w_object) {
  CodeWidthMap widths;
  QPDFObjectHandle w = resolved_or_null(pdf, w_object);
  if (!w.isArray()) return widths;
  try {
    const int n = w.getArrayNItems();
    size_t writes = 0;
    auto width_of = [](float v) { return std::isnan(v) ? 0.0f : std::max(v, 0.0f); };
    for (int i = 0; i < n && writes < kMaxCodeTableWrites;) {
      auto first = resolved_obj_to_u16(pdf, w.getArrayItem(i));
      // Moving on by a single element lets the reading find its footing again at the next usable
      // code.
      if (!first) {
        i += 1;
        continue;
      }
      if (i + 1 >= n) break;
      QPDFObjectHandle next = resolved_or_null(pdf, w.getArrayItem(i + 1));
      if (next.isArray()) {
        const int m = next.getArrayNItems();
        for (int j = 0; j < m && uint32_t(*first) + uint32_t(j) <= 0xFFFF; ++j) {
          if (auto v = resolved_obj_to_f32(pdf, next.getArrayItem(j))) {
            widths[uint16_t(*first + j)] = width_of(*v);
            ++writes;
          }
        }
        i += 2;
        continue;
      }
      auto last = resolved_obj_to_u16(pdf, next);
      if (!last) {
        i += 1;
        continue;
      }
      if (i + 2 >= n) break;
      if (auto v = resolved_obj_to_f32(pdf, w.getArrayItem(i + 2))) {
        // The counter is 32 bits wide so that a range ending at 0xFFFF terminates. A reversed
        // range writes nothing, yet its three elements are still consumed.
        for (uint32_t c = *first; c <= *last && writes < kMaxCodeTableWrites; ++c, ++writes)
          widths[uint16_t(c)] = width_of(*v);
      }
      i += 3;
    }
  } catch (const std::exception&) {
  }
  return widths;
}

std::optional<std::string> font_descriptor_file_bytes(QPDF* pdf, QPDFObjectHandle descriptor) {
  try {
    QPDFObjectHandle d = resolved_or_null(pdf, descriptor);
    if (!d.isDictionary()) return std::nullopt;
    // The first key whose stream decodes to something wins; an empty or unreadable one passes the
    // turn to the next.
    for (const char* key : {"/FontFile2", "/FontFile3", "/FontFile"}) {
      auto bytes = stream_bytes(resolved_key(pdf, d, key));
      if (bytes && !bytes->empty()) return bytes;
    }
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Builds the whole resource from a font object. Only a font object that cannot be resolved gives
// an error; one that is not a dictionary gives the default resource, and an exception midway
// returns what was filled in by then.
Result<PdfFontResource> resolve_font_resource(QPDF* pdf, QPDFObjectHandle font_object) {
  auto resolved = resolve_object(pdf, font_object);
  if (!resolved) return resolved.error();
  QPDFObjectHandle font = *resolved;
  PdfFontResource r;
  try {
    if (!font.isDictionary()) return r;
    QPDFObjectHandle base = font.getKey("/BaseFont");
    // The name must stand directly in the dictionary; a reference is not followed here and leaves
    // the default name.
    if (!base.isIndirect() && base.isName()) {
      std::string n = base.getName();
      r.name = font_drawing_name(name_bytes_to_string(std::string_view(n).substr(n.empty() ? 0 : 1)));
    }
    QPDFObjectHandle subtype = font.getKey("/Subtype");
    const bool composite = !subtype.isIndirect() && name_text(subtype) == std::optional<std::string>("Type0");

    if (auto cmap = stream_bytes(resolved_key(pdf, font, "/ToUnicode"))) r.to_unicode = parse_to_unicode_cmap(*cmap);

    QPDFObjectHandle descendant = composite ? first_descendant(pdf, font) : QPDFObjectHandle::newNull();
    // A composite font keeps its descriptor, and so its program, on the descendant; a simple font
    // keeps it on itself.
    QPDFObjectHandle owner = composite ? descendant : font;
    if (owner.isDictionary() && owner.hasKey("/FontDescriptor")) {
      if (auto bytes = font_descriptor_file_bytes(pdf, owner.getKey("/FontDescriptor"))) {
        auto program = std::make_shared<const std::string>(std::move(*bytes));
        // A trial parse decides whether the bytes are a complete font file; a bare CFF program
        // fails it and is marked for wrapping later.
        r.program_is_sfnt = font::FontFace::parse(std::span<const uint8_t>(
                                reinterpret_cast<const uint8_t*>(program->data()), program->size()))
                                .has_value();
        r.font_program = std::move(program);
      }
    }
    if (composite) {
      read_composite_metrics(pdf, font, descendant, r.to_unicode, r.metrics);
      r.code_to_glyph = read_code_to_glyph(pdf, descendant);
      // This has to come after both the program and the first glyph map are set, since it reads
      // the one and overrides the other.
      if (name_text(resolved_key(pdf, descendant, "/Subtype")) == std::optional<std::string>("CIDFontType0")) {
        read_cff_glyphs(r);
      }
    } else {
      // The cleaned name serves as the key for the standard widths, so it must be set before this
      // call.
      read_simple_metrics(pdf, font, r.name, r.metrics);
    }
  } catch (const std::exception&) {
    // A damaged entry keeps what was read so far; everything else stays at its default.
  }
  return r;
}

}  // namespace vellumdex::finalize
