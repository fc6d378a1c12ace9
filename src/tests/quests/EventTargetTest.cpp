/*
 * Puts an event target and a quest target on one message bus and checks that the quest target's
 * show and hide messages leave the event target visible.
 */
#include "../core/CoreTestSupport.h"
#include "core/MessageTypes.h"
#include "quests/EventTarget.h"
#include "worldmap/Location.h"

namespace vorrak::test {
namespace {

using EventTargetTest = CoreTest;

TEST_F(EventTargetTest, AnEventTargetStaysVisibleThroughTheQuestMessages) {
  Location* mine = Location::create(nullptr, WorldMapLocationData(), 3);
  Location* other = Location::create(nullptr, WorldMapLocationData(), 1);
  EventTarget* target = EventTarget::create(mine, gx::GxPoint(10, 20));
  ASSERT_NE(target, nullptr);
  // Created with new, so the test holds this reference itself and releases it at the end.
  auto* quest = new QuestTarget(other, "HUD_ingame_quest_arrow", gx::GxPoint(0, 0));
  ASSERT_TRUE(quest->init());
  EXPECT_EQ(target->getFrameName(), "HUD_ingame_quest_arrow_red");
  EXPECT_EQ(target->getPosition().x, 10);
  EXPECT_TRUE(target->isPinned());
  EXPECT_TRUE(target->isVisible());
  EXPECT_FALSE(quest->isVisible());

  const CustomValuesMessage<Location*, bool> showOther(kMsgShowQuestTargets, other, true);
  bus->dispatch(&showOther);
  EXPECT_TRUE(target->isVisible());
  EXPECT_TRUE(quest->isVisible());
  // The null location stands for all locations here: it hides the quest target although that was
  // built with `other`.
  const CustomValueMessage<Location*> hideAll(kMsgHideQuestTargets, nullptr);
  bus->dispatch(&hideAll);
  EXPECT_TRUE(target->isVisible());
  EXPECT_FALSE(quest->isVisible());
  quest->release();
}

}  // namespace
}  // namespace vorrak::test
