// The arenas' reward tables and random reward lists name what the content defines, so that no
// row or id silently leaves the draw in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ContentCompiler.h"
#include "battle/ArenaRewardData.h"
#include "battle/RandomRewardListLoader.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"

namespace vorrak {
namespace arena_reward_content_test {

namespace fs = std::filesystem;

// Points into the source tree through a path set by the build, so the test reads the tables as
// they are written there.
const fs::path kArenaRewardFolder = fs::path(VORRAK_SOURCE_DIR) / "content/arena/arena_rewards";

// Binary mode leaves line endings as they are for the parsers. A file that cannot be opened gives
// an empty string.
std::string readArenaRewardFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ArenaRewardContentTest, TablesAndListsNameLockedHeroesAndArenaAbilities) {
  content::CompileResult compiled = content::compileContent(std::string(VORRAK_SOURCE_DIR) + "/content");
  ASSERT_EQ(compiled.error, "");
  std::set<std::string> lockedHeroes;  // roster characters the game unlocks later
  std::set<std::string> startingAbilities;
  for (const UnitData& unit : *compiled.database.units) {
    // Role 1 marks a starting character; a role outside 1 to 6 belongs to neither set, so naming
    // such a unit in a table fails below.
    if (unit.role >= 2 && unit.role <= 6) lockedHeroes.insert(unit.id);
    if (unit.role != 1) continue;
    for (const AbilityData* ability : unit.abilities) {
      if (ability) startingAbilities.insert(ability->id);
    }
  }
  std::set<std::string> arenaAbilities;  // locked, and learnable by a starting character
  for (const AbilityData& ability : *compiled.database.abilities) {
    if (ability.unlockKind != 0 && startingAbilities.count(ability.id)) arenaAbilities.insert(ability.id);
  }

  int tables = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(kArenaRewardFolder / "arena_reward_data")) {
    SCOPED_TRACE(file.path().filename().string());
    ++tables;
    const ArenaRewardList rows = ArenaRewardLoaderTableFile::parseTable(readArenaRewardFile(file.path()));
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
      // A row of weight 0 would sit in the table without ever being drawn.
      EXPECT_GT(row->weight, 0) << row->text;
      // Stricter than the draw, which would also take an ability's id here.
      if (row->kind == ArenaRewardData::kForceUnlock) EXPECT_EQ(lockedHeroes.count(row->text), 1u) << row->text;
      if (row->kind != ArenaRewardData::kCharacterList && row->kind != ArenaRewardData::kAbilityList) continue;
      const fs::path list = kArenaRewardFolder / "random_rewards" / row->text;
      ASSERT_TRUE(fs::exists(list)) << row->text;
      const std::vector<std::string> ids = RandomRewardListLoaderFromFile::parseList(readArenaRewardFile(list));
      EXPECT_FALSE(ids.empty()) << row->text;
      const std::set<std::string>& known = row->kind == ArenaRewardData::kCharacterList ? lockedHeroes : arenaAbilities;
      // A count of 0 means an id that is misspelt or of the wrong sort; the trace gives the table,
      // the message the list and the id.
      for (const std::string& id : ids) EXPECT_EQ(known.count(id), 1u) << row->text << ": " << id;
    }
  }
  // An exact number, so that an emptied folder cannot pass unnoticed; adding or removing a table
  // means changing it here.
  EXPECT_EQ(tables, 3);
}

}  // namespace arena_reward_content_test
}  // namespace vorrak
