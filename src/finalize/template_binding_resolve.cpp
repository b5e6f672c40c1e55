/*
 * Reduces each page's Meta commands to one template name and a set of switched-on features, then
 * looks these up in the binding spec to pick a template id. Pages are handled independently and in
 * order, so the first page that fails ends the run and the decisions already gathered are dropped.
 * Errors number pages from 1, while the decisions count from 0.
 */
#include "finalize/template_binding_resolve.h"

#include <set>

#include "core/ascii_case.h"
#include "core/quoted_form.h"
#include "core/utf8.h"

namespace vellumdex::finalize {
namespace {

constexpr std::string_view kPageTemplateKey = "vd.page_template";

// A blank value counts as on, so a bare feature key is enough; " Yes " becomes "yes" and is on,
// while "0" or "off" is not.
bool switches_on(std::string_view value) {
  const auto v = ascii_case::lower(utf8::trim_white_space(value));
  return v.empty() || v == "1" || v == "on" || v == "yes" || v == "true";
}

struct PageFacts {
  std::optional<std::string> template_name;
  std::set<std::string> features;  // byte order
};

PageFacts page_facts(const canvas::Page& page, const std::string& prefix) {
  PageFacts facts;
  for (const auto& command : page.commands) {
    const auto* meta = command.get_if<canvas::cmd::Meta>();
    if (!meta) continue;
    // The first non-blank name wins. It is stored untrimmed, so surrounding spaces take part in
    // the later lookup.
    if (!facts.template_name && meta->key == kPageTemplateKey && !utf8::trim_white_space(meta->value).empty())
      facts.template_name = meta->value;
    // With the prefix "vd.feature.", the key "vd.feature.invoice" gives "invoice"; a key that is
    // only the prefix gives no feature. A later off value does not remove a feature an earlier
    // command switched on.
    if (meta->key.size() >= prefix.size() && meta->key.compare(0, prefix.size(), prefix) == 0) {
      const auto name = utf8::trim_white_space(std::string_view(meta->key).substr(prefix.size()));
      if (!name.empty() && switches_on(meta->value)) facts.features.emplace(name);
    }
  }
  return facts;
}

template <typename Range>
std::string quoted_list(const Range& items, char open, char close) {
  std::string out(1, open);
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    out += text_form::quoted_form(item);
  }
  out += close;
  return out;
}

}  // namespace

Result<std::vector<PageBindingDecision>> resolve_template_bindings_for_document(const canvas::Document& document,
                                                                                const TemplateBindingSpec& spec) {
  std::vector<PageBindingDecision> decisions;
  decisions.reserve(document.pages.size());
  for (size_t i = 0; i < document.pages.size(); ++i) {
    PageFacts facts = page_facts(document.pages[i], spec.feature_prefix);
    PageBindingDecision d;
    d.page_index = i;
    d.page_template_name = facts.template_name;
    // Being a set, it lets several features agree: two that map to the same template id leave one
    // entry and are not ambiguous. Features the spec does not bind are passed over.
    std::set<std::string> ids;
    for (const auto& f : facts.features) {
      const auto it = spec.by_feature.find(f);
      if (it == spec.by_feature.end()) continue;
      d.feature_hits.push_back(f);
      ids.insert(it->second);
    }
    if (ids.size() > 1) {
      return VellumDexError::invalid_configuration(
          "ambiguous feature bindings on page " + std::to_string(i + 1) + ": features=" +
          quoted_list(d.feature_hits, '[', ']') + " template_ids=" + quoted_list(ids, '{', '}'));
    }
    if (ids.size() == 1) {
      d.template_id = *ids.begin();
      d.source = TemplateBindingSource::Feature;
    } else if (const auto it = facts.template_name ? spec.by_page_template.find(*facts.template_name)
                                                   : spec.by_page_template.end();
               it != spec.by_page_template.end()) {
      d.template_id = it->second;
      d.source = TemplateBindingSource::PageTemplate;
    } else if (spec.default_template_id) {
      d.template_id = *spec.default_template_id;
      d.source = TemplateBindingSource::Default;
    } else {
      std::string name = "None";
      if (facts.template_name) {
        name = "Some(";
        name += text_form::quoted_form(*facts.template_name);
        name += ')';
      }
      return VellumDexError::invalid_configuration("no template binding for page " + std::to_string(i + 1) +
                                                   " (template_name=" + name + ")");
    }
    decisions.push_back(std::move(d));
  }
  return decisions;
}

}  // namespace vellumdex::finalize
