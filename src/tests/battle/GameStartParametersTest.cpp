/*
 * Checks how start parameters are filled from location table rows and which loading scene their
 * rules lead to. The location test writes resource files, loads the tables and reads the finished
 * fields. The other tests pass rule lines to `createLoaderFor`, run the creator it returns and
 * follow `getNext` from scene to scene until the battle is reached. The party is held by the
 * shared `Group` instance, so a creator's effect on it is read back from there after the creator
 * has run.
 */
#include "BattleTestSupport.h"
#include "battle/FixedLocationData.h"
#include "battle/GameStartParameters.h"
#include "scenes/GameLoadingHelper.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneGroupSelection.h"

namespace vorrak::test {
namespace {

class GameStartParametersTest : public BattleRulesTest {
 protected:
  // Start parameters whose rules are the given lines.
  static GameStartParameters::Handle withRules(const std::string& lines) {
    GameStartParameters::Handle parameters = GameStartParameters::create();
    parameters->level = std::make_shared<LevelData>();  // the battle's loading scene wants one
    parameters->rules.getProperties().loadFromString(lines);
    return parameters;
  }
  static std::vector<Character*> party() { return Group::getInstance()->getSelectedCharacters(); }
};

TEST_F(GameStartParametersTest, DefaultsAndTheLocationsStartData) {
  const auto defaults = GameStartParameters::create();
  EXPECT_EQ(defaults->level, nullptr);
  EXPECT_TRUE(defaults->versusAi);
  EXPECT_TRUE(defaults->showAi);
  EXPECT_EQ(defaults->startIndex, 0);
  EXPECT_EQ(defaults->extraValue, 0);
  EXPECT_FALSE(defaults->freeSurrender);
  EXPECT_EQ(defaults->difficulty, DifficultyData(0, 1));

  writeResource("data/rules/common_level.properties", "SkipGroupSelection = 1\n");
  // The row supplies the start index 2, the quest file name, which gains the `data/quests/ingame/`
  // prefix, and the two heroes, which end up in a set.
  writeResource("location_table.csv", "village;;level_01;2;village.xml;;;;;;hero0;hero1\n");
  // The 3 of this row returns as the first difficulty value, and `waves` becomes the encounter
  // table path `data/arena/waves`.
  writeResource("data/arena/arena_table.csv", "pit;;;arena_1;0;3;;waves\n");
  // An assertion, because the lookups below index element 0 of what `findAll` returns and need
  // both rows loaded.
  ASSERT_TRUE(FixedLocationData::loadAll());
  const auto fromLocation = GameStartParameters::createFromLocationStart(*FixedLocationData::findAll("village")[0]);
  EXPECT_EQ(fromLocation->level, nullptr);  // no level of that id is loaded
  EXPECT_EQ(fromLocation->questFile, "data/quests/ingame/village.xml");
  EXPECT_EQ(fromLocation->rules.getSource(), "common_level.properties");
  EXPECT_TRUE(fromLocation->rules.getProperties().getBool(GameRules::kSkipGroupSelection, false));
  EXPECT_EQ(fromLocation->characters, (std::set<std::string>{"hero0", "hero1"}));
  EXPECT_EQ(fromLocation->startIndex, 2);
  EXPECT_EQ(fromLocation->difficulty, DifficultyData());
  EXPECT_TRUE(fromLocation->freeSurrender);
  EXPECT_TRUE(fromLocation->versusAi);

  const auto arena = GameStartParameters::createFromLocationStart(*FixedLocationData::findAll("pit")[0]);
  EXPECT_EQ(arena->difficulty, DifficultyData(3, 1));
  EXPECT_EQ(arena->rules.getProperties().getString(GameRules::kEncounterTable), "data/arena/waves");
}

TEST_F(GameStartParametersTest, WithoutSkipsThePartySelectionComesFirst) {
  const auto parameters = withRules("");
  SceneCreator creator = GameLoadingHelper::createLoaderFor(kArenaSlot, parameters);
  // The cast is the check of the scene's type: it yields null when the creator makes another kind
  // of scene.
  auto* selection = dynamic_cast<LoadingSceneGroupSelection*>(creator());
  ASSERT_NE(selection, nullptr);
  EXPECT_FALSE(selection->isAbilitySelection());
  // `getNext()` hands out a creator too, so the second pair of parentheses is what builds the
  // battle's loading scene.
  auto* battle = dynamic_cast<LoadingSceneGame*>(selection->getNext()());
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->getSlot(), kArenaSlot);
  EXPECT_EQ(battle->getParameters(), parameters);
}

TEST_F(GameStartParametersTest, APreselectedGroupBecomesThePartyBeforeTheAbilitySelection) {
  // The party starts with a character who is not in the preselected list, so a replaced party can
  // be told from an untouched one.
  Group::getInstance()->setSelectedCharacters({character(4)});
  Character* hero0 = character(0);
  Character* hero2 = character(2);
  // `stranger` matches no character and is left out, while the order of the list is kept: the
  // result is hero2, then hero0.
  const auto parameters = withRules(
      "SkipGroupSelection = 1\nSkipAbilitySelection = 0\n"
      "PreselectedGroup = hero2;stranger;hero0\n");
  SceneCreator creator = GameLoadingHelper::createLoaderFor(kCampaignSlot, parameters);
  EXPECT_EQ(party(), (std::vector<Character*>{character(4)}));  // changed only when the creator runs
  auto* selection = dynamic_cast<LoadingSceneGroupSelection*>(creator());
  ASSERT_NE(selection, nullptr);
  EXPECT_TRUE(selection->isAbilitySelection());
  EXPECT_EQ(selection->getCharacters(), (std::vector<Character*>{hero2, hero0}));
  EXPECT_EQ(party(), (std::vector<Character*>{hero2, hero0}));
  EXPECT_EQ(hero0->getStoredStrings()[0], "strike0");  // slots filled from the learned abilities
  EXPECT_NE(dynamic_cast<LoadingSceneGame*>(selection->getNext()()), nullptr);

  // Without a preselected group the ability selection is for the current party.
  const auto current = withRules("SkipGroupSelection = 1\n");
  auto* forParty =
      dynamic_cast<LoadingSceneGroupSelection*>(GameLoadingHelper::createLoaderFor(kCampaignSlot, current)());
  ASSERT_NE(forParty, nullptr);
  EXPECT_EQ(forParty->getCharacters(), (std::vector<Character*>{hero2, hero0}));
}

TEST_F(GameStartParametersTest, WithBothSkipsTheBattleLoadsAtOnce) {
  Group::getInstance()->setSelectedCharacters({character(4)});
  struct Case {
    const char* rules;
    std::vector<Character*> party;
  };
  // The cases share one `Group`, and character 4 is selected only once, before the loop. The first
  // two expect that party unchanged, the second because none of its preselected names is known.
  // The third replaces the party, so it has to stay last.
  const Case cases[] = {
      {"SkipGroupSelection = 1\nSkipAbilitySelection = 1\n", {character(4)}},
      {"SkipGroupSelection = 1\nSkipAbilitySelection = 1\nPreselectedGroup = ghost;nobody\n", {character(4)}},
      {"SkipGroupSelection = 1\nSkipAbilitySelection = 1\nPreselectedGroup = hero1\n", {character(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    auto* battle =
        dynamic_cast<LoadingSceneGame*>(GameLoadingHelper::createLoaderFor(kCampaignSlot, withRules(c.rules))());
    EXPECT_NE(battle, nullptr);
    EXPECT_EQ(party(), c.party);
  }
}

}  // namespace
}  // namespace vorrak::test
