/*
 * Parses shared markup into one document with an index of ids, then looks up a drawing's targets
 * there and lists their elements. The nodes handed out are handles into that document, so it must
 * stay alive for as long as they are used.
 */
#include "svg/outside_targets.h"

#include "svg/outside_document.h"
#include "svg/raster_only_content.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

std::shared_ptr<const SvgOutsideDocument> parse_svg_outside_document(std::string_view markup) {
  auto out = std::make_shared<SvgOutsideDocument>();
  // parse_fragment accepts markup without a root element, so empty text is not an error.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;
  // After a failed parse pugixml keeps the nodes read up to the fault; the reset removes them, so
  // the index stays empty too.
  if (!out->doc.load_buffer(markup.data(), markup.size(), options, pugi::encoding_utf8)) out->doc.reset();
  struct Ids : pugi::xml_tree_walker {
    IdTable* ids;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() != pugi::node_element) return true;
      // emplace leaves an existing entry alone, so with duplicate ids the first element in
      // document order stays.
      if (std::optional<std::string_view> id = attribute(n, "id")) ids->emplace(*id, n);
      return true;
    }
  } walker;
  walker.ids = &out->ids;
  out->doc.traverse(walker);
  return out;
}

std::vector<pugi::xml_node> outside_target_elements(const SvgOutsideTargets& targets) {
  std::vector<pugi::xml_node> out;
  if (!targets.document) return out;
  struct Elements : pugi::xml_tree_walker {
    std::vector<pugi::xml_node>* out;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element) out->push_back(n);
      return true;
    }
  } walker;
  walker.out = &out;
  for (const std::string& id : targets.ids) {
    const auto it = targets.document->ids.find(id);
    if (it == targets.document->ids.end()) continue;
    pugi::xml_node target = it->second;
    // traverse visits only what lies below a node, so the target itself has to be added by hand.
    out.push_back(target);
    target.traverse(walker);
  }
  return out;
}

bool svg_outside_targets_need_raster(const SvgOutsideTargets& targets) {
  for (const pugi::xml_node& n : outside_target_elements(targets)) {
    if (raster_only_content(n) != 0) return true;
  }
  return false;
}

}  // namespace vellumdex::svg
