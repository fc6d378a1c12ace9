#ifndef VORRAK_UNITS_UNITDESCRIPTIONTOOLTIP_H
#define VORRAK_UNITS_UNITDESCRIPTIONTOOLTIP_H

#include "hud/TooltipNode.h"

namespace vorrak {

class Player;
class Unit;

/// A unit's description page shown as a tooltip beside a node: above it rather than beside it,
/// below it only near the top of the screen; it fades in and out instead of popping.
class UnitDescriptionTooltip : public TooltipNode {
 public:
  /// Autoreleased; points at the anchor, or at the unit's map representation without one. Null
  /// when init fails.
  static UnitDescriptionTooltip* create(Player* player, Unit* unit, gx::GxNode* anchor);
  ~UnitDescriptionTooltip() override;

  /// Unfolded, no arrow, kept past its timeout, touches pass through.
  bool init() override;
  /// A new page of the unit as it is now; the tooltip takes the page's size.
  void buildContent() override;
  bool fitsOnSide(int side, const gx::GxSize& size, gx::GxRect* out) override;
  float popIn(gx::GxNode* node, float delay) override;
  float popOut(gx::GxNode* node) override;

  Unit* getUnit() const { return m_unit; }

 private:
  Player* m_player = nullptr;  ///< not retained
  Unit* m_unit = nullptr;      ///< retained
};

}  // namespace vorrak

#endif
