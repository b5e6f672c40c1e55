/*
 * Finds an area by scanning; the pointer refers into the template's own vector.
 */
#include "style/grid_areas.h"

namespace vellumdex::style {

const GridNamedArea* GridTemplateAreas::find(std::string_view name) const {
  for (const GridNamedArea& area : areas) {
    if (area.name == name) return &area;
  }
  return nullptr;
}

}  // namespace vellumdex::style
