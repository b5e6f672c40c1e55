/*
 * Builds a new one-level list of quote marks per call.
 */
#include "style/generated_content.h"

namespace vellumdex::style {

std::vector<QuotePair> default_quotes() { return {QuotePair{"\"", "\""}}; }

}  // namespace vellumdex::style
