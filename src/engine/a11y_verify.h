#pragma once
// The HTML accessibility verifier run for an engine: the document language and title the engine writes into what
// it emits are what the document's own are compared with (absent when the engine has none).
#include <string_view>

#include "audit/a11y/a11y_verifier.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

audit::A11yVerifierCoreReport verify_accessibility_html_core(const VellumDex& engine, std::string_view html,
                                                             std::string_view profile);

}  // namespace vellumdex::engine
