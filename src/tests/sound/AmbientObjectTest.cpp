/*
 * Follows a skeleton from its level data to the sounds it makes: the placement creates the node,
 * AmbientObject takes it over, and its animation's sound events arrive on the bus as messages
 * naming that object. A skeleton file that does not exist has to give no placement and a log line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../map/LevelContentSupport.h"
#include "../units/UnitVisualTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/LevelObjectPlacement.h"
#include "sound/AmbientObject.h"

namespace vorrak::test {
namespace {

/// Skeletal scenery: its placement and the object that turns its animation's sound events into
/// object sounds.
class AmbientObjectTest : public UnitVisualTest {};

TEST_F(AmbientObjectTest, ASkeletonsSoundEventsBecomeSoundsOfItsObject) {
  // The half-second clip carries two events, of which only "playsound" at 0.1 may become a sound;
  // "start_animation" at 0.3 must not.
  writeSkeleton("scenery/mill.json",
                {{"turn", 0.5f, {{0.1f, "playsound", "objects/sfx_rumble"}, {0.3f, "start_animation", "x"}}}});
  auto mill = levelObject(2, "scenery/mill.json", 100, 40, 60, 40, 4);
  // The cast relies on kind 2 making a SpineLevelObject, the type that has the animation field.
  static_cast<SpineLevelObject*>(mill.get())->animation = "turn";
  auto layer = spriteLayer(0);
  std::unique_ptr<LevelObjectPlacement> placement = createLevelObjectPlacement(nullptr, layer.get(), mill.get());
  ASSERT_NE(placement, nullptr);
  auto* skeleton = dynamic_cast<spine::GxSpineSkeletonNode*>(placement->node.get());
  ASSERT_NE(skeleton, nullptr);
  EXPECT_FLOAT_EQ(skeleton->getScale(), 0.5f);
  // Half of the object's 60 by 40, with y negated.
  EXPECT_TRUE(skeleton->getPosition().equals(gx::GxPoint(30, -20)));
  EXPECT_FLOAT_EQ(placement->x, 100);
  EXPECT_FLOAT_EQ(placement->elevation, 4);

  Log heard;
  RecordingReceiver receiver(&heard, "bus");
  AmbientObject* object = AmbientObject::create(skeleton, nullptr);
  ASSERT_NE(object, nullptr);
  receiver.onEvent = [&](const Message& message) {
    const MapObjectSoundMessage* sound = messageAs(message, kMsgMapObjectSound);
    heard.push_back(sound->getSoundPool() + " " + sound->getSoundName() +
                    (sound->getMapObject() == object ? " here" : ""));
  };
  bus->addReceiver(&receiver, kMsgMapObjectSound, 0);
  scene->addChild(object);
  // Covers the whole clip, so both events have fired before the log is compared.
  step(0.5);
  bus->removeReceiver(&receiver);
  // The receiver logs "bus:184" and the callback adds the second line. Nothing follows, so the
  // other event sent no sound.
  EXPECT_EQ(heard, (Log{"bus:184", "objectfx objects/sfx_rumble here"}));
  EXPECT_EQ(object->getAnimationNode(), skeleton);
  // The object has taken over the skeleton as its child.
  EXPECT_EQ(skeleton->getParent(), object);

  testing::internal::CaptureStdout();
  auto missing = levelObject(2, "scenery/nothing.json", 0, 0);
  EXPECT_EQ(createLevelObjectPlacement(nullptr, layer.get(), missing.get()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Gx: File path scenery/nothing.json not found!\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vorrak::test
