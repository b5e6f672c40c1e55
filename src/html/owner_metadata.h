#pragma once
// Owner metadata: the (key, value) pairs that name the source element of drawn content (tag, selector fragment,
// DOM path, id, classes, the author's role, page and component annotations), after the author's own "data-vd"
// pairs. They travel through pagination as metadata commands.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/flowable.h"
#include "style/computed_style.h"
#include "style/element_info.h"

namespace vellumdex::html {

using OwnerPairs = flowable::DiagnosticMetadata;

// "key = value; other=x": pieces split at ";", trimmed; pieces without "=" or with an empty key are skipped;
// the value may hold further "=" and may be empty. Repeated keys stay.
OwnerPairs parse_metadata_pairs(std::string_view text);

// Sets the first pair of the key to the trimmed value, or appends it; an absent or blank value changes nothing.
void set_owner_pair(OwnerPairs& pairs, std::string_view key, const std::optional<std::string>& value);

// The element's pairs: its data-vd pairs, then the owner keys that have a value. Empty when the element is not
// an owner (no data-vd pairs, id, class, role or component annotation, not a structure tag, not absolutely
// or fixed positioned, no font of its own). `font_chosen_here`: the element's font family is not its parent's.
OwnerPairs authored_owner_metadata(const style::ElementInfo& element, const std::vector<style::ElementInfo>& ancestors,
                                   const style::ComputedStyle& style, const std::optional<std::string>& data_vd,
                                   bool font_chosen_here = false);

}  // namespace vellumdex::html
