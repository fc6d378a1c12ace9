#ifndef VORRAK_HUD_RESOURCEGLOBE_H
#define VORRAK_HUD_RESOURCEGLOBE_H

#include <memory>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "layers/GxLayer.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"

namespace gx {
class GxSprite;
}

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

class InventoryManager;
class LongpressIndicator;
class MapMarker;
class MenuButton;
class Player;
class ResourceGlobe;
class ResourceProgress;
class TooltipNode;
class Unit;
class UnitBar;

/// The health-and-mana globe of the unit bar: the selected unit's health (left half) and mana
/// (right half) with the previews of a pending ability's cost, flanked by the potion buttons and
/// their counts. A tap on a button drinks a potion for the unit; a long press on the globe asks
/// for the unit's description. Tutorial markers and tooltips can point at the potion buttons.
class ResourceGlobe : public gx::GxLayer, public IGameEventReceiver {
 public:
  /// Autoreleased; follows the selected units of the bar's player. Null when init fails.
  static ResourceGlobe* create(UnitBar* bar);
  ~ResourceGlobe() override;
  bool init() override;

  void handleEvent(const Message& message) override;
  virtual void registerEvents();
  virtual void unregisterEvents();

  /// Starts the long press on the circle for a living unit.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Ends the long press and tells every unit HUD that the press ended (23).
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override {}
  /// Advances the long press; when it completes, asks for the unit's description (73).
  void update(float dt) override;

  /// Drinks one potion of the resource (0 health, 2 mana) for the living unit.
  void drinkPotion(int resource);
  void onHealthPotionPressed(MenuButton* sender);
  void onManaPotionPressed(MenuButton* sender);
  /// On, the counts show "∞" and the buttons drink without spending; nothing when unchanged.
  void setPotionsUnlimited(bool unlimited);

  Unit* getUnit() const { return m_unit; }
  gx::GxNode* getHolder() const { return m_holder; }
  gx::GxSprite* getCircle() const { return m_circle; }
  ResourceProgress* getHealthGlobe() const { return m_healthGlobe; }
  ResourceProgress* getManaGlobe() const { return m_manaGlobe; }
  MenuButton* getHealthButton() const { return m_healthButton; }
  MenuButton* getManaButton() const { return m_manaButton; }
  solvane::BitmapLabel* getHealthCount() const { return m_healthCount; }
  solvane::BitmapLabel* getManaCount() const { return m_manaCount; }
  LongpressIndicator* getLongPressIndicator() const { return m_longPressIndicator; }
  MapMarker* getMarker(int element) const;
  TooltipNode* getTooltip(int element) const;
  const std::vector<CustomHudElementInfo>& getMarkerRequests() const { return m_markerRequests; }
  const std::vector<CustomTooltipInfo>& getTooltipRequests() const { return m_tooltipRequests; }

 private:
  /// The potion of one button: its item, resource and HUD element.
  struct Potion {
    int item;
    int resource;
    HudElement element;
  };

  /// Greys the buttons of a unit that cannot drink, then markers, tooltips and both halves.
  void refresh();
  void onPotionPressed(const Potion& potion);
  /// The count label's pop and the button's glow when the count rose.
  void onPotionCountChanged(const Message& message);
  void showInstantHint(int id, gx::GxNode* target, const char* textKey);
  void onTooltipClosed(TooltipNode* tooltip);
  bool matchesUnit(const std::string& targetKey) const;
  void updateMarkers();
  void updateTooltips();
  void setMarker(int element, bool on);
  void setPotionTooltip(int element, const CustomTooltipInfo* info);
  /// Closes a held tooltip through its own close callback and drops it.
  void closeOwnTooltip(std::shared_ptr<TooltipNode>& held);
  void cancelLongPress();
  /// The half that shows the resource; null for kinds the globe does not show.
  ResourceProgress* globeOf(int resource) const;
  std::shared_ptr<InventoryManager> getInventory() const;
  uint64_t countOf(int item) const;

  Player* m_player = nullptr;
  Unit* m_unit = nullptr;  ///< retained
  UnitBar* m_unitBar = nullptr;
  gx::GxNode* m_holder = nullptr;
  gx::GxSprite* m_circle = nullptr;
  ResourceProgress* m_healthGlobe = nullptr;
  ResourceProgress* m_manaGlobe = nullptr;
  MenuButton* m_healthButton = nullptr;
  MenuButton* m_manaButton = nullptr;
  solvane::BitmapLabel* m_healthCount = nullptr;
  solvane::BitmapLabel* m_manaCount = nullptr;
  LongpressIndicator* m_longPressIndicator = nullptr;  ///< retained
  bool m_potionsUnlimited = false;
  bool m_closingOwnTooltip = false;
  bool m_purchaseOfferSuppressed = false;
  std::vector<CustomHudElementInfo> m_markerRequests;
  std::vector<CustomTooltipInfo> m_tooltipRequests;
  std::shared_ptr<MapMarker> m_manaMarker;
  std::shared_ptr<MapMarker> m_healthMarker;
  std::shared_ptr<TooltipNode> m_manaTooltip;
  std::shared_ptr<TooltipNode> m_healthTooltip;
};

}  // namespace vorrak

#endif
