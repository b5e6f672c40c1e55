// Paginates one long table (a header row repeated on every page, four columns of DejaVu Sans text) through
// the pagination driver, with separate and with collapsed borders, at 1,000 to 5,000 body rows: the time per
// row should stay flat as the table grows. The "mixed widths" cases give the first page a narrower frame, so
// the row-layout cache (built at the first width) does not serve the pages after it. The "tall row" cases hold
// one row whose text cell runs over many pages (cut across its cells on each): the time per line should stay
// about flat as the cell grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/font.h"
#include "layout/pagination/doc_template.h"
#include "layout/tables/table_flowable.h"

using namespace vellumdex;
using namespace vellumdex::flowable;

namespace {

// Synthetic tables go through DocTemplate::build(), and only that call and the release of its
// result are timed. make_table fills rows from a fixed-seed generator, make_doc puts the table
// into page templates, and run() builds a new document in each iteration because build() consumes
// it. BM_TableTallRow follows the same pattern with a single row of its own. The cells share one
// font registry, which is created on first use and kept for the whole process.
const char* const kWords[] = {"ledger", "invoice", "north", "account", "quarterly", "balance", "shipment",
                              "pending", "approved", "region", "carrier", "total", "net", "review"};

// The static is initialized once, on the first call, so the font file is read a single time and
// later calls just copy the shared pointer.
std::shared_ptr<const font::FontRegistry> registry() {
  static const auto reg = [] {
    auto r = std::make_shared<font::FontRegistry>();
    r->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
    return std::shared_ptr<const font::FontRegistry>(std::move(r));
  }();
  return reg;
}

// Sizes are in points or thousandths of a point: 10'800 is a line height of 10.8 pt, 1.2 times the
// 9 pt font, and 500 is a 0.5 pt border.
TableCell cell(std::string text, bool collapse, const SharedString& role) {
  TextStyle st;
  st.font_name = make_shared_string("DejaVu Sans");
  st.font_size = Pt::new_pt(9);
  st.line_height = Pt::from_millis(10'800);
  const LengthSpec pad = LengthSpec::Points(Pt::new_pt(2));
  const LengthSpec border = LengthSpec::Points(Pt::from_millis(500));
  CellBorder b{{border, border, border, border}, Color::black()};
  TableCell c(std::move(text), st, 0, 0, {pad, pad, pad, pad}, std::nullopt, b, std::nullopt, role, std::nullopt, 1,
              Pt::new_pt(12), registry(), false, false);
  // With collapsed borders the row's own border widths are filled in as well, equal to the cell's.
  if (collapse) c.own_row_borders().row.widths = {border, border, border, border};
  return c;
}

std::unique_ptr<TableFlowable> make_table(int rows, bool collapse, TableIdCounter& ids) {
  const SharedString td = make_shared_string("TD");
  // The constant seed makes every call with the same row count yield the same texts, so iterations
  // and runs measure equal work. The order of the next() calls is part of that: moving one changes
  // all the text after it.
  uint64_t state = 7;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The upper 31 bits are used because the low bits of a generator modulo 2^64 repeat after
    // short periods.
    return static_cast<uint32_t>(state >> 33);
  };
  std::vector<TableRow> body;
  body.reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    std::string desc;
    // Two to ten words, so the description cells differ in length from row to row.
    const int words = 2 + static_cast<int>(next() % 9);
    for (int w = 0; w < words; ++w) {
      if (w) desc += ' ';
      desc += kWords[next() % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    TableRow row;
    row.push_back(cell(std::to_string(i + 1), collapse, td));
    // 14 is the length of kWords written out. It has to follow the list, since a shorter list
    // would be read past its end. The tall-row text below uses the same number.
    row.push_back(cell(kWords[next() % 14], collapse, td));
    row.push_back(cell(std::move(desc), collapse, td));
    row.push_back(cell(std::to_string(next() % 100000) + ".00", collapse, td));
    body.push_back(std::move(row));
  }
  const SharedString th = make_shared_string("TH");
  TableRow header{cell("No.", collapse, th), cell("Item", collapse, th), cell("Description", collapse, th),
                  cell("Amount", collapse, th)};
  auto t = std::make_unique<TableFlowable>(
      TableFlowable(std::move(body), ids).with_header({std::move(header)}).with_tag_role("Table"));
  t->repeat_header = true;
  t->border_collapse = collapse ? BorderCollapseMode::Collapse : BorderCollapseMode::Separate;
  // Spacing between cells is set for the separate model only, 1 pt in both directions.
  if (!collapse) t->border_spacing_h = t->border_spacing_v = LengthSpec::Points(Pt::new_pt(1));
  return t;
}

DocTemplate make_doc(int rows, bool collapse, bool mixed_widths, TableIdCounter& ids) {
  DocTemplate t;
  const Size page{Pt::from_millis(595'280), Pt::from_millis(841'890)};
  // The margin applies to the sides only: 36 leaves a width of 595.28 - 72 = 523.28 pt and 120
  // leaves 355.28 pt. Both frames are 769.89 pt high.
  auto frame = [&](int64_t margin) {
    return types::Rect{Pt::new_pt(margin), Pt::new_pt(36), page.width - Pt::new_pt(2 * margin),
                       page.height - Pt::new_pt(72)};
  };
  // The narrow template has to be pushed first to serve the first page; the wide one then takes
  // the name Page2.
  if (mixed_widths) t.page_templates.push_back(PageTemplate{"Page1", {frame(120)}, page, nullptr});
  t.page_templates.push_back(PageTemplate{mixed_widths ? "Page2" : "Page1", {frame(36)}, page, nullptr});
  t.story.push_back(make_table(rows, collapse, ids));
  return t;
}

void run(benchmark::State& state, bool collapse, bool mixed_widths) {
  const int rows = static_cast<int>(state.range(0));
  // Loads the font before the loop, so the first iteration does not differ from the rest.
  registry();
  size_t pages = 0;
  for (auto _ : state) {
    // Building the table and its document is kept off the clock. It has to be repeated because the
    // build below moves the document away.
    state.PauseTiming();
    // Declared before doc, so it is destroyed after it.
    TableIdCounter ids;
    DocTemplate doc = make_doc(rows, collapse, mixed_widths, ids);
    state.ResumeTiming();
    auto built = std::move(doc).build();
    // A page count of 0 in the results means the last build failed; the benchmark itself goes on.
    pages = built.ok() ? built.value().pages.size() : 0;
    benchmark::DoNotOptimize(built);
  }
  state.counters["pages"] = static_cast<double>(pages);
  // kIsRate divides the total by the elapsed time: 5,000 rows over 10 iterations in 5 s report
  // 10,000 rows/s.
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TableTallRow(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  registry();
  const SharedString td = make_shared_string("TD");
  std::string text;
  for (int i = 0; i < lines; ++i) {
    // The newline goes between lines and not after the last, so the cell has exactly `lines` of
    // them: "ledger 0", "invoice 1", and "ledger 14" once the list wraps.
    if (i) text += '\n';
    text += kWords[i % 14];
    text += ' ';
    text += std::to_string(i);
  }
  size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TableIdCounter ids;
    // The text is copied, not moved, because the next iteration needs it again.
    TableRow row{cell("1", false, td), cell(text, false, td), cell("side", false, td)};
    TableRow header{cell("No.", false, td), cell("Text", false, td), cell("Note", false, td)};
    auto table = std::make_unique<TableFlowable>(TableFlowable({std::move(row)}, ids).with_header({std::move(header)}));
    table->repeat_header = true;
    DocTemplate doc;
    const Size page{Pt::from_millis(595'280), Pt::from_millis(841'890)};
    // The frame is 769.89 pt high, room for at most 71 lines of 10.8 pt, so 2,000 lines need at
    // least 29 pages.
    doc.page_templates.push_back(PageTemplate{
        "Page1", {types::Rect{Pt::new_pt(36), Pt::new_pt(36), page.width - Pt::new_pt(72), page.height - Pt::new_pt(72)}},
        page, nullptr});
    doc.story.push_back(std::move(table));
    state.ResumeTiming();
    auto built = std::move(doc).build();
    pages = built.ok() ? built.value().pages.size() : 0;
    benchmark::DoNotOptimize(built);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_TableSeparate(benchmark::State& state) { run(state, false, false); }
void BM_TableCollapsed(benchmark::State& state) { run(state, true, false); }
void BM_TableSeparateMixedWidths(benchmark::State& state) { run(state, false, true); }
void BM_TableCollapsedMixedWidths(benchmark::State& state) { run(state, true, true); }

// Compare rows/s across the three sizes: a falling rate means the cost per row grows with the
// table.
BENCHMARK(BM_TableSeparate)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCollapsed)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSeparateMixedWidths)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCollapsedMixedWidths)->Arg(5000)->Unit(benchmark::kMillisecond);
// The second size is four times the first, so about four times the time is the linear result.
BENCHMARK(BM_TableTallRow)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
