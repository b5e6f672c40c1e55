#pragma once
// Text operations of the story builder, each in a file of its own: gathering the text below a node, white-space
// normalization and text-transform, the missing-glyph report of a run, paragraph alignment, counting the pieces
// a box's children show, and the tests that tell whether an element's children are all inline.
#include "html/builtin_hidden_elements.h"
#include "html/line_content_tests.h"
#include "html/run_missing_glyphs.h"
#include "html/shown_pieces.h"
#include "html/text_alignment.h"
#include "html/text_gathering.h"
#include "html/text_normalization.h"
