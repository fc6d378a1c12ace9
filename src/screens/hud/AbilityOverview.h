#ifndef VORRAK_HUD_ABILITYOVERVIEW_H
#define VORRAK_HUD_ABILITYOVERVIEW_H

#include <vector>

#include "ui/CharacterOverview.h"

namespace vorrak {

class UpgradeIndicator;

/// The upgrade screen's party portraits, each with two counters over it: how many of the
/// character's abilities can be upgraded now, and how many more it could put into its slots.
class AbilityOverview : public CharacterOverview {
 public:
  /// One portrait when `single`, else five. Autoreleased; null when init fails.
  static AbilityOverview* create(ISelectionHandler* handler, bool single);
  /// The row, then the counters.
  bool init() override;

  /// The base, then the counters again.
  GroupMemberPortrait* addCharacter(Character* character) override;
  void setCharacterAt(Character* character, GroupMemberPortrait* portrait) override;
  GroupMemberPortrait* removeCharacter(Character* character) override;
  /// Marks only the character's portrait, whatever `focused` says.
  void setCharacterFocused(Character* character, bool focused) override;

  /// Gives new portraits their counters, then counts for every portrait that shows a
  /// character; `animate` lets a free-slot counter that appears start pulsing.
  void refreshCounters(bool animate);
  /// Every shown free-slot counter swells once.
  void pulseCounters();

  const std::vector<UpgradeIndicator*>& getUpgradableCounters() const { return m_upgradableCounters; }
  const std::vector<UpgradeIndicator*>& getSlotCounters() const { return m_slotCounters; }

 private:
  AbilityOverview(ISelectionHandler* handler, int portraitCount) : CharacterOverview(handler, portraitCount) {}
  UpgradeIndicator* addCounter(GroupMemberPortrait* portrait, const char* frame, float x, float y);

  std::vector<UpgradeIndicator*> m_upgradableCounters;  ///< children of the panel
  std::vector<UpgradeIndicator*> m_slotCounters;        ///< children of the panel
};

}  // namespace vorrak

#endif
