/*
 * Examines groups of elements in a parsed tree and adds the results to one shared facts object: a
 * record per table, counts and maxima for figures, and counts for runs of sibling description
 * lists. Subtrees are scanned as ranges of node ids, from the id after an element up to its
 * subtree_end. For a figure, a helper collects the state of its images, and the pass then compares
 * the longest alternative text with the caption. The figure pass reads its budget and threshold
 * from the facts, so they must be set beforehand. Counts accumulate, so repeating a pass on the
 * same facts counts twice.
 */
#include "audit/a11y/a11y_structure_passes.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audit/a11y/a11y_dom_reading.h"
#include "audit/a11y/a11y_text.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

using namespace a11y_dom;

// Counts decoded characters rather than bytes, so "é" is 1 although it takes two bytes. The loop
// ends because decode_next moves i forward.
size_t char_count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) utf8::decode_next(s, i);
  return n;
}

struct FigureState {
  uint64_t informative = 0;
  bool any_named = false;
  std::vector<std::string> alts;  // normalized, non-empty, in document order
  uint64_t max_alt_len = 0;
  size_t longest = 0;  // index into alts of the longest, the last among equals
};

void add_figure_image(const DomTree& tree, NodeId id, FigureState& fig) {
  const std::string role = role_value(tree, id);
  // Images marked as decorative in one of these ways leave the figure's state untouched.
  if (role == "presentation" || role == "none" || is_affirmative(tree.attribute(id, "aria-hidden")) ||
      is_affirmative(tree.attribute(id, "data-vd-a11y-decorative"))) {
    return;
  }
  const std::string* alt = tree.attribute(id, "alt");
  // An empty alt also marks the image as decorative, even beside an aria-label. A missing alt goes
  // on and counts as informative; so does a blank one such as " ", but it does not name the figure
  // or join alts.
  if (alt != nullptr && alt->empty()) return;
  ++fig.informative;
  if (non_blank(tree.attribute(id, "aria-label")) || has_tokens(tree.attribute(id, "aria-labelledby")) ||
      non_blank(alt)) {
    fig.any_named = true;
  }
  if (alt == nullptr) return;
  std::string text = a11y_normalize_text(*alt);
  if (text.empty()) return;
  // Measured before the text is moved into the list on the next line.
  const uint64_t len = char_count(text);
  fig.alts.push_back(std::move(text));
  if (fig.alts.size() == 1 || len >= char_count(fig.alts[fig.longest])) fig.longest = fig.alts.size() - 1;
  fig.max_alt_len = std::max(fig.max_alt_len, len);
}

}  // namespace

// Tokens are sets, so repeated words and word order have no effect. "Red fox running" and "A red
// fox" share 2 tokens out of 3 + 3 - 2 = 4, giving 0.5.
double a11y_token_similarity(std::string_view a, std::string_view b) {
  const std::set<std::string> ta = a11y_text_tokens(a);
  const std::set<std::string> tb = a11y_text_tokens(b);
  // Also avoids dividing zero by zero when both sets are empty.
  if (ta.empty() || tb.empty()) return 0.0;
  size_t common = 0;
  for (const std::string& t : ta) common += tb.contains(t);
  const size_t all = ta.size() + tb.size() - common;
  return static_cast<double>(common) / static_cast<double>(all);
}

void run_a11y_table_pass(const html::DomTree& tree, A11yVerifierFacts& facts) {
  for (NodeId table = 0; table < tree.size(); ++table) {
    if (!tree.is_element_named(table, "table")) continue;
    A11yTableFacts t;
    // The range covers nested tables too, so an inner table's headers count for the outer table as
    // well as in the inner table's own record.
    for (NodeId id = table + 1; id < tree.subtree_end(table); ++id) {
      if (tree.is_element_named(id, "caption")) {
        t.has_caption = true;
      } else if (tree.is_element_named(id, "th")) {
        ++t.th_count;
        if (tree.has_attribute(id, "scope")) ++t.scoped_th_count;
      }
    }
    facts.tables.push_back(t);
  }
}

void run_a11y_figure_pass(const html::DomTree& tree, A11yVerifierFacts& facts) {
  for (NodeId figure = 0; figure < tree.size(); ++figure) {
    if (!tree.is_element_named(figure, "figure")) continue;
    std::string caption;
    bool has_figcaption = false;
    FigureState fig;
    for (NodeId id = figure + 1; id < tree.subtree_end(figure); ++id) {
      if (tree.is_element_named(id, "figcaption")) {
        // Keeps the last word of one caption from joining the first word of the next.
        if (has_figcaption) caption += ' ';
        caption += tree.text_content(id);
        has_figcaption = true;
      } else if (tree.is_element_named(id, "img") || tree.is_element_named(id, "svg")) {
        add_figure_image(tree, id, fig);
      }
    }
    // A figure with only decorative images, or none, adds nothing to the facts.
    if (fig.informative == 0) continue;
    caption = a11y_normalize_text(caption);
    ++facts.figure_informative_count;
    facts.figure_max_alt_len = std::max(facts.figure_max_alt_len, fig.max_alt_len);
    // A text exactly as long as the budget is within it. A figure counts once, however many of its
    // texts are too long.
    if (fig.max_alt_len > facts.figure_alt_length_budget) ++facts.figure_alt_over_budget_count;
    // One named image or a non-blank caption is enough for the whole figure.
    if (!fig.any_named && caption.empty()) ++facts.figure_missing_effective_text_count;
    if (!fig.alts.empty() && !caption.empty()) {
      const double similarity = a11y_token_similarity(caption, fig.alts[fig.longest]);
      facts.figure_max_caption_similarity = std::max(facts.figure_max_caption_similarity, similarity);
      if (similarity >= facts.figure_caption_redundancy_threshold) ++facts.figure_caption_redundancy_count;
    }
  }
}

void run_a11y_description_list_pass(const html::DomTree& tree, A11yVerifierFacts& facts) {
  for (NodeId parent = 0; parent < tree.size(); ++parent) {
    if (!tree.is_element(parent)) continue;
    uint64_t run = 0;
    uint64_t small = 0;
    const auto end_run = [&] {
      // A run of n adjacent lists adds n - 1, the number of joins that would merge it: 3 lists add
      // 2, a lone list adds 0. The consistency count rises only if all lists in the run are small.
      if (run >= 2) {
        facts.dl_fragmentation_count += run - 1;
        if (small == run) facts.dl_group_consistency_count += run - 1;
      }
      run = 0;
      small = 0;
    };
    for (NodeId child : tree.children(parent)) {
      if (!tree.is_element_named(child, "dl")) {
        end_run();
        continue;
      }
      ++facts.dl_block_count;
      ++run;
      uint64_t dt = 0;
      uint64_t dd = 0;
      for (NodeId id = child + 1; id < tree.subtree_end(child); ++id) {
        if (tree.is_element_named(id, "dt")) ++dt;
        else if (tree.is_element_named(id, "dd")) ++dd;
      }
      // Small means fewer than 3 terms or fewer than 3 descriptions, so 5 dt with 2 dd still
      // qualifies.
      if (std::min(dt, dd) < 3) ++small;
    }
    // Closes a run that reaches the last child, which no later sibling would end.
    end_run();
  }
}

}  // namespace vellumdex::audit
