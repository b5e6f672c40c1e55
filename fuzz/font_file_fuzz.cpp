// Fuzz target for font files as users give them: the input is written to a file (.otf when it starts as an
// OpenType file of CFF outlines, else .ttf), registered through the engine's font_files, and when the engine takes
// it, text in it (Latin, ligatures, accents, CJK, an emoji, a character it may lack) is drawn to PDF and PNG. A
// font the engine takes must give a PDF; a name-keyed CFF program it takes must rewrite CID-keyed into a program
// that reads whole, as PDF/A-1 embeds it. Built by `make fuzz` and `make fuzz-gcc`; its seeds (small cut fonts)
// and found inputs are replayed by ctest.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/cff_program.h"
#include "core/cff_program_check.h"
#include "core/font.h"
#include "engine/engine_builder.h"
#include "engine/render_calls.h"
#include "engine/vellum_dex.h"
#include "pdf/cff_cid_keyed.h"
#include "toolkit_leak_suppressions.h"

using namespace vellumdex;

namespace {

// Low enough that a page rasterizes in milliseconds; the glyph road is the same at any resolution.
constexpr uint32_t kPngDpi = 24;

// The name as a CSS string: quotes, backslashes and control characters escaped by their code.
std::string css_string(std::string_view name) {
  std::string out = "'";
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\' || b < 0x20 || b == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%x ", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The input as a font file in a fresh private file, removed when done.
class TempFont {
 public:
  TempFont(const std::uint8_t* data, std::size_t size) {
    const bool cff = size >= 4 && std::string_view(reinterpret_cast<const char*>(data), 4) == "OTTO";
    std::string name = std::string(P_tmpdir) + "/vd-font-fuzz-XXXXXX" + (cff ? ".otf" : ".ttf");
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) return;
    bool written = true;
    for (std::size_t at = 0; at < size;) {
      const ssize_t n = write(fd, data + at, size - at);
      if (n <= 0) {
        written = false;
        break;
      }
      at += static_cast<std::size_t>(n);
    }
    close(fd);
    path_ = std::move(name);
    if (!written) path_.clear();
  }
  ~TempFont() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TempFont(const TempFont&) = delete;
  TempFont& operator=(const TempFont&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A program the registry took reads whole; a name-keyed one rewritten CID-keyed still does, each glyph its CID.
void check_cid_keyed_rewrite(const font::RegisteredFont& font) {
  const std::span<const std::uint8_t> table = font.face().table(font::sfnt_tag("CFF "));
  if (table.empty()) return;
  if (font::cff_program_fault(table)) std::abort();
  const auto facts = font::read_cff_program_facts(table);
  if (!facts) std::abort();
  if (facts->cid_keyed) return;
  const auto rewritten = pdf::cid_keyed_cff_program(table);
  if (!rewritten) return;  // strings past CFF's limit: embedded as it is
  if (font::cff_program_fault(*rewritten)) std::abort();
  const auto cids = font::read_cff_program_facts(*rewritten);
  if (!cids || !cids->cid_keyed || cids->glyph_count != facts->glyph_count || !font::cff_cids_are_glyph_ids(*cids)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TempFont file(data, size);
  if (file.path().empty()) return 0;
  engine::VellumDexBuilder b;
  b.register_font_file(file.path());
  auto built = std::move(b).build();
  if (!built) return 0;  // refused, as font_files refuses a file that is not a font the engine can embed
  const engine::VellumDex& engine = *built;
  if (engine.font_registry->fonts().empty()) std::abort();
  const font::RegisteredFont& font = engine.font_registry->fonts().front();
  check_cid_keyed_rewrite(font);
  const std::string css = "p { font-family: " + css_string(font.name) + "; font-size: 14pt }";
  const std::string_view html =
      "<p>Hello, world: fi ffl \xC3\xA9\xC3\xA5 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 ?</p>";
  auto pdf = engine::render_to_buffer(engine, html, css);
  if (!pdf || pdf->rfind("%PDF-", 0) != 0) std::abort();
  auto pages = engine::render_image_pages(engine, html, css, kPngDpi);
  if (pages) {
    for (const std::string& png : *pages) {
      if (png.rfind("\x89PNG", 0) != 0) std::abort();
    }
  }
  return 0;
}
