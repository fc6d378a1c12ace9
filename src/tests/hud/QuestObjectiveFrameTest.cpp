/*
 * Drives the sliding quest panel with running quests, taps and stepped time, then reads back its
 * state, position, timer and grid rows. The fixture's quests take their counts from `Progress`
 * values held by pointer, so a test assigns a new count and the panel notices it on a following
 * step. Order matters: a quest started before `makeFrame` leaves the new panel collapsed, while a
 * visible one started afterwards opens it. The last test looks at the same panel inside a battle
 * HUD, where it also has to follow hiding, take a custom text and stop listening.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../data/ScopedTexts.h"
#include "HudLayerTestSupport.h"
#include "battle/Utility.h"
#include "hud/BattleScreenServices.h"
#include "hud/QuestObjectiveFrame.h"
#include "labels/GxLabelTTF.h"
#include "tests/quests/QuestTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GridLayout.h"
#include "ui/MenuButton.h"

namespace vorrak::test {
namespace quest_objective_frame_test {

using Progress = std::pair<int32_t, int32_t>;

/// An objective that never completes and counts what the test sets.
class CountObjective : public Objective {
 public:
  // Keeps the address, not a copy, so the pair must outlive the objective and later changes to it
  // show through the tracker.
  explicit CountObjective(const Progress* progress) : m_progress(progress) {}
  bool initWithAttributes(const QuestAttributes&) override { return true; }
  float getAmount() const override { return 1.0f; }
  std::string describe() const override { return "Objective: count"; }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

 private:
  class Tracker : public ObjectiveTracker {
   public:
    Tracker(CountObjective* objective, QuestTracker* quest) : ObjectiveTracker(objective, quest), m_owner(objective) {}
    // Reports incomplete on every check, so a quest with this objective keeps running until the
    // test stops it.
    void checkCondition() override { setState(kIncomplete); }
    // Read through the owner each time, which is how an assignment to `killCount` reaches the
    // panel.
    Progress getProgress() const override { return *m_owner->m_progress; }

   private:
    CountObjective* m_owner;
  };

  const Progress* m_progress;
};

std::unique_ptr<ObjectiveTracker> CountObjective::createTracker(QuestTracker* questTracker) {
  // The tracker holds a plain pointer to this objective, so the objective has to live at least as
  // long as the tracker.
  return std::make_unique<Tracker>(this, questTracker);
}

/// The texts of a grid row's filled cells.
std::vector<std::string> rowTexts(GridRow* row) {
  std::vector<std::string> texts;
  for (GridEntry* entry : row->getEntries()) {
    // Cells without a label are skipped, so a quest that shows no count yields a single text, and
    // one with a count yields two, such as "T_KILL" and "1 / 3".
    if (auto* label = dynamic_cast<gx::GxLabelTTF*>(entry->getNode())) texts.push_back(label->getString());
  }
  return texts;
}

/// A quest handler with a counted quest "kill" (progress the test sets), a plain quest "find"
/// and a hidden quest, none running and none that ends by itself; the panel's pictures; a panel for the handler once made.
class QuestObjectiveFrameTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    skipDrawingSteps();
    registerFrame("hud_ingame_sidemenupart_r", {30, 80});
    registerFrame("hud_ingame_sidemenupart_glow", {30, 80});
    for (const char* arrow : {"hud_ingame_sidemenu_arrow_r", "hud_ingame_sidemenu_arrow_r_in",
                              "hud_ingame_sidemenu_arrow_l", "hud_ingame_sidemenu_arrow_l_in"}) {
      registerFrame(arrow, {20, 20});
    }
    registerFrame("UI_red_90x90", {90, 90});
    // Target and handler refer to each other: the handler got the target's address when it was
    // constructed, and the target gets the handler's here.
    target.handler = &handler;
    kill = quest("kill", "T_KILL", true);
    // Only this quest reads the changeable pair; the other two point at the constant `noCount`.
    kill->objectives.push_back(std::make_unique<CountObjective>(&killCount));
    find = quest("find", "T_FIND", false);
    find->objectives.push_back(std::make_unique<CountObjective>(&noCount));
    hidden = quest("hidden", "T_HIDDEN", false);
    hidden->visible = false;
    hidden->objectives.push_back(std::make_unique<CountObjective>(&noCount));
  }
  void TearDown() override {
    // A test may end without having made a panel. When there is one, it goes while the handler
    // still exists, and the release balances the retain in `makeFrame`.
    if (frame) {
      frame->removeFromParentAndCleanup(true);
      frame->release();
    }
    // The quests are declared after the handler and therefore destroyed before it, so whatever is
    // running is stopped here while its quest is still alive.
    handler.stopAll();
    UiTest::TearDown();
  }
  Quest* quest(const std::string& id, const std::string& title, bool counted) {
    quests.push_back(makeQuest(id));
    quests.back()->title = title;
    quests.back()->counted = counted;
    // The vector owns the quest. Its address stays valid when the vector grows, because only the
    // owning pointers move.
    return quests.back().get();
  }
  QuestObjectiveFrame* makeFrame() {
    frame = QuestObjectiveFrame::create(&handler);
    frame->retain();
    scene->addChild(frame);
    return frame;
  }
  /// The panel's x when open, collapsed or out of sight.
  float rightEdge() const { return Utility::getVisibleRectWithoutBanner().getMaxX(); }
  // Open, the whole box lies left of the visible edge; collapsed, the panel's x is the edge
  // itself.
  float openX() const { return rightEdge() - frame->getBox()->getContentSize().width; }
  void tapBox() {
    // The centre is computed at the time of the tap, so the tap lands on the box wherever a slide
    // has taken it.
    const gx::GxPoint at = centreOf(frame->getBox());
    tap(at.x, at.y);
  }
  void tapArrow(MenuButton* arrow) {
    const gx::GxPoint at = centreOf(arrow);
    tap(at.x, at.y);
  }
  std::vector<std::vector<std::string>> rows() const {
    std::vector<std::vector<std::string>> texts;
    for (GridRow* row : frame->getGrid()->getRows()) texts.push_back(rowTexts(row));
    return texts;
  }

  TestQuestTarget target;
  QuestHandler handler{&target};
  std::vector<std::unique_ptr<Quest>> quests;
  Progress killCount{0, 0};
  const Progress noCount{0, 0};
  Quest* kill = nullptr;
  Quest* find = nullptr;
  Quest* hidden = nullptr;
  QuestObjectiveFrame* frame = nullptr;  ///< retained
};

TEST_F(QuestObjectiveFrameTest, ANewQuestOpensTheCollapsedPanelForFourSecondsAndTapsToggleItWithoutATimer) {
  // Already running when the panel is made, so it gives the panel something to show but does not
  // open it.
  handler.startQuest(find);
  makeFrame();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed) << "something to show at the start";
  EXPECT_FLOAT_EQ(frame->getPositionX(), rightEdge());
  EXPECT_TRUE(frame->getOpenButton()->isVisible());
  EXPECT_FALSE(frame->getCloseButton()->isVisible());

  handler.startQuest(kill);
  step();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen);
  // The tolerance allows for the step that has already passed since the panel opened.
  EXPECT_NEAR(frame->getTimer(), 4.0f, 0.05f);
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"T_FIND"}, {"T_KILL"}}));
  // Long enough for the slide to end; position and arrows are checked only after that.
  stepFor(0.6);
  EXPECT_FLOAT_EQ(frame->getPositionX(), openX());
  EXPECT_TRUE(frame->getCloseButton()->isVisible());
  EXPECT_FALSE(frame->getOpenButton()->isVisible());

  tapBox();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);
  // Closing by hand also clears what was left of the four seconds.
  EXPECT_EQ(frame->getTimer(), 0);
  stepFor(0.6);
  EXPECT_FLOAT_EQ(frame->getPositionX(), rightEdge());
  tapArrow(frame->getOpenButton());
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen);
  // Longer than the four seconds a new quest would have given.
  stepFor(6);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen) << "opened by hand: no timer";
  tapArrow(frame->getCloseButton());
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);
}

TEST_F(QuestObjectiveFrameTest, TheOpenPanelCollapsesWhenItsTimeIsUpAndTapsDuringASlideDoNothing) {
  handler.startQuest(find);
  makeFrame();
  frame->openFor(1);
  EXPECT_TRUE(frame->isAnimating());
  // Both taps come while the opening slide runs, when the box and the arrow are dead.
  tapBox();
  tapArrow(frame->getCloseButton());
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen) << "the slide goes on";
  stepFor(0.9);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen);
  // 0.9 + 0.2 = 1.1 s, just past the one second asked for, which shows that the timer runs during
  // the opening slide too.
  stepFor(0.2);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);
  EXPECT_TRUE(frame->isAnimating());
  // The closing slide has only just begun, so this tap is ignored as well.
  tapArrow(frame->getOpenButton());
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);
}

TEST_F(QuestObjectiveFrameTest, ACountChangingWhileOpenBouncesThePanelAndKeepsItOpenFourSecondsMore) {
  handler.startQuest(kill);
  makeFrame();
  step();  // the panel's first look at the counts
  frame->openFor(1);
  stepFor(0.6);
  // About 0.4 s of the panel's second is left here; the change lifts the timer back to four.
  killCount = {1, 3};
  step();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kBouncing);
  EXPECT_FLOAT_EQ(frame->getTimer(), 4.0f);
  stepFor(0.55);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen) << "the bounce ends open";
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"T_KILL", "1 / 3"}}));
  // Now 0.55 + 3.8 = 4.35 s after the bounce began and still open, so the time spent bouncing does
  // not come off the four seconds.
  stepFor(3.8);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen);
  stepFor(0.3);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);

  // Opened by hand it stays open through a bounce.
  stepFor(0.6);
  tapArrow(frame->getOpenButton());
  stepFor(0.6);
  killCount = {2, 3};
  // A timer of 0 means no limit, and the bounce must not turn it into one. Ten seconds outlasts
  // both the bounce and any four-second timer.
  stepFor(10);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen);
  EXPECT_EQ(frame->getTimer(), 0);
}

TEST_F(QuestObjectiveFrameTest, ACountChangingWhileCollapsedMakesTheTabGlowUntilTheNextSlide) {
  handler.startQuest(find);
  makeFrame();
  // Starting this quest opens the panel, so the test closes it again by its arrow to reach the
  // collapsed state with the count of 0 already seen.
  handler.startQuest(kill);
  stepFor(0.6);
  tapArrow(frame->getCloseButton());
  stepFor(0.6);
  ASSERT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);
  // Closing the panel is no reason to glow; only the changed count below is.
  EXPECT_FALSE(frame->isGlowing());
  killCount = {1, 5};
  step();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kCollapsed);
  EXPECT_TRUE(frame->isGlowing());
  EXPECT_TRUE(frame->getGlow()->isVisible());
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"T_FIND"}, {"T_KILL", "1 / 5"}}));
  tapArrow(frame->getOpenButton());
  // The flag drops as soon as the slide starts, while the picture is checked for being hidden 0.3
  // s later.
  EXPECT_FALSE(frame->isGlowing());
  stepFor(0.3);
  EXPECT_FALSE(frame->getGlow()->isVisible());
}

TEST_F(QuestObjectiveFrameTest, WithoutVisibleQuestsThePanelShowsTheCustomOrTheGenericText) {
  const ScopedTexts texts({{"T_GAME_QUEST_INGAME_GENERIC_TEXT", "Explore"}});
  // This quest runs but is not visible, so the panel treats the list as empty and falls back to a
  // text.
  handler.startQuest(hidden);
  makeFrame();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOutOfSight) << "nothing to show";
  // Further right than collapsed by the whole background, so not even the tab can be seen.
  EXPECT_FLOAT_EQ(frame->getPositionX(), rightEdge() + frame->getBackground()->getContentSize().width);
  EXPECT_TRUE(frame->showsText());
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"Explore"}}));

  // Replaces the generic text and brings the panel in from out of sight.
  frame->setCustomText("Wave 2");
  step();
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen) << "a new text is something to read";
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"Wave 2"}}));

  // A counted quest without progress shows its title only.
  handler.startQuest(kill);
  stepFor(1.2);
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"T_KILL"}}));
  EXPECT_FALSE(frame->showsText());
}

TEST_F(QuestObjectiveFrameTest, HidingKeepsTheStateButPutsThePanelOutOfSight) {
  handler.startQuest(find);
  makeFrame();
  // Zero opens the panel without a timer.
  frame->openFor(0);
  stepFor(0.6);
  // With a duration of zero the panel is at its hidden place at once. The state stays open, which
  // is why `show` later brings it back to the open position and not to the tab.
  frame->hide(0);
  EXPECT_EQ(frame->getState(), QuestObjectiveFrame::kOpen);
  EXPECT_FLOAT_EQ(frame->getPositionX(), rightEdge() + frame->getBackground()->getContentSize().width);
  frame->show(0.2f);
  stepFor(0.3);
  EXPECT_FLOAT_EQ(frame->getPositionX(), openX());
}

/// The panel as the battle HUD makes it.
class HudQuestFrameTest : public HudLayerTest {};

TEST_F(HudQuestFrameTest, TheHudListsTheScenesQuestsHidesThePanelWithItselfAndTakesTheArenasText) {
  TestQuestTarget quests;
  QuestHandler handler(&quests);
  // Set before the HUD is made, so that the panel is created for this handler.
  stub.questHandler = &handler;
  makeHud();
  auto* panel = dynamic_cast<QuestObjectiveFrame*>(hud->getQuestFrame());
  ASSERT_NE(panel, nullptr);
  BattleScreenServices screens;
  screens.setQuestPanelText(hud, "Wave 3");
  EXPECT_EQ(panel->getCustomText(), "Wave 3");
  hud->hideHud(true);
  EXPECT_TRUE(panel->isHidden());
  hud->showHud(true);
  EXPECT_FALSE(panel->isHidden());
  auto listens = [&handler, panel] {
    const std::vector<QuestListener*>& listeners = handler.getListeners();
    // Compares pointers only and never looks into the panel, so it can be asked again after the
    // HUD has been removed.
    return std::find(listeners.begin(), listeners.end(), panel) != listeners.end();
  };
  EXPECT_TRUE(listens());
  // The handler is local to this test, so the panel has to leave its listener list before the body
  // ends.
  hud->removeFromParentAndCleanup(true);
  EXPECT_FALSE(listens()) << "it stops listening when it leaves";
}

}  // namespace quest_objective_frame_test
}  // namespace vorrak::test
