#pragma once
// What content of a percentage width keeps when the cell it stands in is narrower than the content asks.
#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::flowable {

// The least width of content sized by its cell (a table or a box of 100%): what its words and pictures cannot
// give up, with the edges around them. The widths given to boxes and tables inside it are no floor: they give way
// with it as it gives way to its cell, so a table of given width nested in a table of 100% does not push the
// columns beside that cell off the page.
Pt kept_width(const Flowable& content);

}  // namespace vellumdex::flowable
