#pragma once
// The templates a composition draws pages from, keyed by template id.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/result.h"

namespace vellumdex::finalize {

struct TemplateAsset {
  std::string template_id;  // kept exactly as supplied
  std::string pdf_path;
  std::optional<uint64_t> expected_page_count;  // composing fails unless the file has exactly this many pages
  bool operator==(const TemplateAsset&) const = default;
};

// Iterates in ascending byte order of the ids, whatever the order of insertion.
class TemplateCatalog {
 public:
  // Refuses a blank id ("template_id cannot be empty") and an id already present; the catalog is then unchanged.
  Result<void> insert(TemplateAsset asset);

  const std::map<std::string, TemplateAsset>& assets() const { return assets_; }
  bool empty() const { return assets_.empty(); }
  size_t size() const { return assets_.size(); }
  const TemplateAsset* find(const std::string& id) const;

 private:
  std::map<std::string, TemplateAsset> assets_;
};

}  // namespace vellumdex::finalize
