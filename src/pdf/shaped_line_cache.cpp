#include "pdf/shaped_line_cache.h"

#include <utility>

namespace vellumdex::pdf {
namespace {

// What an entry costs beyond its texts and spans: the map node, the key and value objects, a bucket.
constexpr size_t kEntryOverhead = 128;

size_t entry_bytes(std::string_view text, const CachedShapedLine& line) {
  return kEntryOverhead + text.size() + line.tj_line.size() + line.glyph_texts.size() * sizeof(GlyphTextSpan);
}

}  // namespace

ShapedLineCache& ShapedLineCache::for_this_thread() {
  thread_local ShapedLineCache cache;
  return cache;
}

const CachedShapedLine* ShapedLineCache::find(uint64_t font_uid, std::string_view text, bool right_to_left) const {
  auto it = lines_.find(KeyView{font_uid, text, right_to_left});
  return it == lines_.end() ? nullptr : &it->second;
}

const CachedShapedLine* ShapedLineCache::insert(uint64_t font_uid, std::string_view text, bool right_to_left,
                                                CachedShapedLine&& line) {
  const size_t cost = entry_bytes(text, line);
  if (cost > kMaxEntryBytes) return nullptr;
  if (bytes_ + cost > kMaxBytes) clear();
  line.tj_line.shrink_to_fit();
  line.glyph_texts.shrink_to_fit();
  const auto [it, added] = lines_.try_emplace(Key{font_uid, std::string(text), right_to_left}, std::move(line));
  if (added) bytes_ += cost;
  return &it->second;
}

void ShapedLineCache::clear() {
  // A fresh map gives the buckets back too.
  std::unordered_map<Key, CachedShapedLine, KeyHash, KeyEqual>().swap(lines_);
  bytes_ = 0;
}

}  // namespace vellumdex::pdf
