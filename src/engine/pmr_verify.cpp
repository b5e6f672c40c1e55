/*
 * Hands the HTML, profile, mode and inputs to the audit core unchanged, adding the engine's
 * document language and title, in that order, as the metadata to check against.
 */
#include "engine/pmr_verify.h"

namespace vellumdex::engine {

audit::PmrCoreReport verify_paged_media_rank_html_core(const VellumDex& engine, std::string_view html,
                                                       std::string_view profile, std::string_view mode,
                                                       const audit::PmrCoreInputs& inputs) {
  return audit::verify_paged_media_rank_html_core({engine.document_language(), engine.document_title()}, html,
                                                  profile, mode, inputs);
}

}  // namespace vellumdex::engine
