#include "core/unseen_drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vellumdex::canvas {

namespace {

bool builds_path(CommandKind k) {
  return k == CommandKind::MoveTo || k == CommandKind::LineTo || k == CommandKind::CurveTo ||
         k == CommandKind::ClosePath;
}

bool ends_path(CommandKind k) {
  return k == CommandKind::Fill || k == CommandKind::FillEvenOdd || k == CommandKind::Stroke ||
         k == CommandKind::FillStroke || k == CommandKind::FillStrokeEvenOdd || k == CommandKind::ClipPath;
}

// The marks to remove, with the paths they paint (state set between a path and its painting stays).
std::vector<bool> kept_marks(std::span<const Command> run, std::span<const CommandSight> sights) {
  std::vector<bool> keep(run.size(), true);
  std::vector<size_t> path;
  for (size_t i = 0; i < run.size(); ++i) {
    const CommandKind k = run[i].kind();
    if (builds_path(k)) {
      path.push_back(i);
      continue;
    }
    if (sights[i] == CommandSight::Unseen) {
      keep[i] = false;
      if (ends_path(k)) {
        for (const size_t p : path) keep[p] = false;
      }
    }
    if (ends_path(k)) path.clear();
  }
  return keep;
}

// The text a command draws, for text commands.
const std::string* text_of(const Command& c) {
  if (const auto* s = c.get_if<cmd::DrawString>()) return &s->text;
  if (const auto* t = c.get_if<cmd::DrawStringTransformed>()) return &t->text;
  return nullptr;
}

// A text shadow draws copies of its text (a `not_text` artifact) just before the text itself. Where a copy shows,
// the text it copies is read there: the text commands right after such a bracket that draw what its copies draw
// count as shown, their own glyphs hidden or not. The sights are changed in place.
void show_text_of_shown_shadows(std::span<const Command> run, std::vector<CommandSight>& sights) {
  std::unordered_set<std::string_view> copied;  // the texts of the last shadow bracket, when a copy of it shows
  for (size_t i = 0; i < run.size(); ++i) {
    const auto* artifact = run[i].get_if<cmd::BeginArtifact>();
    if (artifact == nullptr || !artifact->not_text) {
      if (copied.empty()) continue;
      if (const std::string* text = text_of(run[i])) {
        if (copied.count(*text) == 0) {
          copied.clear();
        } else if (sights[i] == CommandSight::Unseen) {
          sights[i] = CommandSight::Shows;
        }
      } else if (sights[i] != CommandSight::NoMark || run[i].kind() == CommandKind::BeginArtifact) {
        copied.clear();  // other drawing (a decoration line) or another bracket: the copied text is behind
      }
      continue;
    }
    copied.clear();
    bool shows = false;
    size_t depth = 0;
    size_t j = i;
    for (; j < run.size(); ++j) {
      const CommandKind k = run[j].kind();
      if (k == CommandKind::BeginArtifact || k == CommandKind::BeginTag || k == CommandKind::BeginOptionalContent) {
        ++depth;
      } else if (k == CommandKind::EndMarkedContent || k == CommandKind::EndTag) {
        if (--depth == 0) break;
      } else if (const std::string* text = text_of(run[j])) {
        copied.insert(*text);
        shows = shows || sights[j] == CommandSight::Shows;
      }
    }
    if (!shows) copied.clear();
    i = j;
  }
}

// Roles of the parts of a table's grid below the table itself.
bool is_table_part(std::string_view role) {
  return role == "TR" || role == "TH" || role == "TD" || role == "THead" || role == "TBody" || role == "TFoot";
}

// Brackets (tags, artifacts, optional content) that held removed drawing and hold nothing shown: removed too, with
// the tags inside them that show nothing either (an empty cell of a table the clip hid: left alone, it would stand
// under whatever holds the removed ones), unless the run's brackets do not pair up. A table's rows and cells keep
// their place in its grid (a row short of a cell is no table a reader can walk): emptied, they stay while their
// table stays. A table emptied in the run may still show on another page or past another clip: its tag and those of
// its parts stay, marked clipped away (`clipped` gets their places), for the structure to keep or leave out whole.
void drop_emptied_brackets(std::span<const Command> run, std::span<const CommandSight> sights, std::vector<bool>& keep,
                           std::vector<size_t>& clipped) {
  enum class Kind : uint8_t { Tag, Artifact, Other, Table, TablePart };
  const auto is_tag = [](Kind kind) { return kind == Kind::Tag || kind == Kind::Table || kind == Kind::TablePart; };
  struct Open {
    size_t index;
    Kind kind;
    size_t parts_from;  // where the emptied table parts below it start in `parts`
    bool dropped = false;
    bool shown = false;
  };
  std::vector<Open> open;
  std::vector<size_t> emptied;  // begin and end of each bracket to remove
  std::vector<size_t> parts;    // begin and end of each emptied table part whose table is still open
  std::vector<size_t> tables;   // begin and end of each table tag and part kept as clipped away
  std::vector<size_t> silent;   // begin and end of each tag that shows nothing
  for (size_t i = 0; i < run.size(); ++i) {
    const CommandKind k = run[i].kind();
    if (k == CommandKind::BeginTag) {
      const std::string_view role = run[i].get_if<cmd::BeginTag>()->role;
      open.push_back(
          Open{i, role == "Table" ? Kind::Table : is_table_part(role) ? Kind::TablePart : Kind::Tag, parts.size()});
    } else if (k == CommandKind::BeginArtifact || k == CommandKind::BeginOptionalContent) {
      open.push_back(Open{i, k == CommandKind::BeginArtifact ? Kind::Artifact : Kind::Other, parts.size()});
    } else if (k == CommandKind::EndTag || k == CommandKind::EndMarkedContent) {
      if (open.empty() || is_tag(open.back().kind) != (k == CommandKind::EndTag)) return;
      const Open closed = open.back();
      open.pop_back();
      const bool empty = closed.dropped && !closed.shown;
      if (closed.kind == Kind::TablePart && !closed.shown) {
        // Emptied or empty from the start (a cell with nothing in it): its table decides.
        parts.insert(parts.end(), {closed.index, i});
      } else if (empty) {
        std::vector<size_t>& into = closed.kind == Kind::Table ? tables : emptied;
        into.insert(into.end(), {closed.index, i});
      }
      if (is_tag(closed.kind) && !closed.shown) silent.insert(silent.end(), {closed.index, i});
      if (closed.kind == Kind::Table) {
        // Its parts go with it: kept clipped away when it is, kept (empty) when it shows.
        if (empty) {
          tables.insert(tables.end(), parts.begin() + static_cast<std::ptrdiff_t>(closed.parts_from), parts.end());
        }
        parts.resize(closed.parts_from);
      }
      if (!open.empty()) {
        Open& outer = open.back();
        outer.dropped = outer.dropped || closed.dropped;
        // What an artifact shows (a box's border) is no content of a tag around it: one left holding only
        // artifacts holds nothing a reader is given.
        if (!(closed.kind == Kind::Artifact && is_tag(outer.kind))) outer.shown = outer.shown || closed.shown;
      }
    } else if (!open.empty() && sights[i] != CommandSight::NoMark) {
      (sights[i] == CommandSight::Unseen ? open.back().dropped : open.back().shown) = true;
    }
  }
  // How many removed tags (and tables clipped away) stand around each command: a silent tag inside one goes
  // with it, bar the parts of a table kept clipped away.
  std::vector<int32_t> around(run.size() + 1, 0);
  for (const std::vector<size_t>* ranges : {&emptied, &tables}) {
    for (size_t j = 0; j < ranges->size(); j += 2) {
      if (run[(*ranges)[j]].kind() != CommandKind::BeginTag) continue;
      ++around[(*ranges)[j] + 1];
      --around[(*ranges)[j + 1]];
    }
  }
  for (size_t i = 1; i < run.size(); ++i) around[i] += around[i - 1];
  for (const size_t i : emptied) keep[i] = false;
  for (size_t j = 0; j < silent.size(); j += 2) {
    if (around[silent[j]] > 0) keep[silent[j]] = keep[silent[j + 1]] = false;
  }
  for (size_t j = 0; j < tables.size(); j += 2) {
    keep[tables[j]] = keep[tables[j + 1]] = true;
    clipped.push_back(tables[j]);
  }
}

}  // namespace

UnseenDropped drop_unseen_drawing(std::vector<Command>& commands, size_t from, std::span<const CommandSight> sights) {
  UnseenDropped out;
  if (from > commands.size() || sights.size() != commands.size() - from) return out;
  if (std::find(sights.begin(), sights.end(), CommandSight::Unseen) == sights.end()) return out;
  const std::span<const Command> run(commands.data() + from, commands.size() - from);
  std::vector<CommandSight> seen(sights.begin(), sights.end());
  show_text_of_shown_shadows(run, seen);
  std::vector<bool> keep = kept_marks(run, seen);
  std::vector<size_t> clipped;
  drop_emptied_brackets(run, seen, keep, clipped);

  // Ids are taken in recording order: each kept one moves down by the removed ones below it. A table kept
  // clipped away gives its own up: it holds no marked content.
  std::vector<uint32_t> removed_ids;
  for (size_t i = 0; i < run.size(); ++i) {
    if (keep[i]) continue;
    if (const auto* tag = run[i].get_if<cmd::BeginTag>(); tag && tag->mcid) removed_ids.push_back(*tag->mcid);
  }
  for (const size_t i : clipped) {
    auto& tag = commands[from + i].get<cmd::BeginTag>();
    if (tag.mcid && !tag.group_only) removed_ids.push_back(*tag.mcid);
    tag.mcid.reset();
    tag.group_only = false;
    tag.clipped_away = true;
  }
  std::sort(removed_ids.begin(), removed_ids.end());
  if (!removed_ids.empty()) {
    for (size_t i = 0; i < run.size(); ++i) {
      if (!keep[i]) continue;
      if (auto* tag = commands[from + i].get_if<cmd::BeginTag>(); tag && tag->mcid) {
        const auto below = std::lower_bound(removed_ids.begin(), removed_ids.end(), *tag->mcid) - removed_ids.begin();
        *tag->mcid -= static_cast<uint32_t>(below);
      }
    }
  }
  out.mcids = static_cast<uint32_t>(removed_ids.size());

  size_t write = from;
  for (size_t i = 0; i < keep.size(); ++i) {
    if (!keep[i]) continue;
    if (write != from + i) commands[write] = std::move(commands[from + i]);
    ++write;
  }
  out.commands = commands.size() - write;
  commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(write), commands.end());
  return out;
}

}  // namespace vellumdex::canvas
