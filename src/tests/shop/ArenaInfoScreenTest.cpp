/*
 * Builds the information page for the first arena of a table written by the test, then checks the
 * hint on a closed arena and the picture size for several window widths. The table, the player and
 * the window size must be set before page() is called, as the page is made from them. One more
 * test covers a page requested without an arena.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxDirector.h"
#include "battle/ArenaLocationData.h"
#include "labels/GxLabelTTF.h"
#include "shop/ArenaInfoScreen.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ArenaTestSupport.h"

namespace vorrak::test {
namespace arena_info_screen_test {

class ArenaInfoScreenTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    // Fixed texts make the expected hints independent of the game's translations; {RANK} is
    // replaced by the level the arena asks for.
    setText("T_GAME_ARENA_HINT_PLAY_PROLOGUE", "Play the prologue first.");
    setText("T_GAME_ARENA_UNLOCKED_LEVEL", "Open from level {RANK}.");
  }
  ArenaInfoScreen* page() {
    ArenaInfoScreen* screen = ArenaInfoScreen::create(ArenaLocationData::getAll().at(0), nullptr, {300, 180});
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  static std::string hintOf(ArenaInfoScreen* screen) {
    // An open arena has no hint label at all, which reads as "(none)" here.
    return screen->getHintLabel() ? screen->getHintLabel()->getString() : "(none)";
  }
};

TEST_F(ArenaInfoScreenTest, TheHintSaysWhyTheArenaIsStillClosed) {
  // The arena asks for level 6, so 5 is still too low and 6 is enough. When both reasons apply,
  // the prologue line comes first. A tutorial arena ignores the level, so a player at level 2 gets
  // no hint.
  const struct {
    const char* name;
    bool arenaUnlocked;
    bool tutorial;
    int playerLevel;
    const char* hint;
  } rows[] = {
      {"mode locked, level reached", false, false, 9, "Play the prologue first."},
      {"mode locked, level too low", false, false, 2, "Play the prologue first.\nOpen from level 6."},
      {"level too low", true, false, 5, "Open from level 6."},
      {"tutorial arena above the player", true, true, 2, "(none)"},
      {"open", true, false, 6, "(none)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ArenaRow arena{"arena"};
    arena.level = 6;
    arena.rules = row.tutorial ? "IsTutorialArena = 1\n" : "";
    writeArenas({arena});
    setPlayer(row.arenaUnlocked, row.playerLevel);
    EXPECT_EQ(hintOf(page()), row.hint);
  }
}

TEST_F(ArenaInfoScreenTest, ANarrowWindowDrawsThePictureSmaller) {
  writeArenas({ArenaRow{"arena"}});
  // The director is shared with other tests, so its window size is put back at the end.
  const gx::GxSize window = director->getWinSize();
  const struct {
    // The picture shrinks somewhere between widths 420 and 448, and 448 itself still gets the
    // normal 0.95.
    float width, height, scale;
  } rows[] = {{480, 320, 0.95f}, {420, 320, 0.7f}, {448, 320, 0.95f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    director->setWinSizeInPoints(gx::GxSize(row.width, row.height));
    ArenaInfoScreen* screen = page();
    EXPECT_FLOAT_EQ(screen->getPicture()->getScale(), row.scale);
    EXPECT_FALSE(screen->getPreviewOverlay()->isVisible());
  }
  director->setWinSizeInPoints(window);
}

TEST_F(ArenaInfoScreenTest, APageWithoutAnArenaIsNotMade) {
  EXPECT_EQ(ArenaInfoScreen::create(nullptr, nullptr, {300, 180}), nullptr);
}

}  // namespace arena_info_screen_test
}  // namespace vorrak::test
