/*
 * Feeds SDL controller and keyboard events straight to the two handler functions, without SDL's
 * queue, and checks what a local keypad dispatcher passes to its delegate. A handler's return
 * value says whether it took the event, which is separate from whether the delegate heard of it.
 * The delegates live on the stack, so each test removes its own and empties the autorelease pools
 * before it ends.
 */
#include "platform/linux/GxGameController.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/GxAutoreleasePool.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxKeypadDispatcher.h"

namespace {

// Stores a press as the key and a release as its negative, so one list shows both kinds in order.
class ControllerKeys : public gx::GxObject, public gx::GxKeypadDelegate {
 public:
  void onControllerKey(int key) override { keys.push_back(key); }
  void onControllerKeyReleased(int key) override { keys.push_back(-key); }
  void keyBackClicked() override { ++backs; }
  std::vector<int> keys;
  int backs = 0;
};

TEST(GxGameControllerTest, ButtonsBecomeKeysFiveAndSixAndTheSticksTheAnalogRecord) {
  gx::GxKeypadDispatcher dispatcher;
  ControllerKeys keys;
  dispatcher.addDelegate(&keys);
  auto button = [&](Uint32 type, int which) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(which);
    return gx::gxHandleControllerEvent(e, &dispatcher);
  };
  EXPECT_TRUE(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_TRUE(button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_TRUE(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
  EXPECT_TRUE(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));  // not one the game reads
  // D-pad up gives 6 and -6, the left shoulder gives 5. Button A is taken, as the true above
  // shows, yet adds no key.
  EXPECT_EQ(keys.keys, (std::vector<int>{6, -6, 5}));
  for (int b : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER})
    EXPECT_EQ(gx::gxControllerKeyForButton(b), gx::kGxControllerKeyIncrease);
  for (int b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT})
    EXPECT_EQ(gx::gxControllerKeyForButton(b), gx::kGxControllerKeyDecrease);

  auto axis = [&](int which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(which);
    e.caxis.value = value;
    gx::gxHandleControllerEvent(e, &dispatcher);
  };
  // Full travel maps to 1. SDL counts y downwards and the record counts it upwards, so -32768
  // becomes +1 and 16384 becomes about -0.5.
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  axis(SDL_CONTROLLER_AXIS_RIGHTY, 16384);
  const gx::GxKeypadInputState& state = *dispatcher.getInputStates();
  EXPECT_FLOAT_EQ(state.axis1.x, 1);
  EXPECT_FLOAT_EQ(state.axis1.y, 1);
  EXPECT_NEAR(state.axis2.y, -0.5f, 1e-4);

  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  // An event of another kind is refused, so the caller can offer it elsewhere.
  EXPECT_FALSE(gx::gxHandleControllerEvent(other, &dispatcher));
  dispatcher.removeDelegate(&keys);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();  // the handler refers to `keys`
}

TEST(GxGameControllerTest, EscapeAndTheControllersBackButtonAreTheBackKey) {
  gx::GxKeypadDispatcher dispatcher;
  ControllerKeys keys;
  dispatcher.addDelegate(&keys);
  auto key = [&](Uint32 type, SDL_Keycode sym, Uint8 repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return gx::gxHandleBackKeyEvent(e, &dispatcher);
  };
  EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_ESCAPE, 0));
  EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_ESCAPE, 1)) << "a held key is taken but not pressed again";
  EXPECT_FALSE(key(SDL_KEYUP, SDLK_ESCAPE, 0));
  EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_AC_BACK, 0));
  EXPECT_FALSE(key(SDL_KEYDOWN, SDLK_BACKSPACE, 0)) << "left to text input";
  // Escape and AC_BACK count once each; the repeat, the release and Backspace add nothing.
  EXPECT_EQ(keys.backs, 2);

  auto button = [&](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
    return gx::gxHandleControllerEvent(e, &dispatcher);
  };
  EXPECT_TRUE(button(SDL_CONTROLLERBUTTONDOWN));
  // The release is taken as well, but the press alone raises the count from 2 to 3.
  EXPECT_TRUE(button(SDL_CONTROLLERBUTTONUP));
  EXPECT_EQ(keys.backs, 3);
  EXPECT_TRUE(keys.keys.empty()) << "not a controller key";
  dispatcher.removeDelegate(&keys);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

}  // namespace
