#pragma once
// How the layout's warnings and errors name what they are about: the element by its selector (as the author
// wrote the document), never a type of the engine. An element wrapper announces its selector while its box is
// cut or drawn, so that a box deep inside can be named by the element it belongs to.
#include <memory>
#include <string>
#include <string_view>

#include "layout/flowable.h"

namespace vellumdex::flowable {

// Names the element whose box (`box`, the wrapper's inner flowable) is being cut or drawn; nests.
class ScopedElementBox {
 public:
  ScopedElementBox(const std::string* selector, const Flowable* box);
  ~ScopedElementBox();
  ScopedElementBox(const ScopedElementBox&) = delete;
  ScopedElementBox& operator=(const ScopedElementBox&) = delete;

 private:
  const std::string* previous_selector_;
  const Flowable* previous_box_;
};

// While it lives, keeps the first element that announces its selector in drawing (a MetaFlowable's draw), so
// that content placed as one piece without a name of its own (a line holding an image) can be named by what it
// holds; nests.
class FirstDrawnElement {
 public:
  FirstDrawnElement();
  ~FirstDrawnElement();
  FirstDrawnElement(const FirstDrawnElement&) = delete;
  FirstDrawnElement& operator=(const FirstDrawnElement&) = delete;
  // The selector, or null when no named element was drawn.
  const std::string* selector() const { return selector_; }

 private:
  friend void note_drawn_element(const std::string* selector, const std::shared_ptr<const DiagnosticMetadata>& owner);
  FirstDrawnElement* previous_;
  const std::string* selector_ = nullptr;
  std::shared_ptr<const DiagnosticMetadata> owner_;  // keeps the selector alive after the drawn parts are gone
};

// Tells the innermost FirstDrawnElement, if any and still empty, that an element with this selector (held by
// `owner`) is being drawn.
void note_drawn_element(const std::string* selector, const std::shared_ptr<const DiagnosticMetadata>& owner);

// `box` by the element being cut or drawn: "div.huge" when it is that element's own box, "{unnamed} in div.huge"
// when it lies inside it (`unnamed` being words such as "a box"); `unnamed` outside any element with a selector.
std::string element_of_box(const Flowable* box, std::string_view unnamed);

// A flowable by its own selector (from its metadata), else as element_of_box does, else in plain words of its
// kind ("an image", "a table").
std::string element_name(const Flowable& f);

// Content named for people from what the paginator holds of it: the selector in its metadata, else its kind in
// plain words.
std::string named_content(std::string_view debug_name, const DiagnosticMetadata* metadata);

// Plain words for a kind of flowable, from its debug name: "an image", "an SVG drawing", "a box" ...
std::string_view flowable_kind_words(std::string_view debug_name);

}  // namespace vellumdex::flowable
