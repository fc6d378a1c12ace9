#include <gtest/gtest.h>

#include "../units/UnitPanelTestSupport.h"
#include "hud/UnitBar.h"
#include "hud/UnitPortrait.h"
#include "nodes/GxScene.h"

namespace vorrak::test {
namespace {

/// A layer under the bar that claims every touch and logs where it came.
class MapUnderneath : public gx::GxLayer {
 public:
  explicit MapUnderneath(Log* log) : m_log(log) {}
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override {
    m_log->push_back("map");
    return true;
  }

 private:
  Log* m_log;
};

/// The bar with its lower left corner at (40, 50), over a map that takes what the bar lets pass.
class UnitBarTest : public UnitPanelTest {
 protected:
  void SetUp() override {
    UnitPanelTest::SetUp();
    auto* below = gx::gxAutorelease(new MapUnderneath(&log));
    below->init();
    below->setTouchMode(gx::kGxTouchesOneByOne);
    below->setTouchPriority(50);
    below->setTouchEnabled(true);
    scene->addChild(below);
    bar = UnitBar::create(nullptr);
    bar->setPosition(gx::GxPoint(40, 50));
    scene->addChild(bar);
    step();
  }
  void tapAt(float x, float y) { tap(40 + x, 50 + y); }

  UnitBar* bar = nullptr;
};

TEST_F(UnitBarTest, ThePanelClaimsItsRectangleEdgesIncluded) {
  struct Case {
    float x, y;
    bool claimed;
  } cases[] = {
      {0, 0, true},        {370, 47, true},    {370, 10, true},    {200, 20, true},
      {370.5f, 10, false}, {10, -0.5f, false}, {10, 47.5f, false}, {-0.5f, 10, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "(" << row.x << ", " << row.y << ")");
    EXPECT_EQ(UnitBar::claims(gx::GxPoint(row.x, row.y)), row.claimed);
  }
}

TEST_F(UnitBarTest, AClaimedTouchNeverReachesTheMapBelow) {
  // Through the window (whose conversion blurs exact edges by a little), just inside and outside.
  struct Case {
    float x, y;
    bool claimed;
  } cases[] = {{1, 1, true}, {369, 46, true}, {372, 10, false}, {300, 49, false}, {-2, 10, false}};
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "(" << row.x << ", " << row.y << ")");
    log.clear();
    tapAt(row.x, row.y);
    EXPECT_EQ(log.empty(), row.claimed);  // away from the portrait's buttons, which take their own
  }
}

TEST_F(UnitBarTest, TheClaimRectangleDoesNotFollowThePlate) {
  // The plate is 300 × 40; the panel still claims up to 370 × 47.
  ASSERT_EQ(bar->getContentSize().width, 300);
  tapAt(360, 45);
  EXPECT_TRUE(log.empty());
}

TEST_F(UnitBarTest, PortraitAbilityBarAndGlobeSitSideBySide) {
  UnitPortrait* portrait = bar->getPortrait();
  const float portraitWidth = portrait->getContentSize().width;
  // The portrait: the frame (60) and both switch buttons (20 each) overlapping by 7 %.
  EXPECT_FLOAT_EQ(portraitWidth, 60 + 40 * 0.93f);
  EXPECT_TRUE(portrait->getPosition().equals(gx::GxPoint(0, 3)));
  EXPECT_TRUE(bar->getAbilityBar()->getPosition().equals(gx::GxPoint(portraitWidth + 3, 3)));
  EXPECT_TRUE(bar->getAbilityBar()->getAnchorPoint().equals(gx::GxPoint(0.5f, 0)));
  EXPECT_TRUE(bar->getResourceGlobe()->getPosition().equals(gx::GxPoint(portraitWidth + 3 + 120 + 10, 3)));
  EXPECT_TRUE(bar->getContentSize().equals(gx::GxSize(300, 70 + 3)));
}

}  // namespace
}  // namespace vorrak::test
