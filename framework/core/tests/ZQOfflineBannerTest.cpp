/*
 * Tests that a touch on the offline banner is claimed and passes the banner's link to openURL,
 * whose log line shows the result. Touches beside the banner or on a hidden one are left unclaimed
 * and open nothing.
 */
#include <string>

#include "FrameworkTestSupport.h"
#include "framework/core/platform/ZQOfflineBanner.h"
#include "input/GxTouch.h"

namespace {

using zqplatform::ZQOfflineBanner;

class ZQOfflineBannerTest : public zqtest::FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    director->setProjection(gx::kGxDirectorProjection2D);
  }
  // What a touch beginning at the view point (origin top left) opens.
  std::string touchAt(ZQOfflineBanner* banner, float x, float y, bool* claimed) {
    gx::GxTouch touch;
    touch.setTouchInfo(1, x, y);
    return zqtest::captureStderr([&] { *claimed = banner->gxTouchBegan(&touch, nullptr); });
  }
};

TEST_F(ZQOfflineBannerTest, ATouchOnTheBannerOpensItsLink) {
  const std::string opened = "FrameworkWrapper: openURL: ";
  // Without a link of its own the banner opens the configured address. A file address is refused
  // by openURL, but the touch is still claimed.
  const struct {
    const char* link;
    std::string log;
  } cases[] = {{"https://vorrak.example/offer", opened + "https://vorrak.example/offer\n"},
               {nullptr, opened + zqplatform::platformSettings().offlineBannerUrl + "\n"},
               {"file:///etc/passwd", "FrameworkWrapper: openURL refused: only http and https addresses are opened\n"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.log);
    ZQOfflineBanner* banner = ZQOfflineBanner::createWithImage(nullptr, row.link);
    ASSERT_NE(banner, nullptr);
    // The banner has no image here, so its size is set by hand to give touches an area to hit.
    banner->setContentSize(gx::GxSize(100, 50));
    banner->setPosition(gx::GxPoint(240, 160));
    bool claimed = false;
    EXPECT_EQ(touchAt(banner, 240, 160, &claimed), row.log);
    EXPECT_TRUE(claimed);
    // The point lies far outside the 100 × 50 area around (240, 160).
    EXPECT_EQ(touchAt(banner, 10, 10, &claimed), "");
    EXPECT_FALSE(claimed);
    banner->setVisible(false);
    EXPECT_EQ(touchAt(banner, 240, 160, &claimed), "") << "a hidden banner opens nothing";
    EXPECT_FALSE(claimed);
  }
}

}  // namespace
