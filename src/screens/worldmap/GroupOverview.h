#ifndef VORRAK_WORLDMAP_GROUPOVERVIEW_H
#define VORRAK_WORLDMAP_GROUPOVERVIEW_H

#include "ui/CharacterOverview.h"

namespace vorrak {

/// The party screen's row of five round portraits on their stone base; the fifth stays locked
/// until its unlock has been shown.
class GroupOverview : public CharacterOverview {
 public:
  static constexpr int kSlotCount = 5;

  /// Autoreleased; null when init fails. The handler is not retained.
  static GroupOverview* create(ISelectionHandler* handler);

 private:
  explicit GroupOverview(ISelectionHandler* handler) : CharacterOverview(handler, kSlotCount) {}
};

}  // namespace vorrak

#endif
