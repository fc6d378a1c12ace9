#include <gtest/gtest.h>

#include "../units/UnitPanelTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "base/GxArray.h"
#include "core/UtilCPP11.h"
#include "data/UnitData.h"
#include "data/BuffEffectData.h"
#include "hud/UnitDescriptionPage.h"
#include "hud/UnitDescriptionTooltip.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "solvane/gx/StretchBox.h"
#include "ui/GridLayout.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

using Row = UnitDescriptionPage::Row;

std::string textOf(gx::GxNode* node) {
  auto* label = dynamic_cast<gx::GxLabelTTF*>(node);
  return label ? label->getString() : std::string();
}

/// The text of the label among a holder's children.
std::string labelIn(gx::GxNode* holder) {
  gx::GxArray* children = holder ? holder->getChildren() : nullptr;
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    const std::string text = textOf(dynamic_cast<gx::GxNode*>(children->objectAtIndex(i)));
    if (!text.empty()) return text;
  }
  return std::string();
}

/// Papers of 250 × 200 and 512 × 342, a frame 30 wide (margins of 10), buff icons of 12 × 12,
/// icons of 20 × 16 for the damage types physical (0), fire (2), storm (4) and arcane (5).
class UnitDescriptionPageTest : public UnitPanelTest {
 protected:
  void SetUp() override {
    UnitPanelTest::SetUp();
    for (const char* icon : {"icon_dmg_physical", "icon_dmg_fire", "icon_dmg_storm", "icon_dmg_arcane"}) {
      registerFrame(icon, gx::GxSize(20, 16));
    }
    registerFrame("UI_paper_250x200", gx::GxSize(250, 200));
    registerFrame("UI_paper_512x342", gx::GxSize(512, 342));
    registerFrame("grp_sel_info_frame", gx::GxSize(30, 30));
    registerFrame("grp_sel_abilitycounter", gx::GxSize(16, 16));
    registerFrame("buff_icon", gx::GxSize(12, 12));
    caster = makeUnit(1, makePlayer(), {5, 5});
  }
  void TearDown() override {
    for (const BuffData& buff : levelStores().buffs) getTextTable().erase(buff.descriptionKey);
    UnitPanelTest::TearDown();
  }
  /// Buff definitions "b0" …, with the icon unless listed, lasting 3 turns.
  void defineBuffs(int count, std::set<int> withoutIcon = {}) {
    levelStores().buffs = std::vector<BuffData>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      BuffData& buff = levelStores().buffs[static_cast<size_t>(i)];
      buff.id = "b" + std::to_string(i);
      buff.duration = 3;
      buff.descriptionKey = "T_TEST_BUFF_" + buff.id;
      getTextTable()[buff.descriptionKey] = "about " + buff.id;
      if (!withoutIcon.count(i)) buff.iconFrame = "buff_icon";
    }
  }
  void putBuff(Unit* unit, int index) {
    const AbilityCastingInfo cast(nullptr, AbilityProgress());
    unit->addBuff(caster, cast, &levelStores().buffs[static_cast<size_t>(index)]);
  }

  Unit* caster = nullptr;
};

TEST_F(UnitDescriptionPageTest, ASampleUnitShowsItsHeaderResourcesResistancesAndBuffs) {
  // Poison (8) has no icon here.
  levelStores().units[0].resistances = {{0, 7}, {2, 5}, {3, 3}, {4, 1}, {5, 0}, {6, 9}, {8, 2}};
  defineBuffs(2, {1});
  Unit* knight = makeUnit(0);
  knight->setCharacterLevel(7);
  knight->setHealth(25);
  putBuff(knight, 0);
  putBuff(knight, 1);
  knight->countDownBuffsOf(caster->getPlayer());  // "b0": 2 of 3 turns left

  UnitDescriptionPage* page = UnitDescriptionPage::create(nullptr, knight);
  ASSERT_NE(page, nullptr);
  const std::vector<Row>& rows = page->getRows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(textOf(rows[0].first), "Health");
  EXPECT_EQ(labelIn(rows[0].second), "25 / 40");
  EXPECT_EQ(textOf(rows[1].first), "Mana");
  EXPECT_EQ(labelIn(rows[1].second), "10 / 10");
  // Immunities, strengths, then weaknesses; a title on each category's first row; grade 3, grade
  // 9 and the type without an icon are not listed.
  EXPECT_EQ(textOf(rows[2].first), "Immune");
  EXPECT_EQ(labelIn(rows[2].second), getDamageTypeName(0));
  EXPECT_EQ(textOf(rows[3].first), "Strong");
  EXPECT_EQ(labelIn(rows[3].second), getDamageTypeName(2));
  EXPECT_EQ(textOf(rows[4].first), "Weak");
  EXPECT_EQ(labelIn(rows[4].second), getDamageTypeName(4));
  EXPECT_EQ(rows[5].first, nullptr);
  EXPECT_EQ(labelIn(rows[5].second), getDamageTypeName(5));
  // Both weaknesses line up in the second column, past the widest title.
  float titleWidth = 0;
  for (const Row& row : rows) {
    if (row.first) titleWidth = std::max(titleWidth, row.first->getContentSize().width);
  }
  EXPECT_FLOAT_EQ(rows[4].second->getPositionX(), titleWidth + 5);
  EXPECT_FLOAT_EQ(rows[5].second->getPositionX(), titleWidth + 5);
  auto* weakName = dynamic_cast<gx::GxNode*>(rows[5].second->getChildren()->objectAtIndex(1));
  EXPECT_FLOAT_EQ(weakName->getPositionX(), 20 * 1.3f);
  EXPECT_FLOAT_EQ(rows[5].width, 20 * 1.3f + weakName->getContentSize().width);
  // The buff without an icon is left out; a gap comes before the listed one.
  EXPECT_EQ(rows[6].kind, Row::kSpacer);
  EXPECT_EQ(rows[6].height, 5);
  EXPECT_EQ(rows[7].kind, Row::kSingle);
  EXPECT_EQ(labelIn(rows[7].second), "about b0: 2/3");
  EXPECT_FLOAT_EQ(rows[7].second->getPositionX(), 0);

  // Rows stack from the bottom up, the last row lowest, inside margins of 2.5 × 10.
  EXPECT_LT(rows[7].second->getPositionY(), rows[5].second->getPositionY());
  EXPECT_LT(rows[1].second->getPositionY(), rows[0].second->getPositionY());
  EXPECT_TRUE(page->getContent()->getPosition().equals(gx::GxPoint(25, 25)));
  EXPECT_GE(page->getContentSize().width, 250 + 50);
  EXPECT_EQ(page->getOpacity(), 255);
  EXPECT_TRUE(page->isCascadeOpacityEnabled());
}

/// The label of the page showing exactly this text, or null.
gx::GxLabelTTF* labelShowing(gx::GxNode* page, const std::string& text) {
  gx::GxLabelTTF* found = nullptr;
  UtilCPP11::visitNodeWithChildren(page, [&](gx::GxNode* node) {
    auto* label = dynamic_cast<gx::GxLabelTTF*>(node);
    if (label && label->getString() == text) found = label;
  });
  return found;
}

/// A node's box in the page's space.
gx::GxRect boxInPage(gx::GxNode* page, gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  const gx::GxPoint low = page->convertToNodeSpace(node->convertToWorldSpace(gx::GxPoint(0, 0)));
  const gx::GxPoint high = page->convertToNodeSpace(node->convertToWorldSpace(gx::GxPoint(size.width, size.height)));
  return gx::GxRect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The card's header as a player reads it: the name in large type, the family smaller below it,
// and a level of two digits whole inside the card's frame.
TEST_F(UnitDescriptionPageTest, TheHeaderShowsTheNameLargeTheFamilySmallerBelowAndTheLevelInsideTheFrame) {
  Unit* knight = makeUnit(0);
  knight->setCharacterLevel(12);
  UnitDescriptionPage* page = UnitDescriptionPage::create(nullptr, knight);
  ASSERT_NE(page, nullptr);
  scene->addChild(page);
  const UnitData* definition = knight->getUnitData();
  ASSERT_NE(definition->family, nullptr);
  gx::GxLabelTTF* name = labelShowing(page, UnitData::getDisplayName(definition));
  gx::GxLabelTTF* family = labelShowing(page, definition->family->getDisplayName());
  gx::GxLabelTTF* level = labelShowing(page, "12");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(family, nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_GT(name->getFontSize(), family->getFontSize());
  EXPECT_GT(boxInPage(page, name).getMinY(), boxInPage(page, family).getMaxY());
  // Inside the frame's rim: the frame runs from 1.5 to 3.5 margins short of the page's edge.
  const gx::GxRect levelBox = boxInPage(page, level);
  const float margin = 10;
  EXPECT_GE(levelBox.getMinX(), 1.5f * margin);
  EXPECT_LE(levelBox.getMaxX(), page->getContentSize().width - 1.5f * margin);
  EXPECT_GE(levelBox.getMinY(), 1.5f * margin);
  EXPECT_LE(levelBox.getMaxY(), page->getContentSize().height - 1.5f * margin);
  // The name and the level do not overlap.
  EXPECT_FALSE(boxInPage(page, name).intersectsRect(levelBox));
}

TEST_F(UnitDescriptionPageTest, AUnitWithoutManaFamilyOrListedResistancesShowsOnlyItsHealth) {
  levelStores().units[1].resistances = {{0, 3}, {1, 3}};
  Unit* ghoul = makeUnit(1);
  UnitDescriptionPage* page = UnitDescriptionPage::create(nullptr, ghoul);
  ASSERT_EQ(page->getRows().size(), 1u);
  EXPECT_EQ(textOf(page->getRows()[0].first), "Health");
  // The header block holds the name line alone, and the paper is the small one stretched.
  GridLayout* header = nullptr;
  gx::GxArray* children = page->getContent()->getChildren();
  for (unsigned int i = 0; i < children->count(); ++i) {
    if (auto* grid = dynamic_cast<GridLayout*>(children->objectAtIndex(i))) header = grid;
  }
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->getRows().size(), 1u);
  auto* paper = dynamic_cast<solvane::StretchBox*>(page->getPaper());
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->getSpriteFrame(),
            gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_paper_250x200"));
  EXPECT_GE(page->getContentSize().width, 250 + 50);
}

TEST_F(UnitDescriptionPageTest, APageAsHighAsTheLargePaperUsesIt) {
  defineBuffs(40);
  Unit* knight = makeUnit(0);
  for (int i = 0; i < 40; ++i) putBuff(knight, i);
  UnitDescriptionPage* page = UnitDescriptionPage::create(nullptr, knight);
  ASSERT_GE(page->getContentSize().height, 342);
  auto* paper = dynamic_cast<solvane::StretchBox*>(page->getPaper());
  EXPECT_EQ(paper->getSpriteFrame(),
            gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_paper_512x342"));
  EXPECT_TRUE(paper->getContentSize().equals(page->getContentSize()));
}

TEST_F(UnitDescriptionPageTest, TheTooltipShowsAFreshPageAboveItsAnchorAndFadesInsteadOfPopping) {
  Unit* knight = makeUnit(0);
  gx::GxNode* anchor = gx::GxNode::create();
  anchor->setContentSize(gx::GxSize(20, 20));
  anchor->setPosition(gx::GxPoint(230, 20));
  scene->addChild(anchor);
  UnitDescriptionTooltip* tooltip = UnitDescriptionTooltip::create(nullptr, knight, anchor);
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(tooltip->hasFlag(TooltipNode::kNoArrow));
  EXPECT_TRUE(tooltip->hasFlag(TooltipNode::kSurvivesTimeout));
  EXPECT_FALSE(tooltip->hasFlag(TooltipNode::kNoCancel));
  EXPECT_EQ(tooltip->getState(), 1);
  EXPECT_FALSE(tooltip->isTouchEnabled());
  EXPECT_EQ(tooltip->getTarget(), anchor);
  scene->addChild(tooltip);
  tooltip->show();
  ASSERT_EQ(tooltip->getContent()->getChildrenCount(), 1u);
  auto* page = dynamic_cast<UnitDescriptionPage*>(tooltip->getContent()->getChildren()->objectAtIndex(0));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(tooltip->getSize().equals(page->getContentSize()));
  // Room above as well as to the sides: above wins; below is refused this far from the top.
  const gx::GxSize size = tooltip->getSize();
  EXPECT_TRUE(tooltip->fitsOnSide(TooltipNode::kAbove, size, nullptr));
  EXPECT_FALSE(tooltip->fitsOnSide(TooltipNode::kLeft, size, nullptr));
  EXPECT_FALSE(tooltip->fitsOnSide(TooltipNode::kRight, size, nullptr));
  EXPECT_FALSE(tooltip->fitsOnSide(TooltipNode::kBelow, gx::GxSize(10, 10), nullptr));
  EXPECT_EQ(tooltip->getDirection(), TooltipNode::kAbove);
  EXPECT_FALSE(tooltip->getArrow()->isVisible());

  // It fades in over 0.4 s at full scale.
  gx::GxNodeRGBA* content = tooltip->getContent();
  EXPECT_EQ(content->getOpacity(), 0);
  EXPECT_EQ(content->getScale(), 1);
  stepFor(0.2);
  EXPECT_GT(content->getOpacity(), 60);
  EXPECT_LT(content->getOpacity(), 200);
  stepFor(0.25);
  EXPECT_EQ(content->getOpacity(), 255);
  tooltip->popOut(content);
  stepFor(0.45);
  EXPECT_FALSE(content->isVisible());
  EXPECT_EQ(content->getScale(), 1);
  EXPECT_EQ(content->getOpacity(), 0);

  // Near the top of the screen, below is allowed again; without an anchor the unit's figure is one.
  anchor->setPosition(gx::GxPoint(230, 302));
  tooltip->updateTargetRect();
  EXPECT_TRUE(tooltip->fitsOnSide(TooltipNode::kBelow, gx::GxSize(10, 10), nullptr));
  EXPECT_EQ(UnitDescriptionTooltip::create(nullptr, knight, nullptr)->getTarget(), knight->getMapRepresentation());
}

}  // namespace
}  // namespace vorrak::test
