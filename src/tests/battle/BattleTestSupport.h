#ifndef VORRAK_TESTS_BATTLE_BATTLETESTSUPPORT_H
#define VORRAK_TESTS_BATTLE_BATTLETESTSUPPORT_H

#include <string>
#include <vector>

#include "../data/ProfileTestSupport.h"
#include "data/AbilityData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "party/Character.h"
#include "party/Group.h"

namespace vorrak::test {

/// A fresh profile and roster, resource files written into a folder on the engine's search
/// path, and a roster of `kCharacters` definitions ("hero0" …), each with one active ability of
/// its own that needs no unlock.
class BattleRulesTest : public ProfileTest {
 protected:
  static constexpr int kCharacters = 5;

  void SetUp() override {
    ProfileTest::SetUp();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(m_resources.c_str());
    LevelStores& stores = levelStores();
    stores.abilities = std::vector<AbilityData>(kCharacters);
    stores.units = std::vector<UnitData>(kCharacters);
    for (int i = 0; i < kCharacters; ++i) {
      stores.abilities[i].id = "strike" + std::to_string(i);
      stores.units[i].id = "hero" + std::to_string(i);
      stores.units[i].abilities = {&stores.abilities[i]};
    }
  }
  void TearDown() override {
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->removeSearchPath(m_resources.c_str());
    files->purgeCachedEntries();
    ProfileTest::TearDown();
    levelStores().units.clear();
    levelStores().abilities.clear();
  }

  /// Writes a resource file, e.g. "data/rules/x.properties".
  void writeResource(const std::string& path, const std::string& text) { m_folder.write("resources/" + path, text); }

  /// The roster character "hero<i>", unlocked, with its ability at `abilityLevel`.
  static Character* character(int index, int abilityLevel = 1) {
    Character* found = Group::getInstance()->getCharacter("hero" + std::to_string(index));
    found->setUnlocked(true);
    for (AbilityProgress& progress : found->getAbilityProgressList()) progress.setLevel(abilityLevel);
    return found;
  }

  const std::string m_resources = m_folder.file("resources/");
};

}  // namespace vorrak::test

#endif
