/*
 * Writes small arena tables, rule files and reward tables as resources, loads them through
 * ArenaLocationData and ArenaRewardLoaderTableFile, and checks what was parsed. The fixture puts
 * the shared rule files in place before each test, and the test then writes its own table before
 * it calls the loader. The arena list is reached through static calls, so a test loads its own
 * table before it reads getAll. Skipped rows are counted by capturing standard output.
 */
#include "BattleTestSupport.h"
#include "GxTestSupport.h"
#include "battle/ArenaLocationData.h"
#include "battle/ArenaRewardData.h"
#include "battle/TextTableRows.h"

namespace vorrak::test {
namespace {

class ArenaTablesTest : public BattleRulesTest {
 protected:
  // The texts "from the rules" are markers: a test that still reads one has found a table column
  // that did not override the rule file.
  void SetUp() override {
    BattleRulesTest::SetUp();
    writeResource("data/rules/common_level.properties", "EncounterTable = from the rules\nRevivesEnabled = 1\n");
    writeResource("data/rules/endless.properties", "IsEndlessArena = 1\nRewardTable = from the rules\n");
    writeResource("data/rules/tutorial.properties", "IsTutorialArena = 1\n");
  }

  static ArenaLocationData::Handle arena(const std::string& id) {
    for (const auto& found : ArenaLocationData::getAll()) {
      if (found->getId() == id) return found;
    }
    return nullptr;
  }
};

TEST(TextTableRowsTest, LinesEndAtEveryKindOfLineEnd) {
  std::vector<std::string> lines;
  const std::string text = "a\nb\r\nc\rd\n\ne";
  LineTokenizer tokenizer(text);
  for (std::string line; tokenizer.next(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));

  const auto rows = parseTextTableRows("# note;x\n a ; ;b\n\nplain\r\n;last;");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(rows[0].line, 2);
  // A line without a separator still makes a row, but one with no fields, not one field holding
  // the text.
  EXPECT_TRUE(rows[1].fields.empty());
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"", "last", ""}));
  EXPECT_EQ(readTableInt(" 12abc"), 12);
  EXPECT_EQ(readTableInt("x"), 0);
}

// Rows: a full row, an endless arena, a row of 8 fields (rules and reward table read as empty),
// and the rows that are skipped.
TEST_F(ArenaTablesTest, TheArenaTableGivesOneArenaPerUsableRow) {
  writeResource("data/arena/arena_table.csv",
                "# id;text;second;level;start;difficulty;quest;encounters;rules;icons…\n"
                "pit ; flavour ; second ; level_1 ; 2 ; 12 ; pit.xml ; pit_waves.csv ; ; i1 ; i2 ; i3 ; T_PIT ; "
                "T_PIT_DESC ; hero0 ; pit_rewards ; 750 ; hero1\r\n"
                "\n"
                "# pit2;;;level_2;0;1;;w.csv;;;;;;;;;\n"
                "seven;;;level_2;0;1;\n"
                " ;;;level_2;0;1;;w.csv\n"
                "endless;;;level_3;1;0;;endless_waves.csv;endless.properties;;;;;;hero2;endless_rewards\n"
                "short;;;level_4;0;30;;short_waves.csv\n"
                "tutorial;;;level_5;0;99;;t.csv;tutorial.properties\n");
  std::string log;
  bool loaded = false;
  log = gxtest::captureStdout([&] { loaded = ArenaLocationData::loadTable(); });
  ASSERT_TRUE(loaded);
  // Two rows are reported: "seven" has only seven fields, and the next has a blank id. The empty
  // line and the "#" line are passed over without a message.
  EXPECT_EQ(gxtest::countOf(log, "skipped"), 2) << log;
  ASSERT_EQ(ArenaLocationData::getAll().size(), 4u);

  const auto pit = arena("pit");
  ASSERT_NE(pit, nullptr);
  EXPECT_EQ(pit->getExtraText(), "flavour");
  EXPECT_EQ(pit->getText1(), "second");
  EXPECT_EQ(pit->getLevelId(), "level_1");
  EXPECT_EQ(pit->getValue3(), 2);
  EXPECT_EQ(pit->getDifficulty(), DifficultyData(12, 1));
  EXPECT_EQ(pit->getQuestFilePath(), "data/arena/pit.xml");
  EXPECT_EQ(pit->getIconPath(), "gfx/worldmap/worldmap_other_icons_graphics/i1");
  EXPECT_EQ(pit->getIconPath3(), "gfx/worldmap/worldmap_other_icons_graphics/i3");
  EXPECT_EQ(pit->getNameKey(), "T_PIT");
  EXPECT_EQ(pit->getDescriptionKey(), "T_PIT_DESC");
  EXPECT_EQ(pit->getEntryFee(), 750);
  EXPECT_EQ(pit->getRewardTable(), "pit_rewards");
  // The fields from the fifteenth on count as character ids, so the reward table name and the
  // entry fee, which sit among those columns, turn up here too.
  EXPECT_EQ(pit->getCharacterIds(), (std::set<std::string>{"hero0", "pit_rewards", "750", "hero1"}));
  const solvane::Properties& pitRules = pit->getGameRules().getProperties();
  // With the rules column empty, the arena falls back to common_level.properties, and the table's
  // own columns are laid over it; a key the table does not set, such as RevivesEnabled, comes
  // through.
  EXPECT_EQ(pit->getGameRules().getSource(), "common_level.properties");
  EXPECT_EQ(pitRules.getString("EncounterTable"), "data/arena/pit_waves.csv");
  EXPECT_EQ(pitRules.getString("RewardTable"), "pit_rewards");
  EXPECT_TRUE(pitRules.getBool("RevivesEnabled", false));

  const auto endless = arena("endless");
  ASSERT_NE(endless, nullptr);
  EXPECT_EQ(endless->getCharacterIds(), (std::set<std::string>{"hero2", "endless_rewards"}));
  EXPECT_EQ(endless->getEntryFee(), 0);
  EXPECT_EQ(endless->getGameRules().getProperties().getString("RewardTable"), "endless_rewards");
  EXPECT_EQ(endless->getGameRules().getProperties().getInt("IsEndlessArena", 0), 1);

  const auto shortRow = arena("short");
  ASSERT_NE(shortRow, nullptr);
  EXPECT_EQ(shortRow->getGameRules().getSource(), "common_level.properties");
  EXPECT_EQ(shortRow->getRewardTable(), "");
  // The key is present with an empty value: the default "unset" would come back if the loader had
  // left it out.
  EXPECT_EQ(shortRow->getGameRules().getProperties().getString("RewardTable", "unset"), "");
  EXPECT_EQ(shortRow->getQuestFilePath(), "");
  EXPECT_EQ(shortRow->getNameKey(), "T_GAME_WORLDMAP_LOCATION_NAME_short");
  EXPECT_EQ(shortRow->getIconPath(), "");
  EXPECT_TRUE(shortRow->getCharacterIds().empty());

  auto ids = [](const std::vector<ArenaLocationData::Handle>& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) result.push_back(entry->getId());
    return result;
  };
  PlayerProfile::getInstance()->setCampaignDifficulty(5);
  // The limit is inclusive: pit needs 12 and is absent at 11, and short with 30 joins at exactly
  // 30. The tutorial arena is listed in spite of its 99. The order stays that of the table.
  EXPECT_EQ(ids(ArenaLocationData::getForLevel(11)), (std::vector<std::string>{"endless", "tutorial"}));
  EXPECT_EQ(ids(ArenaLocationData::getForLevel(12)), (std::vector<std::string>{"pit", "endless", "tutorial"}));
  EXPECT_EQ(ids(ArenaLocationData::getForLevel(30)), (std::vector<std::string>{"pit", "endless", "short", "tutorial"}));

  pit->setNew(true);
  EXPECT_TRUE(pit->isNew());
  pit->setNew(false);
  EXPECT_FALSE(pit->isNew());
}

TEST_F(ArenaTablesTest, AMissingOrEmptyTableLeavesNoArenas) {
  writeResource("data/arena/arena_table.csv", "a;;;level;0;1;;w.csv\n");
  ASSERT_TRUE(ArenaLocationData::loadTable());
  EXPECT_EQ(ArenaLocationData::getAll().size(), 1u);
  writeResource("data/arena/arena_table.csv", "");
  // A failed load still clears the list: the one arena from the table before must not survive it.
  EXPECT_FALSE(ArenaLocationData::loadTable());
  EXPECT_TRUE(ArenaLocationData::getAll().empty());
}

TEST_F(ArenaTablesTest, RewardTablesReadKindTextWeightAndWave) {
  writeResource("data/arena/arena_rewards/arena_reward_data/pit_rewards",
                "# kind;text;weight;wave\n"
                "Gold;;100;3\n"
                "gold; x ;5;1\n"
                "ForceUnlock;hero3;1;5\r\n"
                "CharacterList;heroes;20\n"
                "AbilityList\n"
                ";orphan;1;1\n"
                "AbilityUpgrade;;7;x\n");
  ArenaRewardLoaderTableFile loader;
  ArenaRewardList rewards;
  const std::string log = gxtest::captureStdout([&] { rewards = loader.load("pit_rewards"); });
  // "AbilityList" has no separator and so no fields, and ";orphan" has an empty kind; these are
  // the two skipped rows.
  EXPECT_EQ(gxtest::countOf(log, "skipped"), 2) << log;
  struct Expected {
    int32_t kind;
    const char* text;
    int32_t weight;
    int32_t wave;
  };
  // Kind names are case-sensitive: "gold" is not "Gold" and falls through to kAbilityUpgrade. A
  // missing or non-numeric wave becomes 0.
  const Expected expected[] = {{ArenaRewardData::kGold, "", 100, 3},
                               {ArenaRewardData::kAbilityUpgrade, "x", 5, 1},
                               {ArenaRewardData::kForceUnlock, "hero3", 1, 5},
                               {ArenaRewardData::kCharacterList, "heroes", 20, 0},
                               {ArenaRewardData::kAbilityUpgrade, "", 7, 0}};
  ASSERT_EQ(rewards.size(), std::size(expected));
  for (size_t i = 0; i < rewards.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rewards[i]->kind, expected[i].kind);
    EXPECT_EQ(rewards[i]->text, expected[i].text);
    EXPECT_EQ(rewards[i]->weight, expected[i].weight);
    EXPECT_EQ(rewards[i]->wave, expected[i].wave);
  }
  for (int wave = 0; wave <= 6; ++wave) {
    SCOPED_TRACE(wave);
    // Two of the rewards carry wave 0, yet asking for wave 0 finds nothing, so only 1, 3 and 5
    // match.
    EXPECT_EQ(hasArenaRewardForWave(rewards, wave), wave == 1 || wave == 3 || wave == 5);
  }
  EXPECT_FALSE(hasArenaRewardForWave(rewards, 0));

  std::string quiet;
  quiet = gxtest::captureStdout([&] { rewards = loader.load("missing"); });
  EXPECT_TRUE(rewards.empty());
  EXPECT_EQ(quiet, "");
}

}  // namespace
}  // namespace vorrak::test
