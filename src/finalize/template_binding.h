#pragma once
// Template bindings: how the pages of a rendered document choose the template PDF they are later finalized
// onto. The engine keeps the binding record and hands it on; the decisions travel back to the caller.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellumdex::finalize {

struct TemplateBindingSpec {
  std::optional<std::string> default_template_id;     // for pages no feature and no page-template name binds
  std::map<std::string, std::string> by_page_template;  // page template name -> template id
  std::map<std::string, std::string> by_feature;        // feature name -> template id
  std::string feature_prefix = "vd.feature.";           // meta keys beginning with it name features
  bool operator==(const TemplateBindingSpec&) const = default;
};

enum class TemplateBindingSource : uint8_t { Feature, PageTemplate, Default };

// "feature", "page_template", "default".
inline const char* template_binding_source_name(TemplateBindingSource s) {
  switch (s) {
    case TemplateBindingSource::Feature: return "feature";
    case TemplateBindingSource::PageTemplate: return "page_template";
    case TemplateBindingSource::Default: return "default";
  }
  return "default";
}

// The template chosen for one page of a rendered document.
struct PageBindingDecision {
  uint64_t page_index = 0;                        // the page's position, counted from 0
  std::optional<std::string> page_template_name;  // as recorded in the page's commands, when recorded
  std::vector<std::string> feature_hits;          // bound features of the page, ascending; empty unless Feature
  std::string template_id;
  TemplateBindingSource source = TemplateBindingSource::Default;
  bool operator==(const PageBindingDecision&) const = default;
};

}  // namespace vellumdex::finalize
