/*
 * Drives the map figure of a unit through death, revival, spawning, one-shot effects, a summon
 * link and a highlight, and checks which nodes are visible, which clip plays and what hangs in the
 * scene. The fixture writes small skeleton files with known clip lengths, and the tests advance
 * time to just before and just after the moments those lengths imply. A living node and a dead
 * node share one representation, and the death, revival and spawn calls switch between them while
 * the visual component plays the fades. The order matters: files are written before the units that
 * load them, and the visual is handed to the representation before anything is played.
 */
#include "units/UnitMapRepresentation.h"

#include <gtest/gtest.h>

#include "UnitVisualTestSupport.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "data/ResourceManager.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

constexpr char kKnightSkeleton[] = "units/human/knight.json";

class UnitMapRepresentationTest : public UnitVisualTest {
 protected:
  void SetUp() override {
    UnitVisualTest::SetUp();
    // The time steps in the tests are measured against these lengths: fade_out takes 1.0 s and
    // fade_in 0.5 s. Changing one means recomputing the steps.
    writeSkeleton(kKnightSkeleton, {{"stand_idle", 1}, {"fade_out", 1.0f}, {"fade_in", 0.5f}});
    writeDying(2.0f);
  }
  void writeDying(float dieNpc) {
    // Purged before writing, since a skeleton cached from an earlier call would keep its old
    // die-npc length and the new file would have no effect.
    ResourceManager::purgeInstance();
    writeSkeleton("effects/dying_unit.json",
                  {{"die", 2.0f}, {"die-npc", dieNpc}, {"idle", 1}, {"revive", 0.5f}, {"summon", 0.5f}});
  }
  /// A shown unit with its visual; with remains when its definition keeps the body.
  Unit* unitWithVisual(bool remains) {
    // The flag is written to the shared definition before the unit is made from it, and it stays
    // in place for later units until the next call changes it.
    levelStores().units[0].keepsBody = remains;
    Unit* unit = makeShownUnit(0);
    SpineNodeComponent* visual = SpineNodeComponent::create(unit, 0, "drawable", kKnightSkeleton, "default");
    unit->addComponent(visual);
    // Adding the component to the unit is not enough here: the representation is told separately
    // which visual it has to fade.
    unit->getMapRepresentation()->setVisualComponent(visual);
    return unit;
  }
  static std::string playing(AnimatedSpineNode* node) {
    // An empty track yields no entry; "(none)" then makes a failed comparison readable instead of
    // dereferencing null.
    const skeletal::Animator::Entry* entry = node->getSkeletonNode()->getCurrent(0);
    return entry ? entry->clip().name() : "(none)";
  }
};

TEST_F(UnitMapRepresentationTest, ADeathWithRemainsFadesTheFigureAndLeavesTheRemainsIdling) {
  Unit* unit = unitWithVisual(true);
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  ASSERT_NE(representation->getRemainsEffect(), nullptr);
  EXPECT_EQ(representation->getShownNode(), representation->getLivingNode());
  EXPECT_FALSE(representation->getDeadNode()->isVisible());
  representation->playDeathAnimation();
  EXPECT_EQ(unit->getMapRepresentation()->getVisualComponent()->getCurrentState(), "fade_out");
  EXPECT_EQ(playing(representation->getRemainsEffect()), "die");
  EXPECT_TRUE(representation->getDeadNode()->isVisible());
  EXPECT_EQ(representation->getShownNode(), representation->getDeadNode());
  // The first pair of steps brackets the end of fade_out at 1.0 s: at 0.95 s the figure is still
  // visible, at 1.05 s it is hidden. The next pair does the same for the 2.0 s of die, at 1.95 s
  // and 2.05 s.
  step(0.95);
  EXPECT_TRUE(representation->getLivingNode()->isVisible());
  step(0.1);
  EXPECT_FALSE(representation->getLivingNode()->isVisible());
  step(0.9);
  EXPECT_EQ(playing(representation->getRemainsEffect()), "die");
  step(0.1);
  EXPECT_EQ(playing(representation->getRemainsEffect()), "idle");
  step(1.0);
  // A second after the remains began to idle the representation is still in the scene, unlike that
  // of a unit without remains.
  EXPECT_EQ(representation->getParent(), scene);
}

TEST_F(UnitMapRepresentationTest, WithoutRemainsTheRepresentationLeavesAfterTheLongerPart) {
  struct Case {
    float dieNpc;
    double leaves;
  };
  // The fade_out of the figure takes 1.0 s, and the later end decides: a die-npc of 2.0 s gives
  // max(2.0, 1.0) = 2.0, one of 0.5 s gives max(0.5, 1.0) = 1.0.
  for (const Case& c : {Case{2.0f, 2.0}, Case{0.5f, 1.0}}) {
    SCOPED_TRACE(c.dieNpc);
    writeDying(c.dieNpc);
    Unit* unit = unitWithVisual(false);
    UnitMapRepresentation* representation = unit->getMapRepresentation();
    representation->playDeathAnimation();
    EXPECT_EQ(playing(representation->getRemainsEffect()), "die-npc");
    step(c.leaves - 0.05);
    EXPECT_EQ(representation->getParent(), scene);
    step(0.1);
    // Leaving the scene does not destroy the representation; it can still be asked for its parent
    // through the same pointer.
    EXPECT_EQ(representation->getParent(), nullptr);
  }
}

TEST_F(UnitMapRepresentationTest, WhileActionsAreHiddenTheEndShowsAtOnce) {
  // Set before the deaths below. No time is stepped in this test, so the final picture has to be
  // there when playDeathAnimation returns.
  viewServices.hidden = true;
  Unit* kept = unitWithVisual(true);
  UnitMapRepresentation* remains = kept->getMapRepresentation();
  remains->playDeathAnimation();
  EXPECT_EQ(remains->getVisualComponent()->getCurrentState(), "stand_idle");  // no fade_out
  EXPECT_FALSE(remains->getLivingNode()->isVisible());
  EXPECT_EQ(playing(remains->getRemainsEffect()), "idle");
  EXPECT_EQ(remains->getParent(), scene);

  Unit* gone = unitWithVisual(false);
  gone->getMapRepresentation()->playDeathAnimation();
  EXPECT_EQ(gone->getMapRepresentation()->getParent(), nullptr);
}

TEST_F(UnitMapRepresentationTest, ARevivalStopsTheFadeOutAndShowsTheFigureAgain) {
  Unit* unit = unitWithVisual(true);
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  representation->playDeathAnimation();
  step(0.5);
  // Counted after the death has begun, so the difference below belongs to the revival alone.
  const unsigned int children = representation->getChildrenCount();
  representation->revive();
  EXPECT_EQ(representation->getVisualComponent()->getCurrentState(), "fade_in");
  EXPECT_EQ(playing(representation->getRemainsEffect()), "revive");
  EXPECT_EQ(representation->getChildrenCount(), children + 1);  // the revive effect (no owner: kind 3)
  // The revival came 0.5 s into the fade, so this step ends at 1.5 s, past the 1.0 s at which the
  // fade-out would have hidden the figure. A hide left pending would make the next check fail.
  step(1.0);
  EXPECT_TRUE(representation->getLivingNode()->isVisible());
  EXPECT_FALSE(representation->getDeadNode()->isVisible());
  EXPECT_EQ(representation->getShownNode(), representation->getLivingNode());
}

TEST_F(UnitMapRepresentationTest, SpawnKindsChooseTheirEffects) {
  FactionData evil{"south", "evil", {}};
  Player* bad = makePlayer("bad");
  services.factions = {{bad, &evil}};
  Unit* unit = unitWithVisual(true);
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  const unsigned int children = representation->getChildrenCount();
  // Kind 0 adds no child and starts no fade, yet it leaves the dead node visible together with the
  // living one.
  representation->spawn(0);
  EXPECT_EQ(representation->getChildrenCount(), children);
  EXPECT_EQ(representation->getVisualComponent()->getCurrentState(), "stand_idle");
  EXPECT_TRUE(representation->getDeadNode()->isVisible());
  EXPECT_TRUE(representation->getLivingNode()->isVisible());

  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_SHOW_EFFECT});
  // The owner is set before the spawn, because the effect depends on the faction of the unit's
  // player.
  unit->setPlayer(bad, 0);
  representation->spawn(2);  // an evil unit's summon effect
  EXPECT_EQ(representation->getVisualComponent()->getCurrentState(), "fade_in");
  // The newest child is a holder node and the animated effect is its first child. The casts are
  // unchecked, so a change to that nesting has to be followed here.
  auto* holder = static_cast<gx::GxNode*>(representation->getChildren()->lastObject());
  auto* effect = static_cast<AnimatedSpineNode*>(holder->getChildren()->objectAtIndex(0));
  EXPECT_EQ(playing(effect), "summon");
  representation->playSpawnEffect(6);
  representation->playSpawnEffect(1);
  // The log has been open since before the evil summon. That summon and kinds 6 and 1 together
  // leave exactly one show-effect task in it.
  EXPECT_EQ(tasks, (Log{"task 126 11 0"}));
  // The fixture writes no file for this effect, so the complaint about the absent path reveals
  // which file kind 5 asks for.
  const std::string out = gxtest::captureStdout([&] { representation->playSpawnEffect(5); });
  EXPECT_NE(out.find("File path effects/undead_spawn.json not found!"), std::string::npos);
}

TEST_F(UnitMapRepresentationTest, EffectsRemoveThemselvesATenthAfterTheirAnimation) {
  writeSkeleton("effects/spark.json", {{"burst", 1.5f}});
  UnitMapRepresentation* representation = unitWithVisual(false)->getMapRepresentation();
  const unsigned int children = representation->getChildrenCount();
  representation->playEffectAnimation("effects/spark.json", "burst", "default");
  // The clip lasts 1.5 s and the removal follows at 1.6 s: at 1.55 s the effect is still a child,
  // at 1.65 s it is gone.
  step(1.55);
  EXPECT_EQ(representation->getChildrenCount(), children + 1);
  step(0.1);
  EXPECT_EQ(representation->getChildrenCount(), children);
}

TEST_F(UnitMapRepresentationTest, TheSummonLinkGoesWithEitherOfItsUnits) {
  Unit* summoner = unitWithVisual(false);
  Unit* summoned = unitWithVisual(false);
  Unit* bystander = unitWithVisual(false);
  summoner->setName("summoner");
  summoned->setName("summoned");
  summoner->setActorId(41);
  // The id used for registering has to equal the one set on the unit, or the summoner could not be
  // found under it.
  Unit::registerUnit(summoner, 41);
  summoned->setSummoner(summoner, 0);
  summoned->getMapRepresentation()->createSummonLink();
  EXPECT_TRUE(viewServices.log.empty());  // neither flag bit

  // The second argument carries the flags: with 0 no link was made above, with 2 an outward one
  // is. The call is then repeated to show that an existing link is kept, since the log holds one
  // line and not two.
  summoned->setSummoner(summoner, 2);
  summoned->getMapRepresentation()->createSummonLink();
  summoned->getMapRepresentation()->createSummonLink();
  EXPECT_EQ(viewServices.log, (Log{"link summoned summoner outward"}));
  ASSERT_NE(summoned->getMapRepresentation()->getSummonLink(), nullptr);
  EXPECT_EQ(summoned->getMapRepresentation()->getSummonLink()->getMapLayer(), 8);

  // The representation hears about units in general, so it has to compare the unit in the message
  // with its own pair before it drops the link.
  const UnitMessage aboutBystander(kMsgUnitRemoved, bystander);
  bus->dispatch(&aboutBystander);
  EXPECT_NE(summoned->getMapRepresentation()->getSummonLink(), nullptr);
  const UnitMessage aboutSummoner(kMsgUnitLeavesPlay, summoner);
  bus->dispatch(&aboutSummoner);
  // The pointer is cleared as soon as the message is handled, although the view has only been
  // asked to start a fade lasting 1.0.
  EXPECT_EQ(summoned->getMapRepresentation()->getSummonLink(), nullptr);
  EXPECT_EQ(viewServices.log.back(), "fade out link 1.0");
}

TEST_F(UnitMapRepresentationTest, TheRemainsHighlightHangsBehindTheRemains) {
  UnitMapRepresentation* representation = unitWithVisual(true)->getMapRepresentation();
  gx::GxNode* first = gx::GxNode::create();
  gx::GxNode* second = gx::GxNode::create();
  representation->setRemainsHighlight(first);
  representation->setRemainsHighlight(second);
  spine::GxSpineSkeletonNode* remains = representation->getRemainsEffect()->getSkeletonNode();
  // Setting a second highlight takes the first off the skeleton, so no more than one hangs there
  // at a time.
  EXPECT_EQ(remains->getAttachedNodes(), (std::vector<gx::GxNode*>{second}));
  EXPECT_EQ(representation->getRemainsHighlight(), second);
  // Emptying this one bone removes the highlight, which shows where it had been attached.
  remains->detachNodesFromBone("ATTACH_HIGHLIGHT");
  EXPECT_TRUE(remains->getAttachedNodes().empty());
}

}  // namespace
}  // namespace vorrak::test
