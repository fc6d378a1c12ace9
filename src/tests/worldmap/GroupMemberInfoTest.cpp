/*
 * Checks what the page of one party character shows: hint, description, preview, resource rows,
 * resistance sections and ability texts. Each test prepares a Character, calls page() to build a
 * card and a page that uses the card's display unit, then reads the finished nodes. Character
 * state, unit data and game mode have to be set before page(), because the nodes are built there.
 * The expected texts rest on entries which the fixture puts into the shared text table and removes
 * again after the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/UtilCPP11.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "tests/worldmap/PartyCardTestSupport.h"
#include "ui/GridLayout.h"
#include "units/AnimatedSpineNode.h"
#include "worldmap/GroupMemberInfo.h"
#include "worldmap/GroupMemberItem.h"

namespace group_member_info_test {

using vorrak::Character;
using vorrak::GroupMemberInfo;
using vorrak::GroupMemberItem;

class GroupMemberInfoTest : public vorrak::test::PartyCardTest {
 protected:
  void SetUp() override {
    PartyCardTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    for (const auto& text : std::vector<std::pair<std::string, std::string>>{
             {"T_TEST_DESC_hero", "Hero story"},
             {"T_TEST_FORD", "Ford"},
             {"T_GAME_HINT_UNLOCK_CHARACTER_LOCATION", "Found at {LOCATION_NAME}"},
             {"T_GAME_HINT_UNLOCK_CHARACTER_ARENA", "Won in the arena"},
             {"T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE", "{ABILITY} at {LEVEL}"},
             {"T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE_NOT_LEARNED", "{ABILITY} unlearned"},
             {"T_TEST_STRIKE", "Strike"},
             {"T_TEST_DIVE", "Dive"}}) {
      // The table outlives the test, so each key written here is also noted for TearDown() to
      // erase.
      vorrak::getTextTable()[text.first] = text.second;
      m_keys.push_back(text.first);
    }
  }
  void TearDown() override {
    for (const std::string& key : m_keys) vorrak::getTextTable().erase(key);
    PartyCardTest::TearDown();
  }
  // The page as the screen opens it from a card in the scene.
  GroupMemberInfo* page(Character* character, bool purchasable) {
    // The card comes first because the page is given its display unit. Calls in a loop pile up
    // cards and pages in one scene, so the tests read from the returned page instead of searching
    // the scene.
    GroupMemberItem* card = purchasable ? vorrak::GroupMemberItemBuyable::create(character, &handler)
                                        : GroupMemberItem::create(character, &handler);
    scene->addChild(card);
    GroupMemberInfo* info =
        GroupMemberInfo::create(character, nullptr, gx::GxSize(400, 220), card->getDisplayUnit(), purchasable);
    EXPECT_NE(info, nullptr);
    scene->addChild(info);
    stepFor(0.05);  // a locked preview stands still after 0.01 s
    return info;
  }
  static std::vector<std::string> labelsOf(gx::GxNode* tree) {
    std::vector<std::string> texts;
    vorrak::UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(
        tree, [&texts](gx::GxLabelTTF* label) { texts.push_back(label->getString()); });
    return texts;
  }
  static bool hasLabel(gx::GxNode* tree, const std::string& text) {
    const std::vector<std::string> texts = labelsOf(tree);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The text of the first label of a grid cell's subtree.
  static std::string firstLabel(gx::GxNode* node) {
    const std::vector<std::string> texts = labelsOf(node);
    // A cell without labels gives an empty string, so the caller's comparison fails instead of
    // reading past the end.
    return texts.empty() ? std::string() : texts.front();
  }

 private:
  std::vector<std::string> m_keys;
};

TEST_F(GroupMemberInfoTest, OnlyALockedCharacterOfALocationOrTheArenaGetsAHintAndNoneADescription) {
  struct Case {
    const char* name;
    Character* character;
    bool unlocked;
    bool purchasable;
    const char* hint;
  };
  // A nullptr hint means that the page must have no hint label at all, not an empty one. "Found at
  // Ford" is the location template with {LOCATION_NAME} replaced by the T_TEST_FORD entry.
  const std::vector<Case> cases = {
      {"location", scout, false, false, "Found at Ford"},
      {"arena", seer, false, false, "Won in the arena"},
      {"starting character", hero, false, false, nullptr},
      {"to be bought", gryph, false, true, nullptr},
      {"unlocked", hero, true, false, nullptr},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Written in every case, since hero has to be locked in one and unlocked in a later one.
    entry.character->setUnlocked(entry.unlocked);
    GroupMemberInfo* info = page(entry.character, entry.purchasable);
    if (entry.hint) {
      ASSERT_NE(info->getHintLabel(), nullptr);
      EXPECT_STREQ(info->getHintLabel()->getString(), entry.hint);
    } else {
      EXPECT_EQ(info->getHintLabel(), nullptr);
    }
    ASSERT_NE(info->getPreview(), nullptr);
    const gx::gxColor3B colour = info->getPreview()->getColor();
    if (entry.unlocked) {
      EXPECT_STREQ(info->getDescriptionLabel()->getString(), "Hero story");
      EXPECT_NE(info->getPreview()->getSkeletonNode()->getCurrent(0), nullptr);
    } else {
      EXPECT_STREQ(info->getDescriptionLabel()->getString(), "");
      EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{87, 57, 32}));
      // No entry on track 0 means that no animation runs: the locked figure stands still.
      EXPECT_EQ(info->getPreview()->getSkeletonNode()->getCurrent(0), nullptr);
    }
  }
}

TEST_F(GroupMemberInfoTest, GradesAreListedAsImmunitiesStrengthsAndWeaknessesWithoutNeutralOnes) {
  // Four entries, but just three list rows are expected below, one in each section. The remaining
  // entry is neutral and gets no row.
  vorrak::levelStores().units[0].resistances = {{0, 5}, {2, 0}, {3, 3}, {5, 7}};
  hero->setUnlocked(true);
  GroupMemberInfo* info = page(hero, false);
  const std::vector<vorrak::GridRow*>& rows = info->getMainGrid()->getRows();
  // An ASSERT, because the loop reads rows 2 to 4 and would run past the end if a section were
  // missing.
  ASSERT_EQ(rows.size(), 5u);  // health, mana, then three sections
  const char* headings[] = {"T_GAME_ENEMY_DESCRIPTION_IMMUNITIES", "T_GAME_ENEMY_DESCRIPTION_STRENGTH",
                            "T_GAME_ENEMY_DESCRIPTION_WEAKNESS"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(headings[i]);
    const std::vector<vorrak::GridEntry*>& cells = rows[i + 2]->getEntries();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(firstLabel(cells[0]), vorrak::getLocalizedText(headings[i]));
    // The second cell holds a grid of its own, with one row for the one resistance that belongs in
    // this section.
    auto* list = dynamic_cast<vorrak::GridLayout*>(cells[1]->getNode());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRows().size(), 1u);
  }
  // Every text lies inside the grid's box, so the grid takes its room in the column.
  vorrak::GridLayout* grid = info->getMainGrid();
  const gx::GxPoint corner = grid->convertToWorldSpace(gx::GxPoint());
  // World coordinates, because the labels sit in nested cells whose own coordinates cannot be
  // compared with the grid's. The checks below tolerate one unit of overhang on each side.
  const gx::GxRect box(corner.x, corner.y, grid->getContentSize().width, grid->getContentSize().height);
  vorrak::UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(grid, [&box](gx::GxLabelTTF* label) {
    const gx::GxSize& size = label->getContentSize();
    const gx::GxPoint low = label->convertToWorldSpace(gx::GxPoint());
    const gx::GxPoint high = label->convertToWorldSpace(gx::GxPoint(size.width, size.height));
    EXPECT_GE(low.x, box.getMinX() - 1) << label->getString();
    EXPECT_GE(low.y, box.getMinY() - 1) << label->getString();
    EXPECT_LE(high.x, box.getMaxX() + 1) << label->getString();
    EXPECT_LE(high.y, box.getMaxY() + 1) << label->getString();
  });
}

TEST_F(GroupMemberInfoTest, HealthAndManaAreTheCardsCurrentValuesInTheCampaignAndTheMaximaInTheArena) {
  hero->setUnlocked(true);
  hero->setMissingHealth(30);
  hero->setMissingMana(5);
  struct Case {
    int mode;
    const char* health;
    const char* mana;
  };
  // In mode 2, the campaign, 100 - 30 = 70 health and 20 - 5 = 15 mana remain. Mode 1, the arena,
  // shows full values although the same losses are still set on hero.
  for (const Case& entry : {Case{2, "70 / 100", "15 / 20"}, Case{1, "100 / 100", "20 / 20"}}) {
    SCOPED_TRACE(entry.mode);
    vorrak::PlayerProfile::getInstance()->setGameMode(entry.mode);
    GroupMemberInfo* info = page(hero, false);
    const std::vector<vorrak::GridRow*>& rows = info->getMainGrid()->getRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(firstLabel(rows[0]->getEntries()[0]), vorrak::getLocalizedText("T_GAME_RESOURCE_HEALTH"));
    EXPECT_EQ(firstLabel(rows[0]->getEntries()[1]), entry.health);
    EXPECT_EQ(firstLabel(rows[1]->getEntries()[1]), entry.mana);
  }
}

TEST_F(GroupMemberInfoTest, ACharacterToBeBoughtListsEveryAbilityLearnedOrNot) {
  Character* buyable = gryph;
  for (vorrak::AbilityProgress& entry : buyable->getAbilityProgressList()) {
    // Level 0 makes the ability count as unlearned. The loop variable has to be a reference, or
    // the change would be lost with a copy.
    if (entry.getAbilityId() == "dive") entry.setLevel(0);
  }
  GroupMemberInfo* info = page(buyable, true);
  int strikeLevel = 0;
  for (const vorrak::AbilityProgress& entry : buyable->getAbilityProgressList()) {
    if (entry.getAbilityId() == "strike") strikeLevel = entry.getLevel();
  }
  // The level is read from the character, not fixed here. At 0 the page would use the unlearned
  // headline, and the next check would look for the wrong text.
  ASSERT_GT(strikeLevel, 0);
  EXPECT_TRUE(hasLabel(info, "Strike at " + std::to_string(strikeLevel)));
  EXPECT_TRUE(hasLabel(info, "Dive unlearned"));
  // The same character's page from a card that is not for sale lists no abilities.
  EXPECT_FALSE(hasLabel(page(buyable, false), "Dive unlearned"));
}

}  // namespace group_member_info_test
