#pragma once
// Grapheme clusters: what a reader takes for one character. A line that may break between any two characters
// (word-break: break-all, overflow-wrap: anywhere) breaks between clusters only: a vowel sign, a virama, an accent
// written as a combining mark or an emoji's modifier stays with the letter it belongs to, and a conjunct of an
// Indic script (a consonant, its virama, the next consonant) stays whole, as browsers keep them. The rules are
// read here from ICU's character properties: the ICU this builds against has no conjunct rule in its own
// character iterator nor the property that rule reads.
#include <cstddef>
#include <string_view>

namespace vellumdex::text {

// The byte offset where the grapheme cluster that starts at `start` ends (Unicode's extended grapheme clusters,
// with the conjunct rule for Devanagari, Bengali, Gujarati, Oriya, Telugu and Malayalam). Requires
// start < text.size(); invalid UTF-8 reads as one U+FFFD per maximal invalid subpart, each its own cluster.
size_t grapheme_cluster_end(std::string_view text, size_t start);

}  // namespace vellumdex::text
