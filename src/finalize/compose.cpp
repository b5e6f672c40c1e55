/*
 * Builds the output PDF by turning each plan item into a page that draws two imported forms, the
 * template page first and the overlay page over it. Plan and inputs are checked before the first
 * output object is made, so the building loop can index pages without further range checks. Empty
 * page objects are created for the whole plan and then filled in order. Annotations are copied
 * while a page is filled, with link targets looked up in a map from template pages to output
 * pages. The loaded inputs must outlive the save, and their read warnings are collected after it.
 */
#include "finalize/compose.h"

#include <functional>
#include <map>

#include "core/path_nul.h"
#include "finalize/pdf_objects.h"
#include "finalize/pdf_read_warnings.h"

namespace vellumdex::finalize {
namespace {

using Handle = QPDFObjectHandle;

// The upper limit shown is count - 1, so index 5 of 3 pages reads "5 (allowed 0..2)". A count of 0
// is handled apart, because subtracting 1 from an unsigned zero would wrap to a huge number.
std::string range_message(size_t item, const char* what, uint64_t index, uint64_t count) {
  return "plan item " + std::to_string(item) + " " + what + " out of range: " + std::to_string(index) +
         " (allowed 0.." + std::to_string(count == 0 ? 0 : count - 1) + ")";
}

std::string mismatch_message(const std::string& id, uint64_t expected, uint64_t found) {
  return "template page count mismatch for template_id=" + id + ": expected " + std::to_string(expected) +
         " found " + std::to_string(found);
}

// An explicit destination whose first element names a page: the page's id in the source.
std::optional<QPDFObjGen> destination_page(Handle dest) {
  // Named destinations, empty arrays and arrays that start with a page number instead of a page
  // reference all give no page. plan_destination then keeps such a link as it stands.
  if (!dest.isArray() || dest.getArrayNItems() == 0) return std::nullopt;
  auto first = dest.getArrayItem(0);
  if (!first.isIndirect() || !first.isDictionary()) return std::nullopt;
  return first.getObjGen();
}

// Keep leaves the destination untouched, Retarget swaps its page for an output page, and Drop
// discards the whole annotation.
enum class DestFate { Keep, Retarget, Drop };

// How a link's destination (in /Dest or a GoTo action's /D) survives composing.
struct DestPlan {
  // The default means nothing has to be rewritten, which is also the state of an annotation that
  // has no destination. output_page is set only together with Retarget.
  DestFate fate = DestFate::Keep;
  Handle output_page;
};

// A destination without a recognisable page is kept. One that names a page depends on the lookup:
// found means Retarget, not found means Drop.
DestPlan plan_destination(Handle dest, const OutputPageOf& output_page_of) {
  const auto page = destination_page(dest);
  if (!page) return {};
  if (auto out = output_page_of(*page)) return {DestFate::Retarget, *out};
  return {DestFate::Drop, {}};
}

// A direct copy of the destination array with its page slot left null, to be filled in the target.
Handle detached_destination(Handle dest) {
  // The copy keeps the loaded template unchanged for later plan items that use the same page. Slot
  // 0 becomes null instead of being removed, so the view settings after it stay at their positions
  // and the target page can be put in once the annotation has been copied.
  auto copy = dest.shallowCopy();
  copy.setArrayItem(0, Handle::newNull());
  return copy;
}

}  // namespace

const char* annotation_mode_name(AnnotationMode mode) {
  switch (mode) {
    case AnnotationMode::None: return "none";
    case AnnotationMode::LinkOnly: return "link_only";
    case AnnotationMode::CarryWidgets: return "carry_widgets";
  }
  // Reached only for a value that is none of the enumerators, since the switch returns for each of
  // them.
  return "link_only";
}

// The match is exact and case-sensitive, and it reverses annotation_mode_name. An unknown name
// gives no mode instead of a default, so the caller decides what to do.
std::optional<AnnotationMode> annotation_mode_from_name(std::string_view name) {
  if (name == "none") return AnnotationMode::None;
  if (name == "link_only") return AnnotationMode::LinkOnly;
  if (name == "carry_widgets") return AnnotationMode::CarryWidgets;
  return std::nullopt;
}

Result<std::optional<Handle>> clone_template_annotations_for_output_page(QPDF& target, QPDF& source,
                                                                          Handle template_page, Handle output_page,
                                                                          AnnotationMode mode,
                                                                          const OutputPageOf& output_page_of) {
  if (mode == AnnotationMode::None) return std::optional<Handle>{};
  try {
    if (!template_page.hasKey("/Annots")) return std::optional<Handle>{};
    auto annots = resolve_finalize_object(template_page.getKey("/Annots"));
    if (!annots) return std::move(annots).error();
    // An /Annots entry that is not an array counts as having no annotations. An entry that fails
    // to resolve is an error instead.
    if (!annots->isArray()) return std::optional<Handle>{};
    auto result = Handle::newArray();
    for (int i = 0; i < annots->getArrayNItems(); ++i) {
      auto annot = resolve_finalize_object(annots->getArrayItem(i));
      if (!annot) return std::move(annot).error();
      Handle copy;
      // Only the dictionary of a stream annotation is carried. The copy is shallow: its own keys
      // can be changed freely, but nested containers are still shared with the source and need
      // their own copy before a change.
      if (annot->isStream()) copy = annot->getDict().shallowCopy();
      else if (annot->isDictionary()) copy = annot->shallowCopy();
      else continue;
      if (!copy.hasKey("/Subtype")) continue;
      const auto subtype = copy.getKey("/Subtype");
      const bool link = object_is_name(subtype, "Link");
      if (!link && !(mode == AnnotationMode::CarryWidgets && object_is_name(subtype, "Widget"))) continue;
      // The copy must not drag the template's own pages along: /P and page destinations are set in the target.
      copy.removeKey("/P");
      // Both plans start as Keep, so a widget passes through the retargeting steps below
      // unchanged.
      DestPlan dest_plan, action_plan;
      Handle action;
      if (link) {
        if (copy.hasKey("/Dest")) {
          dest_plan = plan_destination(copy.getKey("/Dest"), output_page_of);
          if (dest_plan.fate == DestFate::Drop) continue;
          if (dest_plan.fate == DestFate::Retarget) copy.replaceKey("/Dest", detached_destination(copy.getKey("/Dest")));
        }
        // A missing /A comes back as null and fails the dictionary test. /Dest and /A are judged
        // separately, and either of them can drop the link.
        action = copy.getKey("/A");
        if (action.isDictionary() && object_is_name(action.getKey("/S"), "GoTo")) {
          action_plan = plan_destination(action.getKey("/D"), output_page_of);
          if (action_plan.fate == DestFate::Drop) continue;
          if (action_plan.fate == DestFate::Retarget) {
            // The action is still the source's own object here, so it is copied before /D is
            // replaced. Without that, the next output page made from this template page would find
            // a null page slot.
            action = action.shallowCopy();
            action.replaceKey("/D", detached_destination(action.getKey("/D")));
            copy.replaceKey("/A", action);
          }
        }
      }
      // copyForeignObject accepts only indirect objects, so the edited copy is first registered in
      // the source document. That document is changed in memory only.
      auto copied = target.copyForeignObject(source.makeIndirectObject(copy));
      copied.replaceKey("/P", output_page);
      // This has to follow the copy, because output pages belong to the target document and must
      // not be placed in a source object. The null left by detached_destination is replaced here.
      if (dest_plan.fate == DestFate::Retarget) copied.getKey("/Dest").setArrayItem(0, dest_plan.output_page);
      if (action_plan.fate == DestFate::Retarget)
        copied.getKey("/A").getKey("/D").setArrayItem(0, action_plan.output_page);
      result.appendItem(copied);
    }
    // An empty result is reported as none, so the caller writes no empty /Annots array.
    if (result.getArrayNItems() == 0) return std::optional<Handle>{};
    return std::optional<Handle>{result};
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
}

Result<uint64_t> compose_overlay_with_template_catalog_with_annotation_mode(const TemplateCatalog& catalog,
                                                                           const std::string& overlay_path,
                                                                           const std::string& output_path,
                                                                           const std::vector<ComposePlanItem>& plan,
                                                                           AnnotationMode mode) {
  // Refused before the inputs are read: the save would otherwise replace the file the text before the NUL names.
  if (Result<void> named = path_nul::refuse_nul(output_path); !named) return std::move(named).error();
  if (plan.empty()) return VellumDexError::invalid_configuration("compose plan cannot be empty");
  for (size_t i = 0; i < plan.size(); ++i) {
    // The prefix gives messages that name the item from 0, such as "plan item 0 dx".
    const std::string item = "plan item " + std::to_string(i) + " ";
    if (Result<void> finite = require_finite_offset(item + "dx", plan[i].dx); !finite) return std::move(finite).error();
    if (Result<void> finite = require_finite_offset(item + "dy", plan[i].dy); !finite) return std::move(finite).error();
  }
  if (catalog.empty()) return VellumDexError::invalid_configuration("template catalog cannot be empty");

  QPDF out;
  out.setSuppressWarnings(true);
  out.emptyPDF();

  // Sources stay loaded until the save: copied streams read their data from them.
  std::map<std::string, std::unique_ptr<LoadedPdf>> templates;
  for (const auto& [id, asset] : catalog.assets()) {
    auto report = preflight_finalize_pdf(asset.pdf_path, "template");
    if (!report) return std::move(report).error();
    // The page count is compared twice: here with the preflight report, which saves loading a file
    // that already disagrees, and below with the loaded page list, which is the one the plan
    // indexes.
    if (asset.expected_page_count && *asset.expected_page_count != report->page_count)
      return VellumDexError::invalid_configuration(mismatch_message(id, *asset.expected_page_count, report->page_count));
    auto loaded = load_finalize_pdf(asset.pdf_path);
    if (!loaded) return std::move(loaded).error();
    if (asset.expected_page_count && *asset.expected_page_count != (*loaded)->pages.size())
      return VellumDexError::invalid_configuration(
          mismatch_message(id, *asset.expected_page_count, (*loaded)->pages.size()));
    templates.emplace(id, std::move(*loaded));
  }
  auto overlay_report = preflight_finalize_pdf(overlay_path, "overlay");
  if (!overlay_report) return std::move(overlay_report).error();
  auto overlay_loaded = load_finalize_pdf(overlay_path);
  if (!overlay_loaded) return std::move(overlay_loaded).error();
  LoadedPdf& overlay = **overlay_loaded;

  // The whole plan is checked before any page is built. The later map lookups by template id and
  // the page indexing rely on this.
  for (size_t i = 0; i < plan.size(); ++i) {
    const auto& item = plan[i];
    const auto it = templates.find(item.template_id);
    if (it == templates.end())
      return VellumDexError::invalid_configuration("plan item " + std::to_string(i) +
                                                   " references unknown template_id: " + item.template_id);
    const uint64_t tcount = it->second->pages.size();
    if (item.template_page >= tcount)
      return VellumDexError::invalid_configuration(range_message(i, "template_page", item.template_page, tcount));
    if (item.overlay_page >= overlay.pages.size())
      return VellumDexError::invalid_configuration(
          range_message(i, "overlay_page", item.overlay_page, overlay.pages.size()));
  }

  try {
    auto pages_root = out.makeIndirectObject(Handle::newDictionary());
    // Output pages exist before any is filled, so a link may point at a page built later.
    std::vector<Handle> out_pages;
    // Object ids are unique only within one file, so the key also holds the template id. emplace
    // keeps the earliest entry: if items 0 and 2 both use the same page of one template, links to
    // it lead to output page 0.
    std::map<std::pair<std::string, QPDFObjGen>, Handle> first_output_page;
    for (const auto& item : plan) {
      out_pages.push_back(out.makeIndirectObject(Handle::newDictionary()));
      const auto source_page = templates.at(item.template_id)->pages[item.template_page].getObjGen();
      first_output_page.emplace(std::make_pair(item.template_id, source_page), out_pages.back());
    }
    auto kids = Handle::newArray();
    for (size_t i = 0; i < plan.size(); ++i) {
      const auto& item = plan[i];
      LoadedPdf& tpl = *templates.at(item.template_id);
      auto tpl_page = tpl.pages[item.template_page];
      auto ovl_page = overlay.pages[item.overlay_page];
      if (!tpl_page.isDictionary() || !ovl_page.isDictionary()) return pdf_compose_err("page object is not a dictionary");
      auto tpl_form = import_page_as_form(out, tpl.pdf, tpl_page);
      if (!tpl_form) return std::move(tpl_form).error();
      auto ovl_form = import_page_as_form(out, overlay.pdf, ovl_page);
      if (!ovl_form) return std::move(ovl_form).error();
      // Form names count from 1, so plan item 0 draws VD_TPL_1 and VD_OVL_1. The same names must
      // appear in the content stream and in the /XObject dictionary.
      const std::string n = std::to_string(i + 1);
      // Drawing order decides what lies on top, so the template comes first. Each form sits in its
      // own q/Q pair, which keeps the overlay's offset and any graphics state from reaching the
      // other form.
      const std::string content = "q 1 0 0 1 0 0 cm /VD_TPL_" + n + " Do Q\nq 1 0 0 1 " + pdf_offset_text(item.dx) +
                                  " " + pdf_offset_text(item.dy) + " cm /VD_OVL_" + n + " Do Q\n";
      auto stream = out.newStream(content);

      // The handle refers to the object already stored in out_pages, so filling it also completes
      // the page that earlier links point at.
      auto page = out_pages[i];
      page.replaceKey("/Type", Handle::newName("/Page"));
      page.replaceKey("/Parent", pages_root);
      page.replaceKey("/Contents", stream);
      auto xobjects = Handle::newDictionary();
      xobjects.replaceKey("/VD_TPL_" + n, *tpl_form);
      xobjects.replaceKey("/VD_OVL_" + n, *ovl_form);
      auto resources = Handle::newDictionary();
      resources.replaceKey("/XObject", xobjects);
      page.replaceKey("/Resources", resources);
      // The box keeps the template's coordinates (the forms draw in them) and the rotation keeps it upright.
      page.replaceKey("/MediaBox", page_box(tpl_page));
      // /Rotate may come from a parent node of the page tree. Values such as 0 and 360 are left
      // out because they turn nothing, while 90 or -90 is written as found. The copy detaches the
      // value from the source document.
      auto rotate = inherited_page_attribute(tpl_page, "/Rotate");
      if (rotate.isInteger() && rotate.getIntValue() % 360 != 0) page.replaceKey("/Rotate", rotate.shallowCopy());

      const std::string& id = item.template_id;
      // The lookup is bound to this item's template id, so a link can only resolve to pages made
      // from its own template, even when another file uses the same object number.
      const OutputPageOf output_page_of = [&](QPDFObjGen source) -> std::optional<Handle> {
        const auto found = first_output_page.find({id, source});
        if (found == first_output_page.end()) return std::nullopt;
        return found->second;
      };
      auto annots = clone_template_annotations_for_output_page(out, tpl.pdf, tpl_page, page, mode, output_page_of);
      if (!annots) return std::move(annots).error();
      if (*annots) page.replaceKey("/Annots", **annots);
      kids.appendItem(page);
    }
    // The page tree is one flat node with the pages in plan order. It replaces the empty tree that
    // emptyPDF created, and /Count must equal the number of kids.
    pages_root.replaceKey("/Type", Handle::newName("/Pages"));
    pages_root.replaceKey("/Kids", kids);
    pages_root.replaceKey("/Count", Handle::newInteger(static_cast<long long>(plan.size())));
    out.getRoot().replaceKey("/Pages", pages_root);
  } catch (const std::exception& e) {
    return pdf_compose_err(e.what());
  }
  // The result is held, not returned at once, so the warnings below are printed even when the save
  // fails.
  auto saved = save_finalized_pdf(out, output_path, "1.7");
  // What reading the inputs met (repairs of damaged files), the save included, as it reads their streams again.
  for (const auto& [id, loaded] : templates) {
    PdfReadWarnings warnings;
    warnings.take_from(loaded->pdf);
    print_pdf_warning_lines(catalog.assets().at(id).pdf_path, warnings);
  }
  PdfReadWarnings overlay_warnings;
  overlay_warnings.take_from(overlay.pdf);
  print_pdf_warning_lines(overlay_path, overlay_warnings);
  if (!saved) return std::move(saved).error();
  return static_cast<uint64_t>(plan.size());
}

}  // namespace vellumdex::finalize
