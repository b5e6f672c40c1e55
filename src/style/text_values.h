#pragma once
// The small value kinds of the text properties that the style engine computes and text layout reads unchanged:
// font style, tab size, decoration thickness and underline position. Layout owns them; the style model names
// them as its own.
#include "layout/text_modes.h"

namespace vellumdex::style {

using flowable::FontStyleSpec;
using flowable::TabSizeSpec;
using flowable::TextDecorationThicknessSpec;
using flowable::TextUnderlinePosition;
using flowable::UnderlineSide;
using flowable::UnderlineVertical;

}  // namespace vellumdex::style
