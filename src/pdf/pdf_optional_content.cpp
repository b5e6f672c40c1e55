/*
 * Turns layers and the PDF/VT document part into PDF text. write_begin_optional_content opens a
 * marked-content section for a layer and gathers its name; write_optional_content_groups later
 * turns the gathered names into group objects and the /OCProperties value, so it has to run after
 * the last drawing command. Both pass names through escape_pdf_name, which keeps the /OC operand
 * equal to the resource name handed on in FinishedObjects.
 */
#include "pdf/pdf_optional_content.h"

#include <set>

#include "pdf/pdf_conformance_losses.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

std::string optional_content_group_object(std::string_view name) {
  return "<< /Type /OCG /Name " + pdf_text_string(name) +
         " /Intent [/View /Design] /Usage << /View << /ViewState /ON >> /Print << /PrintState /ON >> >> >>";
}

// One reference list serves as /OCGs, /Order and /ON alike: ids 4 and 9 give "4 0 R 9 0 R", so
// each group is registered, listed for the viewer and on by default.
std::string ocproperties_dict(const std::vector<uint64_t>& group_ids, bool claims_conformance) {
  if (group_ids.empty()) return {};
  std::string list;
  for (uint64_t id : group_ids) {
    if (!list.empty()) list += ' ';
    list += std::to_string(id);
    list += " 0 R";
  }
  if (claims_conformance) {
    return "<< /OCGs [" + list + "] /D << /Name (Default) /Order [" + list + "] /ON [" + list + "] >> >>";
  }
  return "<< /OCGs [" + list + "] /D << /Order [" + list + "] /ON [" + list +
         "] /AS [<< /Event /View /Category [/View] /OCGs [" + list +
         "] >> << /Event /Print /Category [/Print] /OCGs [" + list + "] >>] >> >>";
}

std::string document_part_object(uint64_t part_root_id, uint64_t first_page_id, uint64_t last_page_id) {
  std::string body = "<< /Type /DPart /Parent " + std::to_string(part_root_id) + " 0 R /Start " +
                     std::to_string(first_page_id) + " 0 R";
  if (last_page_id != first_page_id) body += " /End " + std::to_string(last_page_id) + " 0 R";
  body += " >>";
  return body;
}

std::string document_part_root_object(uint64_t part_id) {
  return "<< /Type /DPartRoot /DPartRootNode " + std::to_string(part_id) + " 0 R /NodeNameList [/Document] >>";
}

// ---- the optional-content row of the command translation and the finish steps ----

bool PdfStreamWriter::write_begin_optional_content(RenderState&, const std::string& name, std::string& out) {
  if (forbids_transparency_and_optional_content(options_.pdf_profile)) {
    // The content is still drawn, only no longer switchable: a PDF/A-1 file may hold no optional content.
    if (conformance_losses_.optional_content_names.insert(name).second) {
      report_conformance_loss(kOptionalContentRemovedCode, "optional_content", "name", name);
    }
    // False tells the caller that no BDC was written, so no EMC may follow for this name.
    return false;
  }
  optional_content_names_.insert(name);
  out += "/OC /";
  out += escape_pdf_name(name);
  out += " BDC\n";
  return true;
}

Result<void> PdfStreamWriter::write_optional_content_groups(FinishedObjects& done) {
  const std::set<std::string> names = std::move(optional_content_names_);
  // A moved-from set has no guaranteed content, so it is emptied explicitly.
  optional_content_names_.clear();
  std::vector<uint64_t> ids;
  ids.reserve(names.size());
  // Names that differ only in what a PDF name cannot hold (NUL) share one resource name, hence one group: a second
  // /Properties entry under the same key would be lost.
  std::set<std::string> resource_names;
  // The set yields names in byte order, so object ids do not depend on drawing order, and the
  // first of several names sharing an escaped form supplies the /Name.
  for (const std::string& name : names) {
    std::string resource_name = escape_pdf_name(name);
    if (!resource_names.insert(resource_name).second) continue;
    const uint64_t id = allocate_object_id();
    if (Result<void> r = out_.write_pdf_object(id, optional_content_group_object(name)); !r) return r;
    ids.push_back(id);
    done.optional_content_groups.push_back({std::move(resource_name), id});
  }
  done.ocproperties = ocproperties_dict(ids, claims_conformance(options_.pdf_profile));
  return {};
}

Result<void> PdfStreamWriter::write_document_parts(FinishedObjects& done) {
  // page_ids_ must be complete by now, since its ends become /Start and /End; on an empty list
  // front() and back() would be undefined.
  if (!dpart_id_ || !dpart_root_id_ || page_ids_.empty()) return {};
  if (Result<void> r = out_.write_pdf_object(
          *dpart_id_, document_part_object(*dpart_root_id_, page_ids_.front(), page_ids_.back()));
      !r) {
    return r;
  }
  if (Result<void> r = out_.write_pdf_object(*dpart_root_id_, document_part_root_object(*dpart_id_)); !r) return r;
  done.document_part_root = *dpart_root_id_;
  return {};
}

}  // namespace vellumdex::pdf
