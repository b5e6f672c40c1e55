#include "finalize/pdf_page_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/bidi_runs.h"
#include "core/file_read.h"
#include "core/grapheme_clusters.h"
#include "core/utf8.h"
#include "finalize/pdf_content_lexer.h"
#include "finalize/pdf_font_resource.h"
#include "finalize/pdf_glyph_names.h"
#include "finalize/pdf_interpreter.h"
#include "finalize/pdf_objects.h"
#include "finalize/pdf_page_list.h"
#include "finalize/pdf_resource_scope.h"
#include "finalize/pdf_stream_read.h"
#include "finalize/pdf_text_decode.h"
#include "finalize/pdf_text_emit.h"
#include "finalize/pdf_text_lines.h"
#include "finalize/pdf_text_logical_order.h"
#include "finalize/pdf_xobjects.h"

namespace vellumdex::finalize {
namespace {

VellumDexError text_error(std::string what) { return VellumDexError::invalid_configuration(std::move(what)); }

// Readers below this file word their errors for the page renderer; the prefix says nothing in a text report.
std::string without_raster_prefix(const std::string& text) {
  constexpr std::string_view prefix = "pdf raster error: ";
  if (text.compare(0, prefix.size(), prefix) == 0) return text.substr(prefix.size());
  return text;
}

// A page's share of a cap: the page's own, or what is left of the document's when that is less.
struct PageCap {
  size_t left;
  std::string message;  // why the page stops when it passes `left`
};

PageCap page_cap(const char* what, size_t page_cap, size_t document_left, size_t document_cap) {
  if (document_left < page_cap)
    return {document_left, what + std::string(" of the document larger than ") + std::to_string(document_cap) + " bytes"};
  return {page_cap, what + std::string(" larger than ") + std::to_string(page_cap) + " bytes"};
}

// The decoded data of one content stream, counted against the page's cap.
Result<std::string> budgeted_stream_bytes(QPDFObjectHandle stream, PageCap& cap) {
  std::string out;
  switch (read_stream_within_budget(stream, out, cap.left)) {
    case StreamReadOutcome::Read:
      return out;
    case StreamReadOutcome::OverBudget:
      return text_error(cap.message);
    case StreamReadOutcome::Undecodable:
      break;
  }
  return text_error("content stream cannot be decoded");
}

// The page's content streams decoded and joined with a line feed, so that a token never runs across two.
Result<std::string> page_text_content(QPDFObjectHandle page, PageCap& budget) {
  std::string joined;
  for (auto& stream : page_content_streams(page)) {
    auto bytes = budgeted_stream_bytes(stream, budget);
    if (!bytes) return std::move(bytes).error();
    if (!joined.empty()) joined += '\n';
    joined += *bytes;
  }
  return joined;
}

using FontHandle = std::shared_ptr<const PdfFontResource>;

// What the text operators need of one /Resources dictionary: its fonts, its XObject references and the
// replacement texts of its marked-content properties.
struct TextResources {
  std::map<std::string, FontHandle, std::less<>> fonts;
  std::map<std::string, QPDFObjGen, std::less<>> xobjects;
  std::map<std::string, std::string, std::less<>> actual_texts;
};
using ResourcesHandle = std::shared_ptr<const TextResources>;

// A form's decoded content, its own resources (null when it has none and takes its caller's) and its matrix.
struct ReadForm {
  std::shared_ptr<const std::string> content;
  ResourcesHandle resources;
  Matrix matrix;
};

// What the pages of one document share, each read once however often it is drawn: fonts by object, resources
// dictionaries by object, forms by object. A form drawn over and over (a page drawing a form that draws another,
// thousands of times) reads its stream and its fonts once, a font held directly in its resources included.
struct DocumentReads {
  std::map<QPDFObjGen, FontHandle> fonts;
  std::map<QPDFObjGen, ResourcesHandle> resources;
  std::map<QPDFObjGen, ReadForm> forms;
  size_t cached_form_bytes = 0;  // decoded content held in `forms`
  PdfReadCounts counts;
};

using TextScope = ResourceScope<TextResources>;

std::string key_text(const std::string& key) {
  return name_bytes_to_string(std::string_view(key).substr(key.empty() || key[0] != '/' ? 0 : 1));
}

// The replacement text marked content gives its glyphs (/ActualText in its properties), read as a PDF text
// string.
std::optional<std::string> actual_text_of(QPDFObjectHandle properties) {
  if (!properties.isDictionary()) return std::nullopt;
  QPDFObjectHandle text = properties.getKey("/ActualText");
  if (!text.isString()) return std::nullopt;
  return pdf_text_string_to_utf8(text.getStringValue());
}

// Reads the fonts, XObject references and properties of a /Resources dictionary. A font that cannot be resolved
// fails the reading; an entry that resolves to null is absent, as PDF reads a null entry, and so is a property
// list that cannot be fetched (its glyphs then read as their own text).
Result<TextResources> read_text_resources(QPDF* pdf, QPDFObjectHandle resources, DocumentReads& reads) {
  TextResources out;
  auto res = resolve_object(pdf, resources);
  if (!res) return std::move(res).error();
  if (!res->isDictionary()) return out;
  auto fonts = resolve_object(pdf, res->getKey("/Font"));
  if (!fonts) return std::move(fonts).error();
  if (fonts->isDictionary()) {
    for (const auto& key : fonts->getKeys()) {
      QPDFObjectHandle entry = fonts->getKey(key);
      const bool cacheable = entry.isIndirect();
      if (cacheable) {
        if (auto hit = reads.fonts.find(entry.getObjGen()); hit != reads.fonts.end()) {
          out.fonts.insert_or_assign(key_text(key), hit->second);
          continue;
        }
      }
      auto resolved = resolve_object(pdf, entry);
      if (!resolved) return std::move(resolved).error();
      if (resolved->isNull()) continue;
      ++reads.counts.fonts_resolved;
      auto font = resolve_font_resource(pdf, *resolved);
      if (!font) return std::move(font).error();
      auto handle = std::make_shared<const PdfFontResource>(std::move(*font));
      if (cacheable) reads.fonts.emplace(entry.getObjGen(), handle);
      out.fonts.insert_or_assign(key_text(key), std::move(handle));
    }
  }
  auto xobjects = resolve_object(pdf, res->getKey("/XObject"));
  if (!xobjects) return std::move(xobjects).error();
  if (xobjects->isDictionary()) {
    for (const auto& key : xobjects->getKeys()) {
      QPDFObjectHandle v = xobjects->getKey(key);
      if (v.isIndirect()) out.xobjects.insert_or_assign(key_text(key), v.getObjGen());
    }
  }
  auto properties = resolve_object(pdf, res->getKey("/Properties"));
  if (properties && properties->isDictionary()) {
    for (const auto& key : properties->getKeys()) {
      auto list = resolve_object(pdf, properties->getKey(key));
      if (!list) continue;
      if (auto actual = actual_text_of(*list)) out.actual_texts.insert_or_assign(key_text(key), std::move(*actual));
    }
  }
  return out;
}

// The same, read once per indirect /Resources object (pages and forms often share one).
Result<ResourcesHandle> text_resources(QPDF* pdf, QPDFObjectHandle resources, DocumentReads& reads) {
  const bool cacheable = resources.isIndirect();
  if (cacheable)
    if (auto hit = reads.resources.find(resources.getObjGen()); hit != reads.resources.end()) return hit->second;
  auto read = read_text_resources(pdf, resources, reads);
  if (!read) return std::move(read).error();
  auto handle = std::make_shared<const TextResources>(std::move(*read));
  if (cacheable) reads.resources.emplace(resources.getObjGen(), handle);
  return handle;
}

// The text state parameters that place shown text: saved by q, restored by Q, inherited by a form.
struct TextParams {
  const PdfFontResource* font = nullptr;
  float font_size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float leading = 0;
  float horizontal_scale = 1;
  Matrix ctm;  // the current matrix: text space to page space goes through it
};

// Where text goes inside one text object: the text and line matrices.
struct TextCursor {
  Matrix text;
  Matrix line;
  bool shown = false;  // text was shown in the text object
};

void move_text_line(TextCursor& cursor, float tx, float ty) {
  cursor.line = multiply(Matrix{1, 0, 0, 1, tx, ty}, cursor.line);
  cursor.text = cursor.line;
}

void advance_text(Matrix& m, float tx) {
  m.e += tx * m.a;
  m.f += tx * m.b;
}

// Where text shown at `text` (a text matrix) starts on the page, which way it runs and its em there; its length
// is set once the text is measured.
TextPlace place_at(const Matrix& text, const TextParams& params) {
  const Matrix m = multiply(text, params.ctm);
  TextPlace place;
  place.x = m.e;
  place.y = m.f;
  const float scale = std::hypot(m.a, m.b);
  place.ux = scale > 0 ? m.a / scale : NAN;
  place.uy = scale > 0 ? m.b / scale : NAN;
  const float size = params.font_size > 0 && std::isfinite(params.font_size) ? params.font_size : 1.0f;
  place.em = size * std::hypot(m.c, m.d);
  return place;
}

// The length along the baseline from `start` to where text shown at `text` would start.
float length_to(const TextPlace& start, const Matrix& text, const TextParams& params) {
  const Matrix m = multiply(text, params.ctm);
  return (m.e - start.x) * start.ux + (m.f - start.y) * start.uy;
}

// The codes a text-showing operator's strings hold in the font (none without one).
size_t shown_codes(std::string_view op, const Operands& operands, const PdfFontResource* font) {
  if (!font) return 0;
  size_t n = 0;
  auto count = [&](QPDFObjectHandle string) {
    if (auto codes = decode_operand_codes(string, font)) n += codes->size();
  };
  if (op == "TJ") {
    QPDFObjectHandle array = operands.empty() ? QPDFObjectHandle::newNull() : operands[0];
    if (array.isArray()) {
      for (QPDFObjectHandle& item : array.getArrayAsVector()) {
        if (item.isString()) count(item);
      }
    }
  } else {
    const size_t at = op == "\"" ? 2 : 0;
    if (operands.size() > at) count(QPDFObjectHandle(operands[at]));
  }
  return n;
}

// One page's extraction: the open line, the running piece, the pieces so far and the budgets shared with the forms
// it draws.
class PageTextExtractor {
 public:
  PageTextExtractor(QPDF* pdf, DocumentReads& reads, PageCap content, PageCap text)
      : pdf_(pdf), reads_(reads), content_(std::move(content)), text_(std::move(text)) {}

  // Extracts the page and takes what it used from the document's budgets (failed pages included).
  Result<PdfPageTextPieces> run(QPDFObjectHandle page, size_t& document_content_left, size_t& document_text_left) {
    const size_t content_at_start = content_.left, text_at_start = text_.left;
    auto r = run_page(page);
    document_content_left -= std::min(document_content_left, content_at_start - content_.left);
    document_text_left -= std::min(document_text_left, text_at_start - text_.left);
    return r;
  }

 private:
  Result<PdfPageTextPieces> run_page(QPDFObjectHandle page) {
    auto content = page_text_content(page, content_);
    if (!content) return std::move(content).error();
    auto resources = text_resources(pdf_, page_resources_object(page), reads_);
    if (!resources) return std::move(resources).error();
    if (auto r = show(*content, TextScope{resources->get()}, TextParams{}); !r) return r.error();
    close_line();
    close_piece();
    put_in_logical_order();
    return std::move(pieces_);
  }

  // Lines of right-to-left text were read as drawn; each is put in the order written, its base direction where
  // its letters balance being the page's.
  void put_in_logical_order() {
    int64_t page_balance = 0;
    bool any = false;
    for (const PdfTextPiece& piece : pieces_) {
      if (piece.is_error || !bidi::may_hold_right_to_left(piece.text)) continue;
      any = true;
    }
    if (!any) return;
    for (const PdfTextPiece& piece : pieces_) {
      if (!piece.is_error) page_balance += strong_direction_balance(piece.text);
    }
    for (size_t k = 0; k < pieces_.size(); ++k) {
      if (!pieces_[k].is_error)
        put_lines_in_logical_order(pieces_[k].text, piece_units_[k], piece_drawn_[k], page_balance);
    }
  }

  void close_piece() {
    if (running_.empty()) return;
    pieces_.push_back(PdfTextPiece{false, std::move(running_)});
    piece_units_.push_back(std::move(running_units_));
    piece_drawn_.push_back(std::move(running_drawn_));
    running_.clear();
    running_units_.clear();
    running_drawn_.clear();
  }
  // Ends a unit of the running text (see pdf_text_logical_order.h) where the text now ends.
  void end_unit() {
    if (running_units_.empty() ? !running_.empty() : running_units_.back() != running_.size()) {
      running_units_.push_back(static_cast<uint32_t>(running_.size()));
    }
  }
  // The open line goes into the running piece, ended by a line feed (a unit of its own).
  void close_line() {
    if (!lines_.open()) return;
    lines_.close(running_, running_units_, running_drawn_);
    end_unit();
    running_ += '\n';
    end_unit();
  }
  // Text that does not go on with the open line closes it, and the running piece too when a font was selected
  // since the last text.
  void start_line() {
    close_line();
    if (piece_close_pending_) {
      close_piece();
      piece_close_pending_ = false;
    }
  }
  void error_in_place(std::string message) {
    close_line();
    close_piece();
    piece_close_pending_ = false;
    pieces_.push_back(PdfTextPiece{true, std::move(message)});
    piece_units_.emplace_back();
    piece_drawn_.emplace_back();
  }
  // Puts text drawn at `place` into its line: the open one when it goes on with it, a new one otherwise. Its text
  // is one unit, or the units whose ends are given. The text and one byte more count against the page's text
  // budget: a line of n pieces holds at most n - 1 spaces and a line feed besides their text.
  Result<void> place_text(const std::string& text, const std::optional<TextPlace>& place,
                          std::span<const uint32_t> unit_ends = {}) {
    if (text.empty()) return {};
    if (text.size() + 1 > text_.left) return text_error(text_.message);
    text_.left -= text.size() + 1;
    if (place && lines_.continues(*place)) {
      piece_close_pending_ = false;
    } else {
      start_line();
    }
    if (place) {
      lines_.add(*place, text, unit_ends);
    } else {
      lines_.add_unplaced(text, unit_ends);
    }
    return {};
  }
  // Places a replacement text: one unit where it stands for one code or is one grapheme cluster (a letter and its
  // marks drawn as glyphs of their own), else a unit per character, standing in the glyphs' places as their own
  // texts would (a right-to-left word drawn spaced out is replaced in the order drawn).
  Result<void> place_replacement(const std::string& text, size_t codes, const std::optional<TextPlace>& place) {
    if (codes <= 1 || text::grapheme_cluster_end(text, 0) == text.size()) return place_text(text, place);
    std::vector<uint32_t> ends;
    for (size_t i = 0; i < text.size();) {
      utf8::decode_next(text, i);
      ends.push_back(static_cast<uint32_t>(i));
    }
    return place_text(text, place, ends);
  }
  // Shows a string operand in the current font at the cursor and moves the cursor over it; text without a usable
  // font is left out.
  Result<void> show_string(QPDFObjectHandle operand, const TextParams& params, TextCursor& cursor) {
    const PdfFontResource* font = params.font;
    if (!font) return {};
    units_.clear();
    auto text = decode_text_operand(operand, font, &units_);
    if (!text) {
      error_in_place("string operand cannot be decoded");
      return {};
    }
    TextPlace place = place_at(cursor.text, params);
    place.opens_object = !cursor.shown;
    cursor.shown = true;
    advance_over(operand, *text, params, cursor);
    place.length = length_to(place, cursor.text, params);
    return place_text(*text, place, units_);
  }

  // Moves the cursor over the string as shown (its text, decoded, serves fonts without widths).
  static void advance_over(QPDFObjectHandle operand, std::string_view text, const TextParams& params,
                           TextCursor& cursor) {
    PdfTextState state;
    state.font_size = Pt::from_f32(params.font_size);
    state.char_spacing = params.char_spacing;
    state.word_spacing = params.word_spacing;
    state.horizontal_scale = params.horizontal_scale;
    const auto advance = estimate_text_advance_from_operand(operand, state, params.font, text);
    if (advance && std::isfinite(*advance)) advance_text(cursor.text, *advance);
  }

  // Moves the cursor over the strings a text-showing operator shows inside a replaced sequence, whose text the
  // replacement gives (' and " have moved to their line already), and takes the sequence's reach from `start`
  // along its baseline to the furthest point a string ended (a letter drawn before a mark moved back over it).
  static void pass_over(std::string_view op, const Operands& operands, const TextParams& params, TextCursor& cursor,
                        const TextPlace& start, float& reach) {
    if (!params.font) return;
    auto pass = [&](QPDFObjectHandle string) {
      const std::string text = decode_text_operand(string, params.font).value_or(std::string());
      advance_over(string, text, params, cursor);
      reach = std::fmax(reach, length_to(start, cursor.text, params));
    };
    if (op == "TJ") {
      QPDFObjectHandle array = operands.empty() ? QPDFObjectHandle::newNull() : operands[0];
      if (!array.isArray()) return;
      for (QPDFObjectHandle& item : array.getArrayAsVector()) {
        if (item.isString()) {
          pass(item);
        } else if (auto n = obj_to_f32(item); n && std::isfinite(*n)) {
          advance_text(cursor.text, -*n / 1000.0f * params.font_size * params.horizontal_scale);
        }
      }
      return;
    }
    const size_t at = op == "\"" ? 2 : 0;
    QPDFObjectHandle string = operands.size() > at ? operands[at] : QPDFObjectHandle::newNull();
    if (string.isString()) pass(string);
  }

  // Runs content bytes. `params` holds the text state where the content starts (a form inherits its caller's);
  // q and Q save and restore it, and whatever the content selects ends with it, as a Do restores the state.
  Result<void> show(std::string_view content, const TextScope& resources, TextParams params) {
    std::vector<TextParams> saved;
    TextCursor cursor;
    // Open marked content, each with its replacement text when it has one (an empty one marks glyphs that are
    // no text, as a text shadow's copies); text shown inside a replaced sequence is read as its replacement.
    std::vector<std::optional<std::string>> marked;
    size_t replaced = 0;
    size_t replaced_codes = 0;            // codes shown inside the outermost replaced sequence
    std::optional<TextPlace> span_place;  // where its text began to show
    float span_reach = 0;                 // ... and how far along its baseline it reached
    return for_each_content_operation(content, [&](const ContentOperation& operation) -> Result<void> {
      const std::string_view op = operation.op;  // compared by length first, not by strlen and memcmp
      const Operands& operands = operation.operands;
      if (op == "BMC" || op == "BDC") {
        std::optional<std::string> actual;
        if (op == "BDC" && operands.size() >= 2) {
          QPDFObjectHandle properties = operands[1];
          if (properties.isName()) {
            if (const std::string* named = resources.find(&TextResources::actual_texts, key_text(properties.getName())))
              actual = *named;
          } else {
            actual = actual_text_of(properties);
          }
        }
        if (actual && replaced == 0) {
          replaced_codes = 0;
          span_place.reset();
        }
        replaced += actual.has_value();
        marked.push_back(std::move(actual));
      } else if (op == "EMC") {
        if (!marked.empty()) {
          std::optional<std::string> actual = std::move(marked.back());
          marked.pop_back();
          if (actual) {
            --replaced;
            if (replaced == 0 && !actual->empty()) {
              if (span_place) span_place->length = span_reach;
              if (auto r = place_replacement(*actual, replaced_codes, span_place); !r) return r;
            }
          }
        }
      } else if (replaced > 0 && (op == "Tj" || op == "TJ" || op == "'" || op == "\"")) {
        replaced_codes += shown_codes(op, operands, params.font);
        if (op == "'" || op == "\"") move_text_line(cursor, 0, -params.leading);
        if (!span_place) {
          span_place = place_at(cursor.text, params);
          span_place->opens_object = !cursor.shown;
          span_reach = 0;
        }
        cursor.shown = true;
        pass_over(op, operands, params, cursor, *span_place, span_reach);
      } else if (op == "Tf") {
        const PdfFontResource* font = nullptr;
        if (auto name = op_name(operands))
          if (const FontHandle* found = resources.find(&TextResources::fonts, *name)) font = found->get();
        float size = params.font_size;
        if (auto v = op_f32(operands, 1)) size = std::fabs(*v);
        // A font selection closes the running piece before the next text, unless that text goes on with its
        // line (another script's words, a word in bold).
        if (!running_.empty() || lines_.open()) piece_close_pending_ = true;
        params.font = font;
        params.font_size = size;
      } else if (op == "Tj" || op == "'" || op == "\"") {
        // Tj and ' take the string first and only; " takes it after the two spacings.
        const size_t at = op == "\"" ? 2 : 0;
        QPDFObjectHandle string = operands.size() > at ? operands[at] : QPDFObjectHandle::newNull();
        if (!string.isString()) {
          error_in_place(std::string(op) + " without a string operand");
          return {};
        }
        if (op == "\"") {
          if (auto v = op_f32(operands, 0)) params.word_spacing = *v;
          if (auto v = op_f32(operands, 1)) params.char_spacing = *v;
        }
        if (op != "Tj") {
          // The operators that move to the next line begin one, wherever it is drawn.
          start_line();
          move_text_line(cursor, 0, -params.leading);
        }
        if (auto r = show_string(string, params, cursor); !r) return r;
      } else if (op == "TJ") {
        QPDFObjectHandle array = operands.empty() ? QPDFObjectHandle::newNull() : operands[0];
        if (!array.isArray()) {
          error_in_place("TJ without an array operand");
          return {};
        }
        for (QPDFObjectHandle& item : array.getArrayAsVector()) {
          if (item.isString()) {
            if (auto r = show_string(item, params, cursor); !r) return r;
          } else if (auto n = obj_to_f32(item); n && std::isfinite(*n)) {
            // An adjustment in thousandths of an em moves the text back (positive) or on (negative).
            advance_text(cursor.text, -*n / 1000.0f * params.font_size * params.horizontal_scale);
          }
        }
      } else if (op == "Td" || op == "TD") {
        if (auto v = op_f32_2(operands)) {
          if (op == "TD") params.leading = -(*v)[1];
          move_text_line(cursor, (*v)[0], (*v)[1]);
        }
      } else if (op == "T*") {
        move_text_line(cursor, 0, -params.leading);
      } else if (op == "Tm") {
        if (auto v = op_f32_6(operands)) cursor.text = cursor.line = Matrix{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]};
      } else if (op == "TL") {
        if (auto v = op_f32(operands, 0)) params.leading = *v;
      } else if (op == "Tc") {
        if (auto v = op_f32(operands, 0)) params.char_spacing = *v;
      } else if (op == "Tw") {
        if (auto v = op_f32(operands, 0)) params.word_spacing = *v;
      } else if (op == "Tz") {
        if (auto v = op_f32(operands, 0)) params.horizontal_scale = std::max(*v / 100.0f, 0.0f);
      } else if (op == "BT") {
        cursor = TextCursor{};
      } else if (op == "cm") {
        if (auto v = op_f32_6(operands))
          params.ctm = multiply(Matrix{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]}, params.ctm);
      } else if (op == "q") {
        if (saved.size() >= kMaxSaveDepth)
          return text_error("graphics states saved more than " + std::to_string(kMaxSaveDepth) + " deep");
        saved.push_back(params);
      } else if (op == "Q") {
        if (!saved.empty()) {
          params = saved.back();
          saved.pop_back();
        }
      } else if (op == "Do") {
        if (auto name = op_name(operands))
          if (const QPDFObjGen* ref = resources.find(&TextResources::xobjects, *name))
            if (auto r = show_form(*ref, resources, params); !r) return r;
      }
      return {};
    });
  }

  // A form's text in place: its content runs with its resources over its caller's. A form drawing itself (at any
  // depth) is cut; nesting and draws past their caps fail the page. A form drawn again counts its content again.
  Result<void> show_form(QPDFObjGen ref, const TextScope& caller, const TextParams& params) {
    if (++draws_ > kMaxXObjectDrawsPerPage)
      return text_error("more than " + std::to_string(kMaxXObjectDrawsPerPage) + " XObjects drawn on one page");
    QPDFObjectHandle object = pdf_->getObject(ref);
    if (!object.isStream()) return {};
    QPDFObjectHandle dict = object.getDict();
    QPDFObjectHandle subtype = dict.getKey("/Subtype");
    if (!subtype.isName() || subtype.getName() != "/Form") return {};
    if (active_forms_.count(ref)) return {};
    if (active_forms_.size() >= kMaxFormDepth)
      return text_error("forms nested more than " + std::to_string(kMaxFormDepth) + " deep");
    auto form = read_form(ref, object);
    if (!form) return std::move(form).error();
    const ReadForm read = *form;  // kept alive whatever the cache does meanwhile
    TextParams inside = params;
    inside.ctm = multiply(read.matrix, params.ctm);
    active_forms_.insert(ref);
    auto r = show(*read.content, caller.drawn_with(read.resources.get()), inside);
    active_forms_.erase(ref);
    return r;
  }

  // The form's content, counted against the page's budget, and its own resources: read the first time the
  // document draws it.
  Result<ReadForm> read_form(QPDFObjGen ref, QPDFObjectHandle object) {
    if (auto hit = reads_.forms.find(ref); hit != reads_.forms.end()) {
      // Counted as if read again, so that a small form drawn over and over cannot pass the page's budget.
      if (hit->second.content->size() > content_.left) return text_error(content_.message);
      content_.left -= hit->second.content->size();
      return hit->second;
    }
    auto content = budgeted_stream_bytes(object, content_);
    if (!content) return std::move(content).error();
    ++reads_.counts.forms_read;
    ReadForm read{std::make_shared<const std::string>(std::move(*content)), nullptr, {}};
    if (auto matrix = parse_matrix_object(object.getDict().getKey("/Matrix"))) read.matrix = *matrix;
    if (QPDFObjectHandle res = object.getDict().getKey("/Resources"); !res.isNull()) {
      auto own = text_resources(pdf_, res, reads_);
      if (!own) return std::move(own).error();
      read.resources = std::move(*own);
    }
    if (read.content->size() > kMaxCachedFormContentBytes - reads_.cached_form_bytes) return read;
    reads_.cached_form_bytes += read.content->size();
    return reads_.forms.emplace(ref, std::move(read)).first->second;
  }

  QPDF* pdf_;
  DocumentReads& reads_;
  PageCap content_;
  PageCap text_;
  size_t draws_ = 0;
  std::set<QPDFObjGen> active_forms_;
  std::string running_;
  std::vector<uint32_t> running_units_;  // where each unit of the running text ends
  std::vector<uint32_t> units_;          // scratch: the units of one string operand
  DrawnStarts running_drawn_;            // where its text objects' text begins
  // Per piece, where its units end and where its text objects' text begins (none for an error piece).
  std::vector<std::vector<uint32_t>> piece_units_;
  std::vector<DrawnStarts> piece_drawn_;
  TextLines lines_;                   // the open line
  bool piece_close_pending_ = false;  // a font was selected: the running piece closes unless the line goes on
  PdfPageTextPieces pieces_;
};

std::vector<PdfPageTextPieces> pieces_of_pages(QPDF& pdf, const PdfTextCaps& caps, PdfReadCounts* counts) {
  std::vector<PdfPageTextPieces> out;
  DocumentReads reads;
  size_t content_left = caps.document_content, text_left = caps.document_text;
  for (QPDFObjectHandle& page : list_pdf_pages(pdf)) {
    Result<PdfPageTextPieces> pieces = text_error("page cannot be read");
    try {
      pieces = PageTextExtractor(&pdf, reads,
                                 page_cap("decoded content", caps.page_content, content_left, caps.document_content),
                                 page_cap("extracted text", caps.page_text, text_left, caps.document_text))
                   .run(page, content_left, text_left);
    } catch (const std::exception& e) {
      pieces = text_error(e.what());
    }
    if (pieces) {
      out.push_back(std::move(*pieces));
    } else {
      out.push_back({PdfTextPiece{true, without_raster_prefix(pieces.error().payload())}});
    }
  }
  if (counts) *counts = reads.counts;
  return out;
}

}  // namespace

Result<std::vector<PdfPageTextPieces>> extract_pdf_text_pieces_from_bytes(const std::string& bytes,
                                                                         const std::string& description,
                                                                         const PdfTextCaps& caps,
                                                                         PdfReadCounts* counts) {
  QPDF pdf;
  try {
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(description.c_str(), bytes.data(), bytes.size());
    return pieces_of_pages(pdf, caps, counts);
  } catch (const std::exception& e) {
    return text_error(e.what());
  }
}

Result<std::vector<PdfPageTextPieces>> extract_pdf_text_pieces(const std::string& path) {
  std::string bytes, error;
  if (!file_read::read_regular_file(path, bytes, error)) return text_error(path + ": " + error);
  return extract_pdf_text_pieces_from_bytes(bytes, path);
}

}  // namespace vellumdex::finalize
