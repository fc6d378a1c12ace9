/*
 * Checks how battle rules are read from property files, stored in a save record and turned into
 * the text lines of an arena summary, and how themes are looked up. The tests write their own
 * resource files and fill the shared text table, level stores and arena table, so set-up and
 * clean-up keep one test's data from reaching the next. The summary tests run the whole path:
 * files are written, the arena table is loaded from them, and its first row supplies both the
 * rules and the fee.
 */
#include "BattleTestSupport.h"
#include "GxTestSupport.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameRules.h"
#include "core/DataChunk.h"
#include "data/Localization.h"
#include "data/WorldData.h"

namespace vorrak::test {
namespace {

class GameRulesTest : public BattleRulesTest {
 protected:
  void SetUp() override {
    BattleRulesTest::SetUp();
    // The table is shared, so texts left by other tests are dropped before these are added.
    getTextTable().clear();
    for (const auto& text : std::map<std::string, std::string>{{"T_GAME_TEXT_NRSEPERATOR", ","},
                                                               {"T_ARENA_RULES_ENTRYFEE", "fee {FEE}"},
                                                               {"T_ARENA_RULES_ARENA_WAVES", "{WAVES} waves"},
                                                               {"T_ARENA_RULES_ENDLESS", "endless"},
                                                               {"T_ARENA_RULES_START_POTIONS", "{POTIONS} potions"},
                                                               {"T_ARENA_RULES_POTION_REBUY", "no rebuy"},
                                                               {"T_ARENA_RULES_REVIVES_DISABLED", "no revives"}}) {
      addLocalizedText(getTextTable(), text.first, text.second);
    }
    // Four lines with one of them empty: the empty line is not counted, which gives the "3 waves"
    // of the summaries.
    writeResource("data/arena/waves.csv", "wave1;quest1.xml\nwave2;quest2.xml\n\nwave3;quest3.xml\n");
  }
  void TearDown() override {
    getTextTable().clear();
    BattleRulesTest::TearDown();
  }

  // The summary texts of an arena whose row names the rules file and the entry fee.
  std::vector<std::string> summary(const std::string& rules, int fee) {
    // Both files have to be written before loadTable reads them.
    writeResource("data/rules/arena.properties", rules);
    writeResource("data/arena/arena_table.csv",
                  "pit;;;level_1;0;3;;waves.csv;arena.properties;;;;;;hero0;rewards;" + std::to_string(fee) + "\n");
    EXPECT_TRUE(ArenaLocationData::loadTable());
    // Each load replaces the rows of the previous one, so index 0 is the row written in this call.
    const auto& arena = *ArenaLocationData::getAll().at(0);
    std::vector<std::string> texts;
    for (const auto& line : GameRules::createArenaRulesDescription(arena.getGameRules(), arena)) {
      EXPECT_EQ(line.second, "shop_progress_01");
      texts.push_back(line.first);
    }
    return texts;
  }
};

using Texts = std::vector<std::string>;

TEST_F(GameRulesTest, ARulesFileParsesAndRoundTripsThroughItsRecord) {
  // Covers the forms a file may take: a CRLF ending, two comment styles, an equals sign inside a
  // comment, spaces around key and value, a line without a value, and a repeated key where the
  // later 4 wins over 3.
  writeResource("data/rules/battle.properties",
                "# a comment\r\n"
                "// another = comment\n"
                "RevivesEnabled=0\n"
                "  PotionCountAtStart =  3 \n"
                "no value here\n"
                "\n"
                "PreselectedGroup = hero0;hero1\n"
                "PotionCountAtStart = 4\n");
  GameRules rules;
  const std::string log = gxtest::captureStdout([&] { rules = GameRules::load("battle.properties"); });
  EXPECT_EQ(rules.getSource(), "battle.properties");
  const solvane::Properties& properties = rules.getProperties();
  EXPECT_EQ(properties.getTable(),
            (std::map<std::string, std::string>{
                {"PotionCountAtStart", "4"}, {"PreselectedGroup", "hero0;hero1"}, {"RevivesEnabled", "0"}}));
  // Only the line without an equals sign is reported. Comment lines count towards its number,
  // which makes it the fifth; comments and the blank line stay silent.
  EXPECT_EQ(gxtest::countOf(log, "\n"), 1) << log;
  EXPECT_NE(log.find("battle.properties, line 5"), std::string::npos) << log;

  DataChunk* chunk = rules.toDataChunk();
  EXPECT_EQ(chunk->getType(), 43);
  // The record holds the parsed pairs in key order, so comments, spacing and the overwritten 3 are
  // gone.
  EXPECT_EQ(chunk->getPayload(), "PotionCountAtStart = 4\nPreselectedGroup = hero0;hero1\nRevivesEnabled = 0\n");
  const GameRules restored = GameRules::fromDataChunk(chunk);
  EXPECT_EQ(restored.getProperties().getTable(), properties.getTable());
  // The file name is not part of the payload, so restored rules carry a fixed marker as their
  // source.
  EXPECT_EQ(restored.getSource(), "[from savegame]");
}

TEST_F(GameRulesTest, AMissingFileGivesEmptyRulesAndTheDefaultIsCommonLevel) {
  const GameRules missing = GameRules::load("absent.properties");
  EXPECT_TRUE(missing.getProperties().getTable().empty());
  EXPECT_EQ(missing.getSource(), "absent.properties");
  writeResource("data/rules/common_level.properties", "RevivesEnabled = 1\n");
  const GameRules common = GameRules::loadDefault();
  EXPECT_EQ(common.getSource(), "common_level.properties");
  // The fallback is false, so true can only come from the file.
  EXPECT_TRUE(common.getProperties().getBool(GameRules::kRevivesEnabled, false));
}

TEST_F(GameRulesTest, TheArenaSummaryFollowsTheRules) {
  // Without entries, revives and potion rebuys count as allowed and add no line; 1500 gets the
  // separator as "1,500".
  EXPECT_EQ(summary("", 1500), (Texts{"fee 1,500", "3 waves"}));
  EXPECT_EQ(summary("RevivesEnabled = 0\nPotionRebuyEnabled=0\n", 0),
            (Texts{"fee 0", "3 waves", "no rebuy", "no revives"}));
  // The endless line takes the place of the wave count, although the table still has three waves.
  EXPECT_EQ(summary("IsEndlessArena = 1\nPotionCountAtStart = 2\n", 25000),
            (Texts{"fee 25,000", "endless", "2 potions"}));
  // Zero starting potions add no line, and neither does a revive setting that equals the default.
  EXPECT_EQ(summary("PotionCountAtStart = 0\nRevivesEnabled = 1\n", 7), (Texts{"fee 7", "3 waves"}));
}

TEST_F(GameRulesTest, ThemesAreFoundByNameResourceNameAndIndex) {
  // A reference to the shared store. The lookups return pointers into it, so it must not be
  // resized between here and the comparisons.
  std::vector<ThemeData>& themes = levelStores().themes;
  themes.resize(2);
  themes[0].name = "Greymarch";
  themes[0].altName = "greymarch";
  themes[1].name = "Ashen Wastes";
  themes[1].altName = "ashen_wastes";
  themes[1].colours[0] = {10, 20, 30, 40};
  themes[1].colours[1] = {1, 2, 3, 4};

  // getByName wants the exact display name, while getByResourceName compares only altName and
  // ignores case.
  EXPECT_EQ(ThemeData::getByName("Ashen Wastes"), &themes[1]);
  EXPECT_EQ(ThemeData::getByName("ashen_wastes"), nullptr);
  EXPECT_EQ(ThemeData::getByResourceName("Ashen_WASTES"), &themes[1]);
  EXPECT_EQ(ThemeData::getByResourceName("Ashen Wastes"), nullptr);
  EXPECT_EQ(ThemeData::getByIndex(0), &themes[0]);
  // Index 2 equals the size, the first value out of range.
  EXPECT_EQ(ThemeData::getByIndex(2), nullptr);
  EXPECT_EQ(ThemeData::getByIndex(-1), nullptr);
  // The first component lands in the lowest byte: 10, 20, 30, 40 are 0a, 14, 1e, 28, read from the
  // top as 28 1e 14 0a.
  EXPECT_EQ(themes[1].getColor(0), 0x281e140au);
  EXPECT_EQ(themes[1].getColor(1), 0x04030201u);
  // Index 5 gives the lower three bytes of colour 1 with a zero top byte.
  EXPECT_EQ(themes[1].getColor(5), 0x00030201u);
  themes.clear();
}

}  // namespace
}  // namespace vorrak::test
