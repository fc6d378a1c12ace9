/*
 * Checks what a unit's effect component puts on the map, sends as sound and draws from the random
 * generator when the unit runs a show-effect or resource-changed task. A test plays a numbered
 * kind, inspects the containers and sprites that appear, and steps frames until they leave. Sounds
 * travel over the message bus into soundLog. The global generator is shared, so tests that compare
 * random results seed it or note its state just before playing. Further fixtures cover a battle
 * torn down while effects run and the flash shown on a skeleton's bone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "UnitEffectTestSupport.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Utility.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/AnimatedSpineNode.h"
#include "units/AttackAnimation.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/UnitEffectBuilders.h"
#include "units/UnitEffectComponent.h"
#include "units/UnitMapRepresentation.h"
#include "units/VisualEffectContainer.h"

namespace vorrak::test {
namespace {

class UnitEffectComponentTest : public UnitEffectTest {
 protected:
  void SetUp() override {
    UnitEffectTest::SetUp();
    unit = makeFigure(4, 3);
    effects = UnitEffectComponent::create(unit, 0, nullptr);
    ASSERT_NE(effects, nullptr);
    unit->addComponent(effects);
    // The pool and the sound name are joined with a space, which is the form the tests compare
    // against.
    sounds.onEvent = [this](const Message& message) {
      if (const auto* sound = messageAs(message, kMsgMapObjectSound)) {
        soundLog.push_back(sound->getSoundPool() + " " + sound->getSoundName());
      }
    };
    bus->addReceiver(&sounds, kMsgMapObjectSound, 0);
  }
  void TearDown() override {
    // The receiver is a member of this fixture, so it is taken off the bus first, while the bus is
    // still there.
    bus->removeReceiver(&sounds);
    UnitEffectTest::TearDown();
  }

  // Goes through the unit's task handling and not straight to the component, so the tests also
  // cover the way from task to effect.
  void play(int kind) { unit->executeTask(TaskData(OBJECT_TASK_SHOW_EFFECT, kind, 0)); }

  /// The seconds at which each container now on the map leaves it, stepping whole frames.
  std::vector<double> lifetimes(double longest) {
    std::vector<VisualEffectContainer*> shown = containers();
    // Holding a reference keeps each container valid after the map lets go of it, so its parent
    // can still be asked for.
    for (VisualEffectContainer* container : shown) container->retain();
    std::vector<double> left(shown.size(), -1.0);
    // Ten frames beyond the longest time expected: 2.9 s gives 174 + 10 = 184 frames. A container
    // still there at the end keeps its -1, which no expected lifetime matches.
    const int frames = static_cast<int>(std::lround(longest * 60.0)) + 10;
    for (int i = 1; i <= frames; ++i) {
      frame(1.0 / 60);
      for (size_t c = 0; c < shown.size(); ++c) {
        // Only the first frame without a parent counts: leaving on frame 90 records 1.5.
        if (left[c] < 0 && !shown[c]->getParent()) left[c] = i / 60.0;
      }
    }
    for (VisualEffectContainer* container : shown) {
      EXPECT_FALSE(map->getDrawList().contains(container)) << "a container leaves the draw list with the map";
      container->release();
    }
    // The order of the containers carries no meaning here, so times are sorted to match the
    // ascending rows of the tests.
    std::sort(left.begin(), left.end());
    return left;
  }

  Unit* unit = nullptr;
  UnitEffectComponent* effects = nullptr;
  Log messages;
  Log soundLog;
  RecordingReceiver sounds{&messages, "sound"};
};

TEST_F(UnitEffectComponentTest, EachKindShowsItsSpritesAndLeavesAfterItsLifetime) {
  struct Row {
    int kind;
    // The length of the list is also the number of containers expected: kind 2 makes two, gone
    // after 0.9 s and 4.1 s. Kind 9 is the exception and is checked apart.
    std::vector<double> lifetimes;  // ascending
    // The two limits differ where the number of sprites is random: kind 1 has three columns of
    // five to seven rows, so 15 to 21.
    size_t fewestSprites;
    size_t mostSprites;
  };
  const Row rows[] = {
      {1, {2.9}, 15, 21},         {2, {0.9, 4.1}, 31, 31},  {3, {1.2}, 75, 75},      {4, {1.5}, 25, 25},
      {5, {1.5}, 25, 25},         {6, {0.9}, 10, 10},       {7, {0.9, 4.1}, 11, 11}, {8, {1.5, 2.0}, 16, 16},
      {9, {1.55, 1.55}, 2, 3},    {10, {1.5}, 15, 15},      {11, {2.2}, 75, 75},     {12, {2.9}, 15, 21},
      {13, {2.9}, 15, 21},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind));
    play(row.kind);
    const size_t sprites = effectSprites().size();
    EXPECT_GE(sprites, row.fewestSprites);
    EXPECT_LE(sprites, row.mostSprites);
    // Stepping past the longest lifetime also empties the map, so the next kind is counted alone.
    const std::vector<double> left = lifetimes(row.lifetimes.back());
    if (row.kind == 9) {
      // Two or three drops, each in its own container.
      ASSERT_GE(left.size(), 2u);
      ASSERT_LE(left.size(), 3u);
      // The tolerance is one and a half frames, 0.025 s, as a container can only leave on a whole
      // frame.
      for (double seconds : left) EXPECT_NEAR(seconds, 1.55, 1.5 / 60);
      continue;
    }
    ASSERT_EQ(left.size(), row.lifetimes.size());
    for (size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(left[i], row.lifetimes[i], 1.5 / 60);
  }
}

TEST_F(UnitEffectComponentTest, NothingPlaysForOtherKindsHiddenUnitsHiddenActionsOrReplays) {
  struct Row {
    const char* name;
    int kind;
    bool hiddenActions;
    bool replaying;
    bool hiddenUnit;
  };
  // The last three rows use kind 4, which plays when nothing stops it, so an empty map there is
  // due to the one flag that is set.
  const Row rows[] = {
      {"kind 0", 0, false, false, false},       {"kind 14", 14, false, false, false},
      {"kind -1", -1, false, false, false},     {"hidden actions", 4, true, false, false},
      {"replay", 4, false, true, false},        {"hidden unit", 4, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    effectServices.hidden = row.hiddenActions;
    effectServices.replaying = row.replaying;
    unit->setHiddenByFog(row.hiddenUnit, 0);
    play(row.kind);
    EXPECT_TRUE(containers().empty());
  }
  effectServices.hidden = false;
  effectServices.replaying = false;
  unit->setHiddenByFog(false, 0);
  play(4);
  EXPECT_EQ(containers().size(), 1u) << "the same unit shows it once nothing hides it";
}

TEST_F(UnitEffectComponentTest, KindTwelveLooksLikeKindOneAndKindElevenStartsOneSecondLaterWithItsSound) {
  // Describes each sprite by its position and the x of its texture rectangle, which tells frames
  // of a sheet row apart. Equal lists mean the same sprites in the same order.
  auto snapshot = [this] {
    std::vector<std::string> looks;
    for (gx::GxNode* node : effectSprites()) {
      auto* sprite = static_cast<gx::GxSprite*>(node);
      looks.push_back(std::to_string(sprite->getPositionX()) + "," + std::to_string(sprite->getPositionY()) + " " +
                      std::to_string(sprite->getTextureRect().origin.x));
    }
    return looks;
  };
  RandomGenerator& random = RandomGenerator::getGlobal();
  random = RandomGenerator(77);
  play(1);
  const std::vector<std::string> divine = snapshot();
  // Runs the first effect out, so the second snapshot holds only the sprites of kind 12. Both
  // start from the same seed, so equal code paths must give equal strings.
  lifetimes(2.9);
  random = RandomGenerator(77);
  play(12);
  EXPECT_EQ(snapshot(), divine);
  lifetimes(2.9);

  // Steps on from wherever the last call stopped, so the waits add up. Kind 11 shows nothing at
  // 0.95 s and something at 1.5 s, one second after the 0.5 s at which kind 3 was seen.
  auto visibleAfter = [this](double seconds) {
    step(seconds);
    int visible = 0;
    for (gx::GxNode* sprite : effectSprites()) visible += sprite->isVisible();
    return visible;
  };
  random = RandomGenerator(5);
  play(3);
  EXPECT_TRUE(soundLog.empty()) << "fire makes no sound of its own";
  EXPECT_GT(visibleAfter(0.5), 0);
  lifetimes(1.2);
  random = RandomGenerator(5);
  play(11);
  EXPECT_EQ(soundLog, (Log{"objectfx units/abilities/sfx_abilities_ice_unfreeze"})) << "at once";
  EXPECT_EQ(visibleAfter(0.95), 0);
  EXPECT_GT(visibleAfter(0.55), 0);
}

TEST_F(UnitEffectComponentTest, EffectsDrawFromTheGlobalGeneratorOnlyAndSwirlsLeaveItAsTheyFoundIt) {
  // Gives the battle's generator a known state, so that any draw from it shows at the end.
  Utility::setBattleRandomState(1234);
  RandomGenerator& global = RandomGenerator::getGlobal();
  for (int kind = 1; kind <= 13; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    // No frame is stepped between kinds, so a change of state can only come from starting this
    // effect.
    const uint64_t before = global.getState();
    play(kind);
    const bool swirl = kind == 2 || kind == 7;
    if (swirl) {
      EXPECT_EQ(global.getState(), before) << "the swirl draws from a copy of the state";
    } else {
      EXPECT_NE(global.getState(), before);
    }
  }
  EXPECT_EQ(Utility::getBattleRandomState(), 1234u) << "the battle's generator is never touched";
  // The count would reveal a draw even if the state had been put back afterwards.
  EXPECT_EQ(Utility::getRandomGeneratorAccessCount(), 0u);
}

TEST_F(UnitEffectComponentTest, AOneFrameListDrawsNoNumberForItsChoice) {
  // With one frame there is nothing to choose and the state stays put. Giving such a list a second
  // frame would therefore shift every later draw from this generator.
  const EffectFrames one = findEffectFrames({"particle_fire_00"});
  const EffectFrames two = findEffectFrames({"particle_fire_00", "particle_fire_01"});
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 2u);
  RandomGenerator& global = RandomGenerator::getGlobal();
  const uint64_t before = global.getState();
  EXPECT_EQ(randomFrame(one), one.front());
  EXPECT_EQ(global.getState(), before);
  randomFrame(two);
  EXPECT_NE(global.getState(), before);
  // An unknown name is logged once and left out, so the list can come back empty.
  const std::string log = gxtest::captureStdout([] { EXPECT_TRUE(findEffectFrames({"no_such_frame"}).empty()); });
  EXPECT_EQ(gxtest::countOf(log, "Missing effect frame no_such_frame"), 1);
}

TEST_F(UnitEffectComponentTest, GlowColumnsStartLowerTheFewerRowsTheyHave) {
  play(1);
  const std::vector<gx::GxNode*> sprites = effectSprites();
  std::map<float, std::vector<float>> columns;
  // Sprites of one column share exactly the same x, which is why a float can serve as the key. The
  // map sorts by it, so the first entry is the left column and the last the right.
  for (gx::GxNode* sprite : sprites) columns[sprite->getPositionX()].push_back(sprite->getPositionY());
  ASSERT_EQ(columns.size(), 3u);
  // A 16 x 16 frame gives cells of 9.8 x 6.16; the figure's centre is at (0, 30).
  const float cellWidth = 16 * 0.35f * 1.75f;
  const float cellHeight = 16 * 0.35f * 1.1f;
  // Nine cells of 6.16 centred on the figure's middle reach up to 30 + 27.72 = 57.72.
  const float top = 30 + 9 * cellHeight / 2;
  EXPECT_NEAR(columns.begin()->first, -cellWidth, 1e-4);
  EXPECT_NEAR(columns.rbegin()->first, cellWidth, 1e-4);
  for (const auto& column : columns) {
    const std::vector<float>& ys = column.second;
    ASSERT_GE(ys.size(), 5u);
    ASSERT_LE(ys.size(), 7u);
    const float start = *std::max_element(ys.begin(), ys.end());
    // Takes off the part of the start that the row count explains and leaves the random rest,
    // which must be less than one cell. Seven rows start at most 6.16 below 57.72; five rows start
    // from 57.72 - 12.32 = 45.40. The size is unsigned, so the limit of seven asserted above also
    // keeps the subtraction from wrapping.
    const float drop = top - static_cast<float>(7 - ys.size()) * cellHeight - start;
    EXPECT_GE(drop, -1e-4) << "a column of " << ys.size() << " rows";
    EXPECT_LT(drop, cellHeight);
  }
}

TEST_F(UnitEffectComponentTest, AContainerStandsUprightOnTheUnitsTileAndKeepsTheEffectsSize) {
  // The figure is drawn at twice its size, so the container is expected to answer with 1 / 2 =
  // 0.5. The scale has to be set before the effect starts.
  unit->getVisualComponent()->getNode()->setScale(2.0f);
  play(4);
  ASSERT_EQ(containers().size(), 1u);
  VisualEffectContainer* container = containers().front();
  EXPECT_FLOAT_EQ(container->getScale(), 0.5f);
  EXPECT_EQ(container->getMapLayer(), 7);
  EXPECT_EQ(container->getLayerOrder(), 10);
  EXPECT_FLOAT_EQ(container->getRotation(), -8.0f);
  EXPECT_TRUE(container->isVisible());
  EXPECT_EQ(container->getContext(), nullptr);
  EXPECT_EQ(container->getMapPosition().x, map->tileToPosition(4, 3).x);
  EXPECT_EQ(container->getMapPosition().y, map->tileToPosition(4, 3).y);

  // Running effects stay where they started.
  unit->getMapRepresentation()->setTilePosition(6, 6);
  frame(0.5);
  EXPECT_EQ(container->getMapPosition().x, map->tileToPosition(4, 3).x);
}

// The battle's own teardown: the map and its units go, the effects with them.
class EffectTeardownTest : public UnitEffectTest {};

TEST_F(EffectTeardownTest, ABattleTornDownMidEffectKeepsNoContainerOrBatchAlive) {
  // The test makes its own unit because it must tear it down itself, in the middle of the effects.
  Unit* own = Unit::create(false);
  own->retain();
  own->setDataIndex(0);
  FigureVisual::attach(own, gx::GxRect(0, 0, 40, 60));
  map->addMapObjectAt(2, 2, own->getMapRepresentation());
  own->addComponent(UnitEffectComponent::create(own, 0, nullptr));
  for (int kind : {1, 2, 3, 8, 9}) own->executeTask(TaskData(OBJECT_TASK_SHOW_EFFECT, kind, 0));
  // A short step gets the effects running, so the teardown meets them at work and not merely set
  // up.
  step(0.3);
  std::vector<gx::GxNode*> held;
  for (VisualEffectContainer* container : containers()) {
    held.push_back(container);
    // The children are collected along with their containers, since either could be kept alive on
    // its own.
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(container->getChildren(), child) held.push_back(static_cast<gx::GxNode*>(child));
  }
  // Without a minimum, the checks below would pass on an empty list.
  ASSERT_GE(held.size(), 14u);
  for (gx::GxNode* node : held) node->retain();
  // The unit goes first, then the map with everything on it. The pointer is cleared afterwards
  // because the fixture's reference has been given up here.
  own->teardown();
  own->release();
  map->removeFromParentAndCleanup(true);
  map->release();
  map = nullptr;
  step(0.1);
  // The count must be down to the single reference taken above. A higher one means that something,
  // such as a running action, still holds the node.
  for (gx::GxNode* node : held) {
    EXPECT_EQ(node->retainCount(), 1u) << "only the test holds it";
    node->release();
  }
}

// A unit whose visual is a skeleton with a body bone, and the priest's restore flash.
class RestoreEffectTest : public UnitEffectComponentTest {
 protected:
  void SetUp() override {
    UnitEffectComponentTest::SetUp();
    // A stand-alone skeleton with one skin per resource and an impact_heal animation of 0.7 s, the
    // figure from which the flash's lifetime below is worked out.
    root.write("gfx/effects/priest_effects.json", R"({"skeleton": {"spine": "3.7.94"},
      "bones": [{"name": "root"}], "slots": [], "skins": {"default": {}, "health": {}, "mana": {}},
      "animations": {"impact_heal": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.7, "angle": 5}]}}}}})");
    // The atlas has a page but no regions. The skeleton has no slots, so nothing in it asks for
    // one.
    root.write("gfx/effects/priest_effects.atlas", "\nmissing.png\nsize: 2,2\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
    writeBodySkeleton("units/body.json");
    skeletal = makeSkeletalFigure(6, 6, "units/body.json");
    visual = dynamic_cast<SpineNodeComponent*>(skeletal->getMapRepresentation()->getVisualComponent());
    ASSERT_NE(visual, nullptr);
    skeletal->addComponent(UnitEffectComponent::create(skeletal, 0, nullptr));
  }

  // Looks for the flash among the children of the visual's node and gives null when there is none.
  AttackAnimation* flash() const {
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(visual->getNode()->getChildren(), child) {
      if (auto* animation = dynamic_cast<AttackAnimation*>(child)) return animation;
    }
    return nullptr;
  }

  Unit* skeletal = nullptr;
  SpineNodeComponent* visual = nullptr;
};

TEST_F(RestoreEffectTest, APotionPlaysTheFlashOfItsResourceOnTheBodyBoneWithItsSound) {
  struct Row {
    int kind;
    const char* skin;
  };
  for (const Row& row : {Row{0, "health"}, Row{2, "mana"}, Row{1, ""}}) {
    SCOPED_TRACE(row.skin);
    EXPECT_EQ(UnitEffectComponent::restoreSkinFor(row.kind), row.skin);
    // The rows share one log, so each must start with it empty to see just its own sound.
    soundLog.clear();
    effectServices.replaying = true;  // no replay test on this path
    skeletal->executeTask(ResourceTaskData(OBJECT_TASK_RESOURCE_CHANGED, skeletal, row.kind, 10));
    effectServices.replaying = false;
    AttackAnimation* animation = flash();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getZOrder(), 2);
    EXPECT_EQ(animation->getMapLayer(), 5);
    EXPECT_EQ(animation->getContext()->getParent(), skeletal->getContext());
    EXPECT_EQ(animation->getNode()->getSkeletonNode()->getCurrent(0)->clip().name(), "impact_heal");
    // The bone stands at (4, 40) of a skeleton drawn at half size; the flash has no transform of
    // its own.
    const gx::GxAffineTransform body = animation->nodeToParentTransform();
    EXPECT_NEAR(body.tx, 2.0f, 1e-4);
    EXPECT_NEAR(body.ty, 20.0f, 1e-4);
    EXPECT_EQ(soundLog, (Log{"objectfx units/abilities/sfx_abilities_monk_touchoflight_target"}));
    // The reference keeps the flash valid after it leaves its parent, which is what the next
    // checks ask about.
    animation->retain();
    // The flash is due to leave at 0.7 + 1 = 1.7 s: it is still there at 1.65 and gone at 1.75.
    // Its leaving also means that flash() finds the new one in the next row.
    step(1.65);
    EXPECT_NE(animation->getParent(), nullptr);
    step(0.1);
    EXPECT_EQ(animation->getParent(), nullptr) << "one second after the animation's 0.7 s";
    animation->release();
  }
}

// The flash needs a bone to sit on, and the base fixture's plain figure has none. The sound is
// sent all the same, and the figure's node gains no child.
TEST_F(RestoreEffectTest, AVisualThatIsNoSkeletonOnlyGetsTheSound) {
  unit->executeTask(ResourceTaskData(OBJECT_TASK_RESOURCE_CHANGED, unit, 0, 10));
  EXPECT_EQ(soundLog, (Log{"objectfx units/abilities/sfx_abilities_monk_touchoflight_target"}));
  EXPECT_EQ(unit->getVisualComponent()->getNode()->getChildrenCount(), 0u);
}

TEST_F(UnitEffectComponentTest, OnlyUnitsTakeTheComponent) {
  // A plain map object is refused with null, just as a null owner is, so a caller must check the
  // result before adding it to anything.
  MapObject* object = gx::gxAutorelease(new MapObject());
  object->init(static_cast<Context*>(nullptr));
  EXPECT_EQ(UnitEffectComponent::create(object, 0, nullptr), nullptr);
  EXPECT_EQ(UnitEffectComponent::create(nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(effects->getUnit(), unit);
}

}  // namespace
}  // namespace vorrak::test
