/*
 * Builds the text of a line in two stages. While the line is open, each placed piece is measured
 * along and across the baseline of the line's first piece, and either extends the last run or
 * starts a new one; closing sorts the runs and joins them into the output. Unit ends and object
 * starts are kept as offsets into their run's text and shifted when the run is written out. A
 * caller must ask continues() before add(), which does not check that the piece belongs to the
 * line.
 */
#include "finalize/pdf_text_lines.h"

#include <algorithm>
#include <cmath>

namespace vellumdex::finalize {
namespace {

// Baselines this close to parallel (about half a degree) are one direction.
constexpr float kParallel = 0.01f;

bool is_ascii_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; }

// Ends a unit where `text` now ends, unless one ends there already.
void end_unit(const std::string& text, std::vector<uint32_t>& ends) {
  if (text.empty()) return;
  if (ends.empty() || ends.back() != text.size()) ends.push_back(static_cast<uint32_t>(text.size()));
}

// Appends `piece` as its units (one unit without them).
void append_units(std::string& text, std::vector<uint32_t>& ends, std::string_view piece,
                  std::span<const uint32_t> piece_ends) {
  end_unit(text, ends);
  const size_t at = text.size();
  text += piece;
  for (const uint32_t end : piece_ends) {
    // Keeps the ends strictly ascending and inside the piece, so a code without text leaves no
    // empty unit: ends 1, 1, 3 of a three-byte piece appended at 10 become 11 and 13.
    if (end <= piece.size() && at + end > (ends.empty() ? 0 : ends.back()))
      ends.push_back(static_cast<uint32_t>(at + end));
  }
  end_unit(text, ends);
}

// Appends a word break between `text` and `next`, unless a space already stands at either side.
void append_space(std::string& text, std::vector<uint32_t>& ends, std::string_view next) {
  if (text.empty() || is_ascii_space(text.back()) || next.empty() || is_ascii_space(next.front())) return;
  append_units(text, ends, " ", {});
}

// Notes that a text object's first piece begins where `text` ends, right after the text before it unless a space
// was put between.
void note_start(const std::string& text, bool spaced, DrawnStarts& drawn) {
  drawn.starts.push_back(static_cast<uint32_t>(text.size()));
  if (!spaced) drawn.joins.push_back(static_cast<uint32_t>(text.size()));
}

}  // namespace

bool TextPlace::usable() const {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(ux) || !std::isfinite(uy) || !std::isfinite(length) ||
      !std::isfinite(em) || !(em > 0))
    return false;
  // The squared length is compared with 1; along() and across() give true distances only for a
  // unit direction.
  return std::fabs(ux * ux + uy * uy - 1) < 0.01f;
}

// The dot product with the baseline direction, as across() is the cross product: for a line from
// (100, 700) running along (1, 0), a piece at (130, 702) is 30 along and 2 across.
float TextLines::along(const TextPlace& place) const { return (place.x - x_) * ux_ + (place.y - y_) * uy_; }

float TextLines::across(const TextPlace& place) const { return (place.y - y_) * ux_ - (place.x - x_) * uy_; }

bool TextLines::continues(const TextPlace& place) const {
  if (!open_ || !placed_ || !place.usable()) return false;
  // Both tests are needed: the cross product is also near zero for opposite directions, which only
  // the sign of the dot product tells apart.
  if (ux_ * place.ux + uy_ * place.uy <= 0 || std::fabs(ux_ * place.uy - uy_ * place.ux) > kParallel) return false;
  if (!(std::fabs(across(place)) <= kLineJumpEms * std::min(em_, place.em))) return false;
  const float start = along(place), end = start + place.length;
  // Positive only when the piece lies wholly outside what the line covers, on either side. With 0
  // to 100 covered, a piece from 120 to 150 has a gap of 20, which at em 10 is within the limit of
  // 30.
  const float gap = std::max(std::min(start, end) - high_, low_ - std::max(start, end));
  return gap <= kContinuedLineEms * std::max(em_, place.em);
}

void TextLines::add(const TextPlace& place, std::string_view text, std::span<const uint32_t> unit_ends) {
  if (!place.usable()) {
    add_unplaced(text, unit_ends);
    return;
  }
  if (!open_) {
    open_ = placed_ = true;
    // The first piece fixes the axis and the em for the whole line, so later pieces are measured
    // from it and small shifts do not add up from piece to piece.
    x_ = place.x, y_ = place.y, ux_ = place.ux, uy_ = place.uy, em_ = place.em;
    low_ = high_ = 0;
    runs_.clear();
  } else if (!placed_) {
    add_unplaced(text, unit_ends);
    return;
  }
  const float start = along(place), end = start + place.length;
  low_ = std::min({low_, start, end});
  high_ = std::max({high_, start, end});
  // With the run's reach at 100 and an em of 10, a piece starting at 95 stays in the run and one
  // at 85 starts another.
  if (runs_.empty() || start < runs_.back().reach - kBackJumpEms * place.em) {
    Run& run = runs_.emplace_back();
    run.start = start;
    run.reach = std::max(start, end);
    run.opens_object = place.opens_object;
  } else {
    Run& run = runs_.back();
    // Taken before append_space so that the change in size tells note_start whether a space was
    // put in.
    const size_t before = run.text.size();
    const float gap = start - run.reach;
    if (gap > kWordGapEms * place.em ||
        (place.opens_object && gap >= 0 && std::fabs(across(place) - run.across) > kBaselineShiftEms * place.em))
      append_space(run.text, run.unit_ends, text);
    if (place.opens_object && !run.text.empty()) note_start(run.text, run.text.size() != before, run.drawn);
    run.reach = std::max({run.reach, start, end});
  }
  Run& run = runs_.back();
  run.em = place.em;
  // Updated only after the baseline shift was tested above, which compares with the piece before
  // this one.
  run.across = across(place);
  append_units(run.text, run.unit_ends, text, unit_ends);
}

void TextLines::add_unplaced(std::string_view text, std::span<const uint32_t> unit_ends) {
  if (!open_) {
    open_ = true;
    placed_ = false;
    runs_.clear();
  }
  // Text without a place joins the last run but leaves its reach alone, so the next placed piece
  // is measured as if this text were not there.
  if (runs_.empty()) runs_.emplace_back();
  Run& run = runs_.back();
  append_units(run.text, run.unit_ends, text, unit_ends);
}

void TextLines::close(std::string& out, std::vector<uint32_t>& unit_ends, DrawnStarts& drawn) {
  if (!open_) return;
  open_ = false;
  // Runs drawn from the right (words set right to left one by one) are put back in the order they stand.
  if (runs_.size() > 1)
    std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  const size_t line_start = out.size();
  float reach = 0;
  for (size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    const size_t before = out.size();
    // The second test catches a run that, once sorted, starts more than an em inside what the runs
    // before it covered; it is set apart like one after a gap.
    if (i != 0 && (run.start - reach > kWordGapEms * run.em || run.start < reach - kBackJumpEms * run.em))
      append_space(out, unit_ends, run.text);
    if (run.opens_object && out.size() > line_start) note_start(out, out.size() != before, drawn);
    // Must come before the run's text is appended, while out.size() is still where that text
    // begins. The run's own start is noted first, so the offsets stay ascending, as
    // put_lines_in_logical_order needs for its single forward pass.
    for (const uint32_t at : run.drawn.starts) drawn.starts.push_back(static_cast<uint32_t>(out.size() + at));
    for (const uint32_t at : run.drawn.joins) drawn.joins.push_back(static_cast<uint32_t>(out.size() + at));
    append_units(out, unit_ends, run.text, run.unit_ends);
    // A short run lying inside a longer one must not pull the reach back, or the next run would
    // seem to follow a gap.
    reach = i == 0 ? run.reach : std::max(reach, run.reach);
  }
  runs_.clear();
}

}  // namespace vellumdex::finalize
