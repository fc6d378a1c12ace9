/*
 * Searches a journey's nodes for an encounter, stopping at the first one.
 */
#include "worldmap/WorldmapPath.h"

#include <algorithm>

namespace vorrak::worldmap {

bool Path::hasEncounter() const {
  return std::any_of(m_nodes.begin(), m_nodes.end(), [](const PathNode& node) { return node.hasEncounter(); });
}

}  // namespace vorrak::worldmap
