/*
 * Replays the drawing commands of each page to learn which font each text draw used, then reports
 * how the PDF and the raster preview would resolve those fonts. For each page the form definitions
 * are gathered first, because the walk looks up drawn forms by id. The walk carries the current
 * font and the pending request notes in a state object and adds to one usage map shared by all
 * pages. After the last page, each map entry is resolved against the registry, the standard names
 * and the system lookup, which fills the counters that the summary and warnings read.
 */
#include "audit/traces/font_resolution_trace.h"
#include "audit/traces/render_time_trace_head.h"

#include <array>
#include <string>
#include <utility>

#include "audit/traces/trace_text_blocks.h"
#include "core/font.h"
#include "core/form_nesting.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

using canvas::Command;
using K = canvas::CommandKind;

// Forms nest only as deep as the producers nest them; a chain deeper than the writer draws is not followed, so a
// crafted document cannot exhaust the stack.
constexpr std::size_t kMaxFollowedFormDepth = kMaxFormNestingDepth + kMaxDrawnFormNesting;

// Held in lower case because is_standard_font lowers the name before comparing; an entry with a
// capital would not match.
constexpr std::array<std::string_view, 14> kStandardFontNames = {
    "courier",   "courier-bold",   "courier-oblique",  "courier-boldoblique", "helvetica",
    "helvetica-bold", "helvetica-oblique", "helvetica-boldoblique", "times-roman", "times-bold",
    "times-italic",   "times-bolditalic",  "symbol",                "zapfdingbats"};

// Gives the body of a form definition and points id at its resource id. For other commands it
// returns null and leaves id untouched, so callers must test the result before using id.
const std::vector<Command>* form_commands(const Command& c, const std::string** id) {
  if (const auto* f = c.get_if<canvas::cmd::DefineForm>()) {
    *id = &f->resource_id;
    return &f->commands;
  }
  if (const auto* f = c.get_if<canvas::cmd::DefineIsolatedForm>()) {
    *id = &f->resource_id;
    return &f->commands;
  }
  return nullptr;
}

void collect_definitions(const std::vector<Command>& commands, TraceFormTable& table, std::size_t depth) {
  for (const Command& c : commands) {
    const std::string* id = nullptr;
    const std::vector<Command>* body = form_commands(c, &id);
    if (!body) continue;
    // The form is entered before its body is searched, so an outer definition wins over a nested
    // one with the same id, and an earlier one over a later one.
    table.try_emplace(*id, body);
    // The depth starts at 0 for the page commands, so the recursion runs at most
    // kMaxFollowedFormDepth levels deep.
    if (depth + 1 < kMaxFollowedFormDepth) collect_definitions(*body, table, depth + 1);
  }
}

// Books one draw under its request, its actual font and its fallback reason, and uses up the
// pending notes. With "Inter" pending and "Helvetica" current, the first draw counts under Inter
// to Helvetica; the next one, with no new note, counts under Helvetica to Helvetica.
void count_draw(const Command& c, FontUsageWalkState& state, RenderTimeFontUsageMap& usage) {
  RenderTimeFontUsageKey key{state.pending_requested_name.value_or(state.current_font_name), state.current_font_name,
                             std::move(state.pending_fallback_reason)};
  // The reset is needed for the reason too: moving out of an optional leaves it engaged, so the
  // next draw would otherwise carry a hollow reason.
  state.pending_requested_name.reset();
  state.pending_fallback_reason.reset();
  RenderTimeFontUsage& u = usage[std::move(key)];
  const std::string* text = nullptr;
  if (const auto* d = c.get_if<canvas::cmd::DrawString>()) {
    saturating_increment(u.text_draw_count);
    text = &d->text;
  } else if (const auto* t = c.get_if<canvas::cmd::DrawStringTransformed>()) {
    saturating_increment(u.transformed_text_draw_count);
    text = &t->text;
  } else {
    // Glyph runs are counted but give no sample text.
    saturating_increment(u.glyph_run_count);
  }
  // The first draw with visible text supplies the sample; draws of white space alone leave the
  // place open for a later one.
  if (text && !u.sample_text) {
    const std::string_view trimmed = utf8::trim_white_space(*text);
    if (!trimmed.empty()) u.sample_text = trace_text_sample(trimmed);
  }
}

// Counts the text of a form at the place where it is drawn, so a form drawn twice counts twice and
// one that is defined but not drawn counts nothing. An id without a definition is ignored.
void walk_form(const std::string& id, const TraceFormTable& forms, FontUsageWalkState& state,
               RenderTimeFontUsageMap& usage) {
  // The set holds the chain of forms now open. It stops a form that draws itself, directly or
  // through others, and its size caps the recursion.
  if (state.forms_being_walked.contains(id) || state.forms_being_walked.size() >= kMaxFollowedFormDepth) return;
  auto it = forms.find(id);
  if (it == forms.end()) return;
  state.forms_being_walked.insert(id);
  // The form works on copies: nothing it changes or uses up is seen after the form draw. Its font starts from the
  // default, as its commands were recorded from it (the PDF and the raster draw its text so).
  FontUsageWalkState inner{FontUsageWalkState{}.current_font_name, state.pending_requested_name,
                           state.pending_fallback_reason, std::move(state.forms_being_walked)};
  collect_font_usage_in_commands(*it->second, forms, inner, usage);
  // The set was moved into the inner state to avoid copying it, so it must be moved back before
  // this id is taken out. Leaving the id in would hide later draws of the same form.
  state.forms_being_walked = std::move(inner.forms_being_walked);
  state.forms_being_walked.erase(id);
}

// Removes the whole run of q at each end, not just one matched pair.
std::string_view strip_char(std::string_view s, char q) {
  while (!s.empty() && s.front() == q) s.remove_prefix(1);
  while (!s.empty() && s.back() == q) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool is_standard_font(std::string_view name) {
  std::string lower(name);
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  for (std::string_view n : kStandardFontNames) {
    if (lower == n) return true;
  }
  return false;
}

Value optional_text(const std::optional<std::string>& s) { return s ? Value::text(*s) : Value::none(); }

// Describes a target served by a registered font program. Both targets use it, so a registered
// font reads the same for the PDF and the preview apart from the target name.
Value registered_target(const char* target, const std::string& requested, const font::FontResolveTrace& r) {
  Value v = Value::object();
  v.set("target", Value::text(target));
  v.set("outcome", Value::text("registered"));
  v.set("source", Value::text(font::font_source_kind_text(r.source_kind)));
  v.set("deterministic", Value::boolean(true));
  v.set("requested_name", Value::text(requested));
  v.set("resolved_name", Value::text(r.name));
  v.set("resolved_file_name", optional_text(r.file_name));
  v.set("program_kind", Value::text(r.is_cff ? "opentype_cff" : "truetype"));
  Value debug = Value::object();
  debug.set("source_identifier", Value::text(r.source));
  v.set("debug", std::move(debug));
  return v;
}

// Describes a target without a known font program, so file name and program kind are none. The
// warning key is left out altogether when warning is null.
Value plain_target(const char* target, const char* outcome, const char* source, bool deterministic,
                   const std::string& requested, const std::string& resolved, const char* warning) {
  Value v = Value::object();
  v.set("target", Value::text(target));
  v.set("outcome", Value::text(outcome));
  v.set("source", Value::text(source));
  v.set("deterministic", Value::boolean(deterministic));
  v.set("requested_name", Value::text(requested));
  v.set("resolved_name", Value::text(resolved));
  v.set("resolved_file_name", Value::none());
  v.set("program_kind", Value::none());
  if (warning) v.set("warning", Value::text(warning));
  return v;
}

// Deterministic and nondeterministic split the map entries between them. The other three count
// single targets, so one entry can add to both viewer_fallback and system_fallback.
struct TraceCounters {
  std::uint64_t deterministic = 0, nondeterministic = 0, viewer_fallback = 0, system_fallback = 0, unresolved = 0;
};

// Resolves one usage entry for both targets and updates the counters. The registry is asked first
// and decides for both; otherwise the PDF tries the standard names while the preview tries the
// system lookup.
Value entry_value(const RenderTimeFontUsageKey& key, const RenderTimeFontUsage& usage,
                  const font::FontRegistry& fonts, const SystemFontLookup& system_lookup, TraceCounters& counts) {
  const std::string requested = normalize_traced_font_name(key.requested_name);
  const std::string resolved = normalize_traced_font_name(key.resolved_name);
  // Resolution uses the font that was current at the draw, not the one requested; the requested
  // name is only reported.
  const std::optional<font::FontResolveTrace> registered = fonts.resolve_trace(resolved);

  Value pdf;
  bool pdf_deterministic = true;
  if (registered) {
    pdf = registered_target("pdf", requested, *registered);
  } else if (is_standard_font(resolved)) {
    // The comparison is case-sensitive, unlike the standard font test: a request for "helvetica"
    // drawn with "Helvetica" is reported as base14_fallback.
    pdf = plain_target("pdf", requested == resolved ? "base14" : "base14_fallback", "base14", true, requested,
                       resolved, nullptr);
  } else {
    pdf_deterministic = false;
    saturating_increment(counts.viewer_fallback);
    pdf = plain_target("pdf", "viewer_fallback", "pdf_viewer", false, requested, resolved,
                       "Non-base14 font is not registered; PDF output will rely on viewer substitution.");
  }

  Value raster;
  bool raster_deterministic = true;
  if (registered) {
    raster = registered_target("raster_preview", requested, *registered);
  } else if (std::optional<raster::SystemFontResolutionTrace> sys = system_lookup(resolved)) {
    // A system font depends on the machine, so it counts as nondeterministic even when the PDF
    // side is a standard font.
    raster_deterministic = false;
    saturating_increment(counts.system_fallback);
    raster = Value::object();
    raster.set("target", Value::text("raster_preview"));
    raster.set("outcome", Value::text("system_fallback"));
    raster.set("source", Value::text("system"));
    raster.set("deterministic", Value::boolean(false));
    raster.set("requested_name", Value::text(requested));
    raster.set("resolved_name", Value::text(resolved));
    raster.set("matched_family", Value::text(sys->matched_family));
    // Host file names need not be valid UTF-8, so they are sanitized before they become text.
    raster.set("resolved_file_name", Value::text(utf8::sanitize(sys->resolved_file_name)));
    Value candidates = Value::array();
    for (const std::string& name : sys->candidate_file_names) candidates.push(Value::text(utf8::sanitize(name)));
    raster.set("candidate_file_names", std::move(candidates));
    Value debug = Value::object();
    debug.set("resolved_path", Value::text(utf8::sanitize(sys->resolved_path)));
    raster.set("debug", std::move(debug));
    raster.set("warning",
               Value::text("Raster preview is using a host system font fallback; output may drift across machines."));
  } else {
    raster_deterministic = false;
    saturating_increment(counts.unresolved);
    raster = plain_target("raster_preview", "unresolved", "unresolved", false, requested, resolved,
                          "Raster preview could not resolve a font for this logical family.");
  }

  // The raster side is deterministic only for a registered font, so an unregistered Helvetica
  // gives a deterministic PDF target but a nondeterministic entry.
  const bool deterministic = pdf_deterministic && raster_deterministic;
  saturating_increment(deterministic ? counts.deterministic : counts.nondeterministic);

  Value v = Value::object();
  // The entry keeps the names as recorded, while the targets show them normalized. Names that
  // differ only in quotes thus stay separate entries with equal target names.
  v.set("requested_name", Value::text(key.requested_name));
  v.set("resolved_name", Value::text(key.resolved_name));
  v.set("fallback_reason", optional_text(key.fallback_reason));
  v.set("text_draw_count", Value::unsigned_integer(usage.text_draw_count));
  v.set("transformed_text_draw_count", Value::unsigned_integer(usage.transformed_text_draw_count));
  v.set("glyph_run_count", Value::unsigned_integer(usage.glyph_run_count));
  v.set("sample_text", optional_text(usage.sample_text));
  v.set("pdf_target", std::move(pdf));
  v.set("raster_target", std::move(raster));
  v.set("deterministic", Value::boolean(deterministic));
  return v;
}

}  // namespace

void collect_form_definitions(const std::vector<Command>& commands, TraceFormTable& table) {
  collect_definitions(commands, table, 0);
}

void collect_font_usage_in_commands(const std::vector<Command>& commands, const TraceFormTable& forms,
                                    FontUsageWalkState& state, RenderTimeFontUsageMap& usage) {
  for (const Command& c : commands) {
    switch (c.kind()) {
      case K::Meta: {
        const auto& m = c.get<canvas::cmd::Meta>();
        // A note waits for the next text draw; a second note with the same key before that draw
        // replaces the first.
        if (m.key == "font.requested_name") state.pending_requested_name = m.value;
        else if (m.key == "font.fallback_reason") state.pending_fallback_reason = m.value;
        break;
      }
      case K::SetFontName: state.current_font_name = c.get<canvas::cmd::SetFontName>().name; break;
      case K::DrawString:
      case K::DrawStringTransformed:
      case K::DrawGlyphRun: count_draw(c, state, usage); break;
      case K::DrawForm: walk_form(c.get<canvas::cmd::DrawForm>().resource_id, forms, state, usage); break;
      case K::DrawFilteredForm:
        walk_form(c.get<canvas::cmd::DrawFilteredForm>().resource_id, forms, state, usage);
        break;
      default: break;
    }
  }
}

// The order of the passes matters: "'Arial'" with the double quotes outside comes down to Arial,
// but with the apostrophes outside the double quotes remain. White space inside the quotes stays
// as well, since trimming runs first.
std::string normalize_traced_font_name(std::string_view name) {
  std::string_view s = utf8::trim_white_space(name);
  s = strip_char(s, '"');
  s = strip_char(s, '\'');
  return std::string(s);
}

Value build_render_time_font_resolution_trace_with_lookup(std::span<const canvas::Page> pages,
                                                          const font::FontRegistry& fonts,
                                                          const SystemFontLookup& system_lookup) {
  RenderTimeFontUsageMap usage;
  for (const canvas::Page& page : pages) {
    // Forms and state start afresh for each page, so neither a form id, a font nor an unused note
    // carries over to the next page. The usage map does carry over and merges equal requests.
    TraceFormTable forms;
    collect_form_definitions(page.commands, forms);
    FontUsageWalkState state;
    collect_font_usage_in_commands(page.commands, forms, state, usage);
  }

  TraceCounters counts;
  Value entries = Value::array();
  // Must run before the summary and warnings below, as entry_value fills the counters they read.
  for (const auto& [key, u] : usage) entries.push(entry_value(key, u, fonts, system_lookup, counts));

  Value summary = Value::object();
  summary.set("font_count", Value::unsigned_integer(usage.size()));
  summary.set("deterministic_font_count", Value::unsigned_integer(counts.deterministic));
  summary.set("nondeterministic_font_count", Value::unsigned_integer(counts.nondeterministic));
  summary.set("pdf_viewer_fallback_count", Value::unsigned_integer(counts.viewer_fallback));
  summary.set("raster_system_fallback_count", Value::unsigned_integer(counts.system_fallback));
  summary.set("unresolved_target_count", Value::unsigned_integer(counts.unresolved));

  Value warnings = Value::array();
  auto warn = [&](std::uint64_t n, const char* what) {
    // A count of zero adds no warning, so the list stays empty when no target fell back or went
    // unresolved.
    if (n > 0) warnings.push(Value::text(std::string(what) + " detected for " + std::to_string(n) + " font request(s)"));
  };
  warn(counts.viewer_fallback, "pdf viewer fallback");
  warn(counts.system_fallback, "host system raster fallback");
  warn(counts.unresolved, "unresolved raster font target");

  Value trace = render_time_trace_head("vellumdex.font_resolution_trace.v1", false);
  trace.set("summary", std::move(summary));
  trace.set("fonts", std::move(entries));
  trace.set("warnings", std::move(warnings));
  return trace;
}

// Binds the host system font inspection as the lookup; the variant above lets a caller supply
// another, so that results need not depend on the machine.
Value build_render_time_font_resolution_trace(std::span<const canvas::Page> pages, const font::FontRegistry& fonts) {
  return build_render_time_font_resolution_trace_with_lookup(pages, fonts, [](std::string_view name) {
    return raster::inspect_system_font_resolution(name);
  });
}

}  // namespace vellumdex::audit
