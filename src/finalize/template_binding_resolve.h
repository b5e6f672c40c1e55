#pragma once
// Chooses, page by page, the template a rendered document is finalized onto.
#include <vector>

#include "core/command.h"
#include "core/result.h"
#include "finalize/template_binding.h"

namespace vellumdex::finalize {

// One decision per page, in page order. A page is bound by the features its Meta commands switch on (keys that
// begin with the binding's feature prefix), else by its "vd.page_template" name, else by the default template id.
// Fails (all or nothing) when a page's features map to several template ids or nothing binds a page.
Result<std::vector<PageBindingDecision>> resolve_template_bindings_for_document(const canvas::Document& document,
                                                                                const TemplateBindingSpec& spec);

}  // namespace vellumdex::finalize
