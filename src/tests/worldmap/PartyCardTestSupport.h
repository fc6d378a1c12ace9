#ifndef VORRAK_TESTS_WORLDMAP_PARTYCARDTESTSUPPORT_H
#define VORRAK_TESTS_WORLDMAP_PARTYCARDTESTSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "core/GameEventDispatcher.h"
#include "data/AbilityData.h"
#include "data/InventoryManager.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "party/Character.h"
#include "party/Group.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/ui/SelectionTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {

/// A screen whose room for another party member can be switched off.
class PartyScreenHandler : public RecordingSelectionHandler {
 public:
  using RecordingSelectionHandler::RecordingSelectionHandler;
  bool canSelectCharacter(Character* character) override { return room; }
  bool room = true;
};

/// The party screen's world with the game's pictures at twice their size in points, the roster
/// clock held still and the campaign's game mode. The roster is built from five definitions:
/// "hero" (a starting character with 100 health, 20 mana and the ability "strike"), "scout"
/// (unlocked at a location), "seer" (unlocked in the arena), and two to be bought from player
/// level 0, "gryph" (no listed price) and the dearer "ddc0798e-cca5-41d0-a338-3665e79cb76d".
/// All use the knight's skeleton; the hero has one vocal of kind 0 with an empty tag.
class PartyCardTest : public UiProfileTest {
 protected:
  static constexpr const char* kDearId = "ddc0798e-cca5-41d0-a338-3665e79cb76d";
  static constexpr const char* kHeroVocal = "units/vocals/sfx_human_hit_1";

  void SetUp() override {
    UiProfileTest::SetUp();
    director->setContentScaleFactor(2);
    purgeNumberFont();  // its glyphs take the content scale at hand
    for (const char* sheet :
         {"gfx/menu/menu", "gfx/menu/menu_universal",
          "gfx/worldmap/worldmap_other_icons_graphics/worlmap_other_icons_graphics", "gfx/hud/hud"}) {
      solvane::loadSpriteSheet(sheet, nullptr, false);
    }
    s_clockNow = 1000000000000LL;
    Group::setClock([] { return s_clockNow; });
    LevelStores& stores = levelStores();
    stores.abilities = std::vector<AbilityData>(2);
    stores.abilities[0].id = "strike";
    stores.abilities[0].nameKey = "T_TEST_STRIKE";
    stores.abilities[0].iconFrame = "icon_sword_strike";
    stores.abilities[1].id = "dive";
    stores.abilities[1].nameKey = "T_TEST_DIVE";
    stores.abilities[1].iconFrame = "icon_talon_dive";
    stores.abilities[1].levelEntries = {{9, "", 0, 100}};
    stores.units = std::vector<UnitData>(5);
    const char* ids[] = {"hero", "scout", "seer", "gryph", kDearId};
    const int roles[] = {1, 2, 3, 6, 6};
    for (size_t i = 0; i < stores.units.size(); ++i) {
      UnitData& unit = stores.units[i];
      unit.id = ids[i];
      unit.role = roles[i];
      unit.nameKey = std::string("T_TEST_NAME_") + ids[i];
      unit.text2 = std::string("T_TEST_DESC_") + ids[i];
      unit.skeletonPath = "units/greymarch/knight/knight.json";
      unit.skins = {"standard"};
      unit.statFormulas[0] = AbilityFormula("100");
      unit.statFormulas[1] = AbilityFormula("2");
      unit.statFormulas[2] = AbilityFormula("20");
      unit.abilities = {&stores.abilities[0]};
    }
    stores.units[1].unlockLocationKey = "T_TEST_FORD";
    stores.units[3].abilities = {&stores.abilities[0], &stores.abilities[1]};
    stores.units[0].sounds = {{0, "", kHeroVocal, 0}, {1, "", "units/vocals/sfx_human_die", 0}};
    for (const char* id : ids) getTextTable()[std::string("T_TEST_NAME_") + id] = std::string("Name ") + id;
    getTextTable()["T_GAME_TEXT_NRSEPERATOR"] = ",";
    PlayerProfile::getInstance()->setGameMode(2);
    Group* roster = Group::getInstance();
    hero = roster->getCharacter("hero");
    scout = roster->getCharacter("scout");
    seer = roster->getCharacter("seer");
    gryph = roster->getCharacter("gryph");
    dear = roster->getCharacter(kDearId);
  }
  void TearDown() override {
    for (const char* id : {"hero", "scout", "seer", "gryph", kDearId}) {
      getTextTable().erase(std::string("T_TEST_NAME_") + id);
    }
    getTextTable().erase("T_GAME_TEXT_NRSEPERATOR");
    Group::setClock(nullptr);
    sandbox.reset();
    levelStores().units.clear();
    levelStores().abilities.clear();
    director->setContentScaleFactor(1);
    purgeNumberFont();
    UiProfileTest::TearDown();
  }

  static void setGold(uint64_t gold) { PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, gold); }
  static uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }
  /// Delivers what was posted.
  static void deliverPosted() {
    for (int i = 0; i < 3; ++i) GameEventDispatcher::getInstance()->update(0);
  }

  static int64_t s_clockNow;
  PartyScreenHandler handler{&log};
  Character* hero = nullptr;
  Character* scout = nullptr;
  Character* seer = nullptr;
  Character* gryph = nullptr;
  Character* dear = nullptr;
};

inline int64_t PartyCardTest::s_clockNow = 0;

/// The sound engine with a "vocals" pool, purged when the recorder goes; lists the players
/// playing now as "pool:sound".
class VocalsRecorder {
 public:
  VocalsRecorder() {
    zqutil::SoundEngine::purgeInstance();
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    engine->initialize();
    engine->createPool("vocals", 2, zqutil::kEffectsChannel, 22050, 1);
  }
  ~VocalsRecorder() { zqutil::SoundEngine::purgeInstance(); }
  VocalsRecorder(const VocalsRecorder&) = delete;
  VocalsRecorder& operator=(const VocalsRecorder&) = delete;

  static std::vector<std::string> playing() {
    std::vector<std::string> names;
    for (zqutil::AudioPlayer* player : zqutil::SoundEngine::getInstance()->getPlayingPlayers()) {
      names.push_back(player->getPoolName() + ":" + player->getSoundName());
    }
    return names;
  }
};

}  // namespace vorrak::test

#endif
