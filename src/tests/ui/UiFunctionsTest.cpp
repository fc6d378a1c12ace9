/*
 * Checks the helper functions and small utilities that UI code calls: number texts, screen scale,
 * angles, the input block, the event throttle, the search for buttons in a node tree and sprites
 * for missing frames. Pure calculations run through tables of cases, with SCOPED_TRACE naming the
 * case that fails. The input block and the UI clock are global state, so the tests that change
 * them put them back before they end.
 */
#include "ui/UiFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "battle/Utility.h"
#include "core/UiClock.h"
#include "core/UtilCPP11.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"
#include "ui/ShelfNode.h"
#include "ui/TimeThrottle.h"

namespace {

namespace Utility = vorrak::Utility;

class UiFunctionsTest : public gxtest::GxEngineTest {};

TEST_F(UiFunctionsTest, IntegersBecomeTheirDecimalText) {
  EXPECT_EQ(vorrak::intToString(-5), "-5");
  EXPECT_EQ(vorrak::intToString(0), "0");
  // The largest 32-bit int, next to a negative number and zero.
  EXPECT_EQ(vorrak::intToString(2147483647), "2147483647");
}

TEST_F(UiFunctionsTest, TheAspectScaleGrowsWithTheScreensWidth) {
  // All four cases fit one straight line, half of width / height plus one sixth. For 400 × 300
  // that is 1.3333 / 2 + 0.1667 = 0.8333, and 500 × 300 gives exactly 1.
  const struct {
    float width, height, scale;
  } cases[] = {{500, 300, 1.0f}, {400, 300, 0.8333f}, {568, 319.5f, 1.0556f}, {480, 320, 0.9167f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    director->setWinSizeInPoints(gx::GxSize(c.width, c.height));
    std::string logged;
    float scale = 0;
    // The function also prints the scale it found. The output is captured so that the line can be
    // searched for the same six decimals that std::to_string writes.
    logged = gxtest::captureStdout([&] { scale = vorrak::getScreenAspectScale(); });
    EXPECT_NEAR(scale, c.scale, 1e-4);
    EXPECT_NE(logged.find(std::to_string(scale)), std::string::npos);
  }
}

TEST_F(UiFunctionsTest, NumbersGroupInThreesWithTheGivenSeparator) {
  // 1000005 shows that inner groups keep their zeros ("005", not "5"), and -1234 that the sign is
  // no digit for the grouping. INT64_MIN has no positive counterpart in int64_t, so simply
  // negating it before formatting would overflow.
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},        {1234567, "1,234,567"},
               {-1234, "-1,234"},  {1000005, "1,000,005"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utility::formatNumber(c.value, ","), c.text);
  }
  EXPECT_EQ(Utility::formatNumber(1000005, "."), "1.000.005");
}

TEST_F(UiFunctionsTest, AnglesCountCounterClockwiseFromTheRight) {
  // The angle runs from the first point to the second and stays between 0 and 360, so (1, -1)
  // gives 315 rather than -45. Two equal points have no direction; the function answers 180 for
  // them.
  const struct {
    float x, y, angle;
  } cases[] = {{1, 1, 45}, {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315}, {0, -5, 270}, {0, 0, 180}, {3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_NEAR(Utility::getAngle(gx::GxPoint(0, 0), gx::GxPoint(c.x, c.y)), c.angle, 1e-4);
  }
}

TEST_F(UiFunctionsTest, TheInputBlockCountsAndNeverGoesBelowZero) {
  // A pop without a push must leave the count at 0. Had it dropped to -1, the two pushes and one
  // pop below would end at 0 and input would wrongly count as free.
  Utility::popInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
  Utility::pushInputBlock();
  Utility::pushInputBlock();
  Utility::popInputBlock();
  EXPECT_TRUE(Utility::isInputBlocked());
  Utility::popInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
}

TEST_F(UiFunctionsTest, TheThrottleLetsOneEventThroughPerInterval) {
  vorrak::UiTimePoint now(std::chrono::seconds(50));
  // The clock reads the local variable by reference, so adding to now moves UI time without
  // waiting. It has to be taken out again before the variable goes out of scope.
  vorrak::setUiClock([&now] { return now; });
  vorrak::TimeThrottle throttle(std::chrono::milliseconds(300));
  EXPECT_TRUE(throttle.check());
  now += std::chrono::milliseconds(200);
  // A refused event does not restart the interval. Otherwise the check 100 ms later would fail
  // too, although 300 ms have passed since the accepted one.
  EXPECT_FALSE(throttle.check());
  now += std::chrono::milliseconds(100);
  EXPECT_TRUE(throttle.check());  // 300 ms after the last accepted one
  now += std::chrono::milliseconds(299);
  EXPECT_FALSE(throttle.check());
  vorrak::setUiClock(nullptr);
}

TEST_F(UiFunctionsTest, VisitingButtonsReachesTheRootAndButtonsDeepInOtherNodes) {
  auto button = [] { return gx::gxAutorelease(new vorrak::MenuButton()); };
  vorrak::MenuButton* root = button();
  vorrak::MenuButton* onShelf = button();
  vorrak::MenuButton* behind = button();
  // One button is held by a shelf and another is drawn behind it with z order -1. Neither is a
  // direct child of the root button, so the search has to pass through nodes of other types.
  vorrak::ShelfNode* shelf = vorrak::ShelfNode::create({onShelf}, "", "", "", 0);
  gx::GxNode* holder = gx::GxNode::create();
  holder->addChild(shelf);
  holder->addChild(behind, -1);
  root->addChild(holder);
  std::vector<vorrak::MenuButton*> seen;
  vorrak::UtilCPP11::visitNodeWithChildrenByType<vorrak::MenuButton>(
      root, [&seen](vorrak::MenuButton* found) { seen.push_back(found); });
  // The order of the visits is left open, so both lists are sorted by address before they are
  // compared. A button visited twice would still show up as an extra entry.
  std::sort(seen.begin(), seen.end());
  std::vector<vorrak::MenuButton*> all = {root, behind, onShelf};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(seen, all);

  int calls = 0;
  gx::GxNode* none = gx::GxNode::create();
  none->addChild(gx::GxNode::create());
  // A tree without a match never calls the visitor, not even for its root.
  vorrak::UtilCPP11::visitNodeWithChildrenByType<vorrak::MenuButton>(none, [&calls](vorrak::MenuButton*) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// A missing frame draws nothing and says so once per name; an empty name asks for no picture.
TEST_F(UiFunctionsTest, AMissingFrameIsAnEmptySpriteAndOneLogLinePerName) {
  vorrak::test::registerFrame("ui_functions_present", gx::GxSize(12, 8));
  std::vector<gx::GxSprite*> sprites;
  const std::string logged = gxtest::captureStdout([&] {
    // The first name comes twice to show that the second request stays silent. As each name is
    // reported just once, these names must not be requested anywhere else in the same test run.
    for (const char* name :
         {"ui_functions_absent", "ui_functions_absent", "", "ui_functions_present", "ui_functions_absent_too"}) {
      // The sprites are kept in the order of the names, so index 0 is an absent frame and index 3
      // the present one.
      sprites.push_back(vorrak::spriteOrEmpty(name));
    }
  });
  // Without a GL context the sprite of the present frame logs its shaders too.
  std::string missing;
  std::istringstream lines(logged);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("sprite frame") != std::string::npos) missing += line + "\n";
  }
  EXPECT_EQ(missing,
            "Gx: Missing sprite frame 'ui_functions_absent': drawn as nothing\n"
            "Gx: Missing sprite frame 'ui_functions_absent_too': drawn as nothing\n");
  // Even a missing frame yields a sprite, just one without size, so callers can add the result
  // without a null check.
  for (gx::GxSprite* sprite : sprites) ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprites[0]->getContentSize().width, 0);
  EXPECT_EQ(sprites[3]->getContentSize().width, 12);
}

}  // namespace
