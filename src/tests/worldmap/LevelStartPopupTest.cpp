/*
 * Tests the popup that offers a location's levels as buttons, and the way from such a button to a
 * battle. Pressing one asks the recording creators for a party selection and keeps the back and
 * next creators handed over; a test then calls these itself in place of a player on that screen.
 * Whether a start took place shows in the recorded members, and how the popup closed shows in the
 * bus log and the state stack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "LocationTestSupport.h"
#include "battle/GameStartParameters.h"
#include "data/Localization.h"
#include "framework/core/GxOutlineLabelTTF.h"
#include "solvane/gx/StretchBox.h"
#include "transitions/GxTransitionFade.h"
#include "ui/MenuButtonLabel.h"
#include "worldmap/GeneratedMapData.h"
#include "worldmap/LevelStartPopup.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak::test {
namespace level_start_popup_test {

// The level id, quest file and name key are set and the rest stays as GeneratedMapData makes it,
// so expected values such as the difficulty are read from the entry itself.
std::shared_ptr<GeneratedMapData> levelEntry(const std::string& level, const std::string& questFile,
                                             const std::string& nameKey) {
  auto entry = std::make_shared<GeneratedMapData>();
  entry->setLevelId(level);
  entry->setQuestFileName(questFile);
  entry->setNameKey(nameKey);
  return entry;
}

class LevelStartPopupTest : public WorldMapUiTest {
 protected:
  void SetUp() override {
    WorldMapUiTest::SetUp();
    getTextTable()["T_LEVEL_START_FORD"] = "Ford of Ash";
    getTextTable()["T_LEVEL_START_KEEP"] = "Grey Keep";
    // The entries share one level id and differ in what the button text is made of: a file and a
    // known text, no file, and a key that has no entry in the text table.
    levels = {levelEntry("ford_of_ash", "ford.xml", "T_LEVEL_START_FORD"),
              levelEntry("ford_of_ash", "", "T_LEVEL_START_KEEP"),
              levelEntry("ford_of_ash", "third.xml", "T_LEVEL_START_MISSING")};
  }
  void TearDown() override {
    getTextTable().erase("T_LEVEL_START_FORD");
    getTextTable().erase("T_LEVEL_START_KEEP");
    WorldMapUiTest::TearDown();
  }
  LevelStartPopup* open() {
    LevelStartPopup* popup = LevelStartPopup::create(levels);
    EXPECT_NE(popup, nullptr);
    if (!popup) return nullptr;
    stack->pushState(popup);
    // The wait lets the popup finish opening, so that its buttons can be pressed.
    stepFor(0.35);
    // Whatever the opening sent is dropped here, so a test's log starts with its own actions.
    bus.take();
    return popup;
  }
  // Creators that note what the start asks for; the party selection is a plain scene.
  void recordCreators() {
    Location::StartCreators creators;
    creators.battle = [this](std::shared_ptr<ILocationData> data, GameStartParameters::Handle parameters) {
      startedData = data;
      started = parameters;
      return gx::GxScene::create();
    };
    // Both creators are kept without being run, which lets a test check that nothing is loaded
    // before the selection moves on.
    creators.groupSelection = [this](SceneCreator back, SceneCreator next) -> gx::GxScene* {
      selectionBack = back;
      selectionNext = next;
      selection = gx::GxScene::create();
      return selection;
    };
    creators.worldMap = [this] {
      ++mapsMade;
      return gx::GxScene::create();
    };
    Location::setStartCreators(creators);
  }
  // A button of another type, or one without a label, gives "?", so a comparison fails with
  // readable output instead of a crash.
  static std::string labelOf(MenuButton* button) {
    auto* label = dynamic_cast<MenuButtonLabel*>(button);
    return label && label->getLabel() ? label->getLabel()->getString() : std::string("?");
  }

  LevelStartPopup::Levels levels;
  WorldMapBusLog bus;
  GameStartParameters::Handle started;
  std::shared_ptr<ILocationData> startedData;
  SceneCreator selectionBack;
  SceneCreator selectionNext;
  gx::GxScene* selection = nullptr;
  int mapsMade = 0;
};

TEST_F(LevelStartPopupTest, EachLevelIsATextButtonStackedUpwardsFromTheFramesCentreInListOrder) {
  LevelStartPopup* popup = open();
  ASSERT_NE(popup, nullptr);
  const std::vector<MenuButton*>& buttons = popup->getLevelButtons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(labelOf(buttons[0]), "data/quests/ingame/ford.xml - Ford of Ash");
  EXPECT_EQ(labelOf(buttons[1]), " - Grey Keep") << "no quest file leaves the separator and the title";
  EXPECT_EQ(labelOf(buttons[2]), "data/quests/ingame/third.xml - T_LEVEL_START_MISSING")
      << "a missing text shows its key";

  gx::GxNode* list = popup->getLevelList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getParent(), popup->getFrame());
  const gx::GxSize frame = popup->getFrame()->getContentSize();
  EXPECT_FLOAT_EQ(list->getPositionX(), frame.width / 2);
  EXPECT_FLOAT_EQ(list->getPositionY(), frame.height / 2);
  float y = 0;
  // The running y is the sum of the heights below: were the buttons 40 high, they would stand at
  // 0, 40 and 80. The height check keeps buttons without a height from passing while they lie on
  // top of each other.
  for (MenuButton* button : buttons) {
    SCOPED_TRACE(labelOf(button));
    EXPECT_EQ(button->getParent(), list);
    EXPECT_FLOAT_EQ(button->getPositionX(), 0);
    EXPECT_FLOAT_EQ(button->getPositionY(), y);
    EXPECT_GT(button->getContentSize().height, 0);
    EXPECT_EQ(button->getTouchPriority(), -150);
    EXPECT_TRUE(button->isEnabledWhileBlocked());
    y += button->getContentSize().height;
  }
  ASSERT_EQ(popup->getButtons().size(), 1u) << "close is the only shelf button";
}

TEST_F(LevelStartPopupTest, ALevelsButtonOpensThePartySelectionWhoseNextLoadsItsBattle) {
  recordCreators();
  LevelStartPopup* popup = open();
  ASSERT_NE(popup, nullptr);
  press(popup->getLevelButtons()[0]);
  ASSERT_NE(selection, nullptr);
  // While a transition runs, it is itself the director's running scene and holds the selection as
  // the scene coming in.
  auto* fade = dynamic_cast<gx::GxTransitionFade*>(gx::GxDirector::sharedDirector()->getRunningScene());
  ASSERT_NE(fade, nullptr) << "the selection fades in";
  EXPECT_EQ(fade->getInScene(), selection);
  EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
  EXPECT_EQ(started, nullptr) << "the battle waits for the selection";

  ASSERT_TRUE(selectionBack);
  // Called by hand, the creator makes the map scene without showing it, so the fade to the
  // selection goes on undisturbed.
  selectionBack();
  EXPECT_EQ(mapsMade, 1) << "back leads to the world map";
  ASSERT_TRUE(selectionNext);
  selectionNext();
  // These are shared pointers, so the battle must get the very entry behind the pressed button and
  // not an equal copy.
  EXPECT_EQ(startedData, levels[0]);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->questFile, levels[0]->getQuestFilePath());
  EXPECT_EQ(started->difficulty, levels[0]->getDifficulty());
  EXPECT_TRUE(started->freeSurrender);
  EXPECT_TRUE(bus.of(kMsgLocationPopupClosed).empty()) << "a start sends no 158";
  // No step has passed since the press, so the buttons must be off at once; a second press during
  // the fade could otherwise start again.
  for (MenuButton* button : popup->getLevelButtons()) EXPECT_FALSE(button->isClickable()) << "the popup closes";
  // Just over the fade's one second, after which the selection has taken the transition's place as
  // the running scene.
  stepFor(1.1);
  EXPECT_EQ(gx::GxDirector::sharedDirector()->getRunningScene(), selection);
}

TEST_F(LevelStartPopupTest, WithoutAPartySelectionTheMapStaysAndThePopupCloses) {
  // A default StartCreators holds empty functions, so the press finds no way to make a selection.
  Location::StartCreators none;
  Location::setStartCreators(none);
  LevelStartPopup* popup = open();
  ASSERT_NE(popup, nullptr);
  gx::GxScene* map = gx::GxDirector::sharedDirector()->getRunningScene();
  press(popup->getLevelButtons()[1]);
  // The scene is compared by its pointer, so even a new map scene would count as a change.
  EXPECT_EQ(gx::GxDirector::sharedDirector()->getRunningScene(), map);
  stepFor(0.35);
  EXPECT_TRUE(stack->getStates().empty());
}

// The party marker goes on with a journey an arrival stopped when it hears 158 (false).
TEST_F(LevelStartPopupTest, CloseSendsThatThePopupClosedWithoutAStart) {
  recordCreators();
  LevelStartPopup* popup = open();
  ASSERT_NE(popup, nullptr);
  press(popup->getButtons()[0]);
  // The 0 is the message's false, meaning no start. The whole log is compared, so a second message
  // would fail the test too.
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"158 0"}));
  EXPECT_EQ(selection, nullptr);
  stepFor(0.35);
  EXPECT_TRUE(stack->getStates().empty());
}

}  // namespace level_start_popup_test
}  // namespace vorrak::test
