#ifndef VORRAK_UNITS_UNITBAR_H
#define VORRAK_UNITS_UNITBAR_H

#include "layers/GxLayer.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class Player;
class UnitPortrait;

/// The HUD panel of the player's current unit: a stone plate with the unit's portrait, its
/// ability bar and its health and mana globe. It keeps touches that start on it from the map.
class UnitBar : public gx::GxLayer {
 public:
  /// The panel claims touches in this rectangle from its origin, edges included, whatever its
  /// plate's size.
  static constexpr float kClaimWidth = 370;
  static constexpr float kClaimHeight = 47;

  /// Autoreleased; null when init fails. The player is not retained.
  static UnitBar* create(Player* player);
  bool init() override;
  /// Claims (and so swallows) a touch inside the claim rectangle.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Whether a point of the panel's space lies in the claim rectangle.
  static bool claims(const gx::GxPoint& point);
  /// Does nothing: the parts follow their own messages.
  void refresh() {}

  Player* getPlayer() const { return m_player; }
  UnitPortrait* getPortrait() const { return m_portrait; }
  gx::GxNode* getAbilityBar() const { return m_abilityBar; }
  /// The HUD places its potion buttons beside it.
  gx::GxNode* getResourceGlobe() const { return m_resourceGlobe; }

 private:
  // Not retained: the player, and the parts, which are children.
  Player* m_player = nullptr;
  UnitPortrait* m_portrait = nullptr;
  gx::GxNode* m_abilityBar = nullptr;
  gx::GxNode* m_resourceGlobe = nullptr;
  gx::GxSprite* m_background = nullptr;
};

}  // namespace vorrak

#endif
