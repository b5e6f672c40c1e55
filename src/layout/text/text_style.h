#pragma once
// TextStyle: the one record of style values that text layout and text drawing read (paragraphs and table
// cells). The style engine fills it from an element's computed style; it is a plain value, copied freely and
// never changed once layout has started.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "layout/box_shadow_spec.h"
#include "layout/length_spec.h"
#include "layout/flex_modes.h"
#include "layout/text_modes.h"

namespace vellumdex::flowable {

// An immutable reference-counted text; copying takes a new reference. Font names travel in this form so that
// runs and chains refer to the style's names without copying them.
using SharedString = std::shared_ptr<const std::string>;
SharedString make_shared_string(std::string text);

// The shared "Helvetica" of default styles (one allocation for the whole process).
const SharedString& default_font_name();

struct TextStyle {
  SharedString font_name = default_font_name();  // first family of the font-family stack
  std::vector<SharedString> font_fallbacks;      // the rest of the stack, in order
  Pt font_size = Pt::new_pt(12);
  Pt line_height = Pt::from_millis(14'400);  // used line height; 1.2 x font size for normal
  bool line_height_normal = true;            // line breaking may raise it to the font's own spacing
  uint16_t font_weight = 400;                // 600 and above is bold
  flowable::FontStyleSpec font_style;
  Color color = Color::black();
  Pt letter_spacing;  // after each character but the last
  Pt word_spacing;    // after each word-separator character (utf8::is_word_separator)
  Pt root_font_size = Pt::new_pt(12);  // base of rem lengths
  flowable::TabSizeSpec tab_size;
  LengthSpec text_indent = LengthSpec::Points(Pt{});
  bool text_indent_hanging = false;
  bool text_indent_each_line = false;
  bool underline = false;
  bool overline = false;
  bool line_through = false;
  Color text_decoration_color = Color::black();
  flowable::TextDecorationStyleMode text_decoration_style = flowable::TextDecorationStyleMode::Solid;
  flowable::TextDecorationThicknessSpec text_decoration_thickness;
  std::optional<LengthSpec> text_underline_offset;  // none is auto
  flowable::TextUnderlinePosition text_underline_position;
  std::vector<BoxShadowSpec> text_shadow;  // declared order, first on top; spread and inset unused for text
  flowable::TextOverflowMode text_overflow = flowable::TextOverflowMode::Clip;
  flowable::HyphensMode hyphens = flowable::HyphensMode::Manual;
  std::optional<std::string> hyphenate_character;
  flowable::TextJustifyMode text_justify = flowable::TextJustifyMode::Auto;
  flowable::WordBreakMode word_break = flowable::WordBreakMode::Normal;
  // overflow-wrap apart from word-break: one does not reset the other (keep-all with break-word).
  flowable::WordBreakMode overflow_wrap = flowable::WordBreakMode::Normal;
  flowable::LineBreakMode line_break = flowable::LineBreakMode::Auto;
  flowable::WritingModeMode writing_mode = flowable::WritingModeMode::HorizontalTb;
  bool right_to_left = false;  // direction: rtl, the base direction of each line
  bool visible = true;  // visibility hidden and collapse draw nothing

  bool has_decoration_line() const { return underline || overline || line_through; }
  bool is_vertical() const { return writing_mode != flowable::WritingModeMode::HorizontalTb; }
};

// What every line of a block starts with, whatever its inline content: room for a line of the block's own text
// (its first font, its size and its line height), on whose baseline the content stands. A paragraph whose text
// takes a style of its own (an inline element alone in its block, a `small` alone in a cell) keeps its lines at
// least that tall.
struct LineStrut {
  SharedString font_name = default_font_name();
  Pt font_size = Pt::new_pt(12);
  Pt line_height = Pt::from_millis(14'400);
  bool line_height_normal = true;
};

}  // namespace vellumdex::flowable
