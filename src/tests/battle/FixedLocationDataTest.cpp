/*
 * Writes location and arena tables into a temporary resource folder, loads them and checks
 * columns, defaults and failures. FixedLocationData::loadAll reads the location table first and
 * then appends the arena rows to the same list, while ArenaLocationData::loadTable reads the
 * arenas alone. SetUp provides a valid arena table with the single row "pit", so most tests only
 * write the location table. Files have to be written before the load that reads them.
 */
#include "../data/ProfileTestSupport.h"
#include "battle/ArenaLocationData.h"
#include "battle/FixedLocationData.h"
#include "files/GxFileUtils.h"

namespace vorrak::test {
namespace {

// Resource files in a fresh folder on the engine's search path.
class FixedLocationDataTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(m_resources.c_str());
    // The two rule files differ in this value, so a test can tell which of them a location has
    // read.
    m_folder.write("resources/data/rules/common_level.properties", "RevivesEnabled = 1\n");
    m_folder.write("resources/data/rules/hard.properties", "RevivesEnabled = 0\n");
    // Eight columns, the fewest with which an arena row is accepted.
    m_folder.write("resources/data/arena/arena_table.csv", "pit;;;arena_1;0;3;;waves\n");
  }
  void TearDown() override {
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    // The file utilities are shared by all tests, so both the path and the cached lookups into
    // this folder have to go.
    files->removeSearchPath(m_resources.c_str());
    files->purgeCachedEntries();
    ProfileTest::TearDown();
  }

  void writeTable(const std::string& text) { m_folder.write("resources/location_table.csv", text); }

  // Gives nullptr for several matches as well as for none, so a result also proves that the id
  // occurs once.
  static FixedLocationData::Handle only(const std::string& id) {
    const auto found = FixedLocationData::findAll(id);
    return found.size() == 1 ? found[0] : nullptr;
  }

  // The folder belongs to the base class and is therefore constructed before this member uses it.
  const std::string m_resources = m_folder.file("resources/");
};

TEST_F(FixedLocationDataTest, TheTableGivesOneLocationPerUsableLine) {
  // Only village and tower count: the line starting with #, the one with four fields, the one with
  // a blank id and the empty one are skipped. The village line also has blanks around its fields,
  // a carriage return at its end and the character "a" twice.
  writeTable(
      "# id;text;level;value;quest;rules;icon2;icon3;name;description;characters\n"
      "four;fields;only;1\n"
      " ;blank;id;1;q\n"
      "village ; t1 ; level_01 ; 42 ; village.xml ; ; icon_b ; icon_c ; T_NAME ; T_DESC ; a ; b ; a\r\n"
      "\n"
      "tower;;level_02;x;;hard.properties\n");
  ASSERT_TRUE(FixedLocationData::loadAll());
  const auto& all = FixedLocationData::getAll();
  // Village, tower and, at the end, the arena row from SetUp.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->getId(), "pit");

  const auto village = only("village");
  ASSERT_NE(village, nullptr);
  EXPECT_EQ(village->getText1(), "t1");
  EXPECT_EQ(village->getLevelId(), "level_01");
  EXPECT_EQ(village->getValue3(), 42);
  EXPECT_EQ(village->getQuestFilePath(), "data/quests/ingame/village.xml");
  EXPECT_EQ(village->getIconPath(), "");
  EXPECT_EQ(village->getIconPath2(), "gfx/worldmap/worldmap_other_icons_graphics/icon_b");
  EXPECT_EQ(village->getIconPath3(), "gfx/worldmap/worldmap_other_icons_graphics/icon_c");
  EXPECT_EQ(village->getNameKey(), "T_NAME");
  EXPECT_EQ(village->getDescriptionKey(), "T_DESC");
  EXPECT_EQ(village->getCharacterIds(), (std::set<std::string>{"a", "b"}));
  // An empty rules column falls back to the common rules.
  EXPECT_EQ(village->getGameRules().getSource(), "common_level.properties");
  EXPECT_TRUE(village->getGameRules().getProperties().getBool("RevivesEnabled", false));

  const auto tower = only("tower");
  ASSERT_NE(tower, nullptr);
  // The value column holds "x", which is no number and reads as 0.
  EXPECT_EQ(tower->getValue3(), 0);
  EXPECT_EQ(tower->getQuestFilePath(), "");
  // This row ends before the name and description columns, so both keys are built from its id.
  EXPECT_EQ(tower->getNameKey(), "T_GAME_WORLDMAP_LOCATION_NAME_tower");
  EXPECT_EQ(tower->getDescriptionKey(), "T_GAME_WORLDMAP_LOCATION_DESC_tower");
  EXPECT_TRUE(tower->getCharacterIds().empty());
  EXPECT_EQ(tower->getGameRules().getSource(), "hard.properties");
  // The default passed in is the opposite of the expected value, so a property that was not read
  // would fail the test.
  EXPECT_FALSE(tower->getGameRules().getProperties().getBool("RevivesEnabled", true));
  EXPECT_EQ(tower->getDifficulty(), DifficultyData());
}

// The table was split at line feeds only: a table of one line without its line feed gave no
// line at all.
TEST_F(FixedLocationDataTest, ALastLineWithoutLineFeedStillCounts) {
  // Five fields are enough for a location, even if the last one is empty.
  writeTable("village;;level_01;1;");
  ASSERT_TRUE(FixedLocationData::loadAll());
  EXPECT_NE(only("village"), nullptr);
  writeTable("village;;level_01;1;\ntower;;level_02;2;");
  ASSERT_TRUE(FixedLocationData::loadAll());
  EXPECT_NE(only("tower"), nullptr);
}

TEST_F(FixedLocationDataTest, AMissingTableOrArenaTableFailsTheLoad) {
  // The arena table from SetUp is in place, but without a location table its row is not loaded
  // either.
  EXPECT_FALSE(FixedLocationData::loadAll());
  EXPECT_TRUE(FixedLocationData::getAll().empty());

  writeTable("village;;level_01;1;\n");
  // An empty arena table fails the load, yet the village row read before it stays in the list.
  m_folder.write("resources/data/arena/arena_table.csv", "");
  EXPECT_FALSE(FixedLocationData::loadAll());
  EXPECT_EQ(FixedLocationData::getAll().size(), 1u);
}

TEST_F(FixedLocationDataTest, ArenaRowsTakeTheirOwnColumns) {
  // The line starting with # and the one with only seven fields are dropped, which leaves pit and
  // ring.
  m_folder.write("resources/data/arena/arena_table.csv",
                 "#skipped;1;2;3;4;5;6;7\n"
                 "short;1;2;3;4;5;6\n"
                 "pit;extra;text;arena_1;2;12;pit.xml;waves.csv;;i1;i2;i3;T_PIT;T_PIT_DESC;hero;rewards;150\n"
                 "ring\t;;;arena_2;0;4;;ring.csv;hard.properties\n");
  ASSERT_TRUE(ArenaLocationData::loadTable());
  const auto& arenas = ArenaLocationData::getAll();
  ASSERT_EQ(arenas.size(), 2u);
  const ArenaLocationData& pit = *arenas[0];
  EXPECT_EQ(pit.getLevelId(), "arena_1");
  EXPECT_EQ(pit.getValue3(), 2);
  // The sixth column is the level of the arena, combined with the offset index 1.
  EXPECT_EQ(pit.getDifficulty(), DifficultyData(12, 1));
  EXPECT_EQ(pit.getQuestFilePath(), "data/arena/pit.xml");
  EXPECT_EQ(pit.getIconPath(), "gfx/worldmap/worldmap_other_icons_graphics/i1");
  EXPECT_EQ(pit.getNameKey(), "T_PIT");
  EXPECT_EQ(pit.getEntryFee(), 150);
  EXPECT_EQ(pit.getCharacterIds(), (std::set<std::string>{"hero", "rewards", "150"}));
  // The encounter table gets the arena folder in front, while the reward table keeps the text of
  // its column.
  EXPECT_EQ(pit.getGameRules().getProperties().getString("EncounterTable"), "data/arena/waves.csv");
  EXPECT_EQ(pit.getGameRules().getProperties().getString("RewardTable"), "rewards");
  const ArenaLocationData& ring = *arenas[1];
  // The tab after the id in the table is trimmed.
  EXPECT_EQ(ring.getId(), "ring");
  EXPECT_EQ(ring.getNameKey(), "T_GAME_WORLDMAP_LOCATION_NAME_ring");
  EXPECT_EQ(ring.getQuestFilePath(), "");
  EXPECT_EQ(ring.getGameRules().getSource(), "hard.properties");
  EXPECT_EQ(ring.getEntryFee(), 0);

  // Ring has level 4 and pit level 12: at 11 only ring is open, at 12 both, so an equal level is
  // enough.
  EXPECT_EQ(ArenaLocationData::getForLevel(11).size(), 1u);
  EXPECT_EQ(ArenaLocationData::getForLevel(12).size(), 2u);
}

}  // namespace
}  // namespace vorrak::test
