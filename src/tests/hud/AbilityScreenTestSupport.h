#ifndef VORRAK_TESTS_HUD_ABILITYSCREENTESTSUPPORT_H
#define VORRAK_TESTS_HUD_ABILITYSCREENTESTSUPPORT_H

#include <string>
#include <vector>

#include "GxDirector.h"
#include "data/AbilityData.h"
#include "data/InventoryManager.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "party/Character.h"
#include "party/Group.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {

/// The upgrade screen's world with the game's pictures at twice their size in points: a roster
/// of one definition "hero" with the abilities "strike" (three levels at 100, 200 and 300 gold,
/// the third from player level 5), "banner" (six default-priced levels), "secret" (unlocked in
/// the arena) and "extra", and the passive ability "ward". The hero starts with strike at level 1.
class AbilityScreenTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    director->setContentScaleFactor(2);
    purgeNumberFont();  // its glyphs take the content scale at hand
    solvane::loadSpriteSheet("gfx/menu/menu", nullptr, false);
    LevelStores& stores = levelStores();
    stores.abilities = std::vector<AbilityData>(5);
    const char* ids[] = {"strike", "banner", "secret", "extra", "ward"};
    const char* icons[] = {"icon_sword_strike", "icon_war_banner", "icon_frost_bolt", "icon_trample", "icon_mend_wounds"};
    for (size_t i = 0; i < stores.abilities.size(); ++i) {
      stores.abilities[i].id = ids[i];
      stores.abilities[i].nameKey = std::string("T_TEST_") + ids[i];
      stores.abilities[i].iconFrame = icons[i];
    }
    stores.abilities[0].levelEntries = {{0, "", 0, 100}, {0, "", 0, 200}, {5, "", 0, 300}};
    stores.abilities[2].unlockKind = 1;
    stores.units = std::vector<UnitData>(1);
    UnitData& hero = stores.units[0];
    hero.id = "hero";
    hero.skeletonPath = "units/greymarch/knight/knight.json";
    hero.abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2], &stores.abilities[3]};
    hero.passiveAbilityData = {&stores.abilities[4]};
    getTextTable()["T_GAME_UI_ABILITY_LEVEL"] = "Level {LEVEL}";
    getTextTable()["T_GAME_ABILITY_SCREEN_UNLOCK"] = "Learn";
    character = Group::getInstance()->getCharacter("hero");
    character->setUnlocked(true);
  }
  void TearDown() override {
    getTextTable().erase("T_GAME_UI_ABILITY_LEVEL");
    getTextTable().erase("T_GAME_ABILITY_SCREEN_UNLOCK");
    sandbox.reset();
    levelStores().units.clear();
    levelStores().abilities.clear();
    director->setContentScaleFactor(1);
    purgeNumberFont();
    UiProfileTest::TearDown();
  }

  static const AbilityData* ability(const std::string& id) { return AbilityData::getById(id); }
  static void setGold(uint64_t gold) { PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, gold); }
  static uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }
  /// The roster's entry of the hero's ability.
  AbilityProgress& progressOf(const std::string& id) {
    for (AbilityProgress& entry : character->getAbilityProgressList()) {
      if (entry.getAbilityId() == id) return entry;
    }
    return character->getAbilityProgressList().front();
  }

  Character* character = nullptr;
};

}  // namespace vorrak::test

#endif
