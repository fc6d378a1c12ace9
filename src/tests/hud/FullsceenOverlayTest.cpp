#include <gtest/gtest.h>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "hud/FullsceenOverlay.h"
#include "layers/GxLayerColor.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak {
namespace {

/// Counts the overlay's calls.
class Owner : public gx::GxObject {
 public:
  void work() { ++worked; }
  void other() { ++others; }
  int worked = 0;
  int others = 0;
};

class FullsceenOverlayTest : public test::UiTest {};

TEST_F(FullsceenOverlayTest, ItCallsItsOwnersWorkEveryFrameAndFadesAsAWhole) {
  Owner owner;
  const auto work = static_cast<FullsceenOverlay::Callback>(&Owner::work);
  const auto other = static_cast<FullsceenOverlay::Callback>(&Owner::other);
  FullsceenOverlay* overlay = FullsceenOverlay::create(&owner, work, other, other);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getBannerMode(), 0);  // the ad banner is left alone
  auto* background = dynamic_cast<gx::GxLayerColor*>(overlay->getChildren()->objectAtIndex(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getOpacity(), 255);
  director->replaceScene(overlay);
  stepFor(0.1);
  EXPECT_GT(owner.worked, 3);
  EXPECT_EQ(owner.others, 0);
  overlay->setOpacity(100);
  EXPECT_EQ(background->getDisplayedOpacity(), 100);
}

}  // namespace
}  // namespace vorrak
