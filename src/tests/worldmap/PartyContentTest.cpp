/*
 * Checks the shipped game content against what the party screens ask of it. Before each test the
 * fixture compiles the source content into a database and sets the director's scale to 2, which it
 * puts back afterwards. The first test walks the party units of that database and looks up what
 * they name in three places: the string files of the source tree, the built resource folder and
 * the shared sprite frame cache. The second test asks the cache for a fixed list of frame names.
 * In both, the sheets have to be loaded before a frame is looked up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ContentCompiler.h"
#include "base/GxAffineTransform.h"
#include "data/LanguageParser.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"
#include "units/AnimatedSpineNode.h"

namespace party_content_test {

// What the party cards, their info page and the party row take from the shipped content: the
// party characters' texts, voices, figures and portraits, and the pictures of the sheets.
class PartyContentTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    director->setContentScaleFactor(2);
    vorrak::content::CompileResult compiled =
        vorrak::content::compileContent(std::string(VORRAK_SOURCE_DIR) + "/content");
    // A compile error ends the set-up here, with the compiler's own message in the failure, before
    // the database is taken over.
    ASSERT_EQ("", compiled.error);
    m_database = std::move(compiled.database);
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    UiTest::TearDown();
  }
  // Collects the keys of one string file and ignores their texts. As the result is a set, a key
  // listed twice in the file still counts once, so the tests compare count() with 1 for "present".
  static std::set<std::string> keysOf(const char* language) {
    std::set<std::string> keys;
    unsigned long size = 0;
    const std::string path = std::string(VORRAK_SOURCE_DIR) + "/content/l10n/" + language;
    // The buffer belongs to the caller and is freed below. The parser gets its length separately,
    // and the keys are copied into the set, so nothing refers to the buffer once it is gone.
    unsigned char* data = gx::GxFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    zqutil::LanguageParserOSXStrings::parseText(
        reinterpret_cast<const char*>(data), size,
        [&keys](const std::string& key, const std::string&) { keys.insert(key); });
    delete[] data;
    return keys;
  }
  // Looks in the built resource folder, not in the source content that keysOf() reads, so it tells
  // whether a file came out of the build.
  static bool built(const std::string& path) {
    struct stat info;
    return stat((std::string(VORRAK_RESOURCE_DIR) + "/" + path).c_str(), &info) == 0;
  }
  // A bone counts as missing when the four scale and rotation terms of its transform are all zero.
  // The translation is no help here, since a real bone may sit at the origin.
  static bool hasBone(vorrak::AnimatedSpineNode* node, const char* bone) {
    const gx::GxAffineTransform transform = node->getSkeletonNode()->getBoneTransform(bone);
    return transform.a != 0 || transform.b != 0 || transform.c != 0 || transform.d != 0;
  }
  // The party characters: every role but 0 and 7.
  std::vector<const vorrak::UnitData*> partyCharacters() const {
    // The pointers lead into m_database.units, so they hold only while that list is neither
    // replaced nor resized.
    std::vector<const vorrak::UnitData*> party;
    for (const vorrak::UnitData& unit : *m_database.units) {
      if (unit.role != 0 && unit.role != 7) party.push_back(&unit);
    }
    return party;
  }

  // Filled anew by SetUp() for each test; it has to outlive the unit pointers that
  // partyCharacters() hands out.
  vorrak::LevelDatabaseContent m_database;
};

TEST_F(PartyContentTest, EveryPartyCharacterHasItsTextsVoiceFigureAndPortrait) {
  const std::set<std::string> english = keysOf("en.strings");
  const std::set<std::string> german = keysOf("de.strings");
  solvane::loadSpriteSheet("gfx/portraits/portraits", nullptr, false);
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  const std::vector<const vorrak::UnitData*> party = partyCharacters();
  // Without a lower bound, an empty party would skip the loop and let the test pass with nothing
  // checked.
  EXPECT_GE(party.size(), 5u);
  for (const vorrak::UnitData* unit : party) {
    SCOPED_TRACE(unit->id);
    for (const std::string& key : {unit->nameKey, unit->text2}) {
      EXPECT_EQ(english.count(key), 1u) << key;
      EXPECT_EQ(german.count(key), 1u) << key;
    }
    // A matching entry has trigger 0 and an empty key; others are passed over. One match is enough
    // to be voiced, but each match must have its sound file, so two matches with one file missing
    // still fail.
    bool voiced = false;
    for (const vorrak::UnitSoundEntry& sound : unit->sounds) {
      if (sound.trigger != 0 || !sound.key.empty()) continue;
      voiced = true;
      EXPECT_TRUE(built("sounds/" + sound.soundName + ".ogg")) << sound.soundName;
    }
    EXPECT_TRUE(voiced) << "a voice for being picked";
    // The count has to be exactly 1, so a "standard" skin listed twice fails just like a missing
    // one.
    EXPECT_EQ(std::count(unit->skins.begin(), unit->skins.end(), "standard"), 1);
    vorrak::AnimatedSpineNode* figure = vorrak::AnimatedSpineNode::create(nullptr, unit->skeletonPath, "standard");
    // An assertion, as the figure is dereferenced from here on; a null one ends the whole test,
    // leaving later units unchecked.
    ASSERT_NE(figure, nullptr);
    for (const char* animation : {"stand_idle", "stand_attack", "fade_in"}) {
      EXPECT_NE(figure->findAnimation(animation), nullptr) << animation;
    }
    // Either attachment bone will do, so a skeleton needs only one of the two.
    EXPECT_TRUE(hasBone(figure, "ATTACH_PREVIEW") || hasBone(figure, "ATTACH_BODY"));
    EXPECT_NE(frames->spriteFrameByName(vorrak::UnitData::getPortraitName(unit).c_str()), nullptr);
  }
  // These texts belong to no unit, so they are checked once, outside the loop.
  for (const char* key : {"T_GAME_NEW", "T_GAME_LEVELEND_REWARDSCREEN_NEW_UPGRADES_CHAR",
                          "T_GAME_HINT_UNLOCK_CHARACTER_LOCATION", "T_GAME_HINT_UNLOCK_CHARACTER_ARENA"}) {
    EXPECT_EQ(english.count(key), 1u) << key;
    EXPECT_EQ(german.count(key), 1u) << key;
  }
  vorrak::AnimatedSpineNode* dying = vorrak::AnimatedSpineNode::create(nullptr, "effects/dying_unit.json", "standard");
  ASSERT_NE(dying, nullptr);
  EXPECT_NE(dying->findAnimation("revive"), nullptr);
  EXPECT_TRUE(built("shaders/locked.frag"));
}

TEST_F(PartyContentTest, TheSheetsHoldEveryPictureOfTheCardsThePageAndTheRow) {
  // The sheets all go into the one shared cache, and frames are looked up by name alone. A frame
  // may therefore come from any of the four sheets, and moving it between them does not break the
  // test.
  for (const char* sheet : {"gfx/menu/menu", "gfx/menu/menu_universal", "gfx/menu/menu_universal_2",
                            "gfx/worldmap/worldmap_other_icons_graphics/worlmap_other_icons_graphics"}) {
    solvane::loadSpriteSheet(sheet, nullptr, false);
  }
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  for (const char* frame : {"grp_sel_card",
                            "grp_sel_card_gold",
                            "grp_sel_card_glow",
                            "grp_sel_normal_frame",
                            "grp_sel_selected_card",
                            "grp_sel_frame",
                            "lvl_frame",
                            "grp_sel_abilitycounter",
                            "upgrade_icon_out",
                            "upgrade_icon_in",
                            "hud_button_frame_01",
                            "available_abilities_bg_1",
                            "hud_info_icon_out",
                            "hud_info_icon_in",
                            "hud_info_quest_icon_frame",
                            "grp_sel_hp_socket",
                            "ingame_hp_bar_evil_0",
                            "long_button_out",
                            "long_button_in",
                            "new_gfx",
                            "UI_paper_512x200",
                            "grp_sel_info_frame",
                            "ability_paper_overlay",
                            "stone_bg",
                            "round_stone_bg",
                            "group_selection_plus_button",
                            "group_selection_round_stone_frame_01",
                            "group_selection_round_stone_frame_02",
                            "group_selection_round_stone_frame_03",
                            "group_selection_round_stone_frame_04",
                            "group_selection_round_stone_frame_05",
                            "group_selection_round_stone_frame_06",
                            "group_selection_round_stone_frame_07",
                            "HUD_ingame_selector"}) {
    // An expectation rather than an assertion, so one run names all the missing frames.
    EXPECT_NE(frames->spriteFrameByName(frame), nullptr) << frame;
  }
}

}  // namespace party_content_test
