/*
 * Exercises how fonts enter a FontRegistry and how they are found again. The early tests cover
 * name normalisation and the names drawn from a face and its label; the next ones register bytes,
 * files and directories made from fixtures and inspect the resulting list, keys, errors and
 * traces. The last ones choose a face by family, weight and slant, first through filled registries
 * and then through face_match_rank alone, where width counts too. Registration order fixes a
 * font's index in fonts() and can decide who keeps a shared name, so order is controlled wherever
 * it matters.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <utility>
#include <vector>

#include "font_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::font {
namespace {

using testing::fixture;
using testing::fixture_bytes;
using testing::kDejaVuDir;

// The expected strings pin the order of the steps: white space is trimmed, quotes are removed,
// then ASCII letters are lowered. For example "  'Alpha'  " becomes 'Alpha' with its quotes, then
// Alpha, then alpha. Swapping the trim and the quote step would leave the quotes in place, because
// blanks would still surround them.
TEST(NormalizeName, TrimsQuotesAndLowerCasesAscii) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"  'Alpha'  ", "alpha"},
      {"\"Beta Text\"", "beta text"},
      {"'\"Alpha\"'", "\"alpha\""},  // double quotes go first, so inner ones survive the single-quote step
      {"\" Alpha \"", " alpha "},     // no second trim after the quotes
      {"\u00A0\u2003DejaVu Sans\u3000", "dejavu sans"},  // Unicode White_Space
      {"ÄÖÜ Sans", "ÄÖÜ sans"},      // only ASCII letters change case
      {"\"\"", ""},
      {"", ""},
      {"Times-Roman", "times-roman"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_name(c.in), c.want) << c.in;
}

// The primary name and the first two aliases come from the font's name table, while the label can
// add its stem as one more alias. A stem equal to the primary is dropped, so the first label
// leaves two aliases.
TEST(FontNames, PrimaryAndAliasesFromNameTableAndLabel) {
  auto bytes = fixture_bytes("alpha.ttf");
  auto face = FontFace::parse(bytes);
  ASSERT_TRUE(face);
  // The Macintosh record "Mac Alpha" comes first in the table and is skipped.
  FontNames names = font_names(*face, "fonts/Alpha-Regular.ttf");
  EXPECT_EQ(names.primary, "Alpha-Regular");
  EXPECT_EQ(names.aliases, (std::vector<std::string>{"Alpha", "Alpha Regular"}));  // the stem equals the primary

  // The stem is the last path component without its last extension: the dot in "dir.d" plays no
  // part, and "other.name.otf" loses just ".otf". It differs from the names already present, so it
  // is appended after them.
  names = font_names(*face, "dir.d/other.name.otf");
  EXPECT_EQ(names.aliases, (std::vector<std::string>{"Alpha", "Alpha Regular", "other.name"}));
  // A stem that is not valid UTF-8 adds nothing.
  names = font_names(*face, "bad\xff.ttf");
  EXPECT_EQ(names.aliases.size(), 2u);
}

// With neither a usable name record nor a label, "EmbeddedFont" serves as both primary name and
// source. That fallback is an ordinary key, reachable in any letter case, whereas the text of the
// skipped Macintosh record is not one.
TEST(FontRegistry, BytesWithoutDecodableNamesRegisterAsEmbeddedFont) {
  FontRegistry r;
  auto primary = r.register_bytes_with_source_kind(fixture_bytes("mac_names.ttf"), std::nullopt, FontSourceKind::Bytes);
  ASSERT_TRUE(primary.ok());
  EXPECT_EQ(*primary, "EmbeddedFont");
  ASSERT_EQ(r.fonts().size(), 1u);
  EXPECT_EQ(r.fonts()[0].source, "EmbeddedFont");
  EXPECT_EQ(r.resolve("embeddedfont"), &r.fonts()[0]);
  EXPECT_EQ(r.resolve("Mac Name"), nullptr);
}

// Lookups normalise first, so "  " turns into the empty string and must miss just as "" does, even
// though a registered font has that very name. The font stays reachable through its family and its
// label's stem.
TEST(FontRegistry, EmptyNameCanBePrimaryButIsNeverAKey) {
  FontRegistry r;
  auto primary = r.register_bytes_with_source_kind(fixture_bytes("empty_ps.ttf"), "empty_ps.ttf", FontSourceKind::Bundle);
  ASSERT_TRUE(primary.ok());
  EXPECT_EQ(*primary, "");
  EXPECT_EQ(r.resolve(""), nullptr);
  EXPECT_EQ(r.resolve("  "), nullptr);
  // A null result here would crash the next line, which dereferences the same lookup, so this
  // check has to stop the test.
  ASSERT_NE(r.resolve("Gamma"), nullptr);
  EXPECT_EQ(r.resolve("gamma")->name, "");
  EXPECT_EQ(r.resolve("EMPTY_PS"), r.resolve("gamma"));
}

// The message names the label, or "EmbeddedFont" when there is none. The three inputs fail at
// different depths: no bytes at all, bytes that are no font header, and a header announcing 9
// tables (bytes 4 and 5) with no directory after it.
TEST(FontRegistry, InvalidBytesGiveTheAssetErrorAndRegisterNothing) {
  FontRegistry r;
  struct Case {
    std::vector<uint8_t> bytes;
    std::optional<std::string> label;
    const char* display;
  } cases[] = {
      {{}, std::nullopt, "asset error: invalid font data for EmbeddedFont"},
      {{'h', 'e', 'l', 'l', 'o'}, "notes.ttf", "asset error: invalid font data for notes.ttf"},
      // An sfnt header whose directory promises tables that are not there.
      {{0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0}, "Hdr", "asset error: invalid font data for Hdr"},
  };
  for (auto& c : cases) {
    auto result = r.register_bytes_with_source_kind(c.bytes, c.label, FontSourceKind::Bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), error::ErrorKind::AssetError);
    EXPECT_EQ(result.error().display(), c.display);
  }
  // All cases share one registry, so an empty list here shows that none of the failures left a
  // partial entry behind.
  EXPECT_TRUE(r.fonts().empty());
}

TEST(FontRegistry, FontsWithoutHeadHheaOrMaxpAreNotFonts) {
  // Rename each required table's tag in the directory in turn: the face must be refused.
  const auto good = fixture_bytes("alpha.ttf");
  // Proves the untouched fixture parses; without this the refusals below could come from a bad
  // fixture and not from the renamed tag.
  ASSERT_TRUE(FontFace::parse(good));
  for (const char* tag : {"head", "hhea", "maxp"}) {
    auto bytes = good;
    // The sfnt table count is a big-endian 16-bit number at bytes 4 and 5. The directory records
    // follow the 12-byte header, 16 bytes each, and every record starts with its 4-byte tag.
    const uint16_t n = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    for (size_t i = 0; i < n; ++i) {
      uint8_t* rec = bytes.data() + 12 + 16 * i;
      // Changing one byte of the tag, "head" to "xead" for instance, hides the table while the
      // count, the offsets and the table data stay as they were, so the missing tag is the one
      // thing under test.
      if (std::equal(tag, tag + 4, rec)) rec[0] = 'x';
    }
    EXPECT_FALSE(FontFace::parse(bytes)) << tag;
    // The "EmbeddedFont" fallback is for fonts that parse but lack a usable name; a refused face
    // gives no name at all, even though no label was passed.
    EXPECT_FALSE(font_primary_name_from_bytes(bytes, std::nullopt)) << tag;
  }
}

// Both fixtures carry the family name "Beta", and the one registered first keeps it. The second
// stays reachable through the names it does not share: its full name, its primary name and its
// file stem.
TEST(FontRegistry, TwoFacesOfOneFamilyFirstRegistrationWins) {
  FontRegistry r;
  ASSERT_TRUE(r.register_bytes_with_source_kind(fixture_bytes("beta_regular.ttf"), "beta_regular.ttf",
                                                FontSourceKind::Bytes).ok());
  ASSERT_TRUE(r.register_bytes_with_source_kind(fixture_bytes("beta_bold.ttf"), "beta_bold.ttf",
                                                FontSourceKind::Bytes).ok());
  ASSERT_EQ(r.fonts().size(), 2u);
  EXPECT_EQ(r.resolve("Beta")->name, "Beta-Regular");
  EXPECT_EQ(r.resolve("'beta bold'")->name, "Beta-Bold");
  EXPECT_EQ(r.resolve("Beta-Bold")->name, "Beta-Bold");
  EXPECT_EQ(r.resolve("beta_bold")->name, "Beta-Bold");
  EXPECT_EQ(r.resolve_index("Beta Regular"), 0u);

  // Registering the same bytes again appends a font that no name reaches.
  ASSERT_TRUE(r.register_bytes_with_source_kind(fixture_bytes("beta_bold.ttf"), "copy.ttf",
                                                FontSourceKind::Bytes).ok());
  EXPECT_EQ(r.fonts().size(), 3u);
  // The copy sits at index 2, but the names it shares with the earlier bold face still lead to
  // index 1: a later registration does not take over an existing key.
  EXPECT_EQ(r.resolve_index("Beta-Bold"), 1u);
  EXPECT_EQ(r.resolve_index("copy"), 2u);  // its own stem is new
}

// A fresh directory that lives as long as the object. A failed ASSERT returns from the test body
// early, and the destructor still cleans up then.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the template has to be a writable string
    // and must end in those six characters.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vd_fonts_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the fixture behind
  // "link.ttf" in the directory test survives the clean-up.
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  // The bytes are copied unchanged under a name of the caller's choice, which lets a test vary the
  // extension or the sort position without altering the font. The target must not exist yet, since
  // copy_file reports an existing file as an error.
  void copy(const std::string& fixture_name, const std::string& as) const {
    std::filesystem::copy_file(fixture(fixture_name), path_ / as);
  }

 private:
  std::filesystem::path path_;
};

// Every copied file holds real font data, so the name alone decides: the extension is compared
// without regard to case, and "Body.TTF" passes. A file called ".ttf" has no extension, since
// std::filesystem takes a leading-dot name as the stem. "missing.ttf" has the right extension but
// no file behind it, and adds nothing.
TEST(FontRegistry, FileRegistrationChecksTheExtension) {
  TempDir dir;
  dir.copy("alpha.ttf", "Body.TTF");
  dir.copy("beta_regular.ttf", "beta.woff");
  dir.copy("beta_bold.ttf", "bold.ttc");
  dir.copy("typo.ttf", "noext");
  dir.copy("wide_16.ttf", ".ttf");
  FontRegistry r;
  for (const char* name : {"Body.TTF", "beta.woff", "bold.ttc", "noext", ".ttf", "missing.ttf"}) {
    r.register_file_with_source(dir.path() / name, FontSourceKind::File);
  }
  ASSERT_EQ(r.fonts().size(), 1u);
  const RegisteredFont& font = r.fonts()[0];
  EXPECT_EQ(font.name, "Alpha-Regular");
  EXPECT_EQ(font.source, (dir.path() / "Body.TTF").string());
  EXPECT_EQ(font.source_kind, FontSourceKind::File);
  // The stem "Body" comes from the path on disk, not from the name the fixture had before it was
  // copied.
  EXPECT_EQ(r.resolve("body"), &font);
  EXPECT_EQ(font.data, fixture_bytes("alpha.ttf"));
}

TEST(FontRegistry, DirectoryRegistersInByteOrderOfFileNames) {
  // Two faces share the family "Beta"; the one whose file name sorts first in bytes must answer it, whatever
  // order the directory lists them in.
  for (int round = 0; round < 2; ++round) {
    // Each round needs its own directory: the two rounds end with the same files and differ just
    // in the order in which the Beta files are created, which may change how the file system lists
    // them.
    TempDir dir;
    const std::string first = "B-beta.ttf", second = "a-beta.ttf";  // 'B' (0x42) sorts before 'a' (0x61)
    if (round == 0) {
      dir.copy("beta_bold.ttf", first);
      dir.copy("beta_regular.ttf", second);
    } else {
      dir.copy("beta_regular.ttf", second);
      dir.copy("beta_bold.ttf", first);
    }
    // This is a valid font under an unaccepted extension, while "broken.otf" below is the reverse.
    // Together with the subdirectory that makes three of the six entries rejected, which leaves
    // the three fonts counted further down.
    dir.copy("alpha.ttf", "notes.txt");
    std::filesystem::create_directory(dir.path() / "sub.ttf");  // not a regular file
    std::ofstream(dir.path() / "broken.otf") << "not a font";
    std::filesystem::create_symlink(fixture("typo.ttf"), dir.path() / "link.ttf");

    FontRegistry r;
    r.register_dir(dir.path());
    ASSERT_EQ(r.fonts().size(), 3u) << round;
    EXPECT_EQ(r.fonts()[0].name, "Beta-Bold");
    EXPECT_EQ(r.fonts()[1].name, "Beta-Regular");
    EXPECT_EQ(r.fonts()[2].name, "Typo");  // through the symbolic link, sorted as "link.ttf"
    EXPECT_EQ(r.resolve("Beta")->name, "Beta-Bold");
    EXPECT_EQ(r.fonts()[2].source_kind, FontSourceKind::Directory);
  }
  FontRegistry r;
  // A directory that does not exist is not fatal: the call returns normally and the registry stays
  // empty.
  r.register_dir("/nonexistent/vd-fonts");
  EXPECT_TRUE(r.fonts().empty());
}

TEST(FontRegistry, VariableFontsWithCff2OutlinesAreRefusedWithTheReason) {
  // No PDF font program holds CFF2 outlines: such a font registered would be embedded as a broken program.
  const std::filesystem::path cff2 = std::filesystem::path(VD_TEST_DATA) / "pdf_fonts" / "cff2.otf";
  const std::vector<uint8_t> bytes = testing::read_bytes(cff2);
  const std::string reason =
      "its outlines are CFF2 (a variable OpenType font), which no PDF font program can hold; give a static instance "
      "of it (a .ttf, or an .otf with CFF outlines)";
  TempDir dir;
  std::filesystem::copy_file(cff2, dir.path() / "var.otf");
  dir.copy("alpha.ttf", "alpha.ttf");
  FontRegistry r;
  // register_dir carries on past a refused font and returns one pair of path and reason for it, so
  // the good font in the same folder still gets registered.
  const auto refused = r.register_dir(dir.path());
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], std::make_pair((dir.path() / "var.otf").string(), reason));
  ASSERT_EQ(r.fonts().size(), 1u);  // the folder's other font
  EXPECT_EQ(r.resolve("Cff2 Test"), nullptr);

  // The same font is refused through the single-file and the bundled-bytes route as well. There
  // the reason is wrapped in an error that names the full path in the first case and the label in
  // the second.
  auto file = r.register_font_file(dir.path() / "var.otf", FontSourceKind::File);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().payload(), "font file " + (dir.path() / "var.otf").string() + " is not registered: " + reason);
  auto bundled = r.register_bytes_with_source_kind(bytes, "var.otf", FontSourceKind::Bundle);
  ASSERT_FALSE(bundled.ok());
  EXPECT_EQ(bundled.error().payload(), "font var.otf is not registered: " + reason);
  // Still just the folder's alpha font: neither refused call appended anything. This has to be
  // checked before the next registration, which is accepted because its source kind is Bytes.
  EXPECT_EQ(r.fonts().size(), 1u);
  // A program read back from a PDF only draws that PDF's pages: taken as it is.
  EXPECT_TRUE(r.register_bytes_with_source_kind(bytes, "var.otf", FontSourceKind::Bytes).ok());
}

TEST(FontRegistry, DejaVuDirectoryResolvesEveryName) {
  FontRegistry r;
  r.register_dir(kDejaVuDir);
  // A lower bound, because the number of installed DejaVu files may vary. It also stops the test
  // before the lookups if the directory is missing.
  ASSERT_GE(r.fonts().size(), 20u);
  for (size_t i = 1; i < r.fonts().size(); ++i) {
    // Byte order of the file stems, then of the whole names.
    auto stem = [](const std::string& s) { return std::filesystem::path(s).stem().string(); };
    // Sorting by whole names would put "DejaVuSans-Bold.ttf" ahead of "DejaVuSans.ttf", because
    // '-' (0x2D) is below '.' (0x2E). Comparing stems puts "DejaVuSans" first, as it is a prefix
    // of the other, and that order lets the base file claim the family name.
    EXPECT_LE(stem(r.fonts()[i - 1].source), stem(r.fonts()[i].source));
  }
  const RegisteredFont* sans = r.resolve("DejaVuSans");
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->name, "DejaVuSans");
  EXPECT_FALSE(sans->is_cff);
  // Family, full name and stem; "DejaVu Sans" also names every other DejaVu Sans face, and the first file wins
  // it: the base file DejaVuSans.ttf comes before its variants, so a family name gives the regular face.
  EXPECT_EQ(r.resolve("DejaVu Sans Bold")->name, "DejaVuSans-Bold");
  EXPECT_EQ(r.resolve("dejavu sans")->name, "DejaVuSans");
  EXPECT_EQ(r.resolve("dejavusans-bold")->name, "DejaVuSans-Bold");
  EXPECT_EQ(r.resolve("DejaVu Serif")->name, "DejaVuSerif");
  EXPECT_EQ(r.resolve("DejaVuSansMono")->name, "DejaVuSansMono");
  EXPECT_EQ(r.resolve("  \"DejaVu Sans Mono\"  ")->name, "DejaVuSansMono");
  EXPECT_EQ(r.resolve("Helvetica"), nullptr);

  // The trace carries the full path as its source and the last path component as its file name. An
  // unknown name gives an empty result instead of a trace.
  auto trace = r.resolve_trace("DejaVuSans");
  ASSERT_TRUE(trace);
  EXPECT_EQ(trace->name, "DejaVuSans");
  EXPECT_EQ(trace->source, (kDejaVuDir / "DejaVuSans.ttf").string());
  EXPECT_EQ(trace->file_name, "DejaVuSans.ttf");
  EXPECT_FALSE(trace->is_cff);
  EXPECT_STREQ(font_source_kind_text(trace->source_kind), "directory");
  EXPECT_FALSE(r.resolve_trace("Courier"));
}

// The label is kept unchanged as the source, and the file name is derived from it. An empty label
// gives no file name at all, while a label without a usable last component stands in for itself.
TEST(FontRegistry, ResolveTraceFileNameOfLabels) {
  struct Case {
    std::string label;
    std::optional<std::string> file_name;
  } cases[] = {
      {"fonts/Alpha-Regular.ttf", "Alpha-Regular.ttf"},
      {"EmbeddedFont", "EmbeddedFont"},
      {"dir/..", "dir/.."},  // no last component: the label itself
      {" / ", " "},          // a blank last component is still a component
      {"/", "/"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // A new registry per case is essential: in a shared one the first registration would keep
    // "Alpha", and each later trace would show the first label again.
    FontRegistry r;
    ASSERT_TRUE(r.register_bytes_with_source_kind(fixture_bytes("alpha.ttf"), c.label, FontSourceKind::Bundle).ok());
    auto trace = r.resolve_trace("Alpha");
    ASSERT_TRUE(trace) << c.label;
    EXPECT_EQ(trace->source, c.label);
    EXPECT_EQ(trace->file_name, c.file_name) << c.label;
    EXPECT_EQ(trace->source_kind, FontSourceKind::Bundle);
  }
}

// The name table is consulted first, then the label's stem ("assets/Logo.otf" gives "Logo"), then
// "EmbeddedFont". Bytes that do not parse give nothing, even with a label present.
TEST(FontPrimaryNameFromBytes, NamesOrNothing) {
  EXPECT_EQ(font_primary_name_from_bytes(fixture_bytes("alpha.ttf"), std::nullopt), "Alpha-Regular");
  EXPECT_EQ(font_primary_name_from_bytes(fixture_bytes("mac_names.ttf"), std::nullopt), "EmbeddedFont");
  EXPECT_EQ(font_primary_name_from_bytes(fixture_bytes("mac_names.ttf"), "assets/Logo.otf"), "Logo");
  EXPECT_EQ(font_primary_name_from_bytes(std::vector<uint8_t>{1, 2, 3}, "x.ttf"), std::nullopt);
}

TEST(FontRegistry, CollectionRegistersItsFirstFace) {
  // A two-face collection built from the crafted fonts: header, offsets, then each font with shifted tables.
  auto one = fixture_bytes("beta_bold.ttf"), two = fixture_bytes("alpha.ttf");
  std::vector<uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2};
  // Writes a 32-bit value most significant byte first, as font files store numbers: 20 becomes 0,
  // 0, 0, 0x14. It overwrites existing bytes, so the vector must already reach at + 4.
  auto put32 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (24 - 8 * i));
  };
  // The 12-byte header is followed by two 4-byte offsets, hence 12 + 2 x 4 = 20. The room must be
  // made before any font is appended, because each font's base is the current size of the vector.
  ttc.resize(20);
  auto append_font = [&](const std::vector<uint8_t>& font, size_t offset_slot) {
    // Taken before the insertion, this is where the font will start: 20 for the first one, and 20
    // plus the first font's size for the second.
    const size_t base = ttc.size();
    put32(ttc, offset_slot, static_cast<uint32_t>(base));
    std::vector<uint8_t> shifted = font;
    const uint16_t n = static_cast<uint16_t>((font[4] << 8) | font[5]);
    for (size_t i = 0; i < n; ++i) {
      // The table offset is the third 4-byte field of a 16-byte directory record, after the tag
      // and the checksum, so it lies 8 bytes into the record.
      const size_t rec = 12 + 16 * i + 8;
      // Table offsets in a collection count from the start of the whole file, so each one grows by
      // the font's base: 300 in the standalone font becomes 320 in the first face.
      const uint32_t off = (uint32_t(font[rec]) << 24) | (font[rec + 1] << 16) | (font[rec + 2] << 8) | font[rec + 3];
      put32(shifted, rec, static_cast<uint32_t>(off + base));
    }
    ttc.insert(ttc.end(), shifted.begin(), shifted.end());
  };
  append_font(one, 12);
  append_font(two, 16);
  FontRegistry r;
  auto primary = r.register_bytes_with_source_kind(ttc, "pair.ttc", FontSourceKind::Bytes);
  ASSERT_TRUE(primary.ok());
  EXPECT_EQ(*primary, "Beta-Bold");
  // The second face is left out entirely, so its family name is not a key either.
  EXPECT_EQ(r.resolve("Alpha"), nullptr);
  EXPECT_EQ(r.fonts()[0].metrics.widths['A' - 32], 600);
}

}  // namespace
}  // namespace vellumdex::font

namespace vellumdex::font {
namespace {

using testing::kLiberationDir;

// One expectation for match_face. The strings are not owned; the tables below point them at
// literals, which outlive every use.
struct FaceRequest {
  const char* family;
  uint16_t weight;
  FaceSlant slant;
  const char* face;  // the primary name of the face that must answer
};

// Registers the files in the given order, then checks every request, by the family name alone (regular) and
// through match_face.
void expect_faces(const std::filesystem::path& dir, std::vector<std::string> files,
                  std::span<const FaceRequest> requests) {
  // Running the requests in both orders shows that the choice follows the face's style and not who
  // came first. The list is passed by value so that reversing it does not touch the caller's copy.
  for (int order = 0; order < 2; ++order) {
    if (order == 1) std::reverse(files.begin(), files.end());
    FontRegistry r;
    for (const auto& f : files) r.register_file_with_source(dir / f, FontSourceKind::File);
    // Registration results are not checked one by one, so this count is what exposes a file that
    // is absent or refused. An ASSERT here leaves just this helper, not the calling test.
    ASSERT_EQ(r.fonts().size(), files.size());
    for (const FaceRequest& q : requests) {
      auto index = r.match_face(q.family, q.weight, q.slant);
      ASSERT_TRUE(index) << q.family;
      EXPECT_EQ(r.fonts()[*index].name, q.face) << q.family << " " << q.weight << " order " << order;
      // Many faces share a family name, so an index alone does not tell a caller what to ask for.
      // reachable_name must give a name that resolves back to exactly this font, not to a sibling.
      ASSERT_NE(r.reachable_name(*index), nullptr);
      EXPECT_EQ(r.resolve(*r.reachable_name(*index)), &r.fonts()[*index]);
      // A bare family name carries no style, so resolve has to give the same face as a request for
      // weight 400 and normal slant.
      if (q.weight == 400 && q.slant == FaceSlant::Normal) {
        EXPECT_EQ(r.resolve(q.family)->name, q.face) << q.family << " order " << order;
      }
    }
  }
}

// Each family has four faces: two weights in upright and italic. The request for 300 oblique shows
// two fallbacks at once: italic stands in for the missing oblique, and with nothing lighter
// available the nearest heavier weight, 400, is taken.
TEST(FaceMatching, LiberationFacesByWeightAndSlant) {
  const FaceRequest requests[] = {
      {"Liberation Sans", 400, FaceSlant::Normal, "LiberationSans"},
      {"Liberation Sans", 700, FaceSlant::Normal, "LiberationSans-Bold"},
      {"Liberation Sans", 400, FaceSlant::Italic, "LiberationSans-Italic"},
      {"Liberation Sans", 700, FaceSlant::Italic, "LiberationSans-BoldItalic"},
      {"Liberation Sans", 500, FaceSlant::Normal, "LiberationSans"},      // lighter before heavier at 500
      {"Liberation Sans", 600, FaceSlant::Normal, "LiberationSans-Bold"},  // heavier first above 500
      {"Liberation Sans", 300, FaceSlant::Oblique, "LiberationSans-Italic"},
      {"Liberation Serif", 400, FaceSlant::Normal, "LiberationSerif"},
      {"Liberation Serif", 700, FaceSlant::Normal, "LiberationSerif-Bold"},
      {"Liberation Serif", 400, FaceSlant::Italic, "LiberationSerif-Italic"},
      {"Liberation Serif", 800, FaceSlant::Italic, "LiberationSerif-BoldItalic"},
      {"Liberation Mono", 400, FaceSlant::Normal, "LiberationMono"},
      {"Liberation Mono", 700, FaceSlant::Normal, "LiberationMono-Bold"},
      {"Liberation Mono", 400, FaceSlant::Italic, "LiberationMono-Italic"},
      {"Liberation Mono", 700, FaceSlant::Italic, "LiberationMono-BoldItalic"},
  };
  std::vector<std::string> files;
  // Bold comes first within each family, so in the first pass a plain first-registered rule would
  // answer the bare family name with the bold face. The reversed pass registers Regular first.
  for (const char* family : {"Sans", "Serif", "Mono"}) {
    for (const char* face : {"Bold", "BoldItalic", "Italic", "Regular"}) {
      files.push_back(std::string("Liberation") + family + "-" + face + ".ttf");
    }
  }
  expect_faces(kLiberationDir, files, requests);
}

// The Sans and Mono families have oblique faces and no italic ones, so their italic requests must
// land on the oblique faces, while Serif has true italics.
TEST(FaceMatching, DejaVuFacesAndTheNearestFaceWhenOneIsMissing) {
  const FaceRequest requests[] = {
      {"DejaVu Sans", 400, FaceSlant::Normal, "DejaVuSans"},
      {"DejaVu Sans", 700, FaceSlant::Normal, "DejaVuSans-Bold"},
      {"DejaVu Sans", 400, FaceSlant::Italic, "DejaVuSans-Oblique"},
      {"DejaVu Sans", 700, FaceSlant::Italic, "DejaVuSans-BoldOblique"},
      {"DejaVu Serif", 400, FaceSlant::Normal, "DejaVuSerif"},
      {"DejaVu Serif", 700, FaceSlant::Normal, "DejaVuSerif-Bold"},
      {"DejaVu Serif", 400, FaceSlant::Italic, "DejaVuSerif-Italic"},
      {"DejaVu Serif", 700, FaceSlant::Italic, "DejaVuSerif-BoldItalic"},
      // No bold italic mono file below: bold italic falls to the italic (slant before weight), bold to bold.
      {"DejaVu Sans Mono", 400, FaceSlant::Normal, "DejaVuSansMono"},
      {"DejaVu Sans Mono", 700, FaceSlant::Normal, "DejaVuSansMono-Bold"},
      {"DejaVu Sans Mono", 700, FaceSlant::Italic, "DejaVuSansMono-Oblique"},
  };
  expect_faces(kDejaVuDir,
               {"DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans.ttf",
                "DejaVuSerif-Bold.ttf", "DejaVuSerif-BoldItalic.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif.ttf",
                "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono.ttf"},
               requests);
}

// Within the Liberation directory "LiberationSans-Bold" sorts before "LiberationSans-Regular", so
// the bold file is registered first, yet the family name must still give the regular face.
TEST(FaceMatching, WholeDirectoriesGiveTheRegularFaceForTheFamilyName) {
  FontRegistry r;
  r.register_dir(kLiberationDir);
  r.register_dir(kDejaVuDir);
  for (const auto& [family, face] : std::vector<std::pair<std::string, std::string>>{
           {"Liberation Sans", "LiberationSans"}, {"Liberation Serif", "LiberationSerif"},
           {"Liberation Mono", "LiberationMono"}, {"DejaVu Sans", "DejaVuSans"}, {"DejaVu Serif", "DejaVuSerif"}}) {
    ASSERT_NE(r.resolve(family), nullptr) << family;
    EXPECT_EQ(r.resolve(family)->name, face);
  }
  // Falling back to a nearest face happens within a family; an unknown family gives no index.
  EXPECT_FALSE(r.match_face("Nowhere Sans", 400, FaceSlant::Normal));
}

}  // namespace
}  // namespace vellumdex::font

namespace vellumdex::font {
namespace {

// Tests the ranking by itself, without font files. A smaller face_match_rank is a better match;
// width is weighed first, then slant, then weight. So for 400 normal, an oblique 700 beats an
// italic 400 although the italic has the exact weight.
TEST(FaceMatching, CssOrderOverWidthSlantAndWeight) {
  struct Case {
    uint16_t weight;
    FaceSlant slant;
    std::vector<FaceStyle> faces;
    size_t expected;  // index into faces
  };
  // Just the weight is given here; width and slant keep their defaults, so these faces differ from
  // one another in weight alone.
  const FaceStyle w300{300}, w500{500}, w600{600}, w200{200}, w400{400}, w800{800};
  const FaceStyle italic400{400, 5, FaceSlant::Italic}, oblique700{700, 5, FaceSlant::Oblique};
  // Width is the second field, with 5 as the normal value. For the 700 request the distances are
  // 2, 1 and 2, so width 4 wins. In the last case 7 and 3 are equally far from 5, and the narrower
  // one is taken.
  const FaceStyle condensed400{400, 3}, expanded400{400, 7}, semicondensed700{700, 4};
  const Case cases[] = {
      {400, FaceSlant::Normal, {w300, w600, w500}, 2},  // 400: up to 500 first
      {450, FaceSlant::Normal, {w300, w600, w400}, 2},  // then lighter
      {400, FaceSlant::Normal, {w600, w800}, 0},        // then heavier, nearest first
      {300, FaceSlant::Normal, {w400, w200}, 1},        // below 400: lighter first
      {600, FaceSlant::Normal, {w400, w800}, 1},        // above 500: heavier first
      {600, FaceSlant::Normal, {w400, w500}, 1},        // then the nearest lighter
      {400, FaceSlant::Italic, {oblique700, w400}, 0},  // slant before weight
      {400, FaceSlant::Italic, {oblique700, italic400}, 1},
      {400, FaceSlant::Normal, {italic400, oblique700}, 1},    // normal prefers oblique to italic
      {700, FaceSlant::Normal, {condensed400, semicondensed700, expanded400}, 1},  // width first, narrower
      {400, FaceSlant::Normal, {expanded400, condensed400}, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    size_t best = 0;
    for (size_t f = 1; f < c.faces.size(); ++f) {
      // The strict comparison keeps the earlier face when two ranks are equal, so a tie would go
      // to the lower index.
      if (face_match_rank(c.faces[f], c.weight, c.slant) < face_match_rank(c.faces[best], c.weight, c.slant)) {
        best = f;
      }
    }
    EXPECT_EQ(best, c.expected) << "case " << i;
  }
}

}  // namespace
}  // namespace vellumdex::font
