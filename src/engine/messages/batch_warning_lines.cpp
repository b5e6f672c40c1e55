/*
 * Gathers the warning messages of a batch's documents under one mutex, merges equal ones, and
 * formats them when the batch is written. add either files a message among the held ones or, when
 * the list is full, writes its line at once; write takes the whole list away and prints it in
 * document order. Without a batch, say_document_messages prints the lines directly.
 */
#include "engine/messages/batch_warning_lines.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

namespace vellumdex::engine {
namespace {

void write_text(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace

std::string doc_warning_line(MessageArea area, size_t doc_index, std::string_view message) {
  return area_line(area, "doc " + std::to_string(doc_index) + ": " + std::string(message));
}

std::string batch_warning_line(MessageArea area, std::vector<size_t> docs, std::string_view message) {
  std::sort(docs.begin(), docs.end());
  if (docs.size() == 1) return doc_warning_line(area, docs.front(), message);
  std::string runs;
  size_t named = 0;
  for (size_t i = 0; i < docs.size();) {
    // Extends a run while the numbers follow on: for 0, 1, 2, 5 the first round stops at j = 2 and
    // writes "0-2", the next writes "5".
    size_t j = i;
    while (j + 1 < docs.size() && docs[j + 1] == docs[j] + 1) ++j;
    // Tested before a run is written, so exactly five runs show no "..."; the total below still
    // counts the documents left unnamed.
    if (named == kWarningDocRunsNamed) {
      runs += ", ...";
      break;
    }
    if (named > 0) runs += ", ";
    runs += std::to_string(docs[i]);
    if (j > i) runs += "-" + std::to_string(docs[j]);
    ++named;
    i = j + 1;
  }
  return area_line(area, "docs " + runs + " (each of " + std::to_string(docs.size()) + " documents): " +
                            std::string(message));
}

BatchWarningLines::~BatchWarningLines() {
  try {
    write();
  } catch (...) {
    // Out of memory while writing warnings: the render's own result stands.
  }
}

void BatchWarningLines::add(size_t doc_index, MessageArea area, std::vector<std::string> messages) {
  std::string now;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts on across calls and areas, and also for messages written at once, so ranks keep the
    // order in which the document spoke.
    size_t& given = given_[doc_index];
    for (std::string& message : messages) {
      const size_t rank = given++;
      auto it = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return h.area == area && h.message == message; });
      if (it != held_.end()) {
        it->docs.push_back(doc_index);
        // A lower document arriving later takes the line over with its own rank: given by document
        // 4 and then by 1, the message sorts under 1.
        if (doc_index < it->first_doc) {
          it->first_doc = doc_index;
          it->rank = rank;
        }
      } else if (held_.size() < kMaxHeldWarningMessages) {
        held_.push_back(Held{area, std::move(message), {doc_index}, doc_index, rank});
      } else {
        // Only new messages come here; one already held goes on collecting documents even when the
        // list is full.
        now += doc_warning_line(area, doc_index, message) + "\n";
      }
    }
  }
  // Written after the lock is released, so that slow output does not hold up other threads.
  write_text(now);
}

std::vector<std::string> BatchWarningLines::lines_of(const std::vector<Held>& held) {
  std::vector<const Held*> order;
  order.reserve(held.size());
  for (const Held& h : held) order.push_back(&h);
  // Parallel documents hand their messages in any order: the lines come in document order whatever it was.
  std::sort(order.begin(), order.end(), [](const Held* a, const Held* b) {
    return std::tie(a->first_doc, a->rank) < std::tie(b->first_doc, b->rank);
  });
  std::vector<std::string> out;
  out.reserve(order.size());
  for (const Held* h : order) out.push_back(batch_warning_line(h->area, h->docs, h->message));
  return out;
}

std::vector<std::string> BatchWarningLines::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_of(held_);
}

void BatchWarningLines::write() {
  std::vector<Held> held;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Emptying the list under the lock gives each message to one write only; the destructor after
    // an explicit write finds nothing left to repeat.
    held.swap(held_);
    given_.clear();
  }
  std::string text;
  for (const std::string& line : lines_of(held)) text += line + "\n";
  write_text(text);
}

void say_document_messages(size_t doc_index, MessageArea area, std::vector<std::string> messages,
                           BatchWarningLines* batch) {
  if (messages.empty()) return;
  if (batch != nullptr) {
    batch->add(doc_index, area, std::move(messages));
    return;
  }
  std::string text;
  for (const std::string& message : messages) text += doc_warning_line(area, doc_index, message) + "\n";
  write_text(text);
}

}  // namespace vellumdex::engine
