/*
 * Picks out the font family names of a text style that are over the lookup cap, the main name
 * first and then the fallbacks, and writes one debug event for each name not yet in the document's
 * set.
 */
#include "html/font_name_notes.h"

#include "core/debug.h"
#include "core/font_names.h"
#include "core/utf8.h"
#include "html/story_items.h"

namespace vellumdex::html {
namespace {

void note_one(const WalkContext& context, const flowable::SharedString& name) {
  if (!name || !font::font_name_past_cap(*name)) return;
  // The key is the address of the shared text, so equal names held in two separate strings give
  // two events.
  if (!context.font_names_past_cap->reported.emplace(name.get(), name).second) return;
  // Not the whole name: it is the long text. Its length and first bytes identify it.
  const std::string_view head = std::string_view(*name).substr(0, 32);
  // The cut at 32 bytes can fall inside a multi-byte character, hence the sanitizing before the
  // escape.
  context.resolver->debug_logger->log_json("{\"type\":\"font.name_past_cap\",\"bytes\":" +
                                           std::to_string(name->size()) +
                                           ",\"limit\":" + std::to_string(font::kMaxFontNameBytes) + ",\"start\":\"" +
                                           debug::json_escape(utf8::sanitize(head)) + "\"}");
}

}  // namespace

void note_font_names_past_cap(const WalkContext& context, const flowable::TextStyle& style) {
  if (!context.resolver || !context.resolver->debug_logger || !context.font_names_past_cap) return;
  note_one(context, style.font_name);
  for (const flowable::SharedString& name : style.font_fallbacks) note_one(context, name);
}

}  // namespace vellumdex::html
