#pragma once
// Form XObjects: reusable or grouped content drawn from its own command list, written once and placed with a
// scaling matrix. Isolated forms are isolated, non-knockout transparency groups.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace vellumdex::pdf {

// SipHash-1-3 (keys zero) over the length-prefixed bytes.
uint64_t hash_bytes(std::string_view bytes);

// The reuse key of a form: hash_bytes of one byte (1 isolated, 0 plain) followed by the uncompressed content.
uint64_t hash_form_content(std::string_view content, bool isolated);

// The form's stream dictionary entries (without /Length and /Filter); every form shares the page resources.
std::string form_dictionary(Pt width, Pt height, bool isolated);

}  // namespace vellumdex::pdf
