#include <gtest/gtest.h>

#include <algorithm>

#include "EffectTestSupport.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "battle/Utility.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"
#include "units/UnitCooldowns.h"

namespace vorrak::test {
namespace {

std::pair<float, float> xy(const gx::GxPoint& point) { return {point.x, point.y}; }

class AbilityDescriptionTextsTest : public EffectTest {
 protected:
  void TearDown() override {
    for (const char* key : m_texts) getTextTable().erase(key);
    EffectTest::TearDown();
  }
  void setTexts(std::initializer_list<std::pair<const char*, const char*>> texts) {
    for (const auto& text : texts) {
      getTextTable()[text.first] = text.second;
      m_texts.push_back(text.first);
    }
  }
  static AbilityProgress levelOne(const AbilityData& ability) {
    AbilityProgress progress(ability.id);
    progress.setLevel(1);
    return progress;
  }
  /// The texts of the labels under the node as a reader meets them: top to bottom, depth first.
  static std::vector<std::string> readTopDown(gx::GxNode* node) {
    std::vector<std::string> texts;
    if (auto* label = dynamic_cast<gx::GxLabelTTF*>(node)) {
      texts.push_back(label->getString());
      return texts;
    }
    gx::GxArray* children = node->getChildren();
    if (!children) return texts;
    std::vector<gx::GxNode*> nodes;
    for (gx::GxObject* child : *children) nodes.push_back(static_cast<gx::GxNode*>(child));
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](gx::GxNode* a, gx::GxNode* b) { return a->getPosition().y > b->getPosition().y; });
    for (gx::GxNode* child : nodes) {
      for (const std::string& text : readTopDown(child)) texts.push_back(text);
    }
    return texts;
  }

 private:
  std::vector<const char*> m_texts;
};

TEST_F(AbilityDescriptionTextsTest, PlaceholdersBecomeTheirValuesInTheirFormat) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{10|damage}", "8 - 11"},
      {"{10|regeneration}", "9 - 11"},
      {"{0.25|percent}", "25%"},
      {"{7.9}", "7"},
      {"{-7.9|unknown}", "-7"},
      {"{10|DAMAGE}", "8 - 11"},
      {"Deals {ability_level * 2} and {ability_level|percent}.", "Deals 6 and 300%."},
      {"{({4, 5})[2]}", "5"},
      {"{a|b|damage}", "0 - 0"},
      {"Left {1} open {2", "Left 1 open {2"},
      {"No values", "No values"},
  };
  AbilityProgress progress("A");
  progress.setLevel(3);
  for (const Case& c : cases) EXPECT_EQ(c.expected, formatEffectValueText(c.text, nullptr, progress)) << c.text;
}

TEST_F(AbilityDescriptionTextsTest, DamageTypesHaveNamesAndIconsExceptTheEmptyOne) {
  getTextTable()["T_GAME_DAMAGE_FIRE"] = "Fire";
  addFrames({"icon_dmg_fire", "icon_dmg_corrosive", "more_dmg_overlay", "less_dmg_overlay", "immune_dmg_overlay"});
  EXPECT_EQ("Fire", getDamageTypeName(2));
  EXPECT_EQ("T_GAME_DAMAGE_ACID", getDamageTypeName(10));
  for (int type : {1, -1, 11}) {
    EXPECT_EQ("", getDamageTypeName(type));
    EXPECT_EQ(nullptr, getDamageTypeIcon(type));
    EXPECT_EQ(nullptr, createDamageTypeIcon(type, 0));
  }
  EXPECT_NE(nullptr, getDamageTypeIcon(10));
  EXPECT_EQ(nullptr, getDamageTypeIcon(3)) << "frame not loaded";
  struct Case {
    int grade;
    unsigned int overlays;
  };
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 0}, Case{4, 1}, Case{6, 1}, Case{7, 1}, Case{8, 0}}) {
    gx::GxSprite* icon = createDamageTypeIcon(2, c.grade);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(c.overlays, icon->getChildrenCount()) << c.grade;
  }
  getTextTable().erase("T_GAME_DAMAGE_FIRE");
}

TEST_F(AbilityDescriptionTextsTest, TheTargetingSentenceFollowsTheTypeTheRelationAndTheRadius) {
  setTexts({{"T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_HOSTILE", "enemy within {RANGE}"},
            {"T_GAME_UI_ABILITY_DESC_TARGETING_TILE_ANY", "tile within {RANGE}, radius {RADIUS}"},
            {"T_GAME_UI_ABILITY_DESC_TARGETING_NOVA", "all around, {RADIUS}"}});
  struct Case {
    int type;
    int relation;
    const char* radius;
    const char* expected;
  };
  const Case cases[] = {
      {1, 1, "0", "enemy within 4"},
      {1, 2, "0", "T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_ANY"},
      {1, 0, "0", "T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_FRIENDLY"},
      {1, 3, "0", ""},
      {2, 0, "ability_level + 1", "tile within 4, radius 2"},
      {2, 0, "0", "T_GAME_UI_ABILITY_DESC_TARGETING_ANY_NORADIUS"},
      {7, 0, "0", "T_GAME_UI_ABILITY_DESC_TARGETING_ANY_NORADIUS"},
      {7, 0, "1", "T_GAME_UI_ABILITY_DESC_TARGETING_EMPTY_TILE"},
      {3, 0, "2", "all around, 2"},
      {4, 0, "2", "T_GAME_UI_ABILITY_DESC_TARGETING_CONE"},
      {5, 0, "0", "T_GAME_UI_ABILITY_DESC_TARGETING_CORPSE"},
      {6, 0, "0", "T_GAME_UI_ABILITY_DESC_TARGETING_ALL_UNITS_IN_RANGE"},
      {0, 0, "0", ""},
      {8, 0, "0", ""},
  };
  AbilityData ability;
  ability.range = AbilityFormula("4");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.relation));
    ability.targetingType = c.type;
    ability.targetRelation = c.relation;
    ability.radius = AbilityFormula(c.radius);
    EXPECT_EQ(c.expected, createAbilityTargetingText(ability, levelOne(ability), caster));
  }
}

TEST_F(AbilityDescriptionTextsTest, TheCostLineListsActionPointsManaCooldownAndAnUncertainHit) {
  setTexts({{"T_GAME_RESOURCE_AP", "AP"},
            {"T_GAME_RESOURCE_MANA", "Mana"},
            {"T_GAME_RESOURCE_COOLDOWN", "Cooldown"},
            {"T_GAME_ABILITY_HITCHANCE", "Hit"}});
  AbilityData ability;
  ability.resourceCosts[0] = AbilityFormula("5");  // health: no part
  ability.resourceCosts[2] = AbilityFormula("1500");
  ability.resourceCosts[1] = AbilityFormula("3");
  ability.cooldown = AbilityFormula("2");
  ability.hitChance = AbilityFormula("0.8");
  const std::string thousands = Utility::formatNumber(1500);
  ASSERT_NE(thousands, "1500");
  EXPECT_EQ("AP: 3, Mana: " + thousands + ", Cooldown: 2, Hit: 80%",
            createAbilityCostText(ability, levelOne(ability), caster));

  AbilityData free;
  free.hitChance = AbilityFormula("1");
  EXPECT_EQ("", createAbilityCostText(free, levelOne(free), caster));
}

TEST_F(AbilityDescriptionTextsTest, TheUsabilityTextNamesTheFirstReasonAndTheEarlierStateEntryDecides) {
  setTexts({{"T_GAME_TOOLTIP_UNITSTATE_FROZEN", "Frozen"},
            {"T_GAME_TOOLTIP_UNITSTATE_SILENCED", "Silenced"},
            {"T_GAME_RESOURCE_STILLON_COOLDOWN", "{COOLDOWN} turns"},
            {"T_GAME_RESOURCE_OUT_OF", "No {RESOURCE}"},
            {"T_GAME_RESOURCE_HEALTH", "health"}});
  AbilityData& known = levelStores().abilities[0];
  AbilityData& unknown = levelStores().abilities[4];
  std::vector<BuffData>& buffs = makeBuffs(2);
  auto addState = [](BuffData& buff, int state) {
    auto effect = makeEffect<ApplyUnitStateEffect>(2);
    effect->unitState = state;
    buff.effects.push_back(std::move(effect));
  };
  addState(buffs[0], 1);  // silenced
  addState(buffs[1], 1);
  addState(buffs[1], 3);  // and frozen
  const AbilityCastingInfo buffCast(nullptr, levelOne(known));

  Unit* unit = unitOf("north", "unit");
  unit->setAbilityLevel(&known, 1);
  EXPECT_EQ("", createAbilityUsabilityText(known, levelOne(known), unit));
  EXPECT_EQ("T_GAME_ABILITY_LOCKED", createAbilityUsabilityText(unknown, levelOne(unknown), unit));
  EXPECT_EQ("T_GAME_ABILITY_LOCKED", createAbilityUsabilityText(known, AbilityProgress(known.id), unit));

  unit->addBuff(caster, buffCast, &buffs[1]);
  unit->addBuff(caster, buffCast, &buffs[0]);
  EXPECT_EQ("Frozen", createAbilityUsabilityText(known, levelOne(known), unit)) << "frozen beats silenced";
  Unit* silenced = unitOf("north", "silenced");
  silenced->setAbilityLevel(&known, 1);
  silenced->addBuff(caster, buffCast, &buffs[0]);
  silenced->addBuff(caster, buffCast, &buffs[1]);
  EXPECT_EQ("Silenced", createAbilityUsabilityText(known, levelOne(known), silenced)) << "the earlier entry";

  Unit* resting = unitOf("north", "resting");
  resting->setAbilityLevel(&known, 1);
  resting->getCooldownHandler()->setCooldown(&known, 2);
  EXPECT_EQ("2 turns", createAbilityUsabilityText(known, levelOne(known), resting));
  resting->getCooldownHandler()->setCooldown(&known, 0);
  known.resourceCosts[0] = AbilityFormula("50");
  EXPECT_EQ("No health", createAbilityUsabilityText(known, levelOne(known), resting)) << "40 health against 50";
  known.resourceCosts.clear();
}

TEST_F(AbilityDescriptionTextsTest, RowsStackUpwardsWithTopAlignedIconsAndCentredContents) {
  addFrames({"row_icon"});
  gx::GxNode* first = gx::GxNode::create();
  first->setContentSize(gx::GxSize(30, 20));
  gx::GxNode* second = gx::GxNode::create();
  second->setContentSize(gx::GxSize(30, 6));
  gx::GxSprite* icon = createIconSprite("row_icon");  // 8 x 8
  ASSERT_NE(icon, nullptr);
  TooltipRow iconRow;
  iconRow.icon = icon;
  iconRow.content = first;
  TooltipRow indented;
  indented.indent = 10;
  indented.content = second;
  EXPECT_EQ(layoutTooltipRows({}, 20), nullptr);
  gx::GxNode* rows = layoutTooltipRows({iconRow, indented}, 20);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->getContentSize().height, 26);
  // The first row (20 high) moved up by the second (6 high).
  EXPECT_EQ(xy(icon->getPosition()), xy({10, 6 + 20 - 4}));
  EXPECT_EQ(xy(first->getPosition()), xy({20, 6 + 10}));
  EXPECT_EQ(xy(second->getPosition()), xy({10, 3}));
  EXPECT_EQ(xy(second->getAnchorPoint()), xy({0, 0.5f}));

  gx::GxSize size;
  gx::GxNode* stack = gx::GxNode::create();
  gx::GxNode* below = gx::GxNode::create();
  below->setContentSize(gx::GxSize(50, 4));
  appendNodeBelow(rows, stack, size);
  appendNodeBelow(below, stack, size);
  EXPECT_EQ(xy({size.width, size.height}), xy({50, 30}));
  EXPECT_EQ(xy(rows->getPosition()), xy({0, 4}));
  EXPECT_EQ(xy(below->getPosition()), xy({0, 0}));
}

TEST_F(AbilityDescriptionTextsTest, TheDescriptionNodeStacksTextsThenEffectsUngroupedFirstAndSkipsEffectsThatCannotHit) {
  setTexts({{"S", "Summary"},
            {"D", "Deals {10|damage}."},
            {"N", "Note"},
            {"T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_HOSTILE", "Enemy"},
            {"T_GAME_RESOURCE_AP", "AP"},
            {"E1", "First"},
            {"E2", "Second"},
            {"E3", "Grouped"},
            {"E4", "Never"},
            {"G", "Group"},
            {"BN", "Shield"},
            {"T_GAME_ABILITY_BUFFNAME_CHANCE", "{BUFFCHANCE}% {BUFFNAME} for {TURNS}"},
            {"T_GAME_ABILITY_BUFFCHANCE", "{BUFFCHANCE}%: "},
            {"T_GAME_UI_ABILITY_DESC_ON_CRIT", "Crit:"}});
  std::vector<BuffData>& buffs = makeBuffs(1);
  buffs[0].nameKey = "BN";
  AbilityData ability;
  ability.summaryKey = "S";
  ability.descriptionKey = "D";
  ability.noteKey = "N";
  ability.targetingType = 1;
  ability.targetRelation = 1;
  ability.resourceCosts[1] = AbilityFormula("1");
  ability.hitChance = AbilityFormula("1");
  auto described = [](const char* key, const char* hitChance, const char* group, int condition = 0) {
    auto effect = makeEffect<ApplyUnitStateEffect>(2, hitChance);
    effect->descriptionKey = key;
    effect->groupKey = group;
    effect->applyCondition = condition;
    return effect;
  };
  ability.effects.push_back(described("E3", "1", "G"));
  ability.effects.push_back(described("E1", "0.5", "", 1));
  ability.effects.push_back(described("E4", "0", ""));
  auto shield = makeEffect<AddBuffEffect>(2, "0.25");
  shield->buffIds = {"b0", "missing"};
  ability.effects.push_back(std::move(shield));
  ability.effects.push_back(described("E2", "1", ""));

  gx::GxNode* node = createAbilityTooltipNode(ability, levelOne(ability), caster, 300, kTooltipSummary | kTooltipDescription);
  const std::vector<std::string> expected{"Summary", "Deals 8 - 11.", "Note",  "Enemy",   "AP: 1",
                                          "50%: Crit: First",   "25% Shield for 2", "Second", "Group", "Grouped"};
  EXPECT_EQ(readTopDown(node), expected);
  float top = 0;
  for (gx::GxObject* child : *node->getChildren()) {
    auto* stacked = static_cast<gx::GxNode*>(child);
    top = std::max(top, stacked->getPosition().y + stacked->getContentSize().height);
  }
  EXPECT_FLOAT_EQ(node->getContentSize().height, top);

  const std::vector<std::string> bare = readTopDown(createAbilityTooltipNode(ability, levelOne(ability), caster, 300,
                                                                             kTooltipWithoutTargeting));
  EXPECT_EQ(std::vector<std::string>(bare.begin(), bare.begin() + 2), (std::vector<std::string>{"Note", "AP: 1"}));
}

}  // namespace
}  // namespace vorrak::test
