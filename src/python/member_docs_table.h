#pragma once
// The tables of help texts behind member_doc(): one entry per documented name, split by class so that each
// source file holds the texts of one part of the module.
#include <cstddef>

namespace vellumdex::python {

struct MemberDoc {
  const char* name;  // "render_pdf", "PdfEngine", "PdfEngine.__init__", "AssetBundle.add"
  const char* text;
};

extern const MemberDoc kEngineClassDocs[];
extern const size_t kEngineClassDocCount;
extern const MemberDoc kEngineMethodDocs[];
extern const size_t kEngineMethodDocCount;
extern const MemberDoc kModuleMemberDocs[];
extern const size_t kModuleMemberDocCount;

}  // namespace vellumdex::python
