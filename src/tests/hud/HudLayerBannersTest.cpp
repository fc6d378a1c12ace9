/*
 * Checks the banners that showTurnBanner() puts up as the HUD's info overlay: their art, texts and
 * colours, and how they leave the screen. Each test sets the arena stub first where the wave
 * matters, shows a banner by its kind, and then inspects the overlay node or steps the clock until
 * it has gone. Tests that look at a banner after the HUD has let go of it retain it first and
 * release it at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudLayerTestSupport.h"
#include "core/UtilCPP11.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak::test {
namespace {

class HudLayerBannersTest : public HudLayerTest {
 protected:
  void SetUp() override {
    HudLayerTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    // The {WAVE} placeholders let the tests see which number the HUD fills in for each kind of
    // banner.
    for (const auto& text : std::vector<std::pair<std::string, std::string>>{
             {"T_GAME_YOUR_TURN", "Your turn"},
             {"T_GAME_ENEMY_TURN", "Enemy turn"},
             {"T_ARENA_NEXTWAVE_POPUP", "Wave {WAVE}"},
             {"T_ARENA_POPUP_HARDERENEMIES", "Harder"},
             {"T_GAME_ARENA_WAVE_COMPLETE", "Wave {WAVE} done"}}) {
      getTextTable()[text.first] = text.second;
    }
    makeHud();
  }
  void TearDown() override {
    // Keep this list in step with the keys added in SetUp, so that none of its texts stays in the
    // table after the test.
    for (const char* key : {"T_GAME_YOUR_TURN", "T_GAME_ENEMY_TURN", "T_ARENA_NEXTWAVE_POPUP",
                            "T_ARENA_POPUP_HARDERENEMIES", "T_GAME_ARENA_WAVE_COMPLETE"}) {
      getTextTable().erase(key);
    }
    HudLayerTest::TearDown();
  }

  /// The banner's labels, in drawing order of the tree.
  std::vector<gx::GxLabelTTF*> labels() const {
    std::vector<gx::GxLabelTTF*> found;
    UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(hud->getInfoOverlay(),
                                                           [&found](gx::GxLabelTTF* label) { found.push_back(label); });
    return found;
  }
  bool shows(const char* frame) const {
    // The overlay itself has to be the sprite with the frame. With no overlay, or with one of
    // another type such as the skeleton, the cast gives null and the answer is false.
    auto* sprite = dynamic_cast<gx::GxSprite*>(hud->getInfoOverlay());
    return sprite && sprite->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
  }
};

TEST_F(HudLayerBannersTest, EachKindShowsItsArtTextAndColour) {
  stub.arena.wave = 4;
  stub.arena.waveCount = 10;
  const struct {
    int kind;
    const char* frame;
    const char* text;
    gx::gxColor3B colour;
  } cases[] = {{0, "your_turn_gfx", "Your turn", {50, 255, 243}},
               {1, "enemy_turn_gfx", "Enemy turn", {255, 195, 50}},
               {2, "next_turn_gfx", "Wave 5/10", {255, 195, 50}}};
  // Each pass shows its banner over the one before, so a single label also proves that nothing of
  // the old banner is left. Kind 2 announces the coming wave: a stub wave of 4 out of 10 reads
  // "Wave 5/10".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    hud->showTurnBanner(c.kind, false);
    ASSERT_TRUE(shows(c.frame));
    const std::vector<gx::GxLabelTTF*> found = labels();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::string(found[0]->getString()), c.text);
    EXPECT_EQ(found[0]->getColor().r, c.colour.r);
    EXPECT_EQ(found[0]->getColor().g, c.colour.g);
    EXPECT_EQ(hud->getDismissableOverlay(), nullptr);
    EXPECT_TRUE(hud->getInfoOverlay()->getPosition().equals(
        {0.5f * hud->getContentSize().width, 0.65f * hud->getContentSize().height}));
  }
  // A kind without a banner still clears the one on show, here the wave banner left by the last
  // pass.
  hud->showTurnBanner(7, false);
  EXPECT_EQ(hud->getInfoOverlay(), nullptr);
}

TEST_F(HudLayerBannersTest, AnEndlessArenaCountsNoWavesAndWarnsOfHarderEnemiesOnAStrip) {
  stub.arena.wave = 9;
  stub.arena.endless = true;
  stub.arena.harderEnemies = true;
  // Wave 9 is announced as 10, and without the "/count" part because the arena is endless.
  hud->showTurnBanner(2, true);
  const std::vector<gx::GxLabelTTF*> found = labels();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(std::string(found[0]->getString()), "Wave 10");
  EXPECT_EQ(std::string(found[1]->getString()), "Harder");
  EXPECT_EQ(found[1]->getColor().r, 80);
  // The parchment with a skull icon at each end.
  int strips = 0;
  gx::GxNode* banner = hud->getInfoOverlay();
  UtilCPP11::visitNodeWithChildrenByType<gx::GxNodeRGBA>(banner, [&strips, banner](gx::GxNodeRGBA* node) {
    // The strip is known by its three children, the label and two icons, so another child on it
    // would break this count. The banner node is left out in case it has three children itself.
    if (node != banner && node->getChildrenCount() == 3) ++strips;
  });
  EXPECT_EQ(strips, 1);
}

TEST_F(HudLayerBannersTest, TheLastWaveOfABoundedArenaEndsSilently) {
  stub.arena.wave = 10;
  stub.arena.waveCount = 10;
  // Puts a banner up first, so that the null after the next call shows a removal and not just an
  // overlay that was never there.
  hud->showTurnBanner(0, false);
  ASSERT_NE(hud->getInfoOverlay(), nullptr);
  hud->showTurnBanner(3, false);
  EXPECT_EQ(hud->getInfoOverlay(), nullptr);  // the old banner went at once, no new one
}

TEST_F(HudLayerBannersTest, TheWaveCompleteSkeletonCarriesTheTextsAndGoesWhenItsAnimationEnds) {
  stub.arena.wave = 3;
  stub.arena.waveCount = 10;
  // The completed wave is listed here, which brings the second text, "Rewards". Unlike the
  // announcement, this banner names the stub's wave as it is: 3, not 4.
  stub.arena.rewardWaves = {3};
  getTextTable()["T_ARENA_POPUP_NEWREWARDS"] = "Rewards";
  hud->showTurnBanner(3, false);
  // Can go before the texts are read, because the labels took their strings when the banner was
  // built.
  getTextTable().erase("T_ARENA_POPUP_NEWREWARDS");
  auto* skeleton = dynamic_cast<spine::GxSpineSkeletonNode*>(hud->getInfoOverlay());
  ASSERT_NE(skeleton, nullptr);
  std::vector<std::string> texts;
  // The texts hang on nodes attached to the skeleton, so they are gathered from there, in the
  // order of attachment that the comparison below expects.
  for (gx::GxNode* attached : skeleton->getAttachedNodes()) {
    UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(
        attached, [&texts](gx::GxLabelTTF* label) { texts.push_back(label->getString()); });
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Wave 3 done", "Rewards"}));
  EXPECT_FLOAT_EQ(skeleton->getScale(), 0.65f);
  // Keeps the skeleton alive after the HUD drops it, so that its parent can still be asked for.
  skeleton->retain();
  stepFor(3);
  EXPECT_EQ(hud->getInfoOverlay(), nullptr);
  EXPECT_EQ(skeleton->getParent(), nullptr);
  skeleton->release();
}

TEST_F(HudLayerBannersTest, ANewBannerReplacesTheShownOneAtOnce) {
  hud->showTurnBanner(0, true);
  gx::GxNode* firstBanner = hud->getInfoOverlay();
  firstBanner->retain();
  stepFor(1);
  hud->showTurnBanner(1, false);
  // No step lies between the two calls, so the first banner has to leave its parent inside
  // showTurnBanner() and not through a fade.
  EXPECT_EQ(firstBanner->getParent(), nullptr);
  // The first banner was shown with true and the second with false, so replacing it must also
  // clear the dismissable overlay.
  EXPECT_EQ(hud->getDismissableOverlay(), nullptr);
  firstBanner->release();
  stepFor(2.5);
  EXPECT_EQ(hud->getInfoOverlay(), nullptr);
}

TEST_F(HudLayerBannersTest, ATouchFadesAKeptBannerQuicklyAndGoesOnToTheControls) {
  hud->showTurnBanner(0, true);
  gx::GxNode* banner = hud->getInfoOverlay();
  banner->retain();
  // Returning false leaves the touch unclaimed for the controls. Both arguments are null, so this
  // path must not read the touch or the event.
  EXPECT_FALSE(hud->gxTouchBegan(nullptr, nullptr));
  // The HUD forgets the banner at once, while the node itself may stay on screen for the short
  // fade that has to end within 0.3 s.
  EXPECT_EQ(hud->getInfoOverlay(), nullptr);
  stepFor(0.3);
  EXPECT_EQ(banner->getParent(), nullptr);
  banner->release();
}

TEST_F(HudLayerBannersTest, ALabelShrinksToItsBoxButNeverGrows) {
  gx::GxLabelTTF* longLabel = hud->createInfoOverlayLabel(std::string(80, 'W'), {100, 40});
  EXPECT_LT(longLabel->getScale(), 1);
  // The extra half point allows for rounding in the scaled width.
  EXPECT_LE(longLabel->getContentSize().width * longLabel->getScale(), 100.5f);
  // A single letter in a box of 400 × 400 has room to grow, yet its scale must stay exactly 1.
  EXPECT_EQ(hud->createInfoOverlayLabel("W", {400, 400})->getScale(), 1);
}

}  // namespace
}  // namespace vorrak::test
