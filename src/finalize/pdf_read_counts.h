#pragma once
// The reading work a reader of finished PDFs did, for tests that bound it: font dictionaries resolved (widths,
// maps and program read) and form streams decoded. The readers read each font and each form once per document
// however often it is drawn (past the form content they keep, further forms are decoded again at each draw).
#include <cstdint>

namespace vellumdex::finalize {

struct PdfReadCounts {
  uint64_t fonts_resolved = 0;
  uint64_t forms_read = 0;
};

}  // namespace vellumdex::finalize
