// Long flex containers and inline-block rows paginated over many pages: a wrapping row of text cards, a column of
// paragraphs and a row of inline labels, each inside the block container the story builder wraps them in. The
// item count is the argument; the time per item should stay about the same as the count grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/font.h"
#include "layout/boxes/container_flowable.h"
#include "layout/pagination/doc_template.h"
#include "layout/flex/flex_flowable.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/text/paragraph.h"

using namespace vellumdex;
using flowable::FlexFlowable;
using flowable::FlexItem;
using flowable::FlowableBox;
using flowable::LengthSpec;

namespace {

// Each benchmark generates its texts once, turns them into a fresh one-container story per
// iteration and times the build of that story into pages. The three content builders have the same
// signature, so one template body serves them all and only the layout differs. The texts come from
// a fixed seed, which gives the same items in every run and makes the times comparable. The font
// registry is shared by all paragraphs of a run.
const char* const kWords[] = {"ledger", "invoice", "total", "amount", "due", "net", "tax", "item", "quantity",
                              "price", "discount", "shipping", "order", "customer", "account", "balance"};

std::shared_ptr<const font::FontRegistry> make_registry() {
  auto r = std::make_shared<font::FontRegistry>();
  r->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
  return r;
}

flowable::TextStyle card_style() {
  flowable::TextStyle style;
  style.font_name = flowable::make_shared_string("DejaVu Sans");
  style.font_size = Pt::new_pt(9);
  // The normal line height is switched off so that the explicit 11 pt (11,000 thousandths) counts.
  style.line_height_normal = false;
  style.line_height = Pt::from_millis(11'000);
  return style;
}

// Deterministic card texts of 4 to 19 words.
std::vector<std::string> make_texts(int n) {
  std::vector<std::string> texts;
  uint64_t state = 7;
  for (int i = 0; i < n; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a generator repeat in short cycles, so the upper ones are used.
    // Remainders 0 to 15 become 4 to 19 words, added after the "Card N" prefix.
    const int words = 4 + static_cast<int>((state >> 33) % 16);
    std::string t = "Card " + std::to_string(i);
    for (int w = 0; w < words; ++w) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      t += ' ';
      t += kWords[(state >> 33) % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

std::shared_ptr<const flowable::Paragraph> card(const std::string& text,
                                                const std::shared_ptr<const font::FontRegistry>& reg) {
  return std::make_shared<flowable::Paragraph>(flowable::Paragraph(text).with_style(card_style()).with_font_registry(reg));
}

DocTemplate a4_story(FlowableBox content) {
  DocTemplate t;
  const Size page{Pt::from_millis(595'280), Pt::from_millis(841'890)};
  // One frame with a 36 pt margin on all sides, hence the 72 taken off: 595.28 - 72 = 523.28 pt
  // wide and 841.89 - 72 = 769.89 pt high.
  t.page_templates = {PageTemplate{"Page1",
                                   {types::Rect{Pt::new_pt(36), Pt::new_pt(36), page.width - Pt::new_pt(72),
                                                page.height - Pt::new_pt(72)}},
                                   page,
                                   nullptr}};
  std::vector<FlowableBox> kids;
  kids.push_back(std::move(content));
  t.story.push_back(std::make_unique<flowable::ContainerFlowable>(
      flowable::ContainerFlowable::new_pt(std::move(kids), Pt::new_pt(9), Pt::new_pt(9))));
  return t;
}

FlowableBox wrapping_row(const std::vector<std::string>& texts, const std::shared_ptr<const font::FontRegistry>& reg) {
  auto flex = std::make_unique<FlexFlowable>();
  flex->wrap_mode = flowable::FlexWrapMode::Wrap;
  flex->gap = LengthSpec::Points(Pt::new_pt(8));
  for (const std::string& t : texts) {
    FlexItem item;
    item.flowable = card(t, reg);
    item.grow = 1;
    // In a 523.28 pt row, four items need 4 * 120 + 3 * 8 = 504 pt and a fifth would need 632, so
    // it wraps. The grow factor shares out the 19.28 pt left over.
    item.basis = LengthSpec::Points(Pt::new_pt(120));
    flex->items.push_back(std::move(item));
  }
  return flex;
}

FlowableBox column(const std::vector<std::string>& texts, const std::shared_ptr<const font::FontRegistry>& reg) {
  auto flex = std::make_unique<FlexFlowable>();
  flex->direction = flowable::FlexDirectionMode::Column;
  flex->gap = LengthSpec::Points(Pt::new_pt(4));
  for (const std::string& t : texts) {
    FlexItem item;
    // Longer paragraphs, so that items split at page ends.
    item.flowable = card(t + " " + t + " " + t, reg);
    flex->items.push_back(std::move(item));
  }
  return flex;
}

FlowableBox inline_row(const std::vector<std::string>& texts, const std::shared_ptr<const font::FontRegistry>& reg) {
  std::vector<flowable::InlineChild> children;
  for (const std::string& t : texts) {
    // Position 5 is the first digit after "Card ", so the search finds the space behind the
    // number: "Card 12 ledger tax" becomes "Card 12".
    children.push_back(flowable::InlineChild{card(t.substr(0, t.find(' ', 5)), reg), flowable::VerticalAlign::Middle});
  }
  return std::make_unique<flowable::InlineBlockLayoutFlowable>(
      flowable::InlineBlockLayoutFlowable::new_pt(std::move(children), Pt::new_pt(6), Pt::new_pt(14)));
}

// The content builder is a template argument, so each layout is registered as a benchmark of its
// own.
template <FlowableBox (*Make)(const std::vector<std::string>&, const std::shared_ptr<const font::FontRegistry>&)>
void BM_Paginate(benchmark::State& state) {
  const auto reg = make_registry();
  const auto texts = make_texts(static_cast<int>(state.range(0)));
  size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // build() consumes the story, so every iteration needs a new one; making it is kept out of the
    // timing.
    DocTemplate story = a4_story(Make(texts, reg));
    state.ResumeTiming();
    // The clock also covers the destruction of the story and the document at the end of the loop
    // body.
    auto doc = std::move(story).build();
    // Holds the count of the last iteration; 0 in the report means the build failed.
    pages = doc.ok() ? doc.value().pages.size() : 0;
    benchmark::DoNotOptimize(doc);
  }
  state.counters["pages"] = static_cast<double>(pages);
  // The inverted rate is the time per item: 1,000 items over 10 iterations in 2 s are 5,000 items
  // per second, shown as 0.2 ms.
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.range(0) * state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void item_counts(benchmark::internal::Benchmark* b) {
  // The count doubles at each step, so growth beyond linear shows as a rising per_item.
  for (int n : {1000, 2000, 4000, 8000}) b->Arg(n);
}

BENCHMARK_TEMPLATE(BM_Paginate, wrapping_row)->Name("BM_FlexWrappingRow")->Apply(item_counts)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Paginate, column)->Name("BM_FlexColumn")->Apply(item_counts)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Paginate, inline_row)->Name("BM_InlineRow")->Apply(item_counts)->Unit(benchmark::kMillisecond);

}  // namespace
