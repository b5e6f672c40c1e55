#pragma once
// Helpers of the PDF reading tests: a scratch document to hold objects, objects parsed from PDF text, and streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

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

}  // namespace vellumdex::finalize::test
