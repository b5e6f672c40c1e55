#pragma once
// Drawing that a clip hides wholly, taken out of a command list: no ink, no text for a reader to copy or find, no
// structure element. What shows partly stays, cut by the clip as before.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/command.h"
#include "core/drawn_extent.h"

namespace vellumdex::canvas {

struct UnseenDropped {
  size_t commands = 0;  // commands removed
  uint32_t mcids = 0;   // marked-content ids of removed tags; the ones kept after them moved down by as many
};

// Removes from commands[from, end) each command whose sight (sights[i] for commands[from + i]) is Unseen, with the
// path it paints; then each tag, artifact or optional-content bracket that held removed drawing and holds nothing
// shown any more (for a tag: nothing shown outside the artifacts it holds); a table's rows and cells go so only with
// their table. The brackets are kept when the run's brackets do not pair up. The marked-content ids of the run's
// remaining tags close up over the removed ones (the run's ids are the last ones taken).
UnseenDropped drop_unseen_drawing(std::vector<Command>& commands, size_t from, std::span<const CommandSight> sights);

}  // namespace vellumdex::canvas
