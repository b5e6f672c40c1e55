/*
 * Turns a flowable into words for a message, preferring a selector to a plain description of its
 * kind. Two thread-local scopes supply context: one holds the selector and box of the element
 * being handled, the other captures the first selector reported during drawing. Each scope saves
 * the previous state on construction and restores it on destruction, so scopes must end in reverse
 * order on the thread that opened them.
 */
#include "layout/pagination/element_names.h"

namespace vellumdex::flowable {

namespace {

// Borrowed pointers: the selector string must outlive the scope that announced it.
thread_local const std::string* tls_selector = nullptr;
thread_local const Flowable* tls_box = nullptr;

thread_local FirstDrawnElement* tls_first_drawn = nullptr;

constexpr std::string_view kSelectorKey = "vd.owner.selector";

}  // namespace

FirstDrawnElement::FirstDrawnElement() : previous_(tls_first_drawn) { tls_first_drawn = this; }

FirstDrawnElement::~FirstDrawnElement() { tls_first_drawn = previous_; }

void note_drawn_element(const std::string* selector, const std::shared_ptr<const DiagnosticMetadata>& owner) {
  FirstDrawnElement* first = tls_first_drawn;
  // A filled recorder ignores later calls, and an outer recorder isn't told what an inner one
  // captured.
  if (first == nullptr || selector == nullptr || first->selector_ != nullptr) return;
  first->selector_ = selector;
  first->owner_ = owner;
}

ScopedElementBox::ScopedElementBox(const std::string* selector, const Flowable* box)
    : previous_selector_(tls_selector), previous_box_(tls_box) {
  // A null selector leaves the enclosing element in force, so boxes inside an unnamed wrapper are
  // still named by the nearest named one.
  if (selector) {
    tls_selector = selector;
    tls_box = box;
  }
}

ScopedElementBox::~ScopedElementBox() {
  tls_selector = previous_selector_;
  tls_box = previous_box_;
}

std::string element_of_box(const Flowable* box, std::string_view unnamed) {
  if (!tls_selector) return std::string(unnamed);
  // The null test keeps an unknown box from matching an announced null box.
  if (box != nullptr && box == tls_box) return *tls_selector;
  return std::string(unnamed) + " in " + *tls_selector;
}

std::string element_name(const Flowable& f) {
  for (const auto& [key, value] : f.diagnostic_metadata()) {
    if (key == kSelectorKey && !value.empty()) return value;
  }
  if (tls_selector && &f == tls_box) return *tls_selector;
  const std::string_view words = flowable_kind_words(f.debug_name());
  if (!tls_selector) return std::string(words);
  return std::string(words) + " in " + *tls_selector;
}

std::string named_content(std::string_view debug_name, const DiagnosticMetadata* metadata) {
  if (metadata) {
    for (const auto& [key, value] : *metadata) {
      if (key == kSelectorKey && !value.empty()) return value;
    }
  }
  return std::string(flowable_kind_words(debug_name));
}

std::string_view flowable_kind_words(std::string_view debug_name) {
  static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
      {"ImageFlowable", "an image"},          {"SvgFlowable", "an SVG drawing"},
      {"TableFlowable", "a table"},           {"FlexFlowable", "a flex container"},
      {"Paragraph", "a paragraph"},           {"ListItemFlowable", "a list item"},
      {"InlineBlockLayoutFlowable", "a line of inline boxes"}};
  // Drops any namespace qualifier: "a::b::TableFlowable" becomes "TableFlowable", giving "a
  // table".
  const size_t colon = debug_name.rfind(':');
  const std::string_view kind = colon == std::string_view::npos ? debug_name : debug_name.substr(colon + 1);
  for (const auto& [name, words] : kWords) {
    if (kind == name) return words;
  }
  return "a box";
}

}  // namespace vellumdex::flowable
