/*
 * Checks that documents spilled to disk come back unchanged, and that the store looks after its
 * files. A store writes each document to a numbered file in its own directory; loading is a static
 * call that needs only the path, and it deletes the file on success. Tests of damaged or unusual
 * input skip the writer and feed hand-made bytes to the reader. The byte layout is therefore fixed
 * here too: a change to tags, field widths or the header breaks those tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "../common/temp_dir.h"
#include "engine/spill_codec.h"
#include "engine/spill_store.h"
#include "layout/paint/background_painter.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using spill::SpillStore;
using types::Color;
using types::Pt;
using vellumdex::testing_support::TempDir;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

Pt ms(int64_t millis) { return Pt::from_millis(millis); }

// Serialises a document with the codec's own writers, in file order: page width, page height, page
// count, then for each page a command count and its commands. Comparing these bytes works where
// comparing documents cannot, because NaN is not equal to itself.
std::string encode(const Document& d) {
  spill::SpillSink sink;
  spill::write_pt(sink, d.page_size.width);
  spill::write_pt(sink, d.page_size.height);
  spill::write_u32(sink, static_cast<uint32_t>(d.pages.size()));
  for (const Page& p : d.pages) {
    spill::write_u32(sink, static_cast<uint32_t>(p.commands.size()));
    for (const Command& c : p.commands) spill::write_command(sink, c);
  }
  return sink.bytes;
}

std::unique_ptr<SpillStore> make_store(const std::filesystem::path& root) {
  auto store = SpillStore::create(root);
  EXPECT_TRUE(store.ok());
  return std::move(store).value();
}

void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller loads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

PaintFilterSpec filter_with_shadows(size_t n) {
  PaintFilterSpec f{0.5f, kNaN, 1.25f, 0, 0.1f, -kInf, 0.75f, ms(1500), {}};
  for (size_t i = 0; i < n; ++i) {
    // The index goes into the first length and the last flag alternates, so lost or reordered
    // shadows change the encoding.
    f.drop_shadows.push_back({ms(int64_t(i)), ms(-7), ms(2), Color{0.1f, kNaN, 1}, 0.5f, i % 2 == 0});
  }
  return f;
}

// One command of every kind, with awkward values: NaN and infinite floats, negative and extreme lengths, empty
// and absent optional fields, nested forms.
std::vector<Command> every_kind() {
  // The isolated form sits inside the outer form, so the codec has to recurse. It is also listed
  // by itself below, because the kind count looks at top-level commands only.
  cmd::DefineIsolatedForm inner{"inner", ms(10), ms(20), {cmd::DrawString{ms(1), ms(2), "x"}}};
  cmd::DefineForm outer{"outer", ms(30), ms(40), {cmd::SaveState{}, inner, cmd::RestoreState{}}};
  return {
      cmd::SaveState{}, cmd::RestoreState{}, cmd::Translate{ms(-1), Pt::max()}, cmd::Scale{kNaN, -0.0f},
      cmd::Rotate{kInf}, cmd::ConcatMatrix{1, kNaN, 3, 4, ms(5), Pt::min()}, cmd::Meta{"k", "v\n\"é"},
      cmd::SetFillColor{Color{kNaN, 0.5f, 1}}, cmd::SetStrokeColor{Color{0, 0, 0}}, cmd::SetLineWidth{ms(250)},
      cmd::SetLineCap{7}, cmd::SetLineJoin{2}, cmd::SetMiterLimit{ms(4000)}, cmd::SetDash{{ms(1), ms(2)}, ms(3)},
      cmd::SetOpacity{0.25f, kNaN}, cmd::SetBlendMode{types::MixBlendMode::PlusDarker},
      cmd::ApplyBackdropFilter{ms(1), ms(2), ms(3), ms(4), ms(5), filter_with_shadows(100)},
      cmd::SetFontName{"DejaVu Sans"}, cmd::SetFontSize{ms(12000)}, cmd::ClipRect{ms(0), ms(1), ms(2), ms(3)},
      cmd::ClipPath{true},
      cmd::ShadingFill{types::AxialShading{0, kNaN, 1, 2, {{0, Color{1, 0, 0}}, {1, Color{0, 0, 1}}}}},
      cmd::ShadingFill{types::RadialShading{1, 2, 3, 4, 5, kInf, {}}}, cmd::MoveTo{ms(1), ms(2)},
      cmd::LineTo{ms(3), ms(4)}, cmd::CurveTo{ms(1), ms(2), ms(3), ms(4), ms(5), ms(6)}, cmd::ClosePath{},
      cmd::Fill{}, cmd::FillEvenOdd{}, cmd::Stroke{}, cmd::FillStroke{}, cmd::FillStrokeEvenOdd{},
      cmd::DrawString{ms(1), ms(2), ""}, cmd::DrawString{ms(1), ms(2), "a b", ms(-500), ms(2000)},
      cmd::DrawString{ms(1), ms(2), ") [", {}, {}, true}, cmd::DrawString{ms(1), ms(2), "(a", ms(1), {}, true},
      cmd::DrawStringTransformed{ms(1), ms(2), "t", 0, kNaN, -1, 0},
      cmd::DrawGlyphRun{ms(1), ms(2), {1, 65535}, {{ms(600), ms(0)}, {ms(-1), ms(2)}}, 1, 0, kNaN, 1},
      cmd::DrawRect{ms(1), ms(2), ms(3), ms(4)}, cmd::DrawImage{ms(1), ms(2), ms(3), ms(4), "data:image/png;base64,AA"},
      outer, inner, cmd::DrawForm{ms(1), ms(2), ms(3), ms(4), "outer"},
      cmd::DrawFilteredForm{ms(1), ms(2), ms(3), ms(4), "outer", filter_with_shadows(0)},
      cmd::BeginTag{"P", 7, "alt", std::nullopt, 3, 65535, true}, cmd::BeginTag{"Span", {}, {}, "Row", {}, {}, false},
      cmd::BeginTag{"TD", 2, {}, {}, 4, 1, false, 2, 1, 70000, true},
      cmd::EndTag{}, cmd::BeginArtifact{std::nullopt}, cmd::BeginArtifact{"Pagination"},
      cmd::BeginArtifact{"Header", true, true}, cmd::BeginArtifact{std::nullopt, false, true},
      cmd::BeginOptionalContent{"wm"}, cmd::EndMarkedContent{},
  };
}

}  // namespace

TEST(SpillStore, EveryCommandKindRoundTripsBitExact) {
  Document d{{ms(595'280), ms(841'890)}, {Page{every_kind()}, Page{}}};
  std::set<CommandKind> kinds;
  for (const Command& c : d.pages[0].commands) kinds.insert(c.kind());
  // Fails when a command kind is added without a sample in every_kind(), so no kind can miss the
  // round trip.
  ASSERT_EQ(kinds.size(), kCommandKindCount);

  TempDir dir;
  auto store = make_store(dir / "spill");
  auto path = store->spill(d);
  ASSERT_TRUE(path.ok()) << path.error().display();
  auto loaded = SpillStore::load(*path);
  ASSERT_TRUE(loaded.ok()) << loaded.error().display();
  EXPECT_EQ(encode(*loaded), encode(d));
  // A field the writer left out would be absent from both encodings and go unnoticed above. The
  // text form does not pass through the codec, so it gives a second view.
  EXPECT_EQ(loaded->to_text(), d.to_text());
  for (const Command& c : loaded->pages[0].commands) {
    if (const auto* form = c.get_if<cmd::DefineForm>()) {
      ASSERT_EQ(form->commands.size(), 3u);
      EXPECT_TRUE(form->commands[1].is<cmd::DefineIsolatedForm>());
    }
    // More shadows than any fixed limit: the codec carries every filter the parser accepts.
    if (const auto* f = c.get_if<cmd::ApplyBackdropFilter>()) {
      EXPECT_EQ(f->filter.drop_shadows.size(), 100u);
    }
  }
  EXPECT_TRUE(loaded->pages[1].commands.empty());
}

TEST(SpillStore, NamesCountersAndDeletion) {
  TempDir dir;
  // Neither a nor b exists yet, so the store has to create the missing parents as well.
  auto store = make_store(dir / "a" / "b");
  const Document empty{{ms(100), ms(200)}, {}};
  auto first = store->spill(empty);
  auto second = store->spill(Document{{ms(1), ms(1)}, {Page{{cmd::Fill{}}}}});
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->filename(), "vellumdex_spill_0.bin");
  EXPECT_EQ(second->filename(), "vellumdex_spill_1.bin");
  // Two lengths of 8 bytes and a page count of 4 make 20. The second file adds a command count of
  // 4 and a one-byte tag for Fill, which makes 25.
  EXPECT_EQ(std::filesystem::file_size(*first), 20u);
  EXPECT_EQ(store->files(), 2u);
  EXPECT_EQ(store->bytes(), 20u + 25u);

  auto loaded = SpillStore::load(*first);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, empty);
  // A successful load consumes the file, so a path can be loaded only once.
  EXPECT_FALSE(std::filesystem::exists(*first));
  // The counter tells how many files were written, not how many still exist, so loading does not
  // lower it.
  EXPECT_EQ(store->files(), 2u);
  auto again = SpillStore::load(*first);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind(), error::ErrorKind::IoError);
}

TEST(SpillStore, PrivateDirectoryExclusiveFilesAndCleanup) {
  TempDir dir;
  std::filesystem::path store_dir, leftover;
  {
    // Both stores get the same root and must still end up in different directories, or their
    // numbered names would collide.
    auto a = make_store(dir.path());
    auto b = make_store(dir.path());
    EXPECT_NE(a->dir(), b->dir());
    store_dir = a->dir();
    struct stat st {};
    ASSERT_EQ(::stat(a->dir().c_str(), &st), 0);
    // The mask keeps only the permission bits, as st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto path = a->spill(Document{{ms(1), ms(1)}, {}});
    ASSERT_TRUE(path.ok());
    ASSERT_EQ(::stat(path->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    leftover = *path;

    // A link planted at the next name is not followed.
    const auto target = dir / "target";
    // The link dangles: opening it with plain create semantics would make the target file. The
    // spill has to fail instead, leave the target absent and not count the attempt.
    std::filesystem::create_symlink(target, a->dir() / "vellumdex_spill_1.bin");
    EXPECT_FALSE(a->spill(Document{{ms(1), ms(1)}, {}}).ok());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(a->files(), 1u);
  }
  // This file was never loaded, so only the store's destructor at the end of the block can have
  // removed it.
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_FALSE(std::filesystem::exists(store_dir));

  // Directories cannot be created under /proc, even by root, so this fails for any user running
  // the tests.
  EXPECT_FALSE(SpillStore::create("/proc/no/such/root").ok());
}

TEST(SpillStore, DamagedFilesFailAndStay) {
  TempDir dir;
  // Keeps the two page lengths, 16 bytes, and cuts off the page count so that each case can supply
  // its own.
  const std::string header = encode(Document{{ms(1), ms(1)}, {}}).substr(0, 16);
  const auto one_command = [&](const std::string& record) {
    // Page count 1 and command count 1, both little-endian. The explicit length of 8 is needed
    // because the literal contains zero bytes, which would otherwise end the string early.
    return header + std::string("\x01\0\0\0\x01\0\0\0", 8) + record;
  };
  struct Case {
    std::string bytes;
    std::string error;
  };
  // Each record breaks at a different depth: an unknown command tag (0x30 is 48), an unknown
  // shading tag after a good command tag, a string of length 2 holding invalid UTF-8, and a
  // command cut off after one byte. The last case stops inside the header, 2 bytes into the second
  // length.
  const Case cases[] = {
      {one_command(std::string(1, '\0')), "io error: unknown spill command tag 0"},
      {one_command("\x30"), "io error: unknown spill command tag 48"},
      {one_command(std::string("\x13\x03", 2)), "io error: unknown shading tag 3"},
      {one_command(std::string("\x0f\x02\0\0\0\xff\xfe", 7)), "io error: spill string is not valid UTF-8"},
      {one_command("\x03\x01"), "io error: unexpected end of spill file"},
      {header.substr(0, 10), "io error: unexpected end of spill file"},
  };
  for (const Case& c : cases) {
    const auto path = dir / "damaged.bin";
    write_bytes(path, c.bytes);
    auto loaded = SpillStore::load(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().display(), c.error);
    // Unlike a successful load, a failed one leaves the file in place.
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

TEST(SpillStore, LenientFlagAndBlendModeBytes) {
  // The flag byte is 2, not 1: any such non-zero value has to read as true.
  spill::SpillSource flags(std::string_view("\x12\x02", 2));
  auto clip = spill::read_command(flags);
  ASSERT_TRUE(clip.ok());
  EXPECT_TRUE(clip->get<cmd::ClipPath>().evenodd);
  // Bytes 0 and 18 both give Normal; neither is reported as an error.
  for (char byte : {'\0', '\x12'}) {
    const std::string bytes = std::string("\x2a", 1) + byte;
    spill::SpillSource in(bytes);
    auto mode = spill::read_command(in);
    ASSERT_TRUE(mode.ok());
    EXPECT_EQ(mode->get<cmd::SetBlendMode>().mode, types::MixBlendMode::Normal);
  }
  // The presence byte may also be 2. The four bytes after it are the value 5, little-endian.
  spill::SpillSource present(std::string_view("\x02\x05\0\0\0", 5));
  EXPECT_EQ(*spill::read_option_u32(present), std::optional<uint32_t>(5));
}

TEST(SpillStore, SharedImageSourcesAreWrittenOnceAndReadBackShared) {
  // A tiled background layer at the tile cap, every tile sharing one 64 KiB source.
  const SharedText source(std::string("data:image/png;base64,") + std::string(64 * 1024, 'A'));
  // Same text in a separate buffer, so sharing after the load must come from equal content and not
  // from equal pointers in the original.
  const SharedText equal_copy(std::string(source.str()));
  Page page;
  for (uint64_t i = 0; i < flowable::kMaxBackgroundTilesPerLayer; ++i) {
    page.commands.push_back(cmd::DrawImage{ms(int64_t(i)), ms(0), ms(10), ms(10), source});
  }
  page.commands.push_back(cmd::DrawImage{ms(0), ms(0), ms(1), ms(1), equal_copy});
  page.commands.push_back(cmd::DrawImage{ms(0), ms(0), ms(1), ms(1), "other.png"});
  const Document d{{ms(1000), ms(1000)}, {page}};

  TempDir dir;
  auto store = make_store(dir.path());
  auto path = store->spill(d);
  ASSERT_TRUE(path.ok());
  // Allows the source once, about 40 bytes per command and a little for the header. Writing the
  // source with each of the 100,000 tiles would take over 6 GB.
  EXPECT_LT(std::filesystem::file_size(*path), 64u * 1024 + 40u * (flowable::kMaxBackgroundTilesPerLayer + 2) + 100);
  auto loaded = SpillStore::load(*path);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, d);
  const auto& cs = loaded->pages[0].commands;
  // Comparing data pointers, not text, proves that the loaded commands share one buffer. Index
  // 99,999 is the last tile, 100,000 the equal copy and 100,001 the unrelated source.
  const char* shared = cs[0].get<cmd::DrawImage>().resource_id.data();
  EXPECT_EQ(cs[99'999].get<cmd::DrawImage>().resource_id.data(), shared);
  EXPECT_EQ(cs[100'000].get<cmd::DrawImage>().resource_id.data(), shared);
  EXPECT_EQ(cs[100'001].get<cmd::DrawImage>().resource_id, "other.png");
}
