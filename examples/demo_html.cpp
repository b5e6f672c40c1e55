// Renders an HTML file with a CSS file to PDF through the engine: demo_html <html> <css> <out.pdf> [font dir].
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render_calls.h"

namespace {

// An empty file still succeeds with an empty string; when the file cannot be opened, out keeps its
// old value.
bool read_file(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] counts too, so three arguments give argc 4. Bad usage exits with 2, later failures
  // with 1.
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <html> <css> <out.pdf> [font dir]\n", argv[0]);
    return 2;
  }
  std::string html, css;
  // A failed first read skips the second, so the message names both paths.
  if (!read_file(argv[1], html) || !read_file(argv[2], css)) {
    std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  vellumdex::engine::VellumDexBuilder builder;
  // Fonts and options must be set before build(), which is called on the moved builder.
  if (argc > 4) builder.register_font_dir(argv[4]);
  builder.pdf_options.document_title = "A styled article";
  auto engine = std::move(builder).build();
  if (!engine) {
    std::fprintf(stderr, "engine: %s\n", engine.error().display().c_str());
    return 1;
  }
  auto written = vellumdex::engine::render_to_file(*engine, html, css, argv[3]);
  if (!written) {
    std::fprintf(stderr, "render: %s\n", written.error().display().c_str());
    return 1;
  }
  // The cast makes the count match %llu whatever its own integer type.
  std::printf("%s: %llu bytes\n", argv[3], static_cast<unsigned long long>(*written));
  return 0;
}
