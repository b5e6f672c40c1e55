#include "layout/pagination/wide_content.h"

#include <cstdio>

#include "core/canvas.h"
#include "core/json_text.h"
#include "layout/pagination/page_continuations.h"

namespace vellumdex::flowable {

namespace {

thread_local const std::string* tls_element = nullptr;
// How many named elements enclose what is drawn now.
thread_local uint32_t tls_depth = 0;
// The depth of the element noted first while a box inside it may still take its place in the name; 0 when none.
thread_local uint32_t tls_holder_depth = 0;
// The right edge of the nearest box clipping what is drawn now; none when nothing clips it.
thread_local std::optional<Pt> tls_clip_right;

// Less than this past the edge is rounding, not content that a reader misses.
const Pt kWideTolerance = Pt::from_millis(500);

std::string points(Pt v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1fpt", static_cast<double>(v.to_f32()));
  return buf;
}

// How far drawn content up to `right` shows: no farther than the clip it is drawn in.
Pt shown_right(Pt right) { return tls_clip_right ? types::pt_min(right, *tls_clip_right) : right; }

}  // namespace

Pt right_on_page(const canvas::Canvas& canvas, const Rect& drawn) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (m.is_identity()) return drawn.x + drawn.width;
  const Rect on_page = m.bounds_of(drawn);
  return on_page.x + on_page.width;
}

Pt left_on_page(const canvas::Canvas& canvas, const Rect& drawn) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (m.is_identity()) return drawn.x;
  return m.bounds_of(drawn).x;
}

void note_drawn_left_edge(Pt left, std::string_view what) {
  PageContinuations* pages = current_page_continuations();
  // A box that clips its content hides what runs out of it, as the author asked.
  if (!pages || tls_clip_right || !(left < Pt{} - kWideTolerance)) return;
  WideContent& w = pages->wide;
  if (w.left_pages == 0) {
    w.left_name = tls_element ? *tls_element : std::string(what);
    w.left_first_page = pages->page;
  }
  if (w.left_last_page != pages->page) {
    ++w.left_pages;
    w.left_last_page = pages->page;
  }
  w.left_reach = types::pt_max(w.left_reach, Pt{} - left);
}

ScopedDrawnElement::ScopedDrawnElement(const std::string* selector) : previous_(tls_element), named_(selector) {
  if (!selector) return;
  tls_element = selector;
  ++tls_depth;
}

ScopedDrawnElement::~ScopedDrawnElement() {
  tls_element = previous_;
  if (!named_) return;
  // Drawing left the element noted first: nothing inside it is drawn any more.
  if (tls_holder_depth == tls_depth) tls_holder_depth = 0;
  --tls_depth;
}

const std::string* drawn_element_name() { return tls_element; }

ScopedClipRight::ScopedClipRight(Pt right) : previous_(tls_clip_right) {
  tls_clip_right = previous_ ? types::pt_min(*previous_, right) : right;
}

ScopedClipRight::~ScopedClipRight() { tls_clip_right = previous_; }

bool inside_clipping_box() { return tls_clip_right.has_value(); }

bool past_right_edge(Pt right) {
  const PageContinuations* pages = current_page_continuations();
  return pages && shown_right(right) > pages->content_right + kWideTolerance;
}

void note_drawn_right_edge(Pt drawn_right, std::string_view what, bool own) {
  const Pt right = shown_right(drawn_right);
  PageContinuations* pages = current_page_continuations();
  if (!pages || !(right > pages->content_right + kWideTolerance)) return;
  WideContent& w = pages->wide;
  if (w.pages == 0) {
    w.first_name = tls_element ? *tls_element : std::string(what);
    w.first_page = pages->page;
    tls_holder_depth = 0;
    if (!own && tls_element) {
      w.holder_name = w.first_name;
      w.holder_right = right;
      tls_holder_depth = tls_depth;
    }
  } else if (own && tls_holder_depth != 0 && !w.named_inside && pages->page == w.first_page) {
    // The box that is too wide, drawn inside the element noted first: the user looks for this one, and for the
    // holder too when it reaches farther.
    std::string name = tls_element ? *tls_element : std::string(what);
    if (name != w.holder_name) {
      if (w.holder_right > right + kWideTolerance) {
        name += " (in " + w.holder_name + ", which reaches " + points(w.holder_right - right) + " farther)";
      }
      w.first_name = std::move(name);
    }
    w.named_inside = true;
    tls_holder_depth = 0;
  }
  if (w.last_page != pages->page) {
    ++w.pages;
    w.last_page = pages->page;
  }
  w.reach = types::pt_max(w.reach, right - pages->content_right);
}

std::string wide_content_line(const WideContent& w, std::optional<uint64_t> doc_index, Pt content_width) {
  std::string line = "[vellumdex][layout] doc " + std::to_string(doc_index.value_or(0)) + ": ";
  json_text::append_controls_escaped(line, w.first_name);
  line += " reaches " + points(w.reach) + " past the page's content width (" + points(content_width) + ") on " +
          std::to_string(w.pages) + (w.pages == 1 ? " page" : " pages") + ", from page " +
          std::to_string(w.first_page) +
          ": drawn past the right edge; give it max-width: 100% or a page wide enough to hold it";
  return line;
}

std::string off_left_content_line(const WideContent& w, std::optional<uint64_t> doc_index) {
  std::string line = "[vellumdex][layout] doc " + std::to_string(doc_index.value_or(0)) + ": ";
  json_text::append_controls_escaped(line, w.left_name);
  line += " reaches " + points(w.left_reach) + " past the sheet's left edge on " + std::to_string(w.left_pages) +
          (w.left_pages == 1 ? " page" : " pages") + ", from page " + std::to_string(w.left_first_page) +
          ": drawn off the sheet, where no page shows it; give it a letter-spacing or word-spacing that keeps it "
          "on the page";
  return line;
}

namespace {

// The debug log's event for content past one edge of the sheet.
void log_edge_event(const debug::DebugLogger& logger, const char* type, std::optional<uint64_t> doc_index,
                    const std::string& element, uint64_t first_page, uint64_t pages, Pt reach) {
  std::string out = R"({"type":")";
  out += type;
  out += R"(","doc_id":)";
  out += doc_index ? std::to_string(*doc_index) : "null";
  out += R"(,"element":")";
  json_text::append_json_escaped(out, element);
  out += R"(","first_page":)" + std::to_string(first_page) + R"(,"pages":)" + std::to_string(pages) +
         R"(,"reach":)";
  json_text::append_json_f32(out, reach.to_f32());
  out += '}';
  logger.log_json(out);
}

void report_off_left_content(const WideContent& w, std::optional<uint64_t> doc_index,
                             const debug::DebugLogger* logger) {
  const std::string line = off_left_content_line(w, doc_index) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (logger) {
    log_edge_event(*logger, "layout.content_past_left_edge", doc_index, w.left_name, w.left_first_page,
                   w.left_pages, w.left_reach);
  }
}

}  // namespace

void report_wide_content(const WideContent& w, std::optional<uint64_t> doc_index, Pt content_width,
                         const debug::DebugLogger* logger) {
  if (w.left_pages != 0) report_off_left_content(w, doc_index, logger);
  if (w.pages == 0) return;
  const std::string line = wide_content_line(w, doc_index, content_width) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (logger) {
    log_edge_event(*logger, "layout.content_past_right_edge", doc_index, w.first_name, w.first_page, w.pages,
                   w.reach);
  }
}

}  // namespace vellumdex::flowable
