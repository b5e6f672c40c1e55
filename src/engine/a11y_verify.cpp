/*
 * Hands the engine's document language and title, with the HTML and profile unchanged, to the
 * audit verifier and returns its report.
 */
#include "engine/a11y_verify.h"

namespace vellumdex::engine {

audit::A11yVerifierCoreReport verify_accessibility_html_core(const VellumDex& engine, std::string_view html,
                                                             std::string_view profile) {
  return audit::verify_accessibility_html_core({engine.document_language(), engine.document_title()}, html, profile);
}

}  // namespace vellumdex::engine
