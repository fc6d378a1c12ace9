/*
 * Tests how a unit hides under fog, how the revealed flag overrides that, and what a change of
 * owner does to lists, reference count and highlight. Tasks, attachments and bus messages of a
 * test go into one shared log, so comparing it checks both what happened and in which order. The
 * fake visual shows the resulting opacity and visibility, and fades advance only when a test steps
 * frames. The highlight tests add sprite frames and factions on top of the same fixture.
 */
#include "GxTestSupport.h"
#include "UnitTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

// Builds the log line expected for a fade. The duration passes through TaskData::floatToValue
// because the task carries it encoded, so the test compares the encoded number and not the
// seconds.
std::string fadeTask(int type, float duration) {
  return "task " + std::to_string(type) + " " + std::to_string(TaskData::floatToValue(duration)) + " 0";
}

/// A unit with a visual on its representation, its hide and show tasks logged.
class UnitVisibilityTest : public UnitTest {
 protected:
  // Each call points visual at the newest unit, so checks on an earlier unit's visual must come
  // before the next call. The recorder logs just the three listed task types; other tasks leave no
  // trace in the log.
  Unit* makeShownUnit(int dataIndex) {
    Unit* unit = makeUnit(dataIndex);
    visual = FakeVisual::attach(unit->getMapRepresentation(), &log);
    TaskRecorder::attach(unit, &log, {OBJECT_TASK_DRAW_ORDER, OBJECT_TASK_SHOWN, OBJECT_TASK_HIDDEN});
    return unit;
  }

  Log log;
  FakeVisual* visual = nullptr;
};

// The unit at data index 1 stays visible under fog but drops to layer 7 and priority 2. The draw
// order task (22) comes before the fade when hiding and after it when showing, and priority
// returns to 5.
TEST_F(UnitVisibilityTest, TheFogMovesABuildingBackAndFadesAnyOtherUnitOut) {
  Unit* tower = makeShownUnit(1);
  tower->setHiddenByFog(true, 0.5f);
  EXPECT_TRUE(tower->isHidden());
  EXPECT_EQ(tower->getLayer(), 7);
  EXPECT_EQ(tower->getSortPriority(), 2);
  EXPECT_TRUE(visual->getNode()->isVisible());
  EXPECT_EQ(log, (Log{"task 22 0 0", fadeTask(100, 0.5f)}));
  log.clear();
  tower->setHiddenByFog(false, 0.0f);
  EXPECT_EQ(tower->getSortPriority(), 5);
  EXPECT_EQ(log, (Log{fadeTask(99, 0.0f), "task 22 0 0"}));

  log.clear();
  Unit* knight = makeShownUnit(0);
  const int layer = knight->getLayer();
  knight->setHiddenByFog(true, 0.5f);
  EXPECT_EQ(log, (Log{fadeTask(100, 0.5f)}));
  frame(0.0);  // the fade starts with the next update
  // Half of the 0.5 second fade has passed, so opacity is about half of 255. The next 0.3 seconds
  // bring the total to 0.55, past the end, and only then does the node turn invisible.
  frame(0.25);
  EXPECT_TRUE(visual->getNode()->isVisible());
  EXPECT_NEAR(visual->getNode()->getOpacity(), 127, 2);
  frame(0.3);
  EXPECT_FALSE(visual->getNode()->isVisible());
  EXPECT_EQ(visual->getNode()->getOpacity(), 0);
  EXPECT_EQ(knight->getLayer(), layer);
}

TEST_F(UnitVisibilityTest, WithoutDurationTheUnitHidesAtOnceAndARepeatedRequestDoesNothing) {
  Unit* knight = makeShownUnit(0);
  // The unit is not hidden yet, so asking to show it logs no task.
  knight->setHiddenByFog(false, 0.5f);
  EXPECT_TRUE(log.empty());
  knight->setHiddenByFog(true, 0.0f);
  EXPECT_FALSE(visual->getNode()->isVisible());
  knight->setHiddenByFog(true, 0.0f);
  EXPECT_EQ(log, (Log{fadeTask(100, 0.0f)}));
  log.clear();
  knight->setHiddenByFog(false, 0.2f);
  // The node becomes visible as soon as the fade in is requested; the opacity follows over the
  // next frames and has reached 255 after 0.3 of the 0.2 seconds needed.
  EXPECT_TRUE(visual->getNode()->isVisible());
  EXPECT_EQ(log, (Log{fadeTask(99, 0.2f)}));
  frame(0.0);
  frame(0.3);
  EXPECT_EQ(visual->getNode()->getOpacity(), 255);
}

TEST_F(UnitVisibilityTest, TheRevealedFlagWinsOverTheFog) {
  Unit* knight = makeShownUnit(0);
  knight->setRevealed(true, 0.0f);  // nothing was hidden
  knight->setHiddenByFog(true, 0.0f);
  // The fog state is still stored while the unit is revealed, which is why dropping the flag below
  // hides the unit without a new fog request.
  EXPECT_TRUE(knight->isHiddenByFog());
  EXPECT_FALSE(knight->isHidden());
  EXPECT_TRUE(visual->getNode()->isVisible());
  EXPECT_TRUE(log.empty());

  knight->setRevealed(false, 0.0f);
  EXPECT_TRUE(knight->isHidden());
  EXPECT_FALSE(visual->getNode()->isVisible());
  knight->setRevealed(true, 0.0f);
  EXPECT_TRUE(visual->getNode()->isVisible());
  EXPECT_EQ(log, (Log{fadeTask(100, 0.0f), fadeTask(99, 0.0f)}));
}

TEST_F(UnitVisibilityTest, OwnershipMovesBetweenTheOwnersListsAndIsAnnounced) {
  Player* first = makePlayer("first");
  Player* second = makePlayer("second");
  Unit* unit = makeUnit(0);
  RecordingReceiver receiver(&log, "bus");
  bus->addReceiver(&receiver, kMsgUnitOwnerChanged, 0);
  const unsigned int references = unit->retainCount();

  unit->setPlayer(first, 3);
  // Only the second argument differs from the call before, and that is not enough: no list call
  // and no second message follow.
  unit->setPlayer(first, 4);  // the same owner: nothing
  EXPECT_EQ(services.log, (Log{"addUnit first"}));
  EXPECT_EQ(log, (Log{"bus:224"}));
  EXPECT_EQ(unit->retainCount(), references);

  // With no health left the unit joins the new owner's map objects instead of the units. The new
  // owner's list is filled before the old owner's is emptied.
  unit->setHealth(0);
  services.log.clear();
  unit->setPlayer(second, 0);
  EXPECT_EQ(services.log, (Log{"addMapObject second", "removeUnit first"}));  // dead: the object list
  EXPECT_EQ(unit->getPreviousPlayer(), first);
  EXPECT_EQ(unit->getPlayer(), second);

  unit->setPlayer(nullptr, 0);  // without owner the unit holds itself
  EXPECT_EQ(unit->retainCount(), references + 1);
  // A new owner drops the extra reference the unit took on itself, so the count is back at its
  // starting value.
  unit->setPlayer(first, 0);
  EXPECT_EQ(unit->retainCount(), references);
  bus->removeReceiver(&receiver);
}

class UnitHighlightTest : public UnitVisibilityTest {
 protected:
  void SetUp() override {
    UnitVisibilityTest::SetUp();
    // Only the good and neutral frames exist. An owner on the evil side therefore finds no frame
    // of its own, which is what brings the fallback into play.
    for (const char* name : {"unit_highlight_good", "unit_highlight_neutral"}) {
      gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 8, 8));
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name);
    }
    north.id = "north";
    north.side = "neutral";
    south.id = "south";
    south.side = "evil";
  }
  void TearDown() override {
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    UnitVisibilityTest::TearDown();
  }
  // Needs a unit from makeShownUnit first, as it reads through visual. With nothing attached, or
  // something other than a sprite, the cast yields null and the answer is false.
  bool attachedShows(const char* frameName) const {
    auto* sprite = dynamic_cast<gx::GxSprite*>(visual->attached);
    return sprite &&
           sprite->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
  }

  FactionData north;
  FactionData south;
};

TEST_F(UnitHighlightTest, TheOwnersSideChoosesTheHighlightWithTheNeutralOneAsFallback) {
  Player* good = makePlayer("good");
  Player* evil = makePlayer("evil");
  // The factions must be known before setPlayer, since the highlight is chosen during that call.
  services.factions = {{good, &north}, {evil, &south}};
  Unit* tower = makeShownUnit(1);  // keeps its body
  tower->setPlayer(good, 0);
  EXPECT_EQ(log, (Log{"detach ATTACH_HIGHLIGHT", "attach ATTACH_HIGHLIGHT -1"}));
  EXPECT_TRUE(attachedShows("unit_highlight_good"));  // "neutral" counts as "good"
  ASSERT_NE(tower->getMapRepresentation()->getRemainsHighlight(), nullptr);
  // The remains have a highlight object of their own, separate from the one attached to the living
  // visual.
  EXPECT_NE(tower->getMapRepresentation()->getRemainsHighlight(), visual->attached);

  tower->setPlayer(evil, 0);
  EXPECT_TRUE(attachedShows("unit_highlight_neutral"));

  // An invincible unit gets no highlight for its remains, even with the same data index and owner
  // as the tower.
  Unit* invincible = makeShownUnit(1);
  invincible->setInvincible(true);
  invincible->setPlayer(good, 0);
  EXPECT_EQ(invincible->getMapRepresentation()->getRemainsHighlight(), nullptr);
}

TEST_F(UnitHighlightTest, AUnitWithoutOwnerGetsTheNeutralHighlightAndAWarningUnlessRecording) {
  Player* good = makePlayer("good");
  Unit* knight = makeShownUnit(0);
  knight->setActorId(7);
  knight->setPlayer(good, 0);
  log.clear();
  const std::string out = gxtest::captureStdout([&] { knight->setPlayer(nullptr, 0); });
  EXPECT_NE(out.find("Gx: Warning: Using default highlight for Unit 7 (Knight)\n"), std::string::npos);
  EXPECT_TRUE(attachedShows("unit_highlight_neutral"));
  // The two entries are the detach and the attach of the highlight. While recording, the same call
  // below logs neither and prints no warning.
  EXPECT_EQ(log.size(), 2u);

  knight->setPlayer(good, 0);
  log.clear();
  services.recording = true;
  const std::string quiet = gxtest::captureStdout([&] { knight->setPlayer(nullptr, 0); });
  EXPECT_EQ(quiet.find("Warning"), std::string::npos);
  EXPECT_TRUE(log.empty());
  knight->setPlayer(good, 0);  // lets go of the unit's hold on itself
}

TEST_F(UnitHighlightTest, WithoutAnyHighlightFrameTheOwnerChangeIsStillAnnounced) {
  // Removes the frames that SetUp added, so neither the side's frame nor the neutral one is found.
  // The log then holds the bus message alone, without a detach or attach.
  gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
  Player* good = makePlayer("good");
  services.factions = {{good, &north}};
  Unit* knight = makeShownUnit(0);
  RecordingReceiver receiver(&log, "bus");
  bus->addReceiver(&receiver, kMsgUnitOwnerChanged, 0);
  knight->setPlayer(good, 0);
  EXPECT_EQ(log, (Log{"bus:224"}));
  bus->removeReceiver(&receiver);
}

}  // namespace
}  // namespace vorrak::test
