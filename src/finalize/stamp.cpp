#include "finalize/stamp.h"

#include <map>
#include <vector>

#include "core/path_nul.h"
#include "finalize/pdf_objects.h"
#include "finalize/pdf_read_warnings.h"

namespace vellumdex::finalize {
namespace {

std::string range_message(const char* what, uint64_t item, uint64_t index, uint64_t count) {
  return "page_map item " + std::to_string(item) + " " + what + " index out of range: " + std::to_string(index) +
         " (allowed 0.." + std::to_string(count == 0 ? 0 : count - 1) + ")";
}

// The library's content parser warns about each token it cannot read; the warnings are taken from it as they come,
// so a page of garbage cannot pile them up in memory.
inline constexpr size_t kWarningsHeldWhileParsing = 1024;

// Counts the q operators the content leaves open, so the stamp can close them. Content that cannot be parsed
// counts as balanced: it is then only wrapped.
class SaveDepthCounter : public QPDFObjectHandle::ParserCallbacks {
 public:
  SaveDepthCounter(QPDF& scratch, PdfReadWarnings& warnings) : scratch_(scratch), warnings_(warnings) {}
  void handleObject(QPDFObjectHandle obj) override {
    if (scratch_.numWarnings() >= kWarningsHeldWhileParsing) warnings_.take_from(scratch_);
    if (!obj.isOperator()) return;
    const auto op = obj.getOperatorValue();
    if (op == "q") ++depth;
    else if (op == "Q" && depth > 0) --depth;
  }
  void handleEOF() override {}
  int depth = 0;

 private:
  QPDF& scratch_;
  PdfReadWarnings& warnings_;
};

// Content past the page budget is an error; content that cannot be decoded or parsed counts as balanced. What the
// parser warns about goes to `warnings`.
Result<int> unclosed_save_depth(QPDF& scratch, QPDFObjectHandle page, PdfReadWarnings& warnings) {
  auto content = page_content_bytes(page);
  if (!content) {
    if (content.error().payload() == pdf_compose_err(page_content_over_budget_text()).payload())
      return std::move(content).error();
    return 0;
  }
  int depth = 0;
  try {
    SaveDepthCounter counter(scratch, warnings);
    QPDFObjectHandle::parseContentStream(scratch.newStream(std::move(*content)), &counter);
    depth = counter.depth;
  } catch (const std::exception&) {
  }
  warnings.take_from(scratch);
  return depth;
}

// Brackets the page's existing content in q ... Q (closing whatever it left open) so that its state changes cannot
// move or scale what is drawn after it.
Result<void> isolate_page_content(QPDF& pdf, QPDF& scratch, QPDFObjectHandle page, PdfReadWarnings& warnings) {
  auto open = unclosed_save_depth(scratch, page, warnings);
  if (!open) return std::move(open).error();
  page.addPageContents(pdf.newStream(std::string("q\n")), true);
  std::string close = "\n";
  for (int i = 0; i <= *open; ++i) close += "Q\n";
  page.addPageContents(pdf.newStream(close), false);
  return {};
}

QPDFObjectHandle dictionary_copy_or_empty(QPDFObjectHandle h) {
  try {
    if (h.isDictionary()) return h.shallowCopy();
  } catch (const std::exception&) {
  }
  return QPDFObjectHandle::newDictionary();
}

// The form's name on this page: VD_OVL_n, or the next free number when an earlier stamp took it.
std::string free_form_name(QPDFObjectHandle xobjects, uint64_t n) {
  for (uint64_t k = n;; ++k) {
    std::string name = "/VD_OVL_" + std::to_string(k);
    if (!xobjects.hasKey(name)) return name;
  }
}

}  // namespace

Result<uint64_t> stamp_overlay_on_template_pdf(const std::string& template_path, const std::string& overlay_path,
                                               const std::string& output_path,
                                               const std::optional<StampPageMap>& page_map, float dx, float dy) {
  // Refused before the inputs are read: the save would otherwise replace the file the text before the NUL names.
  if (Result<void> named = path_nul::refuse_nul(output_path); !named) return std::move(named).error();
  if (Result<void> finite = require_finite_offset("dx", dx); !finite) return std::move(finite).error();
  if (Result<void> finite = require_finite_offset("dy", dy); !finite) return std::move(finite).error();
  auto template_report = preflight_finalize_pdf(template_path, "template");
  if (!template_report) return std::move(template_report).error();
  auto overlay_report = preflight_finalize_pdf(overlay_path, "overlay");
  if (!overlay_report) return std::move(overlay_report).error();
  auto tpl = load_finalize_pdf(template_path);
  if (!tpl) return std::move(tpl).error();
  auto ovl = load_finalize_pdf(overlay_path);
  if (!ovl) return std::move(ovl).error();
  // The page lists as loaded now hold: the reports came from an earlier read.
  const uint64_t tcount = (*tpl)->pages.size();
  const uint64_t ocount = (*ovl)->pages.size();

  StampPageMap pairs;
  if (!page_map) {
    if (tcount != ocount)
      return VellumDexError::invalid_configuration(
          "template/overlay page count mismatch without explicit page map (template=" + std::to_string(tcount) +
          ", overlay=" + std::to_string(ocount) + ")");
    for (uint64_t i = 0; i < tcount; ++i) pairs.emplace_back(i, i);
  } else {
    for (size_t k = 0; k < page_map->size(); ++k) {
      const auto [t, o] = (*page_map)[k];
      if (t >= tcount) return VellumDexError::invalid_configuration(range_message("template", k, t, tcount));
      if (o >= ocount) return VellumDexError::invalid_configuration(range_message("overlay", k, o, ocount));
    }
    pairs = *page_map;
  }

  QPDF& target = (*tpl)->pdf;
  QPDF scratch;  // holds the decoded template content while its saves are counted
  scratch.setSuppressWarnings(true);
  scratch.emptyPDF();
  std::map<size_t, PdfReadWarnings> content_warnings;  // by template page
  // A stamped page's XObject dictionary and its stamps' content streams, made once per page and added to as its
  // stamps come: copying them, or the page's content array, for every stamp made many stamps on one page cost
  // time in the square of their number.
  struct StampedPage {
    QPDFObjectHandle xobjects;
    std::vector<QPDFObjectHandle> stamps;
  };
  std::map<size_t, StampedPage> stamped;
  for (size_t k = 0; k < pairs.size(); ++k) {
    const auto [t, o] = pairs[k];
    auto form = import_page_as_form(target, (*ovl)->pdf, (*ovl)->pages[o]);
    if (!form) return std::move(form).error();
    try {
      auto page = (*tpl)->pages[t];
      if (!page.isDictionary()) return pdf_compose_err("template page is not a dictionary");
      auto [at, first] = stamped.try_emplace(t);
      StampedPage& stamped_page = at->second;
      if (first) {
        // Resources may come from the page tree: the page gets its own direct copy holding them and the stamps.
        auto resources = dictionary_copy_or_empty(inherited_page_attribute(page, "/Resources"));
        stamped_page.xobjects = dictionary_copy_or_empty(resources.getKey("/XObject"));
        resources.replaceKey("/XObject", stamped_page.xobjects);
        page.replaceKey("/Resources", resources);
        if (auto r = isolate_page_content(target, scratch, page, content_warnings[t]); !r) return std::move(r).error();
      }
      const std::string name = free_form_name(stamped_page.xobjects, k + 1);
      stamped_page.xobjects.replaceKey(name, *form);
      const std::string content =
          "q 1 0 0 1 " + pdf_offset_text(dx) + " " + pdf_offset_text(dy) + " cm " + name + " Do Q\n";
      stamped_page.stamps.push_back(target.newStream(content));
    } catch (const std::exception& e) {
      return pdf_compose_err(e.what());
    }
  }
  // Each page's stamps are drawn after its content, in the order they came.
  try {
    for (auto& [t, stamped_page] : stamped) {
      auto page = (*tpl)->pages[t];
      QPDFObjectHandle current = page.getKey("/Contents");
      std::vector<QPDFObjectHandle> contents;
      if (current.isArray()) {
        contents = current.getArrayAsVector();
      } else if (!current.isNull()) {
        contents.push_back(current);
      }
      contents.insert(contents.end(), stamped_page.stamps.begin(), stamped_page.stamps.end());
      page.replaceKey("/Contents", QPDFObjectHandle::newArray(contents));
    }
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
  auto saved = save_finalized_pdf(target, output_path);
  // What reading the inputs met (repairs of a damaged file, tokens of page content that cannot be read), the save
  // included, as it reads the inputs' streams again.
  PdfReadWarnings template_warnings, overlay_warnings;
  template_warnings.take_from(target);
  overlay_warnings.take_from((*ovl)->pdf);
  print_pdf_warning_lines(template_path, template_warnings);
  for (const auto& [page, warnings] : content_warnings)
    print_pdf_warning_lines(template_path + " page " + std::to_string(page + 1) + " content", warnings);
  print_pdf_warning_lines(overlay_path, overlay_warnings);
  if (!saved) return std::move(saved).error();
  return static_cast<uint64_t>(pairs.size());
}

}  // namespace vellumdex::finalize
