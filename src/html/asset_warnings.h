#pragma once
// Read-only scans of an HTML text beside the story build: the assets the engine ignores when HTML references
// them (external style sheets, font preloads, embedded style blocks, external scripts), and whether a header
// template puts page placeholders into attribute values.
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::html {

struct HtmlAssetWarning {
  std::string code;                // "stylesheet", "font-preload", "style-tag", "script" or "depth-cap"
  std::string message;             // the sentence shown to the user
  std::vector<std::string> items;  // the offending references in document order (may be empty)
  bool operator==(const HtmlAssetWarning&) const = default;
};

// At most one warning of each code, in the order stylesheet, font-preload, style-tag, script, depth-cap.
std::vector<HtmlAssetWarning> scan_html_asset_warnings(std::string_view html);

// Whether any attribute value of any element holds "{page}", "{pages}", "{sum:" or "{total:". Text content is
// not looked at: a placeholder there can be filled per page without a new rendering of the template.
bool template_uses_attribute_placeholders(std::string_view html);

}  // namespace vellumdex::html
