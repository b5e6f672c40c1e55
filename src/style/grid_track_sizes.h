#pragma once
// The track sizes of a grid template, as the style model names them: layout reads them.
#include "layout/grid_tracks.h"

namespace vellumdex::style {

using flowable::GridTrackList;
using flowable::GridTrackSize;

}  // namespace vellumdex::style
