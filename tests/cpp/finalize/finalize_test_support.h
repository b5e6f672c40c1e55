/*
 * Builds small PDFs from page specs, reads results back and runs command-line PDF tools on them.
 * `make_pdf` turns each spec into a page, lets the caller's hook change the document, then writes
 * it uncompressed so that tests can search the raw bytes. Results are read through `open_pdf` for
 * their objects, or through shell commands for a second opinion from qpdf and pdftotext. The files
 * live in a `TempDir`, which must outlast every use of the paths it hands out.
 */
#pragma once
// Helpers of the finalize tests: a private temporary directory, small PDF files built with qpdf, reading outputs
// back and running the PDF tools on them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Pl_String.hh>

namespace vellumdex::finalize::test {

using Handle = QPDFObjectHandle;

// Owns one directory and deletes it with all its contents when destroyed. Copying is disabled
// because two owners would delete the same directory.
class TempDir {
 public:
  TempDir() {
    // `mkdtemp` replaces the six X characters in place, so it needs a writable string. If it
    // fails, `path_` stays empty and the destructor has nothing to remove.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vd-finalize-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The `error_code` overload reports a failed removal through `ec` instead of throwing out of a
    // destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Only forms the path; no file is created, so tests also use it for files that must be missing.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One page of a fixture: its content (drawn with the standard font /F1 = Helvetica) and boxes.
struct PageSpec {
  std::string content;
  std::vector<double> media_box = {0, 0, 612, 792};
  // When left unset, the key is omitted from the page entirely; the same goes for `rotate`.
  std::optional<std::vector<double>> crop_box;
  std::optional<int> rotate;
};

inline Handle box(const std::vector<double>& v) {
  auto a = Handle::newArray();
  // Up to three decimals with trailing zeros trimmed, so 612 is written as "612" and tests can
  // compare boxes as text.
  for (double d : v) a.appendItem(Handle::newReal(d, 3, true));
  return a;
}

inline Handle helvetica_resources() {
  return Handle::parse("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
}

// A page drawing `text` at (72, 700).
inline PageSpec content_page(std::string content) {
  PageSpec p;
  p.content = std::move(content);
  return p;
}
// The text goes into a PDF string unescaped, so it must not contain backslashes or unbalanced
// parentheses.
inline PageSpec text_page(const std::string& text) { return content_page("BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET\n"); }

inline void write_qpdf(QPDF& pdf, const std::string& path) {
  QPDFWriter w(pdf, path.c_str());
  // Uncompressed streams and no object streams keep text and dictionary keys readable in the
  // file's bytes. The static ID removes a value that would otherwise differ between runs.
  w.setCompressStreams(false);
  w.setObjectStreamMode(qpdf_o_disable);
  w.setStaticID(true);
  w.write();
}

// Builds a PDF of the given pages; `edit` may change the document before it is written.
inline void make_pdf(const std::string& path, const std::vector<PageSpec>& pages,
                     const std::function<void(QPDF&)>& edit = {}) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFPageDocumentHelper helper(pdf);
  for (const auto& spec : pages) {
    auto page = pdf.makeIndirectObject(Handle::newDictionary());
    page.replaceKey("/Type", Handle::newName("/Page"));
    page.replaceKey("/MediaBox", box(spec.media_box));
    if (spec.crop_box) page.replaceKey("/CropBox", box(*spec.crop_box));
    if (spec.rotate) page.replaceKey("/Rotate", Handle::newInteger(*spec.rotate));
    page.replaceKey("/Resources", helvetica_resources());
    page.replaceKey("/Contents", pdf.newStream(spec.content));
    // `false` appends the page, so the file keeps the order of the specs.
    helper.addPage(QPDFPageObjectHelper(page), false);
  }
  if (edit) edit(pdf);
  write_qpdf(pdf, path);
}

// Numbers start at 1: ("ALPHA", 2) gives ALPHA1 and ALPHA2.
inline std::vector<PageSpec> text_pages(const std::string& stem, int n) {
  std::vector<PageSpec> pages;
  for (int i = 1; i <= n; ++i) pages.push_back(text_page(stem + std::to_string(i)));
  return pages;
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A loaded output file with the bytes it was read from.
struct Opened {
  // qpdf reads from this buffer without copying it, so it must live as long as `pdf`. Sharing both
  // keeps copies of `Opened` valid, and as the later member `pdf` is released first.
  std::shared_ptr<std::string> bytes;
  std::shared_ptr<QPDF> pdf;
  std::vector<Handle> pages() const { return pdf->getAllPages(); }
};

inline Opened open_pdf(const std::string& path) {
  Opened o{std::make_shared<std::string>(slurp(path)), std::make_shared<QPDF>()};
  o.pdf->processMemoryFile(path.c_str(), o.bytes->data(), o.bytes->size());
  return o;
}

inline std::string content_of(Handle page) {
  std::string out;
  Pl_String sink("content", nullptr, out);
  page.pipePageContents(&sink);
  return out;
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline int run_quiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Returns standard output only. The exit status is dropped, and a command that cannot be started
// gives an empty string.
inline std::string run_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// qpdf exits with a nonzero status for warnings as well as errors, so either one fails the check.
inline bool qpdf_check(const std::string& path) { return run_quiet("qpdf --check '" + path + "'") == 0; }

// The text of one page (1-based) as pdftotext reads it.
inline std::string page_text(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  return run_output("pdftotext -f " + p + " -l " + p + " '" + path + "' - 2>/dev/null");
}

}  // namespace vellumdex::finalize::test
