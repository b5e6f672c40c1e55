/*
 * Builds an XMP packet as one string, appended strictly in reading order, and wraps a finished
 * packet as a PDF stream object. build_xmp_metadata drives the work: it opens the packet, writes
 * the description blocks for dates and producer, hands over to append_identification for the
 * profile's own block, then adds language and title and closes what it opened. Text supplied by
 * the caller passes through escape_xml_text, while the literals of the block helpers go in as they
 * are. No state is kept between calls and no clock is read.
 */
#include "pdf/pdf_xmp.h"

#include "pdf/pdf_text.h"

namespace vellumdex::pdf {
namespace {

// XML compares namespace names character by character, so the closing slash or "#" of each of
// these belongs to the name.
constexpr std::string_view kRdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kXmpNs = "http://ns.adobe.com/xap/1.0/";
constexpr std::string_view kPdfNs = "http://ns.adobe.com/pdf/1.3/";
constexpr std::string_view kXmpMmNs = "http://ns.adobe.com/xap/1.0/mm/";
constexpr std::string_view kPdfaIdNs = "http://www.aiim.org/pdfa/ns/id/";
constexpr std::string_view kPdfxIdNs = "http://www.npes.org/pdfx/ns/id/";
constexpr std::string_view kPdfuaIdNs = "http://www.aiim.org/pdfua/ns/id/";
constexpr std::string_view kPdfvtIdNs = "http://www.npes.org/pdfvt/ns/id/";
constexpr std::string_view kDeclarationsNs = "http://pdfa.org/declarations/";
constexpr std::string_view kDublinCoreNs = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kWtpdfReuse = "http://pdfa.org/declarations/wtpdf#reuse1.0";
constexpr std::string_view kWtpdfAccessibility = "http://pdfa.org/declarations/wtpdf#accessibility1.0";
// Shared by the three xmp dates and the PDF/VT modification date, so these agree with each other
// and do not change from run to run.
constexpr std::string_view kFixedDate = "1970-01-01T00:00:00Z";

// "<rdf:Description xmlns:{prefix}="{uri}"" without the closing bracket.
void open_description(std::string& out, std::string_view prefix, std::string_view uri) {
  out += "<rdf:Description xmlns:";
  out += prefix;
  out += "=\"";
  out += uri;
  // The element is still open here: the caller either adds attributes and ends with "/>", or
  // writes ">" with children and the closing tag itself.
  out += '"';
}

// Part and conformance are inserted without escaping, so pass plain literals. Pdfa2b gives part
// "2" with conformance "B" and no rev.
void append_pdfa_block(std::string& out, std::string_view part, std::string_view conformance, bool rev2020) {
  open_description(out, "pdfaid", kPdfaIdNs);
  out += " pdfaid:part=\"";
  out += part;
  out += '"';
  // An empty level drops the whole attribute instead of writing an empty one: Pdfa4 comes out with
  // part "4" and rev "2020" alone.
  if (!conformance.empty()) {
    out += " pdfaid:conformance=\"";
    out += conformance;
    out += '"';
  }
  if (rev2020) out += " pdfaid:rev=\"2020\"";
  out += "/>\n";
}

void append_pdfx_block(std::string& out) {
  open_description(out, "pdfxid", kPdfxIdNs);
  out += "><pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion></rdf:Description>\n";
}

// Writes its own opening tag because rdf:about stands before the namespace, which open_description
// has no place for.
void append_declaration_block(std::string& out, std::string_view declaration) {
  out += "<rdf:Description rdf:about=\"\" xmlns:pdfd=\"";
  out += kDeclarationsNs;
  out += "\"><pdfd:declarations><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><pdfd:conformsTo>";
  out += escape_xml_text(declaration);
  out += "</pdfd:conformsTo></rdf:li></rdf:Bag></pdfd:declarations></rdf:Description>\n";
}

// There is no default case, so a compiler that checks switches can point out a profile added to
// the enum and forgotten here; at run time such a value would write no block.
void append_identification(std::string& out, PdfProfile profile) {
  switch (profile) {
    case PdfProfile::Pdfa1a: append_pdfa_block(out, "1", "A", false); return;
    case PdfProfile::Pdfa1b: append_pdfa_block(out, "1", "B", false); return;
    case PdfProfile::Pdfa2a: append_pdfa_block(out, "2", "A", false); return;
    case PdfProfile::Pdfa2b: append_pdfa_block(out, "2", "B", false); return;
    case PdfProfile::Pdfa2u: append_pdfa_block(out, "2", "U", false); return;
    case PdfProfile::Pdfa3a: append_pdfa_block(out, "3", "A", false); return;
    case PdfProfile::Pdfa3b: append_pdfa_block(out, "3", "B", false); return;
    case PdfProfile::Pdfa3u: append_pdfa_block(out, "3", "U", false); return;
    case PdfProfile::Pdfa4: append_pdfa_block(out, "4", "", true); return;
    case PdfProfile::Pdfa4e: append_pdfa_block(out, "4", "E", true); return;
    case PdfProfile::Pdfa4f: append_pdfa_block(out, "4", "F", true); return;
    case PdfProfile::Pdfx4: append_pdfx_block(out); return;
    case PdfProfile::Pdfua1:
      open_description(out, "pdfuaid", kPdfuaIdNs);
      out += " pdfuaid:part=\"1\"/>\n";
      return;
    case PdfProfile::Pdfua2:
      open_description(out, "pdfuaid", kPdfuaIdNs);
      out += " pdfuaid:part=\"2\" pdfuaid:rev=\"2024\"/>\n";
      return;
    case PdfProfile::Pdfvt1:
      // PDF/VT-1 builds on PDF/X-4, so the file carries both identifications, the PDF/X one first.
      append_pdfx_block(out);
      open_description(out, "pdfvtid", kPdfvtIdNs);
      out += " pdfvtid:GTS_PDFVTVersion=\"PDF/VT-1\" pdfvtid:GTS_PDFVTModDate=\"";
      out += kFixedDate;
      out += "\"/>\n";
      return;
    case PdfProfile::Wtpdf1r: append_declaration_block(out, kWtpdfReuse); return;
    case PdfProfile::Wtpdf1a: append_declaration_block(out, kWtpdfAccessibility); return;
    // These claim no standard, so the packet goes without an identification block but keeps its
    // dates, producer and version.
    case PdfProfile::None:
    case PdfProfile::Tagged: return;
  }
}

}  // namespace

// Works in a single pass over the cleaned text, so the "&" of an entity just written is never
// escaped again: a&b<c becomes a&amp;b&lt;c.
std::string escape_xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : xml_safe_text(text)) {
    switch (c) {
      // A parser turns a literal carriage return into a line feed; the reference keeps it.
      case '\r': out += "&#13;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// document_id is read only for the print profiles and ignored otherwise. An unset lang or title
// leaves out its block, but one set to an empty string still writes the block with an empty item.
std::string build_xmp_metadata(PdfProfile profile, PdfVersion version, const std::optional<std::string>& lang,
                               const std::optional<std::string>& title, std::string_view document_id) {
  std::string out;
  out.reserve(1024);
  out += "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
  out += "<rdf:RDF xmlns:rdf=\"";
  out += kRdfNs;
  out += "\">\n";
  open_description(out, "xmp", kXmpNs);
  for (std::string_view key : {" xmp:CreateDate=\"", " xmp:ModifyDate=\"", " xmp:MetadataDate=\""}) {
    out += key;
    out += kFixedDate;
    out += '"';
  }
  out += "/>\n";
  open_description(out, "pdf", kPdfNs);
  // The element stays open past the version so that the print profiles can add their attribute
  // before it is closed.
  out += " pdf:Producer=\"VellumDex\" pdf:PDFVersion=\"";
  out += pdf_version_text(version);
  out += '"';
  const bool print = profile == PdfProfile::Pdfx4 || profile == PdfProfile::Pdfvt1;
  // Print files say whether they are trapped (the information dictionary says the same) and who they are.
  if (print) out += " pdf:Trapped=\"False\"";
  out += "/>\n";
  if (print) {
    open_description(out, "xmpMM", kXmpMmNs);
    out += " xmpMM:DocumentID=\"";
    out += escape_xml_text(document_id);
    out += "\" xmpMM:VersionID=\"1\" xmpMM:RenditionClass=\"default\"/>\n";
  }
  append_identification(out, profile);
  if (lang) {
    open_description(out, "dc", kDublinCoreNs);
    out += "><dc:language><rdf:Bag><rdf:li>";
    out += escape_xml_text(*lang);
    out += "</rdf:li></rdf:Bag></dc:language></rdf:Description>\n";
  }
  if (title) {
    open_description(out, "dc", kDublinCoreNs);
    out += "><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">";
    out += escape_xml_text(*title);
    out += "</rdf:li></rdf:Alt></dc:title></rdf:Description>\n";
  }
  // Closes the elements in the reverse of their opening order. No line break follows, since
  // metadata_stream_object puts its own before "endstream".
  out += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return out;
}

// Length counts the packet's bytes alone, not the line breaks after "stream" and before
// "endstream": a packet of 900 bytes gets /Length 900. With no /Filter the packet stays readable
// as plain text. The object number and the "obj" and "endobj" around it are left to the caller.
std::string metadata_stream_object(std::string_view packet) {
  std::string out = "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) + " >>\nstream\n";
  out += packet;
  out += "\nendstream";
  return out;
}

}  // namespace vellumdex::pdf
