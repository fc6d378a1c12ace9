#ifndef VORRAK_HUD_ABILITYSLOTVIEW_H
#define VORRAK_HUD_ABILITYSLOTVIEW_H

#include <string>
#include <vector>

#include "core/IAbilitySelectionHandler.h"
#include "nodes/GxNode.h"

namespace vorrak {

class AbilitySlotPortrait;

/// A row of ability slots between border pieces, as wide as the row with its outer borders, so
/// that its anchor places the whole row; the fifth slot, where there is one, stays locked until
/// the fifth party place is unlocked. It is its slots' selection handler and
/// passes their requests on to the screen's.
class AbilitySlotOverviewBase : public gx::GxNode, public IAbilitySelectionHandler {
 public:
  bool init() override;

  /// Into the first free unlocked slot, marked when the character is the focused one; null
  /// when every slot is filled or locked.
  virtual AbilitySlotPortrait* addAbility(Character* character, std::string abilityId);
  virtual void setAbilityAt(Character* character, std::string abilityId, AbilitySlotPortrait* slot);
  /// Empties the slot showing that ability of that character and unmarks it.
  virtual void removeAbility(Character* character, std::string abilityId);
  void onAbilitySelected(Character* character, std::string abilityId) override;
  void onAbilityDeselected(Character* character, std::string abilityId) override;
  void onEmptyAbilitySlotTouched(AbilitySlotPortrait* slot) override;
  /// Remembers the character and marks or unmarks the slot of the ability.
  void setAbilityFocused(Character* character, std::string abilityId, bool focused) override;
  void onNoFreeAbilitySlot() override {}

  /// −1 when no slot shows that ability of that character.
  int getSlotIndex(const Character* character, const std::string& abilityId) const;
  /// Null outside the row.
  AbilitySlotPortrait* getSlot(int index) const;
  gx::GxNode* getPanel() const { return m_panel; }
  const std::vector<AbilitySlotPortrait*>& getSlots() const { return m_slots; }

 protected:
  /// The handler is not retained.
  AbilitySlotOverviewBase(IAbilitySelectionHandler* handler, int slotCount);

  gx::GxNode* m_panel = nullptr;
  std::vector<AbilitySlotPortrait*> m_slots;  ///< children of the panel
  IAbilitySelectionHandler* m_handler;
  int m_slotCount;
  Character* m_focusedCharacter = nullptr;
};

/// The three ability slots of the character the upgrade screen shows.
class AbilitySlotView : public AbilitySlotOverviewBase {
 public:
  static constexpr int kSlotCount = 3;

  /// Autoreleased; null when init fails.
  static AbilitySlotView* create(IAbilitySelectionHandler* handler);
  /// Marks only the slot of the ability.
  void setAbilityFocused(Character* character, std::string abilityId, bool focused) override;
  /// Empties every slot, then shows the character's equipped abilities in their slots.
  void showCharacter(Character* character);

 private:
  explicit AbilitySlotView(IAbilitySelectionHandler* handler) : AbilitySlotOverviewBase(handler, kSlotCount) {}
};

}  // namespace vorrak

#endif
