/*
 * Checks that createPotionObject turns kind 1 into a health and kind 2 into a mana loot object,
 * both activated by a click and both run by the same script, and that the numbers just outside
 * that range give null.
 */
#include <gtest/gtest.h>

#include "../core/BattleTestSupport.h"
#include "battle/scripting/InteractableObject.h"
#include "data/LevelLayer.h"
#include "map/ClickActivationComponent.h"
#include "map/PotionLoot.h"

namespace vorrak::test {
namespace {

using PotionLootTest = BattleTest;

TEST_F(PotionLootTest, APotionIsAClickableLootObjectOfItsKind) {
  makeMap(4, 4);
  struct Case {
    int kind;
    const char* skin;
    int lootKind;
  };
  for (const Case& c : {Case{1, "health_potion", InteractableObject::kHealthPotionLoot},
                        Case{2, "mana_potion", InteractableObject::kManaPotionLoot}}) {
    SCOPED_TRACE(c.kind);
    InteractableObject* potion = createPotionObject(c.kind);
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->getSpineFile(), "objects/random_objects_animations/loot.json");
    EXPECT_EQ(potion->getSkin(), c.skin);
    EXPECT_EQ(potion->getAnimation(), "stand_idle");
    EXPECT_EQ(potion->getScriptName(), "Potion.lua");
    EXPECT_EQ(potion->getActivationKind(), InteractableObject::kClickActivated);
    EXPECT_EQ(potion->getState(), InteractableObject::kNormal);  // entered, then normal
    EXPECT_EQ(potion->getRewardMode(), 1);
    // The kind travels with the object as text, so kind 2 is expected as "2".
    EXPECT_EQ(potion->getCustomValue(0), std::to_string(c.kind));
    EXPECT_EQ(potion->getLootKind(), c.lootKind);
    EXPECT_TRUE(potion->isCreatedAtRunTime());
    EXPECT_EQ(potion->getIconAnimation(), InteractableObjectData::kDefaultIcon);
    // A failed cast and an absent component both give null here, so this covers the component's
    // type as well as its presence.
    EXPECT_NE(dynamic_cast<ClickActivationComponent*>(potion->getComponent("click_activation_component")), nullptr);
  }
  EXPECT_EQ(createPotionObject(0), nullptr);
  EXPECT_EQ(createPotionObject(3), nullptr);
}

}  // namespace
}  // namespace vorrak::test
