#pragma once
// The standard-error lines of a batch's documents (characters no font draws, assets and SVG content left out,
// boxes drawn unfiltered, images without alt text), held until the batch ends so that each distinct line is said
// once with the documents it came from, rather than once per document.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages/message_area.h"

namespace vellumdex::engine {

// Distinct messages a batch holds until its end; past them a message is written at once, so that a batch of
// documents that each say something else holds no more than this.
inline constexpr size_t kMaxHeldWarningMessages = 256;
// Runs of document numbers named in a batch's line before the rest are counted.
inline constexpr size_t kWarningDocRunsNamed = 5;

// "[vellumdex][{area}] doc {index}: {message}".
std::string doc_warning_line(MessageArea area, size_t doc_index, std::string_view message);

// The line of a message that documents (any order, no repeats) share: doc_warning_line for one document,
// "[vellumdex][{area}] docs 0-3, 7, 9-49 (each of 46 documents): {message}" for several.
std::string batch_warning_line(MessageArea area, std::vector<size_t> docs, std::string_view message);

// The lines of one batch, gathered from any thread while its documents render and written when the batch ends
// (`write`, or the destructor), successful or not: each distinct (area, message) once, in the order of the first
// document that gave it, and within that document in the order it gave them.
class BatchWarningLines {
 public:
  BatchWarningLines() = default;
  BatchWarningLines(const BatchWarningLines&) = delete;
  BatchWarningLines& operator=(const BatchWarningLines&) = delete;
  ~BatchWarningLines();

  // The messages of one document in one area, in the order the document says them.
  void add(size_t doc_index, MessageArea area, std::vector<std::string> messages);
  // Writes the lines held so far and forgets them.
  void write();
  // The lines `write` would write now, without line feeds.
  std::vector<std::string> lines() const;

 private:
  struct Held {
    MessageArea area;
    std::string message;
    std::vector<size_t> docs;  // in the order they came
    size_t first_doc = 0;      // the lowest of docs
    size_t rank = 0;           // the message's place among those first_doc gave
  };
  static std::vector<std::string> lines_of(const std::vector<Held>& held);

  mutable std::mutex mutex_;
  std::vector<Held> held_;
  std::map<size_t, size_t> given_;  // per document, how many messages it has given
};

// Writes the document's messages in the area straight to standard error, or hands them to the batch's lines when
// given.
void say_document_messages(size_t doc_index, MessageArea area, std::vector<std::string> messages,
                           BatchWarningLines* batch);

}  // namespace vellumdex::engine
