#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "BattleAppTest.h"
#include "hud/HudLayer.h"
#include "ui/PausePopup.h"

namespace {

// The desktop's keys in a running battle, through the platform loop as a person's keys go.
class BattleKeysTest : public vorrak::apptest::BattleAppTest {
 protected:
  static void pressEscape() {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&up);
  }
  static int pauseMenus() {
    int count = 0;
    for (util::UiState* state : hud()->getStates()) count += dynamic_cast<vorrak::PausePopup*>(state) != nullptr;
    return count;
  }
};

// Escape opens the pause menu, whose volume sliders then read the controller, and closes it.
TEST_F(BattleKeysTest, EscapeOpensThePauseMenuAndClosesIt) {
  // The frames run without drawing; keys and menus need none.
  options.skipDrawing = true;
  launch("ford_of_ash");
  ASSERT_TRUE(pumpToFirstTurn(3000));
  frames(30);
  ASSERT_EQ(pauseMenus(), 0);
  pressEscape();
  frames(30);
  EXPECT_EQ(pauseMenus(), 1);
  // The HUD takes one back key in 300 ms; the 30 frames above are 500 ms of the frame clock.
  pressEscape();
  frames(60);
  EXPECT_EQ(pauseMenus(), 0);
  EXPECT_TRUE(humanTurnPlayable());
}

}  // namespace
