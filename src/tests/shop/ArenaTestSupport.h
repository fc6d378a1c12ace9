/*
 * Gives arena tests a small world of their own: frames with fixed sizes, one test level, and arena
 * files written to a temporary folder. Set-up puts that folder in front of the search paths, so
 * its files win over built ones of the same name while the rest is still found behind it. A test
 * calls writeArenas(), and setPlayer() where the player matters, before it makes a card or a
 * layer. Tear-down takes back what was changed in shared state: levels, search paths, table and
 * texts.
 */
#ifndef VORRAK_TESTS_SHOP_ARENATESTSUPPORT_H
#define VORRAK_TESTS_SHOP_ARENATESTSUPPORT_H

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "battle/ArenaLocationData.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "files/GxFileUtils.h"
#include "tests/ui/PopupTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {

/// One row of a test arena table.
struct ArenaRow {
  explicit ArenaRow(std::string arenaId) : id(std::move(arenaId)) {}

  // Also the stem of the row's files and text keys: "open" gives open.properties, open_waves.csv,
  // open.png and T_TITLE_open. Ids must differ within a table, or the rows overwrite each other's
  // files.
  std::string id;
  // Written to the difficulty column; the player's level is measured against it.
  int level = 1;
  std::string rules;              ///< the rules file's lines
  // The level that SetUp() stores; another id gives an arena whose level cannot be found.
  std::string levelId = "arena_test_level";
  int waves = 2;
  int fee = 0;
  bool picture = true;  ///< one picture file, copied from a sheet of the built resources
};

/// The arena screens on the popup harness: the frames they use registered with fixed sizes, and
/// an arena table, rules files, encounter tables and a picture in a folder searched before the
/// built resources. The test level "arena_test_level" is in the level store.
class ArenaTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    for (const auto& [frame, size] : kArenaFrames) registerFrame(frame, size);
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    m_oldSearchPaths = files->getSearchPaths();
    std::vector<std::string> paths{m_folder.path()};
    paths.insert(paths.end(), m_oldSearchPaths.begin(), m_oldSearchPaths.end());
    files->setSearchPaths(paths);
    // Lookups cached under the old paths would otherwise hide the files of the temporary folder.
    files->purgeCachedEntries();
    auto level = std::make_shared<LevelData>();
    level->levelId = "arena_test_level";
    levelStores().levels.push_back(level);
  }
  void TearDown() override {
    levelStores().levels.clear();
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->setSearchPaths(m_oldSearchPaths);
    files->purgeCachedEntries();
    // The table is static and outlives the fixture, so this test's arenas are taken out of it.
    ArenaLocationData::readTableText("");
    for (const std::string& key : m_texts) getTextTable().erase(key);
    PopupTest::TearDown();
  }

  /// Writes the arena table (and the arenas' files) and loads it.
  void writeArenas(const std::vector<ArenaRow>& rows) {
    std::ostringstream table;
    table << "# id; title; text; level id; value; difficulty; quest; encounters; rules; pictures; name; "
             "description\n";
    for (const ArenaRow& row : rows) {
      const std::string rulesFile = row.id + ".properties";
      const std::string waves = row.id + "_waves.csv";
      m_folder.write("data/rules/" + rulesFile, row.rules);
      std::string waveLines;
      // Two waves give the lines "wave0;q.xml" and "wave1;q.xml".
      for (int i = 0; i < row.waves; ++i) waveLines += "wave" + std::to_string(i) + ";q.xml\n";
      m_folder.write("data/arena/" + waves, waveLines);
      const std::string picture = row.picture ? row.id + ".png" : std::string();
      if (row.picture) copyPicture("gfx/worldmap/worldmap_other_icons_graphics/" + picture);
      // Columns count by position, so the empty ones must stay. ArenaRow{"open"} becomes
      // open;T_TITLE_open;;arena_test_level;0;1;;open_waves.csv;open.properties;open.png;;;T_NAME_open;T_DESCRIPTION_open;;reward;0.
      table << row.id << ";T_TITLE_" << row.id << ";;" << row.levelId << ";0;" << row.level << ";;" << waves << ";"
            << rulesFile << ";" << picture << ";;;T_NAME_" << row.id << ";T_DESCRIPTION_" << row.id << ";;reward;"
            << row.fee << "\n";
    }
    m_folder.write("data/arena/arena_table.csv", table.str());
    // A test may write several tables in turn, so cached lookups go before the new files are read.
    gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
    ArenaLocationData::loadTable();
  }
  /// A text for the key, taken out again at tear-down.
  void setText(const std::string& key, const std::string& text) {
    getTextTable()[key] = text;
    m_texts.push_back(key);
  }
  static void setPlayer(bool arenaUnlocked, int level) {
    PlayerProfile* profile = PlayerProfile::getInstance();
    profile->setPlayerLevel(level);
    ArenaLocationData::setArenaUnlocked(arenaUnlocked);
  }

  // Goes after TearDown(), when the search paths no longer name it.
  gxtest::TempDir m_folder;

 private:
  void copyPicture(const std::string& relative) {
    const std::string source =
        gx::GxFileUtils::sharedFileUtils()->fullPathForFilename("gfx/menu/menu_universal.png");
    // Binary mode keeps the image's bytes unchanged on platforms that translate line ends.
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    m_folder.write(relative, bytes.str());
  }

  // Tests rely on these sizes: the glow's 140 by 188 is the card's size, the stretch frame's 64
  // sets the top bar's scale, and the button holder is 70 wide. Change them together with those
  // expectations.
  inline static const std::map<std::string, gx::GxSize> kArenaFrames{
      {"grp_sel_card", {128, 176}},          {"grp_sel_card_glow", {140, 188}},
      {"grp_sel_normal_frame", {128, 176}},  {"grp_sel_selected_card", {128, 176}},
      {"grp_sel_frame", {128, 176}},         {"lvl_frame", {84, 22}},
      {"ability_lock_icon", {30, 36}},       {"hud_info_icon_out", {22, 22}},
      {"hud_info_icon_in", {22, 22}},        {"hud_info_quest_icon_frame", {26, 26}},
      {"new_upgrade_banner", {60, 60}},      {"worldmap_banner", {200, 40}},
      {"hud_menu_mid_stretch", {64, 30}},    {"hud_menu_left_buttonholder", {70, 50}},
      {"hud_button_play_out", {36, 36}},     {"hud_button_play_in", {36, 36}},
      {"hud_button_back_out", {36, 36}},     {"hud_button_back_in", {36, 36}},
      {"red_without_frame512x512", {64, 64}}, {"UI_paper_512x342", {256, 171}},
      {"difficulty_skull", {24, 24}},        {"round_stone_bg", {28, 28}},
      {"hud_ingame_right_buttonholder", {60, 48}}, {"shop_progress_01", {16, 16}},
  };
  std::vector<std::string> m_oldSearchPaths;
  std::vector<std::string> m_texts;
};

}  // namespace vorrak::test

#endif
