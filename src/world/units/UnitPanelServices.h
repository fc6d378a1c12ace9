#ifndef VORRAK_UNITS_UNITPANELSERVICES_H
#define VORRAK_UNITS_UNITPANELSERVICES_H

#include "core/ServiceSlot.h"

namespace gx {
class GxNode;
}  // namespace gx

namespace vorrak {

/// What the unit portrait takes from the quests, built apart: the tutorial marker. The default
/// answers as a HUD without markers; a battle installs the full one, tests install doubles.
class UnitPanelServices : public ServiceSlot<UnitPanelServices> {
 public:
  virtual ~UnitPanelServices() = default;

  /// A tutorial marker pointing at a HUD element (a MapMarker), autoreleased, or null.
  virtual gx::GxNode* createTutorialMarker() { return nullptr; }
};

}  // namespace vorrak

#endif
