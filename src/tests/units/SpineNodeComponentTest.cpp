/*
 * Drives the spine visual of a unit through real engine nodes and looks at the clip on track 0,
 * the overlays and the attached nodes. The fixture writes a knight skeleton and registers the
 * sprite frames; a test then makes a shown unit, hangs the component on it with visualFor and
 * sends it unit tasks, plays states or steps time. The order matters: the component must be on the
 * unit before a task is sent, and an overlay's skeleton must be written before the change that
 * loads it. Nodes that leave the scene during a test are retained first, so they can still be
 * examined.
 */
#include "units/SpineNodeComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GxTestSupport.h"
#include "UnitVisualTestSupport.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "data/BuffEffectData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/AnimatedSpineNode.h"
#include "units/AnimationTable.h"
#include "units/TaskTypes.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

constexpr char kKnight[] = "units/human/knight.json";

/// Logs the condition changes it is told of.
class LoggingComponent : public SpineNodeComponent {
 public:
  explicit LoggingComponent(Log* log) : m_log(log) {}
  void onUnitStateChanged(int kind, bool on) override {
    m_log->push_back("state " + std::to_string(kind) + (on ? " on" : " off"));
    // The base call keeps the real behaviour, so one test can check both the order of the calls
    // and the overlays they produce.
    SpineNodeComponent::onUnitStateChanged(kind, on);
  }

 private:
  Log* m_log;
};

class SpineNodeComponentTest : public UnitVisualTest {
 protected:
  void SetUp() override {
    UnitVisualTest::SetUp();
    // Each entry is a clip name and its length in seconds; "cast" and "shrug" also fire a
    // start_animation event at 0.1 s. The text of "cast" has spaces around its commas on purpose
    // of coverage: the effect is found only if they are trimmed.
    writeSkeleton(kKnight, {{"stand_idle", 1},
                            {"move", 1},
                            {"hit", 0.5f},
                            {"stand_attack", 1},
                            {"stunned", 1},
                            {"frozen", 1},
                            {"cast", 1, {{0.1f, "start_animation", " effects/spark.json , burst , standard"}}},
                            {"shrug", 1, {{0.1f, "start_animation", "effects/spark.json"}}}});
    // The overlays look their frames up by name in the shared cache, so frames without a texture
    // are enough. TearDown purges the cache to keep them out of other tests.
    for (const char* name : {"shackled_good.0", "shackled_good.1", "shackled_evil.00", "particle_ice_00",
                             "particle_ice_01", "particle_ice_02", "particle_ice_03"}) {
      gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 8, 8));
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name);
    }
    bus->addReceiver(&sounds, kMsgMapObjectSound, 0);
  }
  void TearDown() override {
    // The receiver is a member of the fixture, so it has to leave the bus before the fixture is
    // destroyed.
    bus->removeReceiver(&sounds);
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    UnitVisualTest::TearDown();
  }

  /// A shown unit whose visual is the component.
  SpineNodeComponent* visualFor(Unit* unit, SpineNodeComponent* component = nullptr) {
    // A component passed in was made with new, so it gets the same init arguments here and is
    // autoreleased to give up the creating reference. Without one, create does the whole job.
    if (!component) {
      component = SpineNodeComponent::create(unit, 0, "drawable", kKnight, "default");
    } else {
      component->init(unit, 0, "drawable", kKnight, "default");
      component->autorelease();
    }
    unit->addComponent(component);
    unit->getMapRepresentation()->setVisualComponent(component);
    return component;
  }
  static std::string current(SpineNodeComponent* component) {
    // The component plays its states on track 0. An empty track reads as "(none)", so a failed
    // expectation prints a name instead of following a null entry.
    const skeletal::Animator::Entry* entry = component->getVisual()->getSkeletonNode()->getCurrent(0);
    return entry ? entry->clip().name() : "(none)";
  }
  static bool isAttached(SpineNodeComponent* component, gx::GxNode* node) {
    const std::vector<gx::GxNode*> nodes = component->getVisual()->getSkeletonNode()->getAttachedNodes();
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
  }
  void changeState(Unit* unit, uint32_t from, uint32_t to) {
    // The old and new bits travel as the two integers of the task, so a test states both sides of
    // the change itself.
    unit->executeTask(UnitTaskData(OBJECT_TASK_STATE_FLAGS_CHANGED, unit, static_cast<int>(from), static_cast<int>(to)));
  }

  // The receiver below keeps a pointer to this log, so the log is declared first and outlives it.
  Log heard;
  RecordingReceiver sounds{&heard, "sound"};
};

TEST_F(SpineNodeComponentTest, TheVisualStandsInTheLivingNodeAndTakesTheTablesMixTimes) {
  // The first row asks for a 0.2 s mix from "stand_idle" to "move", which the skeleton's animator
  // must report back below.
  setAnimationTable({{"stand_idle", "move", "", 0.2f}, {"", "hit", "stand_attack", 0.0f}});
  Unit* unit = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(visual->getVisual()->getParent(), unit->getMapRepresentation()->getLivingNode());
  EXPECT_EQ(current(visual), "stand_idle");
  EXPECT_EQ(visual->getCurrentState(), "stand_idle");
  const skeletal::Rig& rig = visual->getVisual()->getSkeletonNode()->rig();
  EXPECT_FLOAT_EQ(visual->getVisual()->getSkeletonNode()->animator().mix(*rig.findClip("stand_idle"), *rig.findClip("move")),
                  0.2f);
  // No such skeleton was written, so create returns null rather than a component without a figure.
  EXPECT_EQ(SpineNodeComponent::create(unit, 0, "drawable", "units/nobody.json", "default"), nullptr);
}

TEST_F(SpineNodeComponentTest, AOneShotReturnsToTheTargetOnTheFrameAfterItEnds) {
  Unit* unit = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  // An entry stands for one start of a clip, so comparing the pointers shows whether playState
  // restarted it; comparing clip names would not.
  const skeletal::Animator::Entry* idle = visual->getVisual()->getSkeletonNode()->getCurrent(0);
  visual->playState("stand_idle");  // already showing: not restarted
  EXPECT_EQ(visual->getVisual()->getSkeletonNode()->getCurrent(0), idle);

  visual->playState("hit");
  // Replacing the one-shot reports its end during the set: no continuation for it.
  visual->playState("stand_attack");
  EXPECT_EQ(unit->getMapRepresentation()->numberOfRunningActions(), 0u);
  // The attack lasts 1 s. At 0.6 s it still plays, although the replaced "hit" would have ended at
  // 0.5 s; at 1.05 s idle is back.
  step(0.6);
  EXPECT_EQ(current(visual), "stand_attack");
  step(0.45);
  EXPECT_EQ(current(visual), "stand_idle");
  EXPECT_EQ(visual->getCurrentState(), "stand_idle");

  // Two end reports before the next frame leave one pending action, so the return to the target is
  // scheduled once.
  visual->onAnimationEnd(0);
  visual->onAnimationEnd(0);
  EXPECT_EQ(unit->getMapRepresentation()->numberOfRunningActions(), 1u);
}

// A unit leaving the battle has its nodes cleaned up before its components go: the pending
// continuation is dropped without asking the engine to stop what no longer runs.
TEST_F(SpineNodeComponentTest, AContinuationOfANodeAlreadyCleanedUpIsDroppedQuietly) {
  Unit* unit = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  visual->onAnimationEnd(0);
  gx::GxNode* node = unit->getMapRepresentation();
  ASSERT_EQ(node->numberOfRunningActions(), 1u);
  // All output from stopping the actions and disposing of the component is captured, so even one
  // logged complaint fails the test.
  const std::string out = gxtest::captureStdout([&] {
    node->stopAllActions();
    visual->dispose();
  });
  EXPECT_EQ(out, "");
}

TEST_F(SpineNodeComponentTest, StateBitsChangeTheirOverlaysInBitOrder) {
  Unit* unit = makeShownUnit(0);
  Unit* other = makeShownUnit(0);
  Log log;
  SpineNodeComponent* visual = visualFor(unit, new LoggingComponent(&log));
  // The stun overlay is loaded when its bit turns on, so the file must exist by then; otherwise
  // the overlay stays null.
  writeSkeleton("effects/stunned.json", {{"impact", 1}});
  // 0b0101 sets bit 0, the shackle, and bit 2, the stun. They are reported from the lowest bit up,
  // and the pose follows the stun.
  changeState(unit, 0b0000, 0b0101);
  EXPECT_EQ(log, (Log{"state 0 on", "state 2 on"}));
  EXPECT_TRUE(visual->hasStateFlag(BaseVisualComponent::kShackled));
  EXPECT_TRUE(visual->hasStateFlag(BaseVisualComponent::kStunned));
  EXPECT_EQ(visual->getCurrentState(), "stunned");
  ASSERT_NE(visual->getStunOverlay(), nullptr);
  EXPECT_EQ(current(visual), "stunned");
  EXPECT_TRUE(isAttached(visual, visual->getStunOverlay()));
  visual->detachNodesFromBone("ATTACH_HEAD");  // it hangs on the head bone
  EXPECT_FALSE(isAttached(visual, visual->getStunOverlay()));

  log.clear();
  // None of these three tasks may cause a state call: the first has equal bits on both sides, the
  // second goes to another unit, and the third reaches this unit but names the other one.
  changeState(unit, 0b0101, 0b0101);
  other->executeTask(UnitTaskData(OBJECT_TASK_STATE_FLAGS_CHANGED, other, 0, 0b1111));
  unit->executeTask(UnitTaskData(OBJECT_TASK_STATE_FLAGS_CHANGED, other, 0, 0b1111));
  EXPECT_TRUE(log.empty());
  changeState(unit, 0b0101, 0b0000);
  EXPECT_EQ(log, (Log{"state 0 off", "state 2 off"}));
  EXPECT_EQ(visual->getStunOverlay(), nullptr);
  EXPECT_EQ(visual->getCurrentState(), "stand_idle");
}

TEST_F(SpineNodeComponentTest, AMissingOverlaySkeletonShowsNothingAndIsLogged) {
  Unit* unit = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  // 0b0110 turns on silence and stun, and neither skeleton was written here. The flag and the
  // stunned pose still apply, so a missing overlay costs only its picture.
  const std::string out = gxtest::captureStdout([&] { changeState(unit, 0, 0b0110); });
  EXPECT_NE(out.find("Error reading skeleton 'gfx/effects/silenced.json'"), std::string::npos);
  EXPECT_NE(out.find("Error reading skeleton 'gfx/effects/stunned.json'"), std::string::npos);
  EXPECT_EQ(visual->getSilenceOverlay(), nullptr);
  EXPECT_EQ(visual->getStunOverlay(), nullptr);
  EXPECT_TRUE(visual->getVisual()->getSkeletonNode()->getAttachedNodes().empty());
  EXPECT_TRUE(visual->hasStateFlag(BaseVisualComponent::kSilenced));
  EXPECT_EQ(visual->getCurrentState(), "stunned");
}

TEST_F(SpineNodeComponentTest, TheShackleFollowsTheSideOfTheUnitsFaction) {
  FactionData neutral{"north", "neutral", {}};
  FactionData evil{"south", "evil", {}};
  Player* good = makePlayer("good");
  Player* bad = makePlayer("bad");
  // The side comes from the faction mapped to the owning player. A "neutral" side gets the good
  // frame, so only the "evil" row shows the other one.
  services.factions = {{good, &neutral}, {bad, &evil}};
  struct Case {
    Player* owner;
    const char* frame;
  };
  for (const Case& c : {Case{good, "shackled_good.0"}, Case{bad, "shackled_evil.00"}}) {
    SCOPED_TRACE(c.frame);
    Unit* unit = makeShownUnit(0);
    // The owner is set before the flag turns on, so the side is known when the frame is chosen.
    unit->setPlayer(c.owner, 0);
    SpineNodeComponent* visual = visualFor(unit);
    changeState(unit, 0, 0b0001);
    gx::GxSprite* shackle = visual->getShackleOverlay();
    ASSERT_NE(shackle, nullptr);
    // The component forgets the sprite as soon as the flag clears, and within 0.35 s the sprite
    // has left its parent. The extra reference keeps it valid for that last check.
    shackle->retain();
    EXPECT_EQ(shackle->getParent(), unit->getMapRepresentation());
    EXPECT_TRUE(shackle->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(c.frame)));
    changeState(unit, 0b0001, 0);
    EXPECT_EQ(visual->getShackleOverlay(), nullptr);
    step(0.35);
    EXPECT_EQ(shackle->getParent(), nullptr);
    shackle->release();
  }

  // A map object that is no unit records the flag and shows nothing.
  MapObject* object = gx::gxAutorelease(new MapObject());
  object->init(static_cast<Context*>(nullptr));
  SpineNodeComponent* objectVisual = SpineNodeComponent::create(object, 0, "drawable", kKnight, "default");
  object->addComponent(objectVisual);
  objectVisual->onUnitStateChanged(0, true);
  EXPECT_TRUE(objectVisual->hasStateFlag(BaseVisualComponent::kShackled));
  EXPECT_EQ(objectVisual->getShackleOverlay(), nullptr);
  // A plain map object holds the figure as its direct child, whereas a unit's figure stands in the
  // living node of its representation.
  EXPECT_EQ(objectVisual->getVisual()->getParent(), object);
  // Kinds run from 0 to 3, one for each state bit. The call with 4 only has to return, so no
  // expectation follows it.
  objectVisual->onUnitStateChanged(4, true);  // no such kind
}

TEST_F(SpineNodeComponentTest, FreezingCoversTheFigureWithIceAndThawingReturnsToTheStun) {
  // The footprint and the skeleton value decide how many pieces of ice appear, so the definition
  // is changed before the unit and its visual are built.
  UnitData& knight = levelStores().units[0];
  knight.footprint = {{0, 0}, {1, 0}};
  knight.skeletonValue = 0.75f;
  Unit* unit = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  writeSkeleton("effects/stunned.json", {{"impact", 1}});
  changeState(unit, 0, 0b0100);
  // Frozen wins over stunned for the pose, but the stun bit stays set and its overlay remains.
  // Clearing bit 3 alone therefore falls back to "stunned" and not to idle.
  changeState(unit, 0b0100, 0b1100);
  EXPECT_EQ(visual->getCurrentState(), "frozen");
  ASSERT_NE(visual->getIceNode(), nullptr);
  EXPECT_EQ(visual->getIceNode()->getParent(), visual->getVisual());
  EXPECT_EQ(visual->getIceNode()->getChildrenCount(), 9u);  // 2 tiles x 6 x 0.75
  EXPECT_NE(visual->getStunOverlay(), nullptr);
  // The ice is added fully transparent and has reached full opacity after 1.05 s.
  EXPECT_EQ(visual->getIceNode()->getOpacity(), 0);
  step(1.05);
  EXPECT_EQ(visual->getIceNode()->getOpacity(), 255);

  gx::GxNodeRGBA* ice = visual->getIceNode();
  // Thawing clears getIceNode at once, while the node itself is only expected to be gone 1.05 s
  // later. The extra reference keeps the pointer usable until then.
  ice->retain();
  changeState(unit, 0b1100, 0b0100);
  EXPECT_EQ(visual->getCurrentState(), "stunned");
  EXPECT_EQ(visual->getIceNode(), nullptr);
  // The stun, the freeze and the thaw together have sent this sound exactly twice.
  EXPECT_EQ(heard, (Log{"sound:184", "sound:184"}));
  step(1.05);
  EXPECT_EQ(ice->getParent(), nullptr);
  ice->release();
}

TEST_F(SpineNodeComponentTest, BuffVisualsStartOnceAndEndWithTheirEndAnimation) {
  writeSkeleton("effects/buffs/ward.json", {{"start", 0.5f}, {"loop", 1}, {"end", 0.5f}});
  BuffData ward;
  // The texts are, in order, the skeleton file, the skin, the start, end and loop clips, and the
  // bone to hang on; note that the end clip comes before the loop. An effect with empty start and
  // end texts goes straight into its loop.
  ward.reservedTexts = {"effects/buffs/ward.json", "default", "start", "end", "loop", "ATTACH_HEAD"};
  ward.reservedValue = 1;
  BuffData plain;
  plain.reservedTexts = {"effects/buffs/ward.json", "default", "", "", "loop", "ATTACH_HEAD"};
  BuffData invisible;  // no skeleton: no visual
  Unit* unit = makeShownUnit(0);
  Unit* other = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  // Replaces the effects the view services report for the unit, then sends the task that makes the
  // component read them again and match its visuals to them.
  const auto changed = [&](std::vector<const BuffEffectData*> effects) {
    viewServices.effects[unit] = std::move(effects);
    unit->executeTask(UnitTaskData(OBJECT_TASK_SKIN_CHANGED, unit));
  };
  const auto playing = [](AnimatedSpineNode* node) {
    const skeletal::Animator::Entry* entry = node->getSkeletonNode()->getCurrent(0);
    return entry ? entry->clip().name() : std::string("(none)");
  };

  // The ward is named twice but gets one node: the attached list holds that node and nothing else.
  changed({&ward, &ward, &invisible});
  AnimatedSpineNode* wardNode = visual->getBuffVisual(&ward);
  ASSERT_NE(wardNode, nullptr);
  EXPECT_EQ(visual->getVisual()->getSkeletonNode()->getAttachedNodes(), (std::vector<gx::GxNode*>{wardNode}));
  EXPECT_EQ(visual->getBuffVisual(&invisible), nullptr);
  EXPECT_EQ(playing(wardNode), "start");
  // The start clip lasts 0.5 s, so after 0.55 s the loop has taken over.
  step(0.55);
  EXPECT_EQ(playing(wardNode), "loop");
  const skeletal::Animator::Entry* loop = wardNode->getSkeletonNode()->getCurrent(0);
  changed({&ward, &plain});
  EXPECT_EQ(wardNode->getSkeletonNode()->getCurrent(0), loop);  // still named: not restarted
  EXPECT_EQ(playing(visual->getBuffVisual(&plain)), "loop");
  other->executeTask(UnitTaskData(OBJECT_TASK_SKIN_CHANGED, unit));  // another object's task
  unit->executeTask(UnitTaskData(OBJECT_TASK_SKIN_CHANGED, other));  // about another unit
  EXPECT_EQ(visual->getBuffVisual(&ward), wardNode);

  // The lookup drops the ward at once, but its node stays attached until the 0.5 s end clip is
  // over. It is retained because detaching may release the last other reference.
  wardNode->retain();
  changed({&plain});
  EXPECT_EQ(visual->getBuffVisual(&ward), nullptr);
  EXPECT_EQ(playing(wardNode), "end");
  EXPECT_TRUE(isAttached(visual, wardNode));
  step(0.55);
  EXPECT_FALSE(isAttached(visual, wardNode));
  wardNode->release();

  // While actions are hidden, start and end animations are skipped.
  viewServices.hidden = true;
  changed({&plain, &ward});
  EXPECT_EQ(playing(visual->getBuffVisual(&ward)), "loop");
  AnimatedSpineNode* hiddenWard = visual->getBuffVisual(&ward);
  // No step follows this change: with actions hidden, the node must be detached within the task
  // itself.
  changed({&plain});
  EXPECT_FALSE(isAttached(visual, hiddenWard));
}

TEST_F(SpineNodeComponentTest, StartAnimationEventsStartEffectsOnTheRepresentation) {
  writeSkeleton("effects/spark.json", {{"burst", 0.5f}});
  Unit* unit = makeShownUnit(0);
  SpineNodeComponent* visual = visualFor(unit);
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  // Effects are added as children of the representation, so this count is the baseline for both
  // clips.
  const unsigned int before = representation->getChildrenCount();
  visual->playState("shrug");  // no comma: nothing starts
  step(0.2);
  EXPECT_EQ(representation->getChildrenCount(), before);
  visual->playState("cast");
  // The event fires at 0.1 s and the burst lasts 0.5 s, so after 0.2 s the effect has started and
  // cannot have ended yet.
  step(0.2);
  ASSERT_EQ(representation->getChildrenCount(), before + 1);
  // The newest child is a plain holder, and the effect's spine node is the first child inside it.
  auto* holder = static_cast<gx::GxNode*>(representation->getChildren()->lastObject());
  auto* effect = dynamic_cast<AnimatedSpineNode*>(static_cast<gx::GxNode*>(holder->getChildren()->objectAtIndex(0)));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getSkeletonNode()->getCurrent(0)->clip().name(), "burst");
}

}  // namespace
}  // namespace vorrak::test
