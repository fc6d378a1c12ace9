#include <gtest/gtest.h>

#include <cstdlib>

#include "GxCaptureSupport.h"
#include "HudBarTestSupport.h"
#include "hud/ResourceGlobe.h"
#include "hud/UnitBar.h"
#include "solvane/gx/SpriteSheetLoader.h"

namespace vorrak::test {
namespace {

// The unit bar of a knight drawn headless with the built menu sheet: the ability bar and the
// globe with their real pictures.
class UnitPanelCaptureTest : public HudBarTest {
 protected:
  void SetUp() override {
    HudBarTest::SetUp();
    // The real pictures, not the fixture's empty frames.
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    director->setContentScaleFactor(2);  // the art is drawn at twice its size in points
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false));
    const char* icons[] = {"icon_frost_bolt", "icon_sword_strike", "icon_mend_wounds", "icon_trample"};
    for (size_t i = 0; i < 4; ++i) levelStores().abilities[i].iconFrame = icons[i];
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    HudBarTest::TearDown();
  }
};

TEST_F(UnitPanelCaptureTest, TheGlobeShowsHealthAndManaAndTheBarTheAbilities) {
  UnitBar* unitBar = UnitBar::create(human);
  unitBar->setPosition(gx::GxPoint(20, 10));
  scene->addChild(unitBar);
  auto* globe = dynamic_cast<ResourceGlobe*>(unitBar->getResourceGlobe());
  auto* bar = dynamic_cast<AbilitySelection*>(unitBar->getAbilityBar());
  ASSERT_NE(globe, nullptr);
  ASSERT_NE(bar, nullptr);
  Unit* knight = makeKnight(human);
  knight->setResource(2, 2, nullptr);  // a fifth of the mana
  select(knight);
  stepFor(1.0);
  const gxtest::CapturedImage image = captureFrames(1);
  ASSERT_EQ(image.width, 960);

  auto red = [](const unsigned char* p) { return p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; };
  auto blue = [](const unsigned char* p) { return p[2] > 80 && p[2] > p[0] + 40; };
  ASSERT_TRUE(globe->getCircle()->getContentSize().equals(gx::GxSize(88, 88)));
  const gx::GxPoint centre = globe->getCircle()->convertToWorldSpace(gx::GxPoint(44, 44));
  auto around = [&](float x, float y, float w, float h) { return gx::GxRect(centre.x + x, centre.y + y, w, h); };
  // Full health: the left half is red from bottom to top (a 20-point square has 1,600 pixels).
  EXPECT_GT(countPixels(image, around(-30, -30, 20, 20), red), 1000);
  EXPECT_GT(countPixels(image, around(-30, 0, 10, 10), red), 300);
  // A fifth of the mana: blue low in the right half, none high up.
  EXPECT_GT(countPixels(image, around(8, -32, 16, 8), blue), 400);
  EXPECT_EQ(countPixels(image, around(10, 10, 20, 20), blue), 0);
  // Each ability button shows its icon inside the holder's window: the middle of the window
  // changes when the icons are hidden (the imported icons are dark pictures, so no brightness).
  for (AbilityHudElement* button : bar->getElements()) button->getIcon()->setVisible(false);
  const gxtest::CapturedImage empty = captureFrames(1);
  for (AbilityHudElement* button : bar->getElements()) {
    const gx::GxSize icon = button->getContentSize();
    const gx::GxPoint at = button->convertToWorldSpace(gx::GxPoint(icon.width / 2, icon.height / 2));
    SCOPED_TRACE(button->getSlot());
    int changed = 0;
    for (int y = static_cast<int>((at.y - 12) * 2); y < static_cast<int>((at.y + 12) * 2); ++y) {
      for (int x = static_cast<int>((at.x - 12) * 2); x < static_cast<int>((at.x + 12) * 2); ++x) {
        const unsigned char* p = image.at(x, image.height - 1 - y);
        const unsigned char* q = empty.at(x, empty.height - 1 - y);
        changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
      }
    }
    EXPECT_GT(changed, 800) << "of 2304 pixels";
  }
}

}  // namespace
}  // namespace vorrak::test
