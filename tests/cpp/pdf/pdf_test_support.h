/*
 * Builds documents from drawing commands, writes them through PdfStreamWriter into a string, and
 * takes that string apart again by its own cross-reference table. The bytes from write_pdf go to
 * parse_pdf, whose ParsedPdf then serves objects and streams by number; try_write hands the error
 * back instead of recording a failure. The checks are non-fatal EXPECTs, so a helper carries on
 * after one fails and the test still gets a value. Rendering takes another path: the bytes go to a
 * temporary file, pdftoppm draws them, and the pixels come back as an Image.
 */
#pragma once
// Helpers of the PDF writer tests: writing documents, reading the file structure back, running the PDF tools.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/command.h"
#include "pdf/pdf_stream_writer.h"
#include "../common/temp_dir.h"

namespace vellumdex::pdf::test {

using namespace canvas::cmd;

inline Pt mpt(int64_t millis) { return Pt::from_millis(millis); }
inline Pt pt(double v) { return Pt::from_f64(v); }
inline Size a4() { return Size{mpt(595280), mpt(841890)}; }

inline Document make_document(Size size, std::vector<std::vector<Command>> pages) {
  Document d;
  d.page_size = size;
  for (auto& commands : pages) d.pages.push_back(Page{std::move(commands)});
  return d;
}

// Stops at the first error from creating, adding or finishing. Each document's position in docs is
// its id, and size is given to the writer as a whole, apart from each document's own page_size.
inline Result<std::string> try_write(const std::vector<Document>& docs, PdfOptions options, Size size) {
  std::string bytes;
  Result<PdfStreamWriter> w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), size.width, size.height,
                                                      nullptr, std::move(options));
  if (!w) return std::move(w).error();
  for (size_t i = 0; i < docs.size(); ++i) {
    if (Result<void> r = w->add_document(i, docs[i]); !r) return std::move(r).error();
  }
  Result<uint64_t> n = w->finish();
  if (!n) return std::move(n).error();
  // The count finish reports must match what reached the buffer.
  EXPECT_EQ(*n, bytes.size());
  return bytes;
}

inline std::string write_pdf(const Document& doc, PdfOptions options = {}) {
  Result<std::string> r = try_write({doc}, std::move(options), doc.page_size);
  EXPECT_TRUE(r) << (r ? "" : r.error().display());
  return r ? *r : std::string();
}

inline PdfOptions uncompressed() {
  PdfOptions o;
  o.compress_content_streams = false;
  return o;
}

inline OutputIntent test_output_intent() {
  OutputIntent oi;
  oi.icc_profile = {0, 1, 2, 3};
  oi.identifier = "Custom";
  oi.n_components = 3;
  return oi;
}

// The body between "{id} 0 obj\n" and "\nendobj", found through the cross-reference table.
struct ParsedPdf {
  std::string bytes;
  std::vector<uint64_t> offsets;  // 0 for free entries
  uint64_t size = 0;

  std::string object(uint64_t id) const {
    // parse_pdf leaves 0 for free entries, so a free or out-of-range id gives an empty string.
    if (id >= offsets.size() || offsets[id] == 0) return {};
    // The offset points at the "7 0 obj" line, so the body starts after the next line feed.
    const size_t start = bytes.find('\n', offsets[id]) + 1;
    const size_t end = bytes.find("\nendobj\n", start);
    return bytes.substr(start, end - start);
  }
  // The data of a stream object (inflated when it is compressed).
  std::string stream(uint64_t id) const;
};

inline std::string inflate_bytes(std::string_view z) {
  std::string out(std::max<size_t>(1024, z.size() * 8), '\0');
  for (;;) {
    // uncompress takes the room available in len and overwrites it with the size produced, so it
    // is set anew on each round. With 100 bytes of input the rounds offer 1024, 4096, then 16384
    // bytes.
    uLongf len = out.size();
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(z.data()),
                        z.size());
    if (rc == Z_BUF_ERROR) {
      out.resize(out.size() * 4);
      continue;
    }
    EXPECT_EQ(rc, Z_OK);
    out.resize(len);
    return out;
  }
}

inline std::string ParsedPdf::stream(uint64_t id) const {
  const std::string body = object(id);
  const size_t start = body.find(">>\nstream\n");
  if (start == std::string::npos) return {};
  // The marker ">>\nstream\n" is 10 characters long, and object() has already cut the body just
  // after "endstream".
  std::string data = body.substr(start + 10, body.size() - (start + 10) - std::string("\nendstream").size());
  // Only a filter named before the data counts; the same word inside a plain stream must not cause
  // inflating.
  if (body.find("/FlateDecode") < start) return inflate_bytes(data);
  return data;
}

// Reads the cross-reference table and checks that every in-use entry points at its object's header and that
// the free entries form one list from object 0.
inline ParsedPdf parse_pdf(const std::string& bytes) {
  ParsedPdf p;
  p.bytes = bytes;
  // Searches from the end, because stream data earlier in the file may hold the same word.
  const size_t sx = bytes.rfind("startxref\n");
  EXPECT_NE(sx, std::string::npos);
  const uint64_t xref_at = std::stoull(bytes.substr(sx + 10));
  EXPECT_EQ(bytes.compare(xref_at, 5, "xref\n"), 0);
  std::istringstream in(bytes.substr(xref_at + 5));
  uint64_t first = 0, count = 0;
  in >> first >> count;
  EXPECT_EQ(first, 0u);
  p.size = count;
  p.offsets.assign(count, 0);
  std::vector<uint64_t> free_next(count, 0);
  std::vector<bool> is_free(count, false);
  for (uint64_t id = 0; id < count; ++id) {
    // The offset is read as text so that its fixed width of ten digits can be checked before
    // conversion.
    std::string off, gen, type;
    in >> off >> gen >> type;
    EXPECT_EQ(off.size(), 10u);
    if (type == "n") {
      p.offsets[id] = std::stoull(off);
      const std::string head = std::to_string(id) + " 0 obj\n";
      EXPECT_EQ(bytes.compare(p.offsets[id], head.size(), head), 0) << "object " << id;
    } else {
      EXPECT_EQ(type, "f");
      is_free[id] = true;
      // In a free entry the first field is the number of the next free object, not a byte offset.
      free_next[id] = std::stoull(off);
    }
  }
  EXPECT_TRUE(is_free[0]);
  // Walk the free list: it visits every free entry once and ends at 0.
  size_t visited = 0;
  // The bound on visited ends the walk even if the list loops without returning to 0.
  for (uint64_t at = free_next[0]; at != 0 && visited < count; at = free_next[at], ++visited) {
    EXPECT_TRUE(at < count && is_free[at]) << at;
    // EXPECT_TRUE does not stop the loop, so this keeps free_next from being indexed out of range.
    if (at >= count) break;
  }
  // The walk starts at object 0's successor, hence the extra one: with 0, 3 and 5 free it visits 3
  // and 5, and 2 + 1 matches.
  EXPECT_EQ(visited + 1, static_cast<size_t>(std::count(is_free.begin(), is_free.end(), true)));
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "%%EOF");
  return p;
}

using TempDir = ::vellumdex::testing_support::TempDir;

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete before a tool
  // opens it.
  std::ofstream(p, std::ios::binary) << bytes;
}

inline int run_quiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows lie one after another at three bytes a pixel: in an image 600 wide, (2, 1) starts at byte
  // (600 + 2) * 3 = 1806. The coordinates are not checked.
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Renders the first page with pdftoppm at the given resolution and reads the binary PPM it writes.
inline Image render_first_page(const std::string& pdf, int dpi) {
  TempDir dir;
  write_file(dir.path() / "in.pdf", pdf);
  const std::string prefix = (dir.path() / "page").string();
  // With -singlefile pdftoppm adds no page number, so the output is exactly the prefix plus
  // ".ppm".
  EXPECT_EQ(run_quiet("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" +
                      (dir.path() / "in.pdf").string() + "' '" + prefix + "'"),
            0);
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  Image img;
  in >> magic >> img.width >> img.height >> maxval;
  // One whitespace byte separates the maximum value from the pixels; left unread, it would shift
  // each colour component by a byte.
  in.get();
  EXPECT_EQ(magic, "P6");
  img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
  in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  return img;
}

}  // namespace vellumdex::pdf::test
