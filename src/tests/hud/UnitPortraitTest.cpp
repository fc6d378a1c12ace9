/*
 * Drives a unit portrait inside a scene with selection messages, unit tasks, hint requests and
 * simulated touches, then checks its face, action point pips, switch buttons, markers and
 * tooltips. The fixture listens on the shared event bus and turns what it hears into short
 * strings, so a test can compare a whole exchange, order included, with one expected log. The
 * portrait has to exist before a unit is selected, because the selection reaches it only as a
 * message. Time moves only through the step calls, so fades, pulses and long presses are checked
 * at chosen moments.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../units/UnitPanelTestSupport.h"
#include "../units/UnitTestSupport.h"
#include "battle/GameMessages.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "hud/ActionPointDisplay.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "hud/UnitPortrait.h"
#include "nodes/GxScene.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "ui/LongpressIndicator.h"
#include "ui/MenuButton.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

// Works out to (148.6, 130): 60 + 37.2 = 97.2, half of that is 48.6 from the portrait's left edge,
// and 30 is half the face's height of 60.
constexpr gx::GxPoint kFaceCentre(100 + (60 + 40 * 0.93f) / 2, 130);

/// A portrait with its lower left corner at (100, 100); its face (50 × 60) is centred at the top
/// of the frame's middle. Messages heard are logged with what they carry.
class UnitPortraitTest : public UnitPanelTest {
 protected:
  void SetUp() override {
    UnitPanelTest::SetUp();
    player = makePlayer();
    // Goes through describe(), which also collects tooltip nodes, so tooltips fills up as a side
    // effect of logging.
    receiver.onEvent = [this](const Message& message) { heard.push_back(describe(message)); };
  }
  void TearDown() override {
    // The bus is a singleton that outlives the fixture while the receiver is a member, so it has
    // to be taken off before the fixture is destroyed.
    bus()->removeReceiver(&receiver);
    UnitPanelTest::TearDown();
  }
  // Puts the portrait into the scene before the receiver starts listening and then runs one frame.
  // The returned pointer is also kept in the member, which describe() reads.
  UnitPortrait* makePortrait() {
    portrait = UnitPortrait::create(nullptr);
    portrait->setPosition(gx::GxPoint(100, 100));
    scene->addChild(portrait);
    // Only these types reach heard. An expectation that heard is empty therefore says nothing
    // about other messages.
    for (int type : {23, 73, 199, 200, 205, 258}) bus()->addReceiver(&receiver, type, 0);
    step();
    return portrait;
  }
  static GameEventDispatcher* bus() { return GameEventDispatcher::getInstance(); }
  // Delivery happens inside dispatch(), so the message can live on the stack and the tests may
  // read the new face on the next line.
  static void select(Unit* unit) {
    const UnitMessage selected(kMsgUnitSelected, unit);
    bus()->dispatch(&selected);
  }
  // Starts with the type number and appends whatever payload the casts recognise: a plain message
  // stays "23", an int message becomes "258 7", a tooltip becomes "205 tooltip 3".
  std::string describe(const Message& message) {
    std::string text = std::to_string(message.getType());
    if (auto* shown = dynamic_cast<const CustomValuesMessage<Unit*, gx::GxNode*>*>(&message)) {
      // Compares with the face of this moment and with shownUnit. A test that forgets to set
      // shownUnit gets "other" even for the right unit.
      text += shown->getValue1() == shownUnit && shown->getValue2() == portrait->getFace() ? " unit+face" : " other";
    }
    if (auto* element = dynamic_cast<const CustomValueMessage<int>*>(&message)) {
      text += " " + std::to_string(element->getValue());
    }
    if (auto* tooltip = dynamic_cast<const TooltipDisplayMessage*>(&message)) {
      // Kept as a bare pointer without a retain, so it may be used only while something else still
      // holds the node.
      tooltips.push_back(tooltip->getNode());
      text += " tooltip " + std::to_string(tooltip->getNode()->getId());
    }
    return text;
  }
  // Compares against the cached frame of that name; a null face counts as not showing it.
  bool showsFrame(gx::GxSprite* face, const char* name) {
    return face && face->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
  }
  // Looks for the pulse by its action tag, so other actions running on the face, such as a fade,
  // don't count. The face must not be null.
  static bool pulses(gx::GxNode* face) { return face->getActionByTag(UnitPortrait::kDeadPulseTag) != nullptr; }

  Player* player = nullptr;
  UnitPortrait* portrait = nullptr;
  // Set by a test before it expects a 73, whose description depends on it.
  Unit* shownUnit = nullptr;
  Log heard;
  std::vector<TooltipNode*> tooltips;
  RecordingReceiver receiver{&log, "bus"};
};

// Follows one face change through its overlap: at 0.15 s both faces are in the scene and the new
// one is half transparent, at 0.35 s the new one is opaque and the old one is detached.
TEST_F(UnitPortraitTest, ANewFaceFadesInWhileTheOldOneLeavesAndAMissingFaceFallsBack) {
  makePortrait();
  // With nothing selected yet the portrait already shows the fallback frame.
  gx::GxSprite* fallback = portrait->getFace();
  ASSERT_TRUE(showsFrame(fallback, "elite_angel_portrait"));
  // The portrait lets go of this face when the fade ends. The extra reference keeps it alive so
  // that its parent can still be read then; the release() below balances it.
  fallback->retain();
  Unit* knight = makeUnit(0, player);
  select(knight);
  gx::GxSprite* face = portrait->getFace();
  EXPECT_TRUE(showsFrame(face, "knight_portrait"));
  EXPECT_EQ(face->getOpacity(), 0);
  stepFor(0.15);
  EXPECT_GT(face->getOpacity(), 0);
  EXPECT_LT(face->getOpacity(), 255);
  EXPECT_NE(fallback->getParent(), nullptr);
  stepFor(0.2);
  EXPECT_EQ(face->getOpacity(), 255);
  EXPECT_EQ(fallback->getParent(), nullptr);
  fallback->release();

  // The ghoul has no portrait frame of its own.
  select(makeUnit(1, player));
  EXPECT_TRUE(showsFrame(portrait->getFace(), "elite_angel_portrait"));
  gx::GxGLProgram* deadFace = ResourceManager::getInstance()->getShaderProgram("dead_unit_portrait", false);
  ASSERT_NE(deadFace, nullptr);
  // The ghoul has not been put into the dead state, so the shader sits on a living unit's face
  // too. Death then shows in the face's colour and not in a change of program.
  EXPECT_EQ(portrait->getFace()->getShaderProgram(), deadFace);
}

// Reads death off the face's colour: red is 255 for a living unit and 0 for a dead one, while the
// pulse moves green between 140 and 120. A unit already dead when selected starts at the final
// colour; one that dies while shown gets there gradually.
TEST_F(UnitPortraitTest, TheDeadPulseShowsAtOnceOnSelectionAndTintsInWhenTheUnitDies) {
  makePortrait();
  Unit* ghoul = makeUnit(1, player);
  // The state changes before the selection, so the portrait meets a unit that is dead already and
  // has no change to animate.
  ghoul->changeState(0);
  select(ghoul);
  gx::GxSprite* face = portrait->getFace();
  EXPECT_EQ(face->getColor().r, 0);
  EXPECT_EQ(face->getColor().g, 140);
  EXPECT_TRUE(pulses(face));
  EXPECT_TRUE(portrait->getActionPoints()->isAlternativeMode());
  // One second takes green from 140 down to 120 and the next brings it back, a cycle of two
  // seconds. The tolerance of 1 absorbs rounding in the colour channel.
  stepFor(1.0);
  EXPECT_NEAR(face->getColor().g, 120, 1);
  stepFor(1.0);
  EXPECT_NEAR(face->getColor().g, 140, 1);

  Unit* knight = makeUnit(0, player);
  select(knight);
  // Selecting replaces the face sprite, so the pointer has to be fetched again. The death and
  // revival below keep the same sprite, and face stays valid through them.
  face = portrait->getFace();
  EXPECT_EQ(face->getColor().r, 255);
  EXPECT_FALSE(pulses(face));
  EXPECT_FALSE(portrait->getActionPoints()->isAlternativeMode());

  knight->executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  EXPECT_EQ(face->getColor().r, 255);  // no jump: it tints over a second
  EXPECT_TRUE(portrait->getActionPoints()->isAlternativeMode());
  // Halfway through the one second tint red should be near 127. The wide bounds of 50 and 200
  // check that it is under way without fixing its curve.
  stepFor(0.5);
  EXPECT_GT(face->getColor().r, 50);
  EXPECT_LT(face->getColor().r, 200);
  // Brings the total to 1.05 s, just past the end of the tint.
  stepFor(0.55);
  EXPECT_EQ(face->getColor().r, 0);

  // Revival stops the pulse and resets the pips at once, but the colour needs its second to
  // return, which is why it is checked only after 1.05 s.
  knight->executeTask(TaskData(OBJECT_TASK_UNIT_REVIVED));
  EXPECT_FALSE(pulses(face));
  EXPECT_FALSE(portrait->getActionPoints()->isAlternativeMode());
  stepFor(1.05);
  EXPECT_EQ(face->getColor().r, 255);
  EXPECT_EQ(face->getColor().g, 0);
}

// Points the resource root at an empty directory so that the shader can't be loaded, then selects
// a dead unit. The pips take their state from the unit and not from the shader, so they still
// change.
TEST_F(UnitPortraitTest, WithoutTheDeadFaceShaderThereIsNoPulseButThePipsStillShowDeath) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "vorrak-no-shaders";
  std::filesystem::create_directories(empty);
  gx::GxFileUtilsLinux::setResourceRootOverride(empty.string());
  // Both singletons are dropped so that neither goes on using paths or programs from the earlier
  // root. This has to come before makePortrait(), which would otherwise find the shader.
  gx::GxFileUtils::purgeFileUtils();
  ResourceManager::purgeInstance();
  makePortrait();
  Unit* ghoul = makeUnit(1, player);
  ghoul->changeState(0);
  select(ghoul);
  EXPECT_FALSE(pulses(portrait->getFace()));
  EXPECT_EQ(portrait->getFace()->getColor().r, 255);  // plain white, not the shader's red
  EXPECT_TRUE(portrait->getActionPoints()->isAlternativeMode());
  std::filesystem::remove_all(empty);
}

// The button is highlighted only when both conditions hold: the selected unit has no points left
// and another unit of the player still has some. Each is broken in turn.
TEST_F(UnitPortraitTest, TheNextButtonLightsWhileTheUnitIsSpentAndAnotherCanAct) {
  makePortrait();
  Unit* knight = makeUnit(0, player);
  Unit* ghoul = makeUnit(1, player);
  // A fresh unit has 2 action points, so this leaves the knight with none while the ghoul keeps
  // its own.
  knight->spendAP(2);
  select(knight);
  EXPECT_EQ(portrait->getNextButton()->getButtonState(), MenuButton::Highlighted);
  // Resource 1 is the action points here; giving one back means the knight can act again, and the
  // highlight goes.
  knight->storeResource(1, 1);  // task 21
  EXPECT_EQ(portrait->getNextButton()->getButtonState(), MenuButton::Normal);
  knight->storeResource(1, 0);
  EXPECT_EQ(portrait->getNextButton()->getButtonState(), MenuButton::Highlighted);
  ghoul->spendAP(2);
  // Stores the value the knight already has. The point is the task this sends to the selected
  // unit, after which the button reflects the spent ghoul as well.
  knight->storeResource(1, 0);
  EXPECT_EQ(portrait->getNextButton()->getButtonState(), MenuButton::Normal);
}

// Pips count from 0, so with one point left pip 0 stays lit and pip 1 fades out. A cost preview
// blinks the pips that would be lost without changing the count.
TEST_F(UnitPortraitTest, ThePipsFollowTheActionPointsAndBlinkForACostPreview) {
  makePortrait();
  Unit* knight = makeUnit(0, player);
  select(knight);
  ActionPointDisplay* pips = portrait->getActionPoints();
  EXPECT_EQ(pips->getCount(), 2);
  knight->spendAP(1);
  EXPECT_EQ(pips->getCount(), 1);
  // Long enough for the spent pip to fade out completely.
  stepFor(0.45);
  EXPECT_EQ(pips->getPip(1)->getOpacity(), 0);

  // A move that would spend the last point: the first pip blinks until the preview goes.
  const ResourceMessage otherKind(kMsgResourcePreview, knight, 0, 40, 30);
  // Reads as resource 1 going from 1 to 0. The message above is about resource 0, going from 40 to
  // 30, and must leave the pips alone; it is sent first so that pip 0 is known to be still before
  // the real preview.
  const ResourceMessage preview(kMsgResourcePreview, knight, 1, 1, 0);
  bus()->dispatch(&otherKind);
  EXPECT_EQ(pips->getPip(0)->numberOfRunningActions(), 0u);
  bus()->dispatch(&preview);
  EXPECT_EQ(pips->getPip(0)->numberOfRunningActions(), 1u);
  stepFor(0.5);
  EXPECT_LT(pips->getPip(0)->getOpacity(), 200);
  const ResourceMessage cleared(kMsgResourcePreviewEnded, knight, 1, 1, 0);
  bus()->dispatch(&cleared);
  // The blink may be stopped at any opacity, so the pip gets time to return to full before it is
  // checked.
  stepFor(0.45);
  EXPECT_EQ(pips->getPip(0)->getOpacity(), 255);

  // A step taken (43) shows the points of the moment.
  const UnitBoolMessage stepped(kMsgMovedOneTile, 0, 0, knight, false);
  bus()->dispatch(&stepped);
  EXPECT_EQ(pips->getCount(), 1);
}

// A long press fires between 0.4 s and 0.55 s of holding and uses the touch up: its release gives
// the 23 of the frame but neither a tap task nor a camera move. A shorter press gives all three.
TEST_F(UnitPortraitTest, AHeldFaceOpensTheDescriptionAndAShortPressTapsTheFrame) {
  makePortrait();
  Unit* knight = makeUnit(0, player);
  shownUnit = knight;
  select(knight);
  // Lets the face change finish, so the touch meets only the new face.
  stepFor(0.35);
  // Writes the tap task into log as "task 6 0 0", apart from the bus messages in heard.
  TaskRecorder::attach(knight, &log, {OBJECT_TASK_TAP});

  touchDown(kFaceCentre.x, kFaceCentre.y);
  ASSERT_NE(portrait->getLongPressIndicator(), nullptr);
  stepFor(0.4);
  EXPECT_TRUE(heard.empty());
  stepFor(0.15);
  EXPECT_EQ(heard, Log{"73 unit+face"});
  // The indicator lives only while the press is being timed and is gone once the description
  // opens, with the finger still down.
  EXPECT_EQ(portrait->getLongPressIndicator(), nullptr);
  touchUp(kFaceCentre.x, kFaceCentre.y);
  EXPECT_EQ(heard, (Log{"73 unit+face", "23"}));
  EXPECT_TRUE(camera.log.empty());
  EXPECT_EQ(std::count(log.begin(), log.end(), "task 6 0 0"), 0);

  heard.clear();
  touchDown(kFaceCentre.x, kFaceCentre.y);
  // Well below the long press time, so no 73 is sent this time.
  stepFor(0.2);
  touchUp(kFaceCentre.x, kFaceCentre.y);
  EXPECT_EQ(heard, Log{"23"});
  EXPECT_EQ(std::count(log.begin(), log.end(), "task 6 0 0"), 1);
  // The camera goes to the tile the knight stands on.
  EXPECT_EQ(camera.log, Log{"camera 2,2 0.250000"});

  // The face of a dead unit takes no press.
  knight->changeState(0);
  touchDown(kFaceCentre.x, kFaceCentre.y);
  EXPECT_EQ(portrait->getLongPressIndicator(), nullptr);
  touchUp(kFaceCentre.x, kFaceCentre.y);
}

// A tap on a switch button sends its request, 199 for next and 200 for previous, followed by a 258
// naming the button, 7 or 8. The tap on next also removes the marker that pointed at it.
TEST_F(UnitPortraitTest, TheSwitchButtonsAskForAnotherCharacterAndTakeTheirMarkersAway) {
  makePortrait();
  // Placed on (4, 3) so that the camera entry below can only come from this unit's position.
  select(makeUnit(0, player, {4, 3}));
  const CustomValueMessage<CustomHudElementInfo> pointAtNext(kMsgHighlightHudElement, CustomHudElementInfo{kHudCharacterNext, "", 0});
  bus()->dispatch(&pointAtNext);
  MenuButton* next = portrait->getNextButton();
  ASSERT_NE(portrait->getNextMarker(), nullptr);
  // The marker sits 10 to the right of the button's position and 10.5 above it, 0.35 of 30.
  EXPECT_TRUE(portrait->getNextMarker()->getPosition().equals(
      gx::GxPoint(next->getPositionX() + 10, next->getPositionY() + 0.35f * 30)));
  EXPECT_EQ(portrait->getPreviousMarker(), nullptr);

  // Button positions are relative to the portrait, whose corner is at (100, 100). The further 10
  // moves the touch onto the button itself.
  tap(100 + next->getPositionX() + 10, 100 + next->getPositionY());
  EXPECT_EQ(heard, (Log{"199", "258 7"}));
  EXPECT_EQ(portrait->getNextMarker(), nullptr);
  EXPECT_EQ(camera.log, Log{"camera 4,3 0.250000"});
  heard.clear();
  advanceUiClock(1);
  MenuButton* previous = portrait->getPreviousButton();
  // The previous button extends to the left of its position, so the offset is subtracted here.
  tap(100 + previous->getPositionX() - 10, 100 + previous->getPositionY());
  EXPECT_EQ(heard, (Log{"200", "258 8"}));
}

// Covers two ways to a tooltip: a numbered hint, which waits in the queue until the next bus
// update, and a custom one, which is answered within the dispatch.
TEST_F(UnitPortraitTest, HintsAreShownAtTheirPartsOnRequest) {
  makePortrait();
  // Hint 3 by request: posted, so it arrives a message later.
  const TooltipMessage askPortrait(kMsgHintRequested, 3, nullptr);
  bus()->dispatch(&askPortrait);
  EXPECT_TRUE(heard.empty());
  // Delivers what was posted; a time step of 0 is enough.
  bus()->update(0);
  EXPECT_EQ(heard, Log{"205 tooltip 3"});
  EXPECT_EQ(tooltips.back()->getTarget(), portrait->getFrameButton());
  EXPECT_EQ(tooltips.back()->getText(), "The face");

  // A quest's tooltip on the pips, at once; one for an element the portrait lacks is ignored.
  heard.clear();
  // The first value selects the element: 3 is the pips, whose tooltip has the id 26, and 5 is
  // nothing the portrait has.
  const CustomValueMessage<CustomTooltipInfo> onPips(kMsgShowCustomTooltip, CustomTooltipInfo{3, "", "T_LOOK", 0});
  const CustomValueMessage<CustomTooltipInfo> elsewhere(kMsgShowCustomTooltip, CustomTooltipInfo{5, "", "T_LOOK", 0});
  bus()->dispatch(&onPips);
  bus()->dispatch(&elsewhere);
  // A single entry after two dispatches shows that the request for element 5 was dropped.
  EXPECT_EQ(heard, Log{"205 tooltip 26"});
  EXPECT_EQ(tooltips.back()->getTarget(), portrait->getActionPoints());
  EXPECT_EQ(tooltips.back()->getState(), 1);
}

}  // namespace
}  // namespace vorrak::test
