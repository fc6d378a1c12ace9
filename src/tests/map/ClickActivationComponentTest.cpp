/*
 * Drives the click component of map objects through taps, range checks and teardown, and judges it
 * by the messages it sends and the icon it puts on the map. The fixture writes skeleton files
 * under a temporary resource root, replaces the UI clock with one that moves only through
 * advance(), and logs the three click messages as "msg:" plus their type. Adding an object to the
 * map can already send a message, so tests that compare the whole log clear it after makeObject,
 * and a callback meant to catch that first message is set before it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "../core/BattleTestSupport.h"
#include "../units/UnitVisualTestSupport.h"
#include "GxTempDir.h"
#include "battle/scripting/InteractableObject.h"
#include "data/LevelLayer.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "gxextensions/NodeContainer.h"
#include "map/ClickActivationComponent.h"
#include "map/MapInputServices.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"

namespace vorrak::test {
namespace {

constexpr char kIcon[] = "objects/interactable_icons/hand_animation.json";

/// A battle over a resource root holding the tap icon's skeleton, a UI clock the test moves,
/// and a record of what clickable objects announce (217, 218) and how they are activated (216).
class ClickActivationTest : public BattleTest {
 protected:
  void SetUp() override {
    // The root is switched and the file utilities purged before the base set-up, so that whatever
    // it loads is looked up under the temporary root.
    gx::GxFileUtilsLinux::setResourceRootOverride(root.path());
    gx::GxFileUtils::purgeFileUtils();
    BattleTest::SetUp();
    runningMap = true;
    // Written before any object exists: one of kind 2 builds its icon while makeObject runs and
    // needs this file by then.
    writeSkeleton(kIcon, skeletonJson({TestClip("stand_idle", 1.0f)}, false));
    setUiClock([this] { return now; });
    makeMap(8, 8);
    human = addPlayer("red", false);
    setActive(human);
    for (int type : {kMsgClickIndicatorShown.value, kMsgClickIndicatorHidden.value, kMsgInteraction.value})
      bus->addReceiver(&messages, type, 0);
  }
  void TearDown() override {
    // The receiver goes first. Its onEvent may still refer to locals of the finished test, so no
    // message sent during the rest of the teardown may reach it.
    bus->removeReceiver(&messages);
    for (InteractableObject* object : objects) object->release();
    setUiClock(nullptr);
    BattleTest::TearDown();
    // Drops resources loaded from the temporary root, so that the next test doesn't find them
    // cached.
    ResourceManager::purgeInstance();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
  void writeSkeleton(const std::string& file, const std::string& json) {
    root.write("gfx/" + file, json);
    // The atlas takes the skeleton's path with the ending swapped: "objects/chest.json" gives
    // gfx/objects/chest.json and gfx/objects/chest.atlas. It has one page and no regions, and the
    // page's picture is not written.
    const std::string base = file.substr(0, file.rfind('.'));
    root.write("gfx/" + base + ".atlas", "\nmissing.png\nsize: 2,2\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
  }
  /// A clickable object of the kind (2 shows its icon at once, 3 not) and radius on (3, 3).
  InteractableObject* makeObject(int kind, int radius = 1, const std::string& skeleton = "") {
    InteractableObjectData data;
    data.kind = LevelObject::Interactable;
    data.activationKind = kind;
    data.activationRadius = radius;
    data.name = skeleton;
    InteractableObject* object = InteractableObject::create(data, false);
    // This reference belongs to the fixture and is given back in TearDown, so tests can use the
    // object whatever the map does with it.
    object->retain();
    object->setTilePosition(3, 3);
    map->addMapObjectAt(3, 3, object);
    objects.push_back(object);
    return object;
  }
  // Null when the object has no component of that name or it is of another type.
  static ClickActivationComponent* clickOf(InteractableObject* object) {
    return dynamic_cast<ClickActivationComponent*>(object->getComponent("click_activation_component"));
  }
  void advance(int milliseconds) { now += std::chrono::milliseconds(milliseconds); }

  gxtest::TempDir root;
  UiTimePoint now{std::chrono::seconds(1000)};
  Player* human = nullptr;
  Log log;
  RecordingReceiver messages{&log, "msg"};
  std::vector<InteractableObject*> objects;  ///< retained
};

TEST_F(ClickActivationTest, ATapWithinHalfASecondOfTheLastAcceptedOneIsIgnored) {
  struct Case {
    int gap;  // ms after the first tap
    int activations;
  };
  // The limit itself still counts as too soon: 500 ms after the first tap the second is dropped,
  // at 501 ms it activates. Each case uses a fresh object.
  for (const Case& c : {Case{300, 1}, Case{500, 1}, Case{501, 2}, Case{600, 2}}) {
    SCOPED_TRACE(c.gap);
    ClickActivationComponent* click = clickOf(makeObject(3));
    log.clear();
    click->onTap();
    advance(c.gap);
    click->onTap();
    EXPECT_EQ(std::count(log.begin(), log.end(), "msg:216"), c.activations);
    // Puts a full second between this case's last tap and the next case's first.
    advance(1000);
  }
  // The first tap is never ignored, and the ignored one does not count as the last accepted.
  ClickActivationComponent* click = clickOf(makeObject(3));
  log.clear();
  // Taps fall at 0, 400 and 600 ms. The second is dropped; the third comes only 200 ms after it
  // but 600 ms after the accepted one, so it activates. Had the dropped tap restarted the wait,
  // there would be one message.
  click->onTap();
  advance(400);
  click->onTap();
  advance(200);
  click->onTap();
  EXPECT_EQ(log, (Log{"msg:216", "msg:216"}));
}

TEST_F(ClickActivationTest, AnObjectActivatesWithoutAUnitAndWayThree) {
  InteractableObject* object = makeObject(3);
  Unit* unit = nullptr;
  // Starts at a value no activation reports here. A null unit alone would also pass if no message
  // came; the changed way proves that one did.
  int way = -1;
  messages.onEvent = [&](const Message& message) {
    if (const auto* activation = messageAs(message, kMsgInteraction)) {
      EXPECT_EQ(activation->getValue1(), object);
      unit = activation->getValue2();
      way = activation->getValue3();
    }
  };
  clickOf(object)->onTap();
  EXPECT_EQ(unit, nullptr);
  EXPECT_EQ(way, kActivationClick);
}

TEST_F(ClickActivationTest, TheMapsInputReachesTheObjectThroughItsClickComponent) {
  InteractableObject* object = makeObject(3);
  object->setClickOrder(2);
  MapInputServices& input = MapInputServices::get();
  EXPECT_EQ(input.getPickOrder(clickOf(object)), 2);
  EXPECT_EQ(input.getClickableObject(clickOf(object)), object);
  log.clear();
  // Goes in through the input services rather than onTap(), and must end in the same single
  // activation.
  input.click(clickOf(object));
  EXPECT_EQ(log, (Log{"msg:216"}));
}

TEST_F(ClickActivationTest, EnablingWithoutAnAbleUnitInRangeAnnouncesTheObjectButShowsNoIcon) {
  ClickActivationComponent* click = nullptr;
  // Set before the object is made, because message 217 is sent inside makeObject.
  messages.onEvent = [&](const Message& message) {
    if (const auto* shown = messageAs(message, kMsgClickIndicatorShown)) click = shown->getValue();
  };
  InteractableObject* object = makeObject(3);
  EXPECT_EQ(log, (Log{"msg:217"}));
  EXPECT_EQ(click, clickOf(object));
  EXPECT_FALSE(click->isAvailable());
  EXPECT_EQ(click->getIndicator(), nullptr);

  // With the icon built, it stays hidden until the object turns available.
  click->setIndicatorPresent(true);
  ASSERT_NE(click->getIndicator(), nullptr);
  EXPECT_FALSE(click->getIndicator()->isVisible());
  Unit* walker = addUnit(human, 3, 3);
  // The walker sees just the object's own tile. The range has to be in place before addSightOf
  // enters the walker's sight for the player.
  walker->getContext()->setObject(kKeyUnitSightRange, gx::GxArray::createWithObject(tile(3, 3)));
  human->addSightOf(walker);
  // The message is what makes the component look at its surroundings again. The same one is sent
  // twice, and the outcome differs only because the walker's state has changed in between.
  const CustomValuesMessage<std::string, bool> flag(kMsgGlobalKeyChanged, "gate", true);
  bus->dispatch(&flag);
  EXPECT_TRUE(click->getIndicator()->isVisible());
  EXPECT_EQ(log.back(), "msg:217");
  // Its unit stunned, the object is no longer available.
  walker->setBaseStateFlags(1u << Unit::kStunned);
  // One default record, so that the walker's data index 0 refers to an existing entry when its
  // effects are refreshed.
  levelStores().units = std::vector<UnitData>(1);
  walker->setDataIndex(0);
  walker->refreshEffects();
  bus->dispatch(&flag);
  EXPECT_FALSE(click->getIndicator()->isVisible());
  EXPECT_EQ(log.back(), "msg:218");
}

TEST_F(ClickActivationTest, TheIconIsBuiltOnceOnTheMapAndTornDownWhenTheComponentIsDisabled) {
  InteractableObject* object = makeObject(2);  // shows its icon at once
  ClickActivationComponent* click = clickOf(object);
  AnimatedSpineNode* icon = click->getIndicator();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  NodeContainer* container = click->getContainer();
  // A second request while the icon exists must keep both nodes; the pointers taken above would
  // differ if it built new ones.
  click->setIndicatorPresent(true);
  EXPECT_EQ(click->getIndicator(), icon);
  EXPECT_EQ(click->getContainer(), container);
  EXPECT_EQ(icon->getParent(), container);
  EXPECT_EQ(container->getParent(), map);
  EXPECT_EQ(container->getMapLayer(), 12);
  const auto& drawn = map->getDrawList().getObjects();
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), container), 1);

  // Disabling takes the container off the map and may drop its last reference. The extra one keeps
  // it alive so that its parent can still be read.
  container->retain();
  log.clear();
  click->disable();
  EXPECT_EQ(log, (Log{"msg:218"}));
  EXPECT_EQ(click->getIndicator(), nullptr);
  EXPECT_EQ(click->getContainer(), nullptr);
  EXPECT_EQ(container->getParent(), nullptr);
  container->release();
  click->setIndicatorPresent(false);  // nothing left to take away
}

TEST_F(ClickActivationTest, TheIconSitsOnTheFiguresHudBone) {
  std::string json = skeletonJson({TestClip("normal_idle", 1.0f)}, false);
  // Renames the bone wherever it occurs. The search can resume at the same spot because the new
  // name doesn't contain the old one.
  for (size_t at = json.find("ATTACH_HEAD"); at != std::string::npos; at = json.find("ATTACH_HEAD", at))
    json.replace(at, 11, "ATTACH_HUD");
  writeSkeleton("objects/chest.json", json);
  InteractableObject* chest = makeObject(2, 1, "objects/chest.json");
  auto* figure = dynamic_cast<SpineNodeComponent*>(chest->getVisualComponent());
  ASSERT_NE(figure, nullptr);
  spine::GxSpineSkeletonNode* skeleton = figure->getVisual()->getSkeletonNode();
  const gx::GxAffineTransform bone = skeleton->getBoneTransform("ATTACH_HUD");
  // With a bone at height zero, an icon left at the origin would pass the height check below.
  ASSERT_GT(bone.ty, 0.0f);
  const gx::GxPoint at = clickOf(chest)->getIndicator()->getPosition();
  // The bone's transform is in the skeleton's unscaled units, so the icon's place is the bone's
  // offset times the skeleton's scale on each axis.
  EXPECT_FLOAT_EQ(at.x, bone.tx * skeleton->getScaleX());
  EXPECT_FLOAT_EQ(at.y, bone.ty * skeleton->getScaleY());
}

}  // namespace
}  // namespace vorrak::test
