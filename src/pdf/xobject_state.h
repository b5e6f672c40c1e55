#pragma once
// What a PDF writer remembers of the images, shadings and forms it has written, so that each is written once
// and later uses refer to its resource name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>
#include <unordered_map>
#include <utility>

#include "core/command.h"
#include "core/types.h"
#include "pdf/image_decode.h"

namespace vellumdex::pdf {

// A written XObject: its resource name and object number.
struct WrittenXObject {
  std::string name;
  uint64_t object_id = 0;
};

struct FailedImage {
  ImageFailure failure = ImageFailure::Unreadable;
  uint32_t width = 0, height = 0;
};

// Images live as long as the writer: a source drawn again, on any page of any document, reuses its object.
struct ImageWriterState {
  uint64_t next_number = 1;  // "Im{}"
  uint64_t bytes = 0;        // image and soft-mask data written
  std::unordered_map<std::string, std::string> by_source;
  // Sources that could not be used in the current document, with why: drawn again, they are reported again
  // without being read and checked again (a hostile picture may take seconds to check).
  std::unordered_map<std::string, FailedImage> failed_sources;
  std::unordered_map<uint64_t, WrittenXObject> by_content;  // with reuse_xobjects only
};

// Shadings are keyed by their content and the height they are flipped about; they live as long as the writer.
struct ShadingWriterState {
  uint64_t next_number = 1;  // "Sh{}"
  std::unordered_map<uint64_t, std::string> by_key;
};

struct DefinedForm {
  std::string name;
  Pt width;
  Pt height;
  // For a form holding marked content of the structure tree: the tag of the marked-content sequence its
  // placement stands in (the role of its first element), so that no paint stands outside marked content.
  std::optional<std::string> placed_as;
  // Forms one inside the other from this one down (1 for a form drawing no forms): drawn where the forms open
  // already and these pass the cap, it is made again at that depth.
  size_t levels = 1;
  // A form past the nesting cap, or one drawn in place (kInPlaceFormPrefix), is not written: its commands are
  // drawn flat where it is drawn.
  std::shared_ptr<const std::vector<canvas::Command>> flat;
  bool in_place = false;
};

// Form ids name a form within one document: the id map is emptied before every document, so a later document's
// form with an id seen before is translated from its own commands (and shares the earlier object only when the
// content is equal and reuse_xobjects is on). Objects and the content map live as long as the writer.
struct FormWriterState {
  uint64_t next_number = 1;  // "Fm{}"
  std::unordered_map<std::string, DefinedForm> by_id;
  std::unordered_map<uint64_t, WrittenXObject> by_content;  // with reuse_xobjects only
  size_t depth = 0;  // forms being translated right now, one inside the other
  size_t deepest = 0;  // the deepest form depth reached in the translation under way
  size_t flat_depth = 0;  // forms past the cap being drawn flat right now, one inside the other
  std::unordered_set<std::string> flat_active;  // their ids: a form drawing itself is not followed
  bool flat_reported = false;  // flat drawing is named once per document on standard error

  void begin_document() {
    by_id.clear();
    flat_reported = false;
  }
};

// The bottom edge of a box whose top is y and whose height is h, in a stream of the given height (y down):
// stream height - y - h, in whole milli-points, held in the Pt range.
int64_t bottom_edge_millis(Pt stream_height, Pt y, Pt h);

}  // namespace vellumdex::pdf
