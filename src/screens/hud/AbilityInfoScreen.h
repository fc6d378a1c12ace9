#ifndef VORRAK_HUD_ABILITYINFOSCREEN_H
#define VORRAK_HUD_ABILITYINFOSCREEN_H

#include "data/AbilityProgress.h"
#include "ui/InfoScreen.h"

namespace vorrak {

class AbilityData;
class Character;
class ItemSelection;

/// The page an ability card shows in its list's frame: the ability's icon, a headline with its
/// level, how to unlock or learn it, and its description. A tap brings the cards back.
class AbilityInfoScreen : public InfoScreen {
 public:
  /// Autoreleased; null when init fails. Nothing is retained.
  static AbilityInfoScreen* create(Character* character, const AbilityData* ability, const AbilityProgress& progress,
                                   ItemSelection* selection, const gx::GxSize& size);
  virtual bool init(const gx::GxSize& size);
  /// Back to the cards.
  void onPageTouched(MenuButton* sender) override;

 private:
  AbilityInfoScreen(Character* character, const AbilityData* ability, const AbilityProgress& progress,
                    ItemSelection* selection);
  using gx::GxNodeRGBA::init;

  Character* m_character;
  const AbilityData* m_ability;
  AbilityProgress m_progress;
  ItemSelection* m_selection;
};

}  // namespace vorrak

#endif
