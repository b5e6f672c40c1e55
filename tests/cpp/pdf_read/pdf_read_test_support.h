#pragma once
// Helpers of the PDF reading tests: a scratch document to hold objects, objects parsed from PDF text, and streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <zlib.h>

namespace vellumdex::finalize::test {

using Handle = QPDFObjectHandle;

class Scratch {
 public:
  Scratch() { pdf_.emptyPDF(); }
  QPDF* pdf() { return &pdf_; }
  // A direct object from PDF text; "R" references name objects made by indirect()/stream() before.
  Handle parse(const std::string& text) { return Handle::parse(&pdf_, text); }
  Handle indirect(const std::string& text) { return pdf_.makeIndirectObject(parse(text)); }
  Handle stream(const std::string& data, const std::string& dict = "<< >>") {
    Handle s = Handle::newStream(&pdf_, data);
    for (const auto& key : parse(dict).getKeys()) s.getDict().replaceKey(key, parse(dict).getKey(key));
    return s;
  }
  // A stream made indirect, written as "N 0 R" for use inside parsed text.
  std::string stream_ref(const std::string& data, const std::string& dict = "<< >>") {
    Handle s = stream(data, dict);
    return std::to_string(s.getObjectID()) + " 0 R";
  }
  std::string ref(const std::string& text) { return std::to_string(indirect(text).getObjectID()) + " 0 R"; }

 private:
  QPDF pdf_;
};

// `size` zero bytes deflated, without holding them in memory.
inline std::string deflated_zeros(size_t size) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 1), Z_OK);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char chunk[1 << 16];
  for (size_t left = size;;) {
    const size_t n = std::min(left, zeros.size());
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      rc = deflate(&z, flush);
      out.append(chunk, sizeof chunk - z.avail_out);
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END || left == 0) break;
  }
  deflateEnd(&z);
  return out;
}

}  // namespace vellumdex::finalize::test
