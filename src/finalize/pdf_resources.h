#pragma once
// What the page interpreter needs of a page's or a form's /Resources, read eagerly before its content runs: the
// fonts, the XObject references, the colour spaces and the ExtGState opacities; and the document-wide map of the
// embedded font programs met on the way.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/result.h"
#include "finalize/pdf_color_spaces.h"
#include "finalize/pdf_font_resource.h"
#include "finalize/pdf_read_counts.h"
#include "finalize/pdf_resource_scope.h"

namespace vellumdex::finalize {

// Embedded font programs by drawing name (subset tag included), in the order they were first met; the first
// program stored under a name stays for the whole document.
class EmbeddedFontMap {
 public:
  // Stores the program unless the name already has one; true when stored.
  bool insert_first(const std::string& name, std::shared_ptr<const std::string> program);
  const std::string* find(const std::string& name) const;
  const std::vector<std::pair<std::string, std::shared_ptr<const std::string>>>& in_order() const { return order_; }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> order_;
  std::map<std::string, size_t, std::less<>> index_;
};

struct ExtGStateAlpha {
  float fill = 1;
  float stroke = 1;
  bool operator==(const ExtGStateAlpha&) const = default;
};

using PdfFontHandle = std::shared_ptr<const PdfFontResource>;

struct PdfResources {
  std::map<std::string, PdfFontHandle, std::less<>> fonts;
  std::map<std::string, QPDFObjGen, std::less<>> xobjects;
  std::map<std::string, ExtGStateAlpha, std::less<>> ext_gstates;
  ColorSpaceMap color_spaces;
};
using PdfResourcesHandle = std::shared_ptr<const PdfResources>;
// A form's resources over its caller's, looked up through the chain rather than merged into a copy.
using PdfResourceScope = ResourceScope<PdfResources>;

// What one document's pages share, read once per object: a font dictionary (its program decoded and parsed, its
// widths and maps read) and a whole /Resources dictionary are read the first time an indirect object is met.
struct PdfObjectCache {
  std::map<QPDFObjGen, PdfFontHandle> fonts;
  std::map<QPDFObjGen, PdfResourcesHandle> resources;
  PdfReadCounts counts;
};

// Reads a /Resources object. A reference on the way (the object, a category dictionary, an ExtGState entry) that
// cannot be fetched is "pdf raster error: ..."; everything else unusable is skipped. With a cache, indirect
// objects already read are taken from it and new ones are added, and the fonts resolved are counted.
Result<PdfResourcesHandle> resources_from_object(QPDF* pdf, QPDFObjectHandle resources, EmbeddedFontMap& embedded,
                                                 PdfObjectCache* cache = nullptr);

}  // namespace vellumdex::finalize
