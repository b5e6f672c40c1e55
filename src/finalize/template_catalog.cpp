/*
 * Stores template assets in an ordered map under their ids and looks them up by exact match.
 */
#include "finalize/template_catalog.h"

#include "core/utf8.h"

namespace vellumdex::finalize {

Result<void> TemplateCatalog::insert(TemplateAsset asset) {
  // Trimming serves only this check: "a" and " a " are two different ids.
  if (utf8::trim_white_space(asset.template_id).empty())
    return VellumDexError::invalid_configuration("template_id cannot be empty");
  if (assets_.count(asset.template_id))
    return VellumDexError::invalid_configuration("duplicate template_id in catalog: " + asset.template_id);
  std::string key = asset.template_id;
  assets_.emplace(std::move(key), std::move(asset));
  return {};
}

const TemplateAsset* TemplateCatalog::find(const std::string& id) const {
  const auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : &it->second;
}

}  // namespace vellumdex::finalize
