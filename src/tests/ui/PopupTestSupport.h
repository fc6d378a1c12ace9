#ifndef VORRAK_TESTS_UI_POPUPTESTSUPPORT_H
#define VORRAK_TESTS_UI_POPUPTESTSUPPORT_H

#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"
#include "ui/UiStack.h"

namespace vorrak::test {

/// The UI harness with the popups' sheet loaded and a stack in the scene.
class PopupTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false));
    stack = util::UiStack::create();
    scene->addChild(stack);
  }

  /// Taps the button's centre and lets the frame run.
  void press(MenuButton* button) {
    tap(centreOf(button).x, centreOf(button).y);
    step();
  }

  util::UiStack* stack = nullptr;
};

}  // namespace vorrak::test

#endif
