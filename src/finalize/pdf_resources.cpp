/*
 * Reads a /Resources dictionary, category by category, into an immutable PdfResources that pages
 * and forms can share. The object cache is asked first, for the whole dictionary and then for each
 * font, and is filled only after a successful read. Font programs met on the way also go into the
 * document-wide EmbeddedFontMap.
 */
#include "finalize/pdf_resources.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "finalize/pdf_glyph_names.h"
#include "finalize/pdf_operands.h"

namespace vellumdex::finalize {

namespace {

std::string key_text(const std::string& key) {
  return name_bytes_to_string(std::string_view(key).substr(key.empty() || key[0] != '/' ? 0 : 1));
}

float alpha_of(QPDFObjectHandle dict, const std::string& key) {
  if (!dict.hasKey(key)) return 1;
  auto v = obj_to_f32(dict.getKey(key));
  // NaN is caught before the clamp, which would let it through. A missing or unusable value counts
  // as opaque, while 1.5 becomes 1 and -0.2 becomes 0.
  if (!v || std::isnan(*v)) return 1;
  return std::clamp(*v, 0.0f, 1.0f);
}

// The category dictionary under `key`: null when absent or not a dictionary, an error when unfetchable.
Result<QPDFObjectHandle> category(QPDF* pdf, QPDFObjectHandle resources, const std::string& key) {
  if (!resources.hasKey(key)) return QPDFObjectHandle::newNull();
  auto r = resolve_object(pdf, resources.getKey(key));
  if (!r) return std::move(r).error();
  return r->isDictionary() ? *r : QPDFObjectHandle::newNull();
}

}  // namespace

bool EmbeddedFontMap::insert_first(const std::string& name, std::shared_ptr<const std::string> program) {
  if (!program || index_.count(name)) return false;
  // The index holds the position the next entry will take, so it must be read before the append.
  // Entries are never removed or reordered, which keeps stored positions valid.
  index_.emplace(name, order_.size());
  order_.emplace_back(name, std::move(program));
  return true;
}

const std::string* EmbeddedFontMap::find(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : order_[it->second].second.get();
}

Result<PdfResourcesHandle> resources_from_object(QPDF* pdf, QPDFObjectHandle object, EmbeddedFontMap& embedded,
                                                 PdfObjectCache* cache) {
  // Only an indirect object has an object number to key the cache by; a direct one is read anew
  // each time. A hit returns without touching `embedded`, whose programs were added at the first
  // reading, so one cache must stay paired with one EmbeddedFontMap.
  const bool cached_object = cache && object.isIndirect();
  if (cached_object)
    if (auto hit = cache->resources.find(object.getObjGen()); hit != cache->resources.end()) return hit->second;
  auto resolved = resolve_object(pdf, object);
  if (!resolved) return std::move(resolved).error();
  PdfResources out;
  QPDFObjectHandle res = *resolved;
  try {
    if (!res.isDictionary()) return std::make_shared<const PdfResources>();

    auto fonts = category(pdf, res, "/Font");
    if (!fonts) return std::move(fonts).error();
    if (fonts->isDictionary()) {
      for (const auto& key : fonts->getKeys()) {
        QPDFObjectHandle entry = fonts->getKey(key);
        if (cache && entry.isIndirect()) {
          if (auto hit = cache->fonts.find(entry.getObjGen()); hit != cache->fonts.end()) {
            out.fonts.insert_or_assign(key_text(key), hit->second);
            continue;
          }
        }
        // Counted before the attempt, so a font that fails is counted too, and again whenever it
        // is met, since failures are not cached.
        if (cache) ++cache->counts.fonts_resolved;
        auto font = resolve_font_resource(pdf, entry);
        if (!font) continue;  // an unreadable font is skipped; the text operators fall back to its name
        // Must come before the move below, which may empty the font's name and program.
        if (font->font_program) embedded.insert_first(font->name, font->font_program);
        auto handle = std::make_shared<const PdfFontResource>(std::move(*font));
        if (cache && entry.isIndirect()) cache->fonts.emplace(entry.getObjGen(), handle);
        out.fonts.insert_or_assign(key_text(key), std::move(handle));
      }
    }

    auto xobjects = category(pdf, res, "/XObject");
    if (!xobjects) return std::move(xobjects).error();
    if (xobjects->isDictionary()) {
      for (const auto& key : xobjects->getKeys()) {
        QPDFObjectHandle v = xobjects->getKey(key);
        // Keeps just the object number, so the XObject itself is not read here. PDF streams are
        // always indirect, so a direct entry cannot be a drawable one.
        if (v.isIndirect()) out.xobjects.insert_or_assign(key_text(key), v.getObjGen());
      }
    }

    auto spaces = category(pdf, res, "/ColorSpace");
    if (!spaces) return std::move(spaces).error();
    if (spaces->isDictionary()) {
      for (const auto& key : spaces->getKeys())
        if (auto cs = parse_raster_color_space(pdf, spaces->getKey(key)))
          out.color_spaces.insert_or_assign(key_text(key), std::move(*cs));
    }

    auto states = category(pdf, res, "/ExtGState");
    if (!states) return std::move(states).error();
    if (states->isDictionary()) {
      for (const auto& key : states->getKeys()) {
        auto gs = resolve_object(pdf, states->getKey(key));
        if (!gs) return std::move(gs).error();
        if (!gs->isDictionary()) continue;
        out.ext_gstates.insert_or_assign(key_text(key), ExtGStateAlpha{alpha_of(*gs, "/ca"), alpha_of(*gs, "/CA")});
      }
    }
  } catch (const std::exception& e) {
    // Library exceptions end here as an error result. The partly filled `out` is dropped, but
    // fonts already cached or embedded stay.
    return VellumDexError::invalid_configuration("pdf raster error: " + std::string(e.what()));
  }
  auto handle = std::make_shared<const PdfResources>(std::move(out));
  // Reached only when every category was read, so a failed reading is tried again next time.
  if (cached_object) cache->resources.emplace(object.getObjGen(), handle);
  return handle;
}

}  // namespace vellumdex::finalize
