/*
 * Gets source PDFs into memory, reads page attributes and content through qpdf, turns a page into
 * a form held by another document, and writes the finished document. The handles from
 * load_finalize_pdf feed import_page_as_form, which takes the form's parts from
 * page_content_bytes, page_box and page_resources_object. The attribute readers swallow library
 * exceptions and fall back to a default, while loading, content reading, importing and saving turn
 * them into error results. page_content_streams has no handler of its own, so its caller must be
 * ready to catch.
 */
#include "finalize/pdf_objects.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <set>

#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include "core/file_read.h"
#include "core/quoted_form.h"
#include "core/replacing_file.h"
#include "core/utf8.h"
#include "finalize/pdf_stream_read.h"

namespace vellumdex::finalize {

VellumDexError pdf_compose_err(std::string_view library_text) {
  return VellumDexError::invalid_configuration("pdf compose error: " + std::string(library_text));
}

Result<QPDFObjectHandle> resolve_finalize_object(QPDFObjectHandle object) {
  try {
    // The library follows reference chains itself; asking for the type forces the lookup.
    (void)object.getTypeCode();
    return object;
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
}

// The first comparison is on raw bytes. The second covers a doubled slash: a library name of
// "//Form" is cut to "/Form", which equals "/" plus the expected "Form".
bool object_is_name(QPDFObjectHandle object, std::string_view expected) {
  try {
    if (!object.isName()) return false;
    const std::string name = object.getName().substr(1);  // the library keeps the slash
    if (name == expected) return true;
    return name == "/" + utf8::sanitize(expected);
  } catch (const std::exception&) {
    return false;
  }
}

QPDFObjectHandle inherited_page_attribute(QPDFObjectHandle page, const std::string& key) {
  std::set<QPDFObjGen> seen;
  QPDFObjectHandle node = page;
  try {
    // The walk ends by itself above the root, where a missing /Parent gives a null that is not a
    // dictionary.
    for (int depth = 0; depth < kMaxPageTreeDepth && node.isDictionary(); ++depth) {
      // Only indirect nodes have an object id to remember, so a chain of direct dictionaries is
      // bounded by the depth limit alone.
      if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
      // The library reports a key whose value is null as absent, so such an entry does not hide
      // the parent's.
      if (node.hasKey(key)) return node.getKey(key);
      node = node.getKey("/Parent");
    }
  } catch (const std::exception&) {
  }
  return QPDFObjectHandle::newNull();
}

QPDFObjectHandle page_box(QPDFObjectHandle page) {
  for (const char* key : {"/CropBox", "/MediaBox"}) {
    // The handler sits inside the loop so that a crop box that fails to read still leaves the
    // media box to be tried. A crop box that is not an array falls through in the same way.
    try {
      auto box = inherited_page_attribute(page, key);
      if (box.isArray()) return box.shallowCopy();
    } catch (const std::exception&) {
    }
  }
  return QPDFObjectHandle::newArray(
      {QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(612),
       QPDFObjectHandle::newInteger(792)});
}

QPDFObjectHandle page_resources_object(QPDFObjectHandle page) {
  try {
    auto res = inherited_page_attribute(page, "/Resources");
    // The copy is shallow: entries can be added or replaced without touching the page or the
    // ancestor it came from, but nested direct dictionaries are still shared.
    if (res.isDictionary()) return res.shallowCopy();
  } catch (const std::exception&) {
  }
  return QPDFObjectHandle::newDictionary();
}

Result<PdfInspectReport> preflight_finalize_pdf(const std::string& path, const std::string& label) {
  auto outcome = inspect_pdf_path(path);
  if (const auto* err = std::get_if<PdfInspectError>(&outcome)) {
    // Name the file's role and path: a stamp or a compose reads several files.
    if (err->code == PdfInspectCode::IoFailed) return pdf_compose_err(label + " PDF " + err->message);
    return pdf_compose_err(label + " PDF " + text_form::quoted_form(path) + ": " + err->message);
  }
  auto& report = std::get<PdfInspectReport>(outcome);
  // Encryption is tested before the page count, so an encrypted file is reported as such even when
  // no pages were counted.
  if (report.encrypted) return VellumDexError::invalid_configuration(label + " PDF is encrypted");
  if (report.page_count == 0) return pdf_compose_err(label + " PDF has no pages");
  // `report` is a reference into `outcome`, so without the move the return would copy it.
  return std::move(report);
}

Result<std::unique_ptr<LoadedPdf>> load_finalize_pdf(const std::string& path) {
  // The struct lives on the heap because the library keeps a pointer into `bytes`; handing over
  // the owner must not move that buffer. `bytes` is also declared before `pdf`, so it is destroyed
  // after it.
  auto loaded = std::make_unique<LoadedPdf>();
  std::string error;
  if (!file_read::read_regular_file(path, loaded->bytes, error)) {
    return pdf_compose_err(text_form::quoted_form(path) + ": " + error);
  }
  try {
    loaded->pdf.setSuppressWarnings(true);
    loaded->pdf.processMemoryFile(path.c_str(), loaded->bytes.data(), loaded->bytes.size());
    loaded->pages = loaded->pdf.getAllPages();
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
  return loaded;
}

std::string page_content_over_budget_text() {
  return "page content larger than " + std::to_string(kMaxPageContentBytes) + " bytes";
}

std::vector<QPDFObjectHandle> page_content_streams(QPDFObjectHandle page) {
  QPDFObjectHandle contents = page.getKey("/Contents");
  std::vector<QPDFObjectHandle> streams;
  if (contents.isArray()) {
    for (auto& item : contents.getArrayAsVector())
      if (item.isStream()) streams.push_back(item);
  } else if (contents.isStream()) {
    streams.push_back(contents);
  }
  return streams;
}

// At this decode level the library undoes general and other lossless filters but not lossy ones
// such as DCT. An error discards the text joined so far, and a page without /Contents gives an
// empty string.
Result<std::string> page_content_bytes(QPDFObjectHandle page, size_t& budget) {
  std::string out;
  try {
    const std::vector<QPDFObjectHandle> streams = page_content_streams(page);
    // Streams are joined with a line feed unless the previous one ends in one, so no token runs across two.
    bool need_newline = false;
    for (auto& stream : streams) {
      if (need_newline) out += '\n';
      const size_t before = out.size();
      switch (read_stream_within_budget(stream, out, budget, qpdf_dl_specialized)) {
        case StreamReadOutcome::Read:
          break;
        case StreamReadOutcome::OverBudget:
          return pdf_compose_err(page_content_over_budget_text());
        case StreamReadOutcome::Undecodable:
          return pdf_compose_err("page content stream cannot be decoded");
      }
      // A stream that added nothing also asks for a line feed: "q", "" and "Q" join as "q\n\nQ".
      // Testing the size first also keeps back() from being called on an empty string.
      need_newline = out.size() == before || out.back() != '\n';
    }
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
  return out;
}

Result<std::string> page_content_bytes(QPDFObjectHandle page) {
  size_t budget = kMaxPageContentBytes;
  return page_content_bytes(page, budget);
}

Result<QPDFObjectHandle> import_page_as_form(QPDF& target, QPDF& source, QPDFObjectHandle page) {
  if (!page.isDictionary()) return pdf_compose_err("page object is not a dictionary");
  auto content = page_content_bytes(page);
  if (!content) return std::move(content).error();
  try {
    // The form is first built in the source document, because the page's resources may refer to
    // objects there. Copying it to the target then brings along everything it refers to.
    auto form = source.newStream(std::move(*content));
    auto dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
    dict.replaceKey("/BBox", page_box(page));
    dict.replaceKey("/Resources", page_resources_object(page));
    return target.copyForeignObject(form);
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
}

Result<void> require_finite_offset(const std::string& name, float value) {
  if (std::isfinite(value)) return {};
  const char* shown = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  return VellumDexError::invalid_configuration(name + " must be a finite number, not " + shown);
}

std::string pdf_offset_text(float v) {
  // Negative zero compares equal to zero, so it is written "0" and not "-0".
  if (!std::isfinite(v) || v == 0.0f) return "0";
  // Shortest round-trip digits in scientific form, then written out without the exponent.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const std::string sci(buf, r.ptr);
  const auto e = sci.find('e');
  std::string digits = sci.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // For 12.5 the text is "1.25e+01", giving digits "125" and exponent 1. The point then falls
  // after two digits: "12.5".
  const int exponent = std::stoi(sci.substr(e + 1));
  // The value is 0.digits * 10^(exponent + 1).
  const int point = exponent + 1;
  std::string out = v < 0 ? "-" : "";
  // The three cases are a point before, after or among the digits. 0.05 is "5e-02", point -1, so
  // one zero is put in: "0.05". 300 is "3e+02", point 3, so two zeros are appended to "3".
  if (point <= 0) {
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  return out;
}

Result<void> save_finalized_pdf(QPDF& pdf, const std::string& path, std::string_view minimum_version) {
  Result<ReplacingFile> file = ReplacingFile::create(path);
  if (!file) return std::move(file).error();
  try {
    QPDFWriter writer(pdf);
    // The last argument tells the writer not to close the handle: it belongs to `file`, which
    // still needs it for the commit. The path given here only describes the output in messages.
    writer.setOutputFile(path.c_str(), file->get(), false);
    writer.setCompressStreams(true);
    writer.setDeterministicID(true);
    // This only raises the version; a document that already has a higher one keeps it.
    if (!minimum_version.empty()) writer.setMinimumPDFVersion(std::string(minimum_version));
    writer.write();
  } catch (const QPDFSystemError& e) {
    return VellumDexError::io_error_at(path, e.getErrno() ? e.getErrno() : EIO);
  } catch (const std::exception& e) {
    return VellumDexError::io_error_invalid_input(e.what());
  }
  // Reached only after write() returned normally, with the writer already destroyed; the error
  // returns above leave the file uncommitted.
  return file->commit();
}

}  // namespace vellumdex::finalize
