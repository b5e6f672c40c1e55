/*
 * Walks each page's commands once and turns the tagging, artifact and text commands into counts.
 * trace_page keeps the open tags and the artifact depth of its own page, adds to the document
 * totals and role table shared by all pages, and returns the page's object. The builder derives
 * the summary from those totals, so the pages have to be walked before it is filled. Tags and
 * artifacts left open at the end of a page do not carry over to the next.
 */
#include "audit/traces/structure_trace.h"
#include "audit/traces/render_time_trace_head.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audit/traces/pagination_trace.h"
#include "audit/traces/trace_text_blocks.h"

namespace vellumdex::audit {

namespace {

// Tag and artifact events share this limit, in command order.
constexpr std::size_t kSampleEventsPerPage = 32;

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }
Value optional_text(const std::optional<std::string>& t) { return t ? Value::text(*t) : Value::none(); }

// Totals over all pages. A text draw goes to exactly one of artifact_text, tagged_text and
// untagged_text.
struct DocumentCounts {
  std::uint64_t begin_tags = 0, end_tags = 0, begin_artifacts = 0, end_marked = 0;
  std::uint64_t tagged_text = 0, untagged_text = 0, artifact_text = 0, tagged_pages = 0, underflows = 0;
};

// Role counts in first-seen order; a handful of roles per document, so a linear search is enough.
void count_role(Value& roles, const std::string& role) {
  for (Value::Member& m : roles.as_object()) {
    if (m.first != role) continue;
    // The kind is checked before as_uint; a member of another kind starts again from 0 and so
    // becomes 1.
    std::uint64_t n = m.second.kind() == Value::Kind::UInt ? m.second.as_uint() : 0;
    saturating_increment(n);
    m.second = u64(n);
    return;
  }
  // Appending keeps the first-seen order: the roles P, Span, P give P = 2, then Span = 1.
  roles.as_object().emplace_back(role, u64(1));
}

Value trace_page(const canvas::Page& page, std::size_t page_index, DocumentCounts& doc, Value& roles) {
  using canvas::CommandKind;
  // Borrows the role strings held in page.commands, so the commands must not change during the
  // walk.
  std::vector<const std::string*> tag_stack;
  std::uint64_t artifact_depth = 0, begin_tags = 0, text_draws = 0, tagged_text_draws = 0;
  Value events = Value::array();

  for (std::size_t i = 0; i < page.commands.size(); ++i) {
    const canvas::Command& c = page.commands[i];
    switch (c.kind()) {
      case CommandKind::DrawString:
      case CommandKind::DrawStringTransformed:
        saturating_increment(text_draws);
        // An open artifact wins over an open tag. In BeginTag, BeginArtifact, DrawString,
        // EndMarkedContent, DrawString the first draw is artifact text and the second is tagged
        // text.
        if (artifact_depth > 0) {
          saturating_increment(doc.artifact_text);
        } else if (!tag_stack.empty()) {
          saturating_increment(doc.tagged_text);
          saturating_increment(tagged_text_draws);
        } else {
          saturating_increment(doc.untagged_text);
        }
        break;
      case CommandKind::BeginTag: {
        const auto& tag = c.get<canvas::cmd::BeginTag>();
        saturating_increment(doc.begin_tags);
        saturating_increment(begin_tags);
        count_role(roles, tag.role);
        tag_stack.push_back(&tag.role);
        // Tested after the counting, so the limit shortens only the sample: a page with 40 tags
        // and no artifacts reports 40 but lists the first 32.
        if (events.as_array().size() < kSampleEventsPerPage) {
          Value e = Value::object();
          e.set("command_index", u64(i));
          e.set("kind", Value::text("begin_tag"));
          e.set("role", Value::text(tag.role));
          e.set("mcid", tag.mcid ? u64(*tag.mcid) : Value::none());
          e.set("alt_present", Value::boolean(tag.alt.has_value()));
          e.set("scope", optional_text(tag.scope));
          events.push(std::move(e));
        }
        break;
      }
      case CommandKind::EndTag:
        saturating_increment(doc.end_tags);
        // An end tag with nothing open is counted and leaves the stack empty, so later tags on the
        // page still pair up.
        if (tag_stack.empty()) saturating_increment(doc.underflows);
        else tag_stack.pop_back();
        break;
      case CommandKind::BeginArtifact:
        saturating_increment(doc.begin_artifacts);
        saturating_increment(artifact_depth);
        if (events.as_array().size() < kSampleEventsPerPage) {
          Value e = Value::object();
          e.set("command_index", u64(i));
          e.set("kind", Value::text("begin_artifact"));
          e.set("subtype", optional_text(c.get<canvas::cmd::BeginArtifact>().subtype));
          events.push(std::move(e));
        }
        break;
      case CommandKind::EndMarkedContent:
        // Closes whatever marked content is innermost; only artifacts are tracked, so any close lowers the depth.
        saturating_increment(doc.end_marked);
        // The test keeps the unsigned depth from wrapping below 0, which would turn all later text
        // on the page into artifact text.
        if (artifact_depth > 0) --artifact_depth;
        break;
      default:
        break;
    }
  }
  if (begin_tags > 0) saturating_increment(doc.tagged_pages);

  Value p = Value::object();
  p.set("page_index", u64(page_index));
  p.set("page", u64(page_index + 1));
  p.set("begin_tag_count", u64(begin_tags));
  p.set("text_draw_count", u64(text_draws));
  p.set("tagged_text_draw_count", u64(tagged_text_draws));
  p.set("sample_events", std::move(events));
  return p;
}

}  // namespace

Value build_render_time_structure_trace(const canvas::Document& document) {
  DocumentCounts doc;
  Value roles = Value::object();
  Value pages = Value::array();
  // Walking the pages in order is what makes the role order first-seen across the whole document.
  for (std::size_t i = 0; i < document.pages.size(); ++i) pages.push(trace_page(document.pages[i], i, doc, roles));

  // One begin tag anywhere in the document is enough to set the three flags below.
  const bool tagged = doc.begin_tags > 0;
  Value summary = Value::object();
  summary.set("page_count", u64(document.pages.size()));
  summary.set("struct_tree_root_present", Value::boolean(tagged));
  summary.set("mark_info_present", Value::boolean(tagged));
  summary.set("marked_true_present", Value::boolean(tagged));
  // None rather than false, because the walk does not look for a language or a title.
  summary.set("lang_token_present", Value::none());
  summary.set("title_token_present", Value::none());
  summary.set("begin_tag_count", u64(doc.begin_tags));
  summary.set("end_tag_count", u64(doc.end_tags));
  summary.set("begin_artifact_count", u64(doc.begin_artifacts));
  summary.set("end_marked_content_count", u64(doc.end_marked));
  summary.set("tagged_text_draw_count", u64(doc.tagged_text));
  summary.set("untagged_text_draw_count", u64(doc.untagged_text));
  summary.set("artifact_text_draw_count", u64(doc.artifact_text));
  summary.set("tagged_pages", u64(doc.tagged_pages));
  summary.set("tag_balance_underflow_count", u64(doc.underflows));
  // The underflow count catches what the totals hide: an EndTag alone on page 1 and a BeginTag
  // alone on page 2 total 1 and 1, yet leave one underflow.
  summary.set("tag_balance_ok", Value::boolean(doc.underflows == 0 && doc.end_tags <= doc.begin_tags));

  // The head comes first because the keys set below are appended after its own; true adds its
  // seed_only key.
  Value trace = render_time_trace_head("vellumdex.pdf.structure_trace.v1", true);
  trace.set("ok", Value::boolean(true));
  trace.set("summary", std::move(summary));
  trace.set("token_counts", std::move(roles));
  trace.set("pages", std::move(pages));
  trace.set("warnings", Value::array());
  trace.set("generated_at_unix_ms", Value::integer(trace_unix_ms_now()));
  return trace;
}

}  // namespace vellumdex::audit
