/*
 * Builds the row in two steps, constructor with slot count, then init.
 */
#include "worldmap/GroupOverview.h"

namespace vorrak {

GroupOverview* GroupOverview::create(ISelectionHandler* handler) {
  auto* overview = new GroupOverview(handler);
  return gx::gxCreated(overview, overview->init());
}

}  // namespace vorrak
