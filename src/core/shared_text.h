#pragma once
// SharedText: an immutable text whose copies share one buffer. Commands that repeat one long text (every tile of
// a background image carries the image's source, which may be a large data: URI) hold it once instead of once
// per command. Reads like a `const std::string`.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vellumdex::types {

class SharedText {
 public:
  SharedText() = default;  // the empty text
  SharedText(std::string text)  // NOLINT: implicit on purpose, a text is a shared text
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
  SharedText(std::string_view text) : SharedText(std::string(text)) {}  // NOLINT
  SharedText(const char* text) : SharedText(std::string(text)) {}        // NOLINT

  const std::string& str() const { return text_ ? *text_ : empty_text(); }
  operator const std::string&() const { return str(); }  // NOLINT: reads as a string
  operator std::string_view() const { return str(); }    // NOLINT

  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }

  // Compares the texts, not the buffers.
  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.text_ == b.text_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return std::string_view(a.str()) == b; }

 private:
  static const std::string& empty_text() {
    static const std::string kEmpty;
    return kEmpty;
  }

  std::shared_ptr<const std::string> text_;
};

}  // namespace vellumdex::types

namespace vellumdex {
using types::SharedText;
}
