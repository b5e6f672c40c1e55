#include "core/canvas.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>

#include "core/drawn_extent.h"
#include "core/unseen_drawing.h"

namespace vellumdex::canvas {

Canvas::Canvas(Size page_size)
    : page_size_(page_size), page_area_{Pt::zero(), Pt::zero(), page_size.width, page_size.height} {
  intern_font_name(kDefaultFontName);
}

void Canvas::show_page() {
  close_page();
  // Pages of one document tend to hold similar numbers of commands: room for the longest page so far and an
  // eighth more, so that a page a little longer than the one before does not move all its commands to grow.
  current_.reserve(longest_page_ + longest_page_ / 8);
}

void Canvas::close_page() {
  const size_t recorded = current_.size();
  // A page far shorter than the room made for it gives the room back: kept until the document is written, the
  // room of the longest page on every short page (thousands of pages of a row cut across its cells, say) would
  // cost the longest page's size per page.
  if (current_.capacity() > 2 * recorded + 64) current_.shrink_to_fit();
  pages_.push_back(Page{std::move(current_)});
  current_ = {};
  longest_page_ = std::max(longest_page_, recorded);
  state_stack_.clear();
  state_ = GraphicsState{};
  to_page_stack_.clear();
  to_page_ = page_base_;
  next_mcid_ = 0;
  page_forms_.clear();
  reset_tag_reading();
}

Document Canvas::finish() {
  // The last page is closed without making room for a next one: finishing drops it at once.
  if (!current_.empty() || pages_.empty()) close_page();
  return finish_without_show();
}

Document Canvas::finish_without_show() {
  Document doc{page_size_, std::move(pages_)};
  pages_ = {};
  last_run_.reset();
  current_ = {};
  longest_page_ = 0;
  state_stack_.clear();
  state_ = GraphicsState{};
  to_page_stack_.clear();
  to_page_ = page_base_;
  next_mcid_ = 0;
  page_forms_.clear();
  reset_tag_reading();
  return doc;
}

void Canvas::reset_tag_reading() {
  open_groups_.clear();
  classified_ = 0;
  brackets_.clear();
  artifacts_open_ = 0;
}

uint32_t Canvas::intern_font_name(std::string_view name) {
  if (auto it = font_name_ids_.find(name); it != font_name_ids_.end()) return it->second;
  auto id = static_cast<uint32_t>(font_names_.size());
  font_names_.emplace_back(name);
  font_name_ids_.emplace(std::string(name), id);
  return id;
}

void Canvas::set_font_name(std::string_view name) {
  if (font_names_[state_.font_name] == name) return;
  state_.font_name = intern_font_name(name);
  current_.emplace_back(cmd::SetFontName{std::string(name)});
}

void Canvas::set_font_size(Pt size) {
  if (state_.font_size == size) return;
  state_.font_size = size;
  current_.emplace_back(cmd::SetFontSize{size});
}

void Canvas::set_fill_color(Color c) {
  if (state_.fill_color == c) return;
  state_.fill_color = c;
  current_.emplace_back(cmd::SetFillColor{c});
}

void Canvas::set_stroke_color(Color c) {
  if (state_.stroke_color == c) return;
  state_.stroke_color = c;
  current_.emplace_back(cmd::SetStrokeColor{c});
}

void Canvas::set_line_width(Pt width) {
  if (state_.line_width == width) return;
  state_.line_width = width;
  current_.emplace_back(cmd::SetLineWidth{width});
}

void Canvas::set_line_cap(uint8_t cap) {
  if (state_.line_cap == cap) return;
  state_.line_cap = cap;
  current_.emplace_back(cmd::SetLineCap{cap});
}

void Canvas::set_line_join(uint8_t join) {
  if (state_.line_join == join) return;
  state_.line_join = join;
  current_.emplace_back(cmd::SetLineJoin{join});
}

void Canvas::set_blend_mode(MixBlendMode mode) {
  if (state_.blend_mode == mode) return;
  state_.blend_mode = mode;
  current_.emplace_back(cmd::SetBlendMode{mode});
}

namespace {
// Clamps to 0..1; NaN fails both comparisons and passes through unchanged.
float clamp_unit(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }
}  // namespace

void Canvas::set_opacity(float fill, float stroke) {
  current_.emplace_back(cmd::SetOpacity{clamp_unit(fill), clamp_unit(stroke)});
}

void Canvas::save_state() {
  state_stack_.push_back(state_);
  to_page_stack_.push_back(to_page_);
  current_.emplace_back(cmd::SaveState{});
}

void Canvas::restore_state() {
  if (state_stack_.empty()) return;
  state_ = state_stack_.back();
  state_stack_.pop_back();
  to_page_ = to_page_stack_.back();
  to_page_stack_.pop_back();
  current_.emplace_back(cmd::RestoreState{});
}

void Canvas::translate(Pt dx, Pt dy) {
  follow_transform(cmd::Translate{dx, dy});
  current_.emplace_back(cmd::Translate{dx, dy});
}

void Canvas::follow_transform(const cmd::Translate& t) {
  to_page_ = to_page_.then_inside(PageMatrix::translation(t.dx.to_f64(), t.dy.to_f64()));
}
void Canvas::follow_transform(const cmd::Scale& s) { to_page_ = to_page_.then_inside({s.sx, 0, 0, s.sy, 0, 0}); }
void Canvas::follow_transform(const cmd::Rotate& r) { to_page_ = to_page_.then_inside(PageMatrix::rotation(r.radians)); }
void Canvas::follow_transform(const cmd::ConcatMatrix& m) {
  to_page_ = to_page_.then_inside({m.a, m.b, m.c, m.d, m.e.to_f64(), m.f.to_f64()});
}

bool Canvas::in_own_space() const {
  const PageMatrix& m = to_page_;
  const PageMatrix& b = page_base_;
  return m.a == b.a && m.b == b.b && m.c == b.c && m.d == b.d && m.e == b.e && m.f == b.f;
}

void Canvas::follow_transform(const Command& c) {
  switch (c.kind()) {
    case CommandKind::Translate: follow_transform(c.get<cmd::Translate>()); return;
    case CommandKind::Scale: follow_transform(c.get<cmd::Scale>()); return;
    case CommandKind::Rotate: follow_transform(c.get<cmd::Rotate>()); return;
    case CommandKind::ConcatMatrix: follow_transform(c.get<cmd::ConcatMatrix>()); return;
    default: return;
  }
}

void Canvas::clip_rect(Pt x, Pt y, Pt width, Pt height) { current_.emplace_back(cmd::ClipRect{x, y, width, height}); }

void Canvas::clip_path(bool evenodd) { current_.emplace_back(cmd::ClipPath{evenodd}); }

void Canvas::draw_rect(Pt x, Pt y, Pt width, Pt height) { current_.emplace_back(cmd::DrawRect{x, y, width, height}); }

void Canvas::fill() { current_.emplace_back(cmd::Fill{}); }

void Canvas::meta(std::string_view key, std::string_view value) {
  current_.emplace_back(cmd::Meta{std::string(key), std::string(value)});
}

void Canvas::meta(std::string_view key, std::string&& value) {
  current_.emplace_back(cmd::Meta{std::string(key), std::move(value)});
}

void Canvas::define_isolated_form(std::string resource_id, Pt width, Pt height, std::vector<Command> commands) {
  current_.emplace_back(cmd::DefineIsolatedForm{std::move(resource_id), width, height, std::move(commands)});
}

void Canvas::apply_backdrop_filter(Pt x, Pt y, Pt width, Pt height, Pt radius, PaintFilterSpec filter) {
  current_.emplace_back(cmd::ApplyBackdropFilter{x, y, width, height, radius, std::move(filter)});
}

std::optional<uint32_t> Canvas::begin_tag(std::string_view role, std::optional<std::string> alt,
                                          std::optional<std::string> scope, std::optional<uint32_t> table_id,
                                          std::optional<uint16_t> col_index, bool group_only, uint32_t col_span,
                                          uint32_t row_span) {
  return begin_tag(cmd::BeginTag{std::string(role), std::nullopt, std::move(alt), std::move(scope), table_id,
                                  col_index, group_only, col_span, row_span, std::nullopt, false});
}

std::optional<uint32_t> Canvas::begin_tag(cmd::BeginTag tag) {
  tag.mcid.reset();
  if (!tag.group_only) {
    tag.mcid = next_mcid_;
    if (next_mcid_ != std::numeric_limits<uint32_t>::max()) ++next_mcid_;
  }
  const std::optional<uint32_t> mcid = tag.mcid;
  classify_to_end();
  if (const std::optional<uint32_t> slot = slot_open_here()) tag.slot = slot;
  ++tag_events_;
  open_groups_.push_back(OpenGroup{current_.size(), kNoMark, artifacts_open_ > 0});
  current_.emplace_back(std::move(tag));
  classified_ = current_.size();
  return mcid;
}

namespace {

// A grouping element of running text that a reader would announce though it holds nothing: a paragraph, a
// caption, a label (a definition's term), a list item's body, an item left with neither body nor label, a list
// left with no item. Table parts keep their place in the table's grid, an element with alternate text says that
// text, and a heading keeps the outline's levels whole.
bool empty_group_is_dropped(const cmd::BeginTag& tag) {
  // (A caption names its table only to stand in it.)
  if (tag.alt || ((tag.table_id || tag.col_index) && tag.role != "Caption")) return false;
  static constexpr std::string_view kRoles[] = {"P", "Div", "Span", "L", "LI", "LBody", "Lbl", "Caption", "Code"};
  return std::find(std::begin(kRoles), std::end(kRoles), tag.role) != std::end(kRoles);
}

// Commands that put no mark on the page: notes, graphics state, transforms and clips (with the paths they clip
// to; a path that is painted ends in a command that marks).
bool marks_nothing(CommandKind k) {
  switch (k) {
    case CommandKind::SaveState:
    case CommandKind::RestoreState:
    case CommandKind::Translate:
    case CommandKind::Scale:
    case CommandKind::Rotate:
    case CommandKind::ConcatMatrix:
    case CommandKind::Meta:
    case CommandKind::SetFillColor:
    case CommandKind::SetStrokeColor:
    case CommandKind::SetLineWidth:
    case CommandKind::SetLineCap:
    case CommandKind::SetLineJoin:
    case CommandKind::SetMiterLimit:
    case CommandKind::SetDash:
    case CommandKind::SetOpacity:
    case CommandKind::SetBlendMode:
    case CommandKind::SetFontName:
    case CommandKind::SetFontSize:
    case CommandKind::ClipRect:
    case CommandKind::ClipPath:
    case CommandKind::MoveTo:
    case CommandKind::LineTo:
    case CommandKind::CurveTo:
    case CommandKind::ClosePath:
    case CommandKind::BeginTag:
    case CommandKind::EndTag:
    case CommandKind::BeginArtifact:
    case CommandKind::BeginOptionalContent:
    case CommandKind::EndMarkedContent:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Canvas::classify_to_end() {
  const size_t end = current_.size();
  if (classified_ > end) classified_ = end;  // defensive: commands were taken out behind the reader's back
  tag_scan_steps_ += end - classified_;
  for (; classified_ < end; ++classified_) {
    const CommandKind k = current_[classified_].kind();
    if (k == CommandKind::BeginArtifact || k == CommandKind::BeginOptionalContent) {
      const bool artifact = k == CommandKind::BeginArtifact;
      brackets_.push_back(artifact);
      if (artifact) ++artifacts_open_;
    } else if (k == CommandKind::EndMarkedContent) {
      if (brackets_.empty()) continue;
      if (brackets_.back()) --artifacts_open_;
      brackets_.pop_back();
    } else if (artifacts_open_ == 0 && !open_groups_.empty() && open_groups_.back().shown_at == kNoMark &&
               !marks_nothing(k)) {
      open_groups_.back().shown_at = classified_;
    }
  }
}

std::optional<size_t> Canvas::first_mark_in(size_t from, size_t artifacts_open) {
  // The run's own brackets pair up; one closing a bracket opened before it ends the reading, the mark unknown
  // and taken as there (the tag stays). A tag still standing there is an element kept, which counts as a mark.
  size_t artifacts = artifacts_open;
  std::vector<bool> brackets;
  for (size_t i = from; i < current_.size(); ++i) {
    ++tag_scan_steps_;
    const CommandKind k = current_[i].kind();
    if (k == CommandKind::BeginArtifact || k == CommandKind::BeginOptionalContent) {
      brackets.push_back(k == CommandKind::BeginArtifact);
      if (brackets.back()) ++artifacts;
    } else if (k == CommandKind::EndMarkedContent) {
      if (brackets.empty()) return i;
      if (brackets.back()) --artifacts;
      brackets.pop_back();
    } else if (artifacts == 0 && !marks_nothing(k)) {
      return i;
    } else if (const auto* tag = current_[i].get_if<cmd::BeginTag>(); artifacts == 0 && tag && !tag->clipped_away) {
      // (A table part kept clipped away shows here only if its table shows elsewhere: no mark.)
      return i;
    }
  }
  return std::nullopt;
}

void Canvas::forget_marks_from(size_t from) {
  for (OpenGroup& g : open_groups_) {
    if (g.at >= from) g.stays = true;
    if (g.shown_at != kNoMark && g.shown_at >= from) g.shown_at = kNoMark;
  }
}

void Canvas::end_tag() {
  classify_to_end();
  ++tag_events_;
  if (open_groups_.empty()) {
    // Opened on a page before this one (or not through begin_tag): closed as it is.
    current_.emplace_back(cmd::EndTag{});
    classified_ = current_.size();
    return;
  }
  const OpenGroup group = open_groups_.back();
  open_groups_.pop_back();
  if (group.shown_at == kNoMark && !group.stays && group.at < current_.size()) {
    if (const auto* tag = current_[group.at].get_if<cmd::BeginTag>(); tag && empty_group_is_dropped(*tag)) {
      // Every id taken after it went to a tag taken back before it: its own is the last one taken.
      if (tag->mcid && next_mcid_ > 0 && *tag->mcid == next_mcid_ - 1) --next_mcid_;
      current_.erase(current_.begin() + static_cast<std::ptrdiff_t>(group.at));
      classified_ = current_.size();
      // A repeatable run noted inside moved with the rest.
      if (last_run_ && last_run_->page == pages_.size() && last_run_->from + last_run_->size > group.at) {
        last_run_.reset();
      }
      return;
    }
  }
  // An element kept (one that shows, or a heading or cell kept though it shows nothing) is content of the one
  // around it, which then stays too: its element is no empty one.
  if (!open_groups_.empty() && open_groups_.back().shown_at == kNoMark) {
    open_groups_.back().shown_at = group.shown_at != kNoMark ? group.shown_at : group.at;
  }
  current_.emplace_back(cmd::EndTag{});
  classified_ = current_.size();
}

uint32_t Canvas::new_tag_slot() {
  // Below the places numbered when the boxes are built.
  const uint32_t slot = next_tag_slot_;
  if (next_tag_slot_ + 1 < cmd::kSourcePlaceBase) ++next_tag_slot_;
  return slot;
}

void Canvas::note_tag_slot(uint32_t slot) {
  // Noted while a box drawn apart is drawn, with no element between: the place stands among that box's elements,
  // where it was noted in its drawing, wherever that box goes.
  const std::optional<uint32_t> around = slot_open_here();
  noted_slots_.insert(slot);
  if (around == slot) return;
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, slot).ptr;
  if (around) {
    *end++ = '/';
    end = std::to_chars(end, digits + sizeof digits, *around).ptr;
  }
  current_.emplace_back(
      cmd::Meta{std::string(cmd::kTagSlotMetaKey), std::string(digits, static_cast<size_t>(end - digits))});
  last_note_ = LastNote{slot, pages_.size(), tag_events_};
}

std::optional<uint32_t> Canvas::slot_open_here() const {
  for (auto it = open_slots_.rbegin(); it != open_slots_.rend() && it->depth == open_groups_.size(); ++it) {
    if (it->slot) return it->slot;
  }
  return std::nullopt;
}

std::optional<uint32_t> Canvas::innermost_tag_slot() const {
  for (auto it = open_slots_.rbegin(); it != open_slots_.rend(); ++it) {
    if (it->slot) return it->slot;
  }
  return std::nullopt;
}

void Canvas::open_place_of(const Canvas& outer) {
  const std::optional<uint32_t> slot = outer.slot_open_here();
  if (slot && *slot >= cmd::kSourcePlaceBase) {
    open_slots_.push_back(OpenSlot{slot, open_groups_.size(), std::nullopt, 0});
  }
}

void Canvas::open_tag_slot(uint32_t slot, bool own) {
  const size_t depth = open_groups_.size();
  const bool at_place = last_note_ && last_note_->slot == slot && last_note_->page == pages_.size() &&
                        last_note_->tag_events == tag_events_;
  const bool unknown = own && noted_slots_.count(slot) == 0;
  if (at_place || unknown) {
    open_slots_.push_back(OpenSlot{std::nullopt, depth, slot, tag_events_});
    return;
  }
  // Drawn at its place before: what is drawn now goes on after that.
  if (const auto it = went_on_.find(slot); it != went_on_.end()) slot = it->second;
  open_slots_.push_back(OpenSlot{slot, depth, std::nullopt, 0});
}

void Canvas::close_tag_slot() {
  if (open_slots_.empty()) return;
  const OpenSlot closed = open_slots_.back();
  open_slots_.pop_back();
  if (closed.at_place && closed.tag_events != tag_events_) {
    const uint32_t after = new_tag_slot();
    note_tag_slot(after);
    went_on_[*closed.at_place] = after;
  }
}

void Canvas::end_repeatable_run(size_t from,
                                const std::function<std::string(const std::vector<Command>&)>& id_of) {
  if (from > current_.size() || current_.size() - from < kMinRepeatedRun) return;
  const auto start = current_.begin() + static_cast<std::ptrdiff_t>(from);
  // The previous run where it was recorded (on a shown page or this one): held there, not copied.
  const bool equal = last_run_ && [&] {
    const std::vector<Command>& where = last_run_->page < pages_.size() ? pages_[last_run_->page].commands : current_;
    const auto first = where.begin() + static_cast<std::ptrdiff_t>(last_run_->from);
    return std::equal(start, current_.end(), first, first + static_cast<std::ptrdiff_t>(last_run_->size));
  }();
  if (!equal) {
    last_run_ = RepeatedRun{pages_.size(), from, current_.size() - from, std::string()};
    return;
  }
  // The run goes into a form drawn where it stood: what it marked, the form's drawing marks. Its brackets are
  // closed within it, so those open after it are as they were.
  classify_to_end();
  for (OpenGroup& g : open_groups_) {
    if (g.at >= from) g.stays = true;
    if (g.shown_at != kNoMark && g.shown_at >= from) g.shown_at = from;
  }
  if (last_run_->form_id.empty()) {
    std::vector<Command> commands(start, current_.end());
    last_run_->form_id = std::string(cmd::kInPlaceFormPrefix) + id_of(commands);
    current_.erase(start, current_.end());
    current_.emplace_back(cmd::DefineForm{last_run_->form_id, page_size_.width, page_size_.height, std::move(commands)});
  } else {
    current_.erase(start, current_.end());
  }
  current_.emplace_back(cmd::DrawForm{Pt{}, Pt{}, page_size_.width, page_size_.height, last_run_->form_id});
  classified_ = current_.size();
}

void Canvas::end_clip_run(const ClipRun& run) {
  if (run.page != pages_.size() || run.from >= current_.size()) return;
  const std::span<const Command> drawn(current_.data() + run.from, current_.size() - run.from);
  const std::vector<CommandSight> sights = command_sights(drawn, run.to_page, text_registry_,
                                                          font_names_[run.font_name], run.font_size, run.line_width);
  classify_to_end();
  const UnseenDropped dropped = drop_unseen_drawing(current_, run.from, sights);
  if (dropped.commands == 0) return;
  next_mcid_ -= std::min(next_mcid_, dropped.mcids);
  // The tags open around the run learn again whether what it kept marks the page. Brackets are taken out in
  // pairs within the run, so those open after it are as they were.
  bool reread = false;
  for (const OpenGroup& g : open_groups_) reread = reread || (g.shown_at != kNoMark && g.shown_at >= run.from);
  forget_marks_from(run.from);
  if (reread && !open_groups_.empty()) {
    if (const std::optional<size_t> mark = first_mark_in(run.from, run.artifacts_open)) {
      open_groups_.back().shown_at = *mark;
    }
  }
  classified_ = current_.size();
  // A repeatable run recorded inside moved: it is no longer where it was noted.
  if (last_run_ && last_run_->page == pages_.size() && last_run_->from + last_run_->size > run.from) last_run_.reset();
}

size_t Canvas::begin_decoration() {
  current_.emplace_back(cmd::BeginArtifact{std::nullopt, true});
  return current_.size() - 1;
}

void Canvas::end_decoration(size_t begin_index) {
  if (begin_index + 1 == current_.size() && current_.back().kind() == CommandKind::BeginArtifact) {
    current_.pop_back();
    return;
  }
  current_.emplace_back(cmd::EndMarkedContent{});
}

void Canvas::record_flowable_bounds(Pt x, Pt y, Pt width, Pt height) {
  // Four signed 64-bit integers and three commas always fit.
  char buf[4 * 21 + 3];
  char* p = buf;
  char* end = buf + sizeof buf;
  const Pt parts[] = {x, y, width, height};
  for (int i = 0; i < 4; ++i) {
    if (i) *p++ = ',';
    p = std::to_chars(p, end, parts[i].to_millis()).ptr;
  }
  current_.emplace_back(cmd::Meta{std::string(kBoundsMetaKey), std::string(buf, p)});
}

void Canvas::push_containing_block(Pt x, Pt y, Pt width, Pt height) {
  containing_blocks_.push_back(Rect{x, y, width, height});
}

void Canvas::pop_containing_block() {
  if (!containing_blocks_.empty()) containing_blocks_.pop_back();
}

Rect Canvas::containing_block() const {
  if (containing_blocks_.empty()) return page_area_;
  return containing_blocks_.back();
}

void Canvas::copy_containing_blocks_from(const Canvas& other) {
  containing_blocks_ = other.containing_blocks_;
  page_area_ = other.page_area_;
  page_base_ = other.to_page_;
  to_page_ = other.to_page_;
}

void merge_background_commands(std::vector<Page>& pages, const std::vector<Page>& backgrounds) {
  if (pages.size() != backgrounds.size() || pages.empty()) return;
  for (size_t i = 0; i < pages.size(); ++i) {
    const auto& bg = backgrounds[i].commands;
    if (bg.empty()) continue;
    auto& cmds = pages[i].commands;
    cmds.insert(cmds.begin(), bg.begin(), bg.end());
  }
}

}  // namespace vellumdex::canvas
