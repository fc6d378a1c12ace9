#ifndef VORRAK_HUD_ABILITYSELECTION_H
#define VORRAK_HUD_ABILITYSELECTION_H

#include <array>
#include <memory>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "layers/GxLayer.h"
#include "quests/CustomTooltipInfo.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class AbilityHudElement;
class LongpressIndicator;
class MapMarker;
class TooltipNode;
class Unit;

/// The ability bar of the battle HUD: three ability buttons for the unit the local human player
/// selected on its turn, a rotating frame over the selected one, taps and long presses on the
/// buttons, tutorial markers over single slots and the tutorial tooltips that point at it. It
/// casts nothing itself: the casting input reacts to the messages it and its buttons send.
class AbilitySelection : public gx::GxLayer, public IGameEventReceiver {
 public:
  static constexpr int kSlots = 3;

  /// Autoreleased; null when init fails.
  static AbilitySelection* create();
  ~AbilitySelection() override;
  /// Advances a press in progress; at 0.5 s it presses the button and asks for its description.
  void update(float dt) override;
  /// Holder, selection frame and the three empty buttons; touches one by one.
  bool init() override;
  /// Starts a press on the button under the touch, unless input is blocked.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// A release on the pressed button before the long press fired is a tap.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// The press stays in progress.
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override {}
  void handleEvent(const Message& message) override;

  AbilityHudElement* getSelectedElement() const { return m_selectedElement; }
  /// The unit whose abilities the buttons show; null until the first selection.
  Unit* getUnit() const { return m_unit; }
  const std::vector<AbilityHudElement*>& getElements() const { return m_elements; }
  gx::GxSprite* getHolder() const { return m_holder; }
  gx::GxSprite* getSelectionFrame() const { return m_selectionFrame; }
  AbilityHudElement* getPressedElement() const { return m_pressedElement; }
  LongpressIndicator* getLongPressIndicator() const { return m_longPressIndicator; }
  MapMarker* getSlotMarker(int slot) const;
  const std::vector<CustomTooltipInfo>& getKeptTooltipInfos() const { return m_keptTooltipInfos; }
  const std::vector<TooltipNode*>& getKeptTooltips() const { return m_keptTooltips; }
  /// The unit on the tile the map input took as target last.
  Unit* getRememberedUnit() const { return m_rememberedUnit; }

 private:
  void registerEvents();
  /// The buttons show the new current unit's first three abilities.
  void refreshElements();
  void selectElement(AbilityHudElement* element);
  void deselectElement(AbilityHudElement* element);
  void beginPress(AbilityHudElement* element);
  void dismissLongpress();
  /// A tutorial tooltip at a slot (4 to 6) or at the button of an ability (12).
  void showInfoTooltip(const CustomTooltipInfo& info);
  void closeKeptTooltips();
  void showHint(int id, const char* textKey);
  void onUnitSelected(Unit* unit);
  void onAbilityExecuted(Unit* caster);
  void placeSlotMarker(int slot);
  void setRememberedUnit(Unit* unit);

  Unit* m_unit = nullptr;
  gx::GxSprite* m_holder = nullptr;
  gx::GxSprite* m_selectionFrame = nullptr;
  LongpressIndicator* m_longPressIndicator = nullptr;  ///< retained
  AbilityHudElement* m_pressedElement = nullptr;
  AbilityHudElement* m_selectedElement = nullptr;
  std::vector<AbilityHudElement*> m_elements;  ///< retained
  std::array<std::shared_ptr<MapMarker>, kSlots> m_slotMarkers;
  std::vector<gx::GxPoint> m_slotPositions;
  std::vector<CustomTooltipInfo> m_keptTooltipInfos;
  std::vector<TooltipNode*> m_keptTooltips;  ///< retained
  Unit* m_rememberedUnit = nullptr;          ///< retained
};

}  // namespace vorrak

#endif
