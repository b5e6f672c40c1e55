#pragma once
// The two temporary files through which a verification call hands its HTML and CSS text to a report builder
// (which hashes files). They live in a private directory made for the call (mode 0700) inside the system's
// temporary directory and are created exclusively (mode 0600), so nothing else there can be overwritten, read or
// hashed in their place; both files and the directory are removed when the object goes away, on every path.
#include <string>
#include <string_view>

namespace vellumdex::python {

class VerifyTemporaries {
 public:
  // `stem` names the files: "<stem>_<pid>_<nanoseconds since the epoch>.html" and ".css".
  explicit VerifyTemporaries(std::string_view stem);
  ~VerifyTemporaries();
  VerifyTemporaries(const VerifyTemporaries&) = delete;
  VerifyTemporaries& operator=(const VerifyTemporaries&) = delete;

  // Each returns the empty text on success, else the operating system's text. The directory is made by the
  // first write.
  std::string write_html(std::string_view text);
  std::string write_css(std::string_view text);

  const std::string& html_path() const { return html_path_; }
  const std::string& css_path() const { return css_path_; }

 private:
  std::string write(std::string& out_path, const char* suffix, std::string_view text);

  std::string name_;  // the shared file name without suffix
  std::string dir_;   // empty until made
  std::string html_path_;
  std::string css_path_;
};

}  // namespace vellumdex::python
