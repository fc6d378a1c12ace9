/*
 * Checks the texts and icons used to describe abilities. A placeholder in braces is evaluated as a
 * formula at the ability's level and formatted by the word after its bar, while a damage type is
 * turned into a name and an icon. Names come from the text table and icons from loaded frames, so
 * the tests put both in place first.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak::test {
namespace {

using AbilityDescriptionTextsTest = EffectTest;

TEST_F(AbilityDescriptionTextsTest, PlaceholdersBecomeTheirValuesInTheirFormat) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Without a known format a value is cut to a whole number: 7.9 gives 7 and -7.9 gives -7. The
  // last bar separates the format, so {a|b|damage} is still a damage range. Inner braces are
  // matched, and a brace that is not closed stays as text.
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
  // Grades 3 and 8 leave the icon bare; the others listed here add one overlay as a child.
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 0}, Case{4, 1}, Case{6, 1}, Case{7, 1}, Case{8, 0}}) {
    gx::GxSprite* icon = createDamageTypeIcon(2, c.grade);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(c.overlays, icon->getChildrenCount()) << c.grade;
  }
  getTextTable().erase("T_GAME_DAMAGE_FIRE");
}

}  // namespace
}  // namespace vorrak::test
