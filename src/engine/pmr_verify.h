#pragma once
// The paged-media rank audit run for an engine: the audit core with the document language and title that the
// engine writes into what it emits as the expected metadata (absent when the engine has none).
#include <string_view>

#include "audit/pmr/pmr_core.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

audit::PmrCoreReport verify_paged_media_rank_html_core(const VellumDex& engine, std::string_view html,
                                                       std::string_view profile, std::string_view mode,
                                                       const audit::PmrCoreInputs& inputs);

}  // namespace vellumdex::engine
