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
  const struct {
    const char* link;
    std::string opened;
  } cases[] = {{"https://vorrak.example/offer", "https://vorrak.example/offer"},
               {nullptr, zqplatform::platformSettings().offlineBannerUrl}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.opened);
    ZQOfflineBanner* banner = ZQOfflineBanner::createWithImage(nullptr, row.link);
    ASSERT_NE(banner, nullptr);
    banner->setContentSize(gx::GxSize(100, 50));
    banner->setPosition(gx::GxPoint(240, 160));
    bool claimed = false;
    EXPECT_EQ(touchAt(banner, 240, 160, &claimed), "FrameworkWrapper: openURL: " + row.opened + "\n");
    EXPECT_TRUE(claimed);
    EXPECT_EQ(touchAt(banner, 10, 10, &claimed), "");
    EXPECT_FALSE(claimed);
  }
}

}  // namespace
