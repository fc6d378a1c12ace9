/*
 * Puts quest markers on a running scene, drives them through the game's event dispatcher and
 * checks when they show, how they move and when they leave. The fixture makes two ordinary markers
 * and a pinned one and holds its own reference to each; the tests send messages and read the
 * result back from the markers. A message has taken effect when its dispatch returns, but a move
 * needs stepped time and an opacity change needs an update.
 */
#include <gtest/gtest.h>

#include "actions/GxAction.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "quests/EventTarget.h"
#include "tests/ui/UiTestSupport.h"
#include "worldmap/Location.h"

namespace vorrak::test {
namespace quest_target_test {

using SelectionMessage = Custom3ValuesMessage<Location*, SelectionState, bool>;

/// Two world-map locations, each with a quest marker on the running scene, and a world event's
/// pinned marker; nothing shown yet.
class QuestTargetTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    registerFrame("HUD_ingame_quest_arrow", {20, 32});
    registerFrame("HUD_ingame_quest_arrow_red", {20, 32});
    mill = new Location(1);
    tower = new Location(1);
    camp = new Location(3);
    millTarget = add(QuestTarget::create(mill, kArea));
    towerTarget = add(QuestTarget::create(tower, kArea));
    campTarget = add(EventTarget::create(camp, kArea));
  }
  void TearDown() override {
    // Markers go before the locations they were made for, and both before the base fixture tears
    // down. The release gives back the reference add() took.
    for (QuestTarget* target : {millTarget, towerTarget, campTarget}) {
      target->removeFromParentAndCleanup(true);
      target->release();
    }
    for (Location* location : {mill, tower, camp}) location->release();
    UiTest::TearDown();
  }
  // The extra reference keeps a marker alive while it is off the scene, which the last test needs
  // to read its parent and add it again.
  template <typename Target>
  Target* add(Target* target) {
    EXPECT_NE(target, nullptr);
    target->retain();
    scene->addChild(target);
    return target;
  }
  void select(Location* location, int state) {
    const SelectionMessage selected(kMsgLocationSelectionChanged, location, static_cast<SelectionState>(state), false);
    GameEventDispatcher::getInstance()->dispatch(&selected);
  }
  template <typename M>
  static void send(const M& message) {
    GameEventDispatcher::getInstance()->dispatch(&message);
  }

  const gx::GxRect kArea{0, 0, 480, 320};
  Location* mill = nullptr;
  Location* tower = nullptr;
  Location* camp = nullptr;
  QuestTarget* millTarget = nullptr;
  QuestTarget* towerTarget = nullptr;
  QuestTarget* campTarget = nullptr;
};

TEST_F(QuestTargetTest, TheQuestMessagesShowAndHideTheUnpinnedMarkers) {
  EXPECT_FALSE(millTarget->isVisible());
  EXPECT_TRUE(campTarget->isPinned());
  EXPECT_TRUE(campTarget->isVisible());
  EXPECT_EQ(millTarget->getRotation(), 0);
  EXPECT_TRUE(millTarget->getContainer()->getPosition().equals(gx::GxPoint(0, 15)));

  // A null location addresses both ordinary markers at once. With a location, the flag decides
  // about the others: true hides them, false leaves them alone.
  send(CustomValuesMessage<Location*, bool>(kMsgShowQuestTargets, nullptr, false));
  EXPECT_TRUE(millTarget->isVisible() && towerTarget->isVisible());
  // The mill's, with the others hidden.
  send(CustomValuesMessage<Location*, bool>(kMsgShowQuestTargets, mill, true));
  EXPECT_TRUE(millTarget->isVisible());
  EXPECT_FALSE(towerTarget->isVisible());
  EXPECT_TRUE(campTarget->isVisible()) << "pinned";
  // The tower's, with the others left as they are.
  send(CustomValuesMessage<Location*, bool>(kMsgShowQuestTargets, tower, false));
  EXPECT_TRUE(millTarget->isVisible() && towerTarget->isVisible());
  send(CustomValueMessage<Location*>(kMsgHideQuestTargets, mill));
  EXPECT_FALSE(millTarget->isVisible());
  EXPECT_TRUE(towerTarget->isVisible());
  send(CustomValueMessage<Location*>(kMsgHideQuestTargets, nullptr));
  EXPECT_FALSE(towerTarget->isVisible());
  EXPECT_TRUE(campTarget->isVisible()) << "pinned";
}

TEST_F(QuestTargetTest, SelectingRaisesTheMarkerOnceAndDeselectingLowersIt) {
  select(tower, 2);
  EXPECT_EQ(millTarget->getMode(), 2) << "another location's selection";
  select(mill, 2);
  ASSERT_EQ(millTarget->getMode(), 1);
  // The action's address stands for the move: states 3 and 4 must leave the same pointer in place,
  // even after the move has run its course.
  gx::GxAction* raise = millTarget->getMoveAction();
  ASSERT_NE(raise, nullptr);
  select(mill, 3);
  EXPECT_EQ(millTarget->getMoveAction(), raise) << "already raised: no second move";
  // A step of 0.15 carries the container the whole way from y 15 to y 78, and the attach offset
  // ends at the same point.
  stepFor(0.15);
  EXPECT_TRUE(millTarget->getContainer()->getPosition().equals(gx::GxPoint(0, 78)));
  EXPECT_TRUE(millTarget->getAttachOffset().equals(gx::GxPoint(0, 78)));
  select(mill, 4);
  EXPECT_EQ(millTarget->getMoveAction(), raise);
  select(mill, 1);
  EXPECT_EQ(millTarget->getMode(), 2);
  stepFor(0.15);
  EXPECT_TRUE(millTarget->getContainer()->getPosition().equals(gx::GxPoint(0, 15)));
  EXPECT_TRUE(millTarget->getAttachOffset().equals(gx::GxPoint(0, 15)));
}

TEST_F(QuestTargetTest, AMarkerGoesWithItsLocationFadesWithItAndTakesANewArea) {
  for (int type : {kMsgEventLocationEnded.value, kMsgLocationRemoved.value}) {
    SCOPED_TRACE(type);
    send(CustomValueMessage<Location*>(type, tower));
    EXPECT_EQ(millTarget->getParent(), scene) << "another location";
    send(CustomValueMessage<Location*>(type, mill));
    EXPECT_EQ(millTarget->getParent(), nullptr);
    // Each message type must start with the marker on the scene, or the null parent checked above
    // would prove nothing in the second round.
    scene->addChild(millTarget);
  }

  send(CustomValueMessage<gx::GxRect>(kMsgMarkerAreaChanged, gx::GxRect(10, 20, 100, 50)));
  EXPECT_TRUE(towerTarget->getVisibleRect().equals(gx::GxRect(10, 20, 100, 50)));
  mill->setOpacity(80);
  // The marker takes over its location's opacity in update(), and a step of zero is enough for it.
  millTarget->update(0);
  EXPECT_EQ(millTarget->getOpacity(), 80);
}

}  // namespace quest_target_test
}  // namespace vorrak::test
