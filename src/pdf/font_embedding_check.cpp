#include "pdf/font_embedding_check.h"

#include "pdf/pdf_limits.h"

namespace vellumdex::pdf {
namespace {

void collect_names(const std::vector<Command>& commands, std::set<std::string>& names, size_t depth);

void collect_form_names(const std::vector<Command>& commands, std::set<std::string>& names, size_t depth) {
  // Forms nested past the written-form cap are drawn flat, so their text needs its fonts too; past the drawing
  // cap nothing is drawn.
  if (depth < kMaxFormNestingDepth + kMaxDrawnFormNesting) collect_names(commands, names, depth + 1);
}

void collect_names(const std::vector<Command>& commands, std::set<std::string>& names, size_t depth) {
  std::string_view current = "Helvetica";
  for (const Command& c : commands) {
    switch (c.kind()) {
      case CommandKind::SetFontName:
        current = c.get<canvas::cmd::SetFontName>().name;
        break;
      case CommandKind::DrawString:
        names.emplace(current);
        break;
      case CommandKind::DefineForm:
        collect_form_names(c.get<canvas::cmd::DefineForm>().commands, names, depth);
        break;
      case CommandKind::DefineIsolatedForm:
        collect_form_names(c.get<canvas::cmd::DefineIsolatedForm>().commands, names, depth);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void collect_used_font_names_in_commands(const std::vector<Command>& commands, std::set<std::string>& names) {
  collect_names(commands, names, 0);
}

Result<void> validate_profile_font_embedding(const std::vector<Page>& pages, const FontNameResolver& resolves,
                                             PdfProfile profile) {
  if (!profile_requirements(profile).requires_embedded_fonts) return {};
  std::set<std::string> names;
  for (const Page& page : pages) collect_used_font_names_in_commands(page.commands, names);
  if (names.empty()) return {};
  const std::string profile_name = as_str(profile);
  if (!resolves) {
    return VellumDexError::io_error_invalid_input(profile_name +
                                                  " requires a font registry for embedded font resolution");
  }
  for (const std::string& name : names) {
    if (!resolves(name)) {
      return VellumDexError::io_error_invalid_input(profile_name + " requires embedded fonts; unresolved font '" +
                                                    name + "'. register an embeddable font asset.");
    }
  }
  return {};
}

}  // namespace vellumdex::pdf
