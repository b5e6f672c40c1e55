// System font fallback: candidate families, requests, file names, directories and the process-wide cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "raster/system_fonts.h"
#include "../common/temp_dir.h"

namespace vellumdex::raster {
namespace {

using Names = std::vector<std::string>;

// Sets an environment variable for one scope, restoring what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // An unset variable is unset again instead of being left as an empty string, which is why old_
  // is optional.
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

// The list is split at commas, even inside quotes, then quotes and outer spaces are dropped while
// letter case stays. "sans-serif" is appended unless it is already there in any case, and a blank
// name still yields one empty candidate.
TEST(SystemFonts, FamilyCandidates) {
  const std::pair<std::string, Names> cases[] = {
      {"Arial", {"Arial", "sans-serif"}},
      {"'Times New Roman', serif", {"Times New Roman", "serif", "sans-serif"}},
      {"Arial, Sans-Serif", {"Arial", "Sans-Serif"}},
      {"", {"", "sans-serif"}},
      {"   ", {"", "sans-serif"}},
      {"\"Foo, Bar\"", {"Foo", "Bar", "sans-serif"}},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(font_family_candidates(name), expected) << name;
  EXPECT_EQ(normalize_font_family("  \"'Open Sans'\" "), "open sans");
}

TEST(SystemFonts, RequestsAndFileNames) {
  struct Case {
    std::string name;
    std::string family;
    SystemFontStyle style;
    Names files;  // empty: not checked
  };
  // Style words are cut off the name and a subset prefix such as "ABCDEF+" is dropped, but
  // "BoldMT" is not a style word and stays in the family. Some families map to fixed file names
  // that go on to other styles; others, like "open sans", get names built from the family without
  // spaces plus a style suffix, ending with the plain one.
  const Case cases[] = {
      {"Courier-BoldOblique", "courier", SystemFontStyle::BoldItalic,
       {"courbi.ttf", "consolaz.ttf", "LiberationMono-BoldItalic.ttf", "courbd.ttf", "consolab.ttf",
        "LiberationMono-Bold.ttf", "couri.ttf", "consolai.ttf", "LiberationMono-Italic.ttf", "cour.ttf",
        "consola.ttf", "LiberationMono-Regular.ttf"}},
      {"ABCDEF+Arial-BoldMT", "arial boldmt", SystemFontStyle::Regular, {"arialboldmt.ttf"}},
      {"Helvetica-Bold", "helvetica", SystemFontStyle::Bold,
       {"arialbd.ttf", "LiberationSans-Bold.ttf", "arial.ttf", "LiberationSans-Regular.ttf", "arialbi.ttf",
        "LiberationSans-BoldItalic.ttf", "ariali.ttf", "LiberationSans-Italic.ttf"}},
      {"Arial Narrow Bold", "arial narrow", SystemFontStyle::Bold, {}},
      {"Helvetica Condensed", "arial narrow", SystemFontStyle::Regular, {}},
      {"TimesNewRomanPSMT", "times", SystemFontStyle::Regular, {}},
      {"ArialMT", "arial", SystemFontStyle::Regular, {}},
      {"Segoe UI", "segoe ui", SystemFontStyle::Regular, {"segoeui.ttf", "segoeuib.ttf", "segoeuii.ttf", "segoeuiz.ttf"}},
      {"SegoeUI", "segoe ui", SystemFontStyle::Regular, {}},
      {"Noto Sans CJK JP", "noto sans", SystemFontStyle::Regular, {}},
      {"Open Sans Italic", "open sans", SystemFontStyle::Italic,
       {"opensansItalic.ttf", "opensans-Italic.ttf", "opensans.ttf"}},
      {"Foo_Bar BI", "foo bar", SystemFontStyle::BoldItalic,
       {"foobarBoldItalic.ttf", "foobar-BoldItalic.ttf", "foobarBoldOblique.ttf", "foobar-BoldOblique.ttf",
        "foobar.ttf"}},
      // Names that could leave the font directory are never formed.
      {"../../etc/passwd", "../../etc/passwd", SystemFontStyle::Regular, {}},
      {"a/b", "a/b", SystemFontStyle::Regular, {}},
      {std::string("evil\0x", 6), std::string("evil\0x", 6), SystemFontStyle::Regular, {}},
  };
  for (const auto& c : cases) {
    const SystemFontRequest r = parse_system_font_request(c.name);
    EXPECT_EQ(r.family, c.family) << c.name;
    EXPECT_EQ(r.style, c.style) << c.name;
    if (!c.files.empty()) {
      // The vectors are compared in order, since the order of the names is the order of
      // preference.
      EXPECT_EQ(system_font_file_names(r), c.files) << c.name;
    }
  }
  // The table above skips its file check when the expected list is empty, so the empty result is
  // asserted here.
  for (const char* unsafe : {"../../etc/passwd", "a/b", "a\\b"})
    EXPECT_TRUE(system_font_file_names(parse_system_font_request(unsafe)).empty()) << unsafe;
  // The explicit length 6 keeps the NUL and the x after it; a plain C string, as in the loop
  // above, would end at "evil".
  EXPECT_TRUE(system_font_file_names(parse_system_font_request(std::string("evil\0x", 6))).empty());
}

TEST(SystemFonts, Directories) {
  {
    ScopedEnv home("HOME", "/home/someone");
    // The empty entries, between the two colons and after the last one, must be dropped and not
    // turn into empty paths.
    ScopedEnv dirs("VELLUMDEX_FONT_DIR", "/a::/b:");
    const std::vector<std::filesystem::path> expected{"/usr/share/fonts", "/usr/local/share/fonts",
                                                      "/home/someone/.fonts", "/a", "/b"};
    EXPECT_EQ(system_font_directories(), expected);
  }
  // The inner scope has ended, so its values are already undone. Null unsets both variables, which
  // leaves just the two fixed system directories.
  ScopedEnv home("HOME", nullptr);
  ScopedEnv dirs("VELLUMDEX_FONT_DIR", nullptr);
  EXPECT_EQ(system_font_directories().size(), 2u);
}

// Gives a real, loadable font an invented file name, so a lookup can find it by that name alone.
// copy_file throws when the source is missing or the target exists, so callers check for DejaVu
// first and use a fresh directory.
void copy_font(const std::filesystem::path& to) {
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", to);
}

// Directories are the outer loop and file names the inner one: all three names are tried in the
// first directory before its subdirectory or the second directory gets a turn.
TEST(SystemFonts, SearchOrderSubdirectoriesAndBrokenFiles) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu";
  testing_support::TempDir first, second;
  // The family "vdzq" has no row: bold asks for vdzqBold.ttf, vdzq-Bold.ttf, vdzq.ttf in that order.
  std::filesystem::create_directory(first / "sub");
  copy_font(first / "sub" / "vdzqBold.ttf");               // in a subdirectory: searched after its parent
  std::ofstream(first.path() / "vdzqBold.ttf") << "not a font";  // not a font: skipped
  copy_font(first / "vdzq.ttf");                           // lowest-ranked name, earlier directory: wins
  // A loadable font under the best-ranked name, yet it loses because its directory comes later in
  // the list.
  copy_font(second / "vdzqBold.ttf");
  const std::string dirs = first.path().string() + ":" + second.path().string();
  ScopedEnv env("VELLUMDEX_FONT_DIR", dirs.c_str());
  auto found = load_system_font_from_candidates("vdzq bold");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, first / "vdzq.ttf");
  EXPECT_EQ(found->candidate_file_names, (Names{"vdzqBold.ttf", "vdzq-Bold.ttf", "vdzq.ttf"}));
  // The matched family is the requested name as spelled here, style word and capitals included,
  // not the parsed "vdzq".
  const auto trace = build_system_font_resolution_trace("Vdzq Bold", *found);
  EXPECT_EQ(trace.matched_family, "Vdzq Bold");
  EXPECT_EQ(trace.resolved_file_name, "vdzq.ttf");
  EXPECT_EQ(trace.resolved_path, (first / "vdzq.ttf").string());
}

// The order of steps matters: the miss must be recorded before the font file exists. The cache
// lasts as long as the process, so the family name must be one that no other test in it looks up.
TEST(SystemFonts, MissesStayCachedButInspectionLooksAgain) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu";
  testing_support::TempDir dir;
  ScopedEnv env("VELLUMDEX_FONT_DIR", dir.path().string().c_str());
  // A family no system has; "sans-serif" is appended but is looked up under its own key.
  const std::string name = "Vdcachetestfamily";
  // This may still succeed through the appended "sans-serif" where the system has such a font; the
  // miss for the name itself is recorded either way.
  const auto before = resolve_system_font_bytes(name + ", nonexistentfallbackfamily");
  copy_font(dir / "vdcachetestfamily.ttf");
  // The recorded miss is kept: resolving does not look at the disk again.
  const auto again = resolve_system_font_bytes(name);
  // Only when the first call found nothing did "sans-serif" miss too, and then a hit now could
  // only come from the new file. Otherwise the fallback answers again and the result says nothing
  // about the cached miss.
  if (!before) {
    EXPECT_FALSE(again) << "miss was not cached";
  }
  // Inspection searches again, finds the new file and stores it; resolution then sees it.
  const auto trace = inspect_system_font_resolution(name);
  ASSERT_TRUE(trace);
  // Shows that the family itself matched this time and not the "sans-serif" fallback.
  EXPECT_EQ(trace->matched_family, name);
  EXPECT_EQ(trace->resolved_file_name, "vdcachetestfamily.ttf");
  EXPECT_TRUE(resolve_system_font_bytes(name));
}

}  // namespace
}  // namespace vellumdex::raster
