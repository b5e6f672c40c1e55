#pragma once
// Generated documents shared by the benchmarks and the tests that need a document of a realistic size: a 50-row
// invoice, a 2,000-row report and a book of justified prose (the same kinds scripts/sample_documents.py makes for
// the Python benches, built here without Python).
#include <cstdint>
#include <string>

namespace vellumdex::sample_html {

inline const char* const kWords[] = {"the",   "marsh",  "tide",   "of",     "and",  "survey", "count",
                                     "bird",  "channel", "mud",   "grass",  "a",    "in",     "water",
                                     "season", "report", "line",  "page",   "with", "north"};

// `n` words drawn from a fixed list by a linear congruential generator seeded by `state`.
inline std::string words(uint64_t& state, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    if (i) out += ' ';
    out += kWords[(state >> 33) % (sizeof(kWords) / sizeof(kWords[0]))];
  }
  return out;
}

inline std::string table_rows(int rows) {
  std::string html = "<table><thead><tr><th>Item</th><th>Qty</th><th>Price</th><th>Total</th></tr></thead><tbody>";
  for (int i = 0; i < rows; ++i) {
    html += "<tr><td>Article " + std::to_string(i + 1) + "</td><td>" + std::to_string(i % 7 + 1) + "</td><td>" +
            std::to_string(10 + i % 13) + ".00</td><td>" + std::to_string((i % 7 + 1) * (10 + i % 13)) +
            ".00</td></tr>";
  }
  return html + "</tbody></table>";
}

inline std::string invoice() {
  return "<h1>Invoice 2026-0042</h1><p>Bill to: Estuary Volunteers, Sea Wall Road.</p>" + table_rows(50) +
         "<p>Payable within 30 days.</p>";
}

inline std::string report() {
  uint64_t state = 7;
  std::string html = "<h1>Annual survey report</h1>";
  for (int s = 0; s < 10; ++s) html += "<h2>Section " + std::to_string(s + 1) + "</h2><p>" + words(state, 120) + "</p>";
  return html + table_rows(2000);
}

inline std::string book() {
  uint64_t state = 42;
  std::string html;
  for (int c = 0; c < 10; ++c) {
    html += "<h1>Chapter " + std::to_string(c + 1) + "</h1>";
    for (int p = 0; p < 50; ++p) html += "<p>" + words(state, 110) + "</p>";
  }
  return html;
}

}  // namespace vellumdex::sample_html
