#include "pdf/font_embedding_check.h"

#include <map>
#include <tuple>

#include "pdf/pdf_limits.h"

namespace vellumdex::pdf {
namespace {

// The diagnostic scope and owner keys that the layout's element wrappers write around an element's drawing.
constexpr std::string_view kScopeBegin = "__vd_diag_scope_begin";
constexpr std::string_view kScopeEnd = "__vd_diag_scope_end";
constexpr std::string_view kOwnerSelector = "vd.owner.selector";
// Written before text that fell back from the font its CSS asked for: the name asked for.
constexpr std::string_view kRequestedFont = "font.requested_name";
// Written before text in the default font that its CSS named itself.
constexpr std::string_view kNamedByCss = "font.named_by_css";

// Where the first text drawn in a font came from: a running element (the artifact's subtype) or the element
// being drawn (its selector); both empty for text outside any named element.
struct FontOrigin {
  std::string artifact;
  std::string selector;
  // Whether the text fell back from the font its CSS asked for, and the name asked for (empty where the CSS named
  // no font-family at all); whether the CSS named the default font itself.
  bool fell_back = false;
  std::string requested;
  bool named_by_css = false;
};

using FirstOrigins = std::map<std::string, FontOrigin, std::less<>>;

void collect_names(const std::vector<Command>& commands, FirstOrigins& names, size_t depth);

void collect_form_names(const std::vector<Command>& commands, FirstOrigins& names, size_t depth) {
  // Forms nested past the written-form cap are drawn flat, so their text needs its fonts too; past the drawing
  // cap nothing is drawn.
  if (depth < kMaxFormNestingDepth + kMaxDrawnFormNesting) collect_names(commands, names, depth + 1);
}

void collect_names(const std::vector<Command>& commands, FirstOrigins& names, size_t depth) {
  std::string_view current = "Helvetica";
  // Open marked content (artifact subtype or empty) and element scopes (selector or empty), innermost last.
  std::vector<std::string_view> marked, scopes;
  // From the last fallback or naming record, for the next text drawn.
  bool fell_back = false, named_by_css = false;
  std::string_view requested;
  for (const Command& c : commands) {
    switch (c.kind()) {
      case CommandKind::SetFontName:
        current = c.get<canvas::cmd::SetFontName>().name;
        break;
      case CommandKind::DrawString:
        if (names.find(current) == names.end()) {
          FontOrigin origin;
          for (auto it = marked.rbegin(); it != marked.rend() && origin.artifact.empty(); ++it) origin.artifact = *it;
          for (auto it = scopes.rbegin(); it != scopes.rend() && origin.selector.empty(); ++it) origin.selector = *it;
          if (fell_back && requested != current) {
            origin.fell_back = true;
            origin.requested = requested;
          }
          origin.named_by_css = named_by_css;
          names.emplace(std::string(current), std::move(origin));
        }
        fell_back = named_by_css = false;
        break;
      case CommandKind::BeginArtifact: {
        const auto& subtype = c.get<canvas::cmd::BeginArtifact>().subtype;
        marked.push_back(subtype ? std::string_view(*subtype) : std::string_view());
        break;
      }
      case CommandKind::BeginOptionalContent:
        marked.emplace_back();
        break;
      case CommandKind::EndMarkedContent:
        if (!marked.empty()) marked.pop_back();
        break;
      case CommandKind::Meta: {
        const auto& m = c.get<canvas::cmd::Meta>();
        if (m.key == kScopeBegin) scopes.emplace_back();
        else if (m.key == kScopeEnd && !scopes.empty()) scopes.pop_back();
        else if (m.key == kOwnerSelector && !scopes.empty()) scopes.back() = m.value;
        else if (m.key == kNamedByCss) named_by_css = true;
        else if (m.key == kRequestedFont) {
          fell_back = true;
          requested = m.value;
        }
        break;
      }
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

constexpr std::string_view kDefaultFont = "Helvetica";
constexpr std::string_view kRegistered = "a font registered through font_dirs, font_files or a font asset";

// "the header is drawn in 'Helvetica', ... set header_font_name to ...": where the font was chosen, and what to set.
std::string origin_text(const std::string& name, const FontOrigin& origin) {
  const std::string font = "'" + name + "'";
  for (const auto& [subtype, what, option] : {std::tuple{"Header", "the header", "header_font_name"},
                                              std::tuple{"Footer", "the footer", "footer_font_name"},
                                              std::tuple{"Watermark", "the watermark", "watermark_font_name"}}) {
    if (origin.artifact == subtype) {
      return std::string(what) + " is drawn in " + font + ", which is not embeddable: set " + option + " to " +
             std::string(kRegistered);
    }
  }
  const std::string who = origin.selector.empty() ? "the document's text" : "the text of " + origin.selector;
  // Helvetica is also what text falls back to when no font-family of its own names a registered font: the name
  // the CSS asked for, when there was one, is what the author looks for.
  std::string why;
  if (name != kDefaultFont) {
    why = " (its CSS font-family)";
  } else if (origin.fell_back && !origin.requested.empty()) {
    why = " (its CSS font-family '" + origin.requested + "' is not registered, so the default font is used)";
  } else if (origin.named_by_css) {
    why = " (its CSS font-family)";
  } else {
    why = " (the default font, used where no font-family names a registered font)";
  }
  return who + " is drawn in " + font + why + ", which is not embeddable: give it a font-family that names " +
         std::string(kRegistered);
}

}  // namespace

void collect_used_font_names_in_commands(const std::vector<Command>& commands, std::set<std::string>& names) {
  FirstOrigins found;
  collect_names(commands, found, 0);
  for (auto& [name, origin] : found) names.insert(name);
}

Result<void> validate_profile_font_embedding(const std::vector<Page>& pages, const FontNameResolver& resolves,
                                             PdfProfile profile) {
  if (!profile_requirements(profile).requires_embedded_fonts) return {};
  FirstOrigins names;
  for (const Page& page : pages) collect_names(page.commands, names, 0);
  if (names.empty()) return {};
  const std::string profile_name = as_str(profile);
  if (!resolves) {
    return VellumDexError::refused("pdf_profile=" + profile_name +
                                   " requires a font registry for embedded font resolution");
  }
  for (const auto& [name, origin] : names) {
    if (!resolves(name)) {
      return VellumDexError::refused("pdf_profile=" + profile_name + " requires embedded fonts: " +
                                     origin_text(name, origin));
    }
  }
  return {};
}

}  // namespace vellumdex::pdf
