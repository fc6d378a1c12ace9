#ifndef VORRAK_HUD_ABILITYHUDELEMENT_H
#define VORRAK_HUD_ABILITYHUDELEMENT_H

#include <memory>

#include "base/GxTypes.h"
#include "core/IGameEventReceiver.h"
#include "core/ITaskHandler.h"
#include "nodes/GxNode.h"

namespace gx {
class GxGLProgram;
class GxProgressTimer;
class GxSprite;
}  // namespace gx

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

class AbilityData;
class AbilitySelection;
class CircleSegmentsNode;
class MapMarker;
class Unit;

/// One button of the ability bar: the icon of one ability of one unit, tinted and shaded by
/// whether the unit can use it now, with a lock, a dead look and the cooldown (radial fill, ring
/// of turns, number and shine). Pressing it starts, restarts or cancels targeting through the
/// game's messages; while its ability is being aimed it previews the cost for the globes.
class AbilityHudElement : public gx::GxNode, public IGameEventReceiver, public ITaskHandler {
 public:
  /// Usability code of a button without unit or ability.
  static constexpr int kNoContent = 1;

  /// Autoreleased; empty. Null when init fails.
  static AbilityHudElement* create(AbilitySelection* bar, int slot);
  /// Leaves its unit and the bus.
  ~AbilityHudElement() override;
  /// The parts of the display, sized by the provisional icon; registers its messages.
  bool init() override;

  /// The bar's marker handle of this slot; it outlives the button.
  void setMarkerHandle(std::shared_ptr<MapMarker>* handle) { m_markerHandle = handle; }
  /// The unit, then the ability's icon (or none), then refresh.
  void setContent(Unit* unit, const AbilityData* ability);
  /// Retains the unit and hears its tasks 123 and 128; nothing when unchanged; null does not
  /// refresh.
  void setUnit(Unit* unit);
  /// The bar shows this button as selected.
  bool isSelected() const;
  /// A tap: selects (and starts targeting or reports why not), or presses the selected ability
  /// again.
  void press();
  /// Ends the targeting of this button's ability when it is the selected one.
  void cancelAbility();
  /// Asks for the ability's description page (118).
  void longPress();

  void handleEvent(const Message& message) override;
  void handleTask(const TaskData& task) override;
  int getId() override { return 0; }

  /// The icon's tint for a usability code.
  static gx::gxColor3B tintOf(int code);
  /// The usability code now; kNoContent without unit or ability.
  int usabilityCode() const;

  const AbilityData* getAbility() const { return m_ability; }
  Unit* getUnit() const { return m_unit; }
  int getSlot() const { return m_slot; }
  bool isActive() const { return m_active; }
  int getLastCode() const { return m_lastCode; }
  unsigned getMarks() const { return m_marks; }
  gx::GxSprite* getIcon() const { return m_icon; }
  gx::GxSprite* getLockIcon() const { return m_lockIcon; }
  gx::GxProgressTimer* getCooldownFill() const { return m_cooldownFill; }
  CircleSegmentsNode* getCooldownSegments() const { return m_cooldownSegments; }
  solvane::BitmapLabel* getCooldownNumber() const { return m_cooldownNumber; }
  gx::GxSprite* getCooldownShine() const { return m_cooldownShine; }

 private:
  AbilityHudElement(AbilitySelection* bar, int slot) : m_bar(bar), m_slot(slot) {}

  void registerEvents();
  /// A sprite of the frame in the look of the current code; null without the frame.
  gx::GxSprite* makeIconSprite(const std::string& frameName);
  void showAbility();
  void setIcon();
  void removeIcon();
  /// The look of the current usability: shader, tint, lock, dead look and cooldown display.
  void refresh();
  /// Asks the bar for a marker while a mark is set; hides it when none is.
  void updateMarker();
  /// 70 or 71 for each resource the ability costs, in ascending kind order.
  void previewCosts(bool begin);
  gx::GxGLProgram* shaderOf(int code) const;

  AbilitySelection* m_bar;
  const AbilityData* m_ability = nullptr;
  bool m_active = false;
  Unit* m_unit = nullptr;  ///< retained
  int m_lastCode = 7;
  gx::GxGLProgram* m_buttonShader = nullptr;         ///< retained
  gx::GxSprite* m_icon = nullptr;                    ///< retained
  gx::GxSprite* m_lockIcon = nullptr;                ///< retained
  gx::GxProgressTimer* m_cooldownFill = nullptr;     ///< retained
  CircleSegmentsNode* m_cooldownSegments = nullptr;  ///< retained
  solvane::BitmapLabel* m_cooldownNumber = nullptr;  ///< retained; null without the number font
  gx::GxSprite* m_cooldownShine = nullptr;           ///< retained
  int m_slot;
  std::shared_ptr<MapMarker>* m_markerHandle = nullptr;
  /// Bit 0: the player marked the ability; bit 1: the HUD slot was marked.
  unsigned m_marks = 0;
};

}  // namespace vorrak

#endif
