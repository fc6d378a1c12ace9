// SDL's typing events reach the attached text-input delegate through the frame driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "text_input/GxTextInputDispatcher.h"

namespace {

// Agrees to attach and detach, and logs deletions in the same list as text so that their relative
// order can be checked.
class Typist : public gx::GxIMEDelegate {
 public:
  bool canAttachWithIME() override { return true; }
  bool canDetachWithIME() override { return true; }
  void insertText(const char* text, int length) override { typed.push_back(std::string(text, length)); }
  void deleteBackward() override { typed.push_back("<delete>"); }
  std::vector<std::string> typed;
};

class GxTextInputSDLTest : public gxtest::GxHeadlessTest {};

// The event starts zeroed and at most size − 1 bytes are copied, so the text stays null-terminated
// and longer text is cut.
void pushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
  SDL_PushEvent(&event);
}

void pushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

TEST_F(GxTextInputSDLTest, TextBackspaceAndReturnReachTheAttachedDelegate) {
  // SDL's queue is shared by the whole process, so leftover events are cleared first.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Typist typist;
  pushText("x");
  caller->pumpEvents();
  EXPECT_TRUE(typist.typed.empty());

  ASSERT_TRUE(typist.attachWithIME());
  pushText("h\xC3\xA9");
  pushKey(SDLK_BACKSPACE);
  pushKey(SDLK_RETURN);
  // A letter key adds no entry: text comes from SDL_TEXTINPUT, and only Backspace and Return act
  // as keys here.
  pushKey(SDLK_a);
  caller->pumpEvents();
  EXPECT_EQ(typist.typed, (std::vector<std::string>{"h\xC3\xA9", "<delete>", "\n"}));
}

}  // namespace
