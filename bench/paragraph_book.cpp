// Lays out a book of about 100 pages of justified paragraphs in DejaVu Serif through the pagination driver:
// line breaking, splits across pages and drawing, with the width and layout caches on their hot path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/font.h"
#include "layout/pagination/doc_template.h"
#include "layout/text/paragraph.h"

using namespace vellumdex;

namespace {

constexpr int kParagraphs = 715;  // about 100 A4 pages at 11 pt

const char* const kWords[] = {
    "the", "of", "and", "typography", "arrangement", "letters", "a", "page", "reader", "which", "in", "measure",
    "justified", "column", "between", "words", "space", "line", "printer", "is", "with", "hyphenation", "for",
    "margin", "paragraph", "book", "by", "rhythm", "texture", "AVATAR", "Wave", "to", "naïve", "café", "Ωmega",
    "kerning", "composition", "that", "its", "legibility", "ornament", "proportion", "as", "on", "type",
};

std::shared_ptr<const font::FontRegistry> make_registry() {
  auto r = std::make_shared<font::FontRegistry>();
  r->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", font::FontSourceKind::File);
  return r;
}

// Deterministic text: the same book on every run.
std::vector<std::string> make_texts() {
  std::vector<std::string> texts;
  uint64_t state = 42;
  auto next = [&]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  for (int p = 0; p < kParagraphs; ++p) {
    std::string t;
    const int words = 60 + static_cast<int>(next() % 80);
    for (int w = 0; w < words; ++w) {
      if (w) t += ' ';
      t += kWords[next() % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    t += '.';
    texts.push_back(std::move(t));
  }
  return texts;
}

DocTemplate make_book(const std::vector<std::string>& texts, const std::shared_ptr<const font::FontRegistry>& reg) {
  DocTemplate t;
  const Size page{Pt::from_millis(595'280), Pt::from_millis(841'890)};
  t.page_templates = {PageTemplate{"Page1",
                                   {types::Rect{Pt::new_pt(36), Pt::new_pt(36), page.width - Pt::new_pt(72),
                                                page.height - Pt::new_pt(72)}},
                                   page,
                                   nullptr}};
  flowable::TextStyle style;
  style.font_name = flowable::make_shared_string("DejaVu Serif");
  style.font_size = Pt::new_pt(11);
  style.line_height = Pt::from_millis(13'200);
  style.text_indent = flowable::LengthSpec::Points(Pt::new_pt(18));
  for (const std::string& text : texts) {
    auto p = std::make_unique<flowable::Paragraph>(flowable::Paragraph(text).with_style(style).with_font_registry(reg));
    p->text_align = flowable::kAlignJustify;
    t.story.push_back(std::move(p));
  }
  return t;
}

// One registry for the whole run, as an engine keeps it across documents: its width cache is warm.
void BM_JustifiedBook(benchmark::State& state) {
  const auto reg = make_registry();
  const auto texts = make_texts();
  size_t pages = 0;
  for (auto _ : state) {
    auto doc = make_book(texts, reg).build();
    pages = doc.ok() ? doc.value().pages.size() : 0;
    benchmark::DoNotOptimize(doc);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JustifiedBook)->Unit(benchmark::kMillisecond);

// A fresh registry for every book: the registry's width cache starts cold.
void BM_JustifiedBookColdRegistry(benchmark::State& state) {
  const auto texts = make_texts();
  size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto reg = make_registry();
    state.ResumeTiming();
    auto doc = make_book(texts, reg).build();
    pages = doc.ok() ? doc.value().pages.size() : 0;
    benchmark::DoNotOptimize(doc);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_JustifiedBookColdRegistry)->Unit(benchmark::kMillisecond);

}  // namespace
