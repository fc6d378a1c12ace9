/*
 * Checks the static helpers of the level end screen without a battle: its list of sounds to
 * preload and the sparkles it sets round a rectangle, together with the rule for playing a UI
 * sound. The sparkle tests register their own frames of known size, so that the number and place
 * of the sprites can be worked out by hand. The sound test makes the shared sound engine, which
 * the fixture removes again after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GxArray.h"
#include "core/RandomGenerator.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "nodes/GxScene.h"
#include "scenes/LevelEndScene.h"
#include "scenes/UiSound.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace level_end_scene_test {

class LevelEndSceneTest : public UiTest {
 protected:
  void TearDown() override {
    zqutil::SoundEngine::purgeInstance();
    UiTest::TearDown();
  }
  /// The sparkles `addSparkles` put on a fresh node, in placement order.
  std::vector<gx::GxSprite*> sparklesFor(const gx::GxRect& rectangle, float delay = 0) {
    parent = gx::GxNode::create();
    scene->addChild(parent);
    LevelEndScene::addSparkles(parent, rectangle, 3, delay);
    std::vector<gx::GxSprite*> sparkles;
    gx::GxArray* children = parent->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      sparkles.push_back(static_cast<gx::GxSprite*>(children->objectAtIndex(i)));
    }
    return sparkles;
  }
  static void expectAt(gx::GxNode* node, float x, float y) {
    EXPECT_FLOAT_EQ(node->getPosition().x, x);
    EXPECT_FLOAT_EQ(node->getPosition().y, y);
  }
  // Counts the players that are sounding now, so it is 0 for a sound that is loaded but was not
  // started.
  int playing(const std::string& sound) const {
    const auto& players = zqutil::SoundEngine::getInstance()->getPlayingPlayers();
    return static_cast<int>(std::count_if(players.begin(), players.end(), [&sound](zqutil::AudioPlayer* player) {
      return player->getSoundName() == sound;
    }));
  }

  gx::GxNode* parent = nullptr;
};

// Comparing whole vectors checks the order and the number as well as the names, so a sound that is
// added, dropped or moved has to be changed here too.
TEST_F(LevelEndSceneTest, TheRewardScreensSoundsAreTheTwentyInTheirOrder) {
  const std::vector<std::string> expected = {
      "menu/sfx_rewscreen_animation_win",
      "menu/sfx_rewscreen_animation_lose",
      "menu/sfx_rewscreen_sign_drops",
      "menu/sfx_rewscreen_sign_drops_no_flags",
      "menu/sfx_rewscreen_sign_up",
      "menu/sfx_rewscreen_card_check_positive",
      "menu/sfx_rewscreen_card_check_negative",
      "menu/sfx_rewscreen_card_up",
      "menu/sfx_rewscreen_plus_xp",
      "menu/sfx_rewscreen_countup_xp",
      "menu/sfx_rewscreen_plus_gold",
      "menu/sfx_rewscreen_countup_gold",
      "menu/sfx_rewscreen_animation_circle_newupgrades",
      "menu/sfx_rewscreen_animation_levelup",
      "menu/sfx_rewscreen_animation_circle_newcharakter",
      "menu/sfx_rewscreen_animation_sign_charakter_or_upgrades",
      "menu/sfx_rewscreen_reward_accept_animation",
      "menu/sfx_rewscreen_reward_card_select",
      "menu/sfx_rewscreen_reward_card_spin",
      "menu/sfx_rewscreen_reward_card_reject_and_turn_back",
  };
  EXPECT_EQ(LevelEndScene::getPreloadSounds(), expected);
}

// Covers three cases: no engine, a sound loaded in another pool, and one loaded in the UI pool. In
// the first two the call must do nothing, neither making an engine nor loading the sound.
TEST_F(LevelEndSceneTest, AUiSoundPlaysOnlyWhenItIsLoadedInTheUiPool) {
  zqutil::SoundEngine::purgeInstance();         // whatever an earlier test left
  playUiSound("menu/sfx_rewscreen_plus_gold");  // no engine: nothing, and none is made
  EXPECT_EQ(zqutil::SoundEngine::existingInstance(), nullptr);

  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  engine->initialize();
  engine->createPool("ui", 3, zqutil::kEffectsChannel, 22050, 1);
  // The second pool holds the sound that is asked for first, which shows that being loaded
  // somewhere is not enough.
  engine->createPool("vocals", 2, zqutil::kEffectsChannel, 22050, 1);
  engine->loadSound("ui", "menu/sfx_rewscreen_plus_xp");
  engine->loadSound("vocals", "menu/sfx_rewscreen_plus_gold");
  ASSERT_EQ(engine->getLoadedSoundNames("ui"), (std::set<std::string>{"menu/sfx_rewscreen_plus_xp"}));

  playUiSound("menu/sfx_rewscreen_plus_gold");  // loaded, but in another pool
  EXPECT_EQ(playing("menu/sfx_rewscreen_plus_gold"), 0);
  EXPECT_EQ(engine->getLoadedSoundNames("ui").count("menu/sfx_rewscreen_plus_gold"), 0u) << "not loaded on the spot";
  playUiSound("menu/sfx_rewscreen_plus_xp");
  EXPECT_EQ(playing("menu/sfx_rewscreen_plus_xp"), 1);
}

// Two ways to have no usable sparkle: the numbering has a gap at its start, or the frame has no
// size. The frame 02 is removed in between, so that the second case depends on the empty frame
// alone.
TEST_F(LevelEndSceneTest, WithoutSparkleFramesNothingIsAdded) {
  registerFrame("sparkle_02", gx::GxSize(20, 20));  // the numbers start at 01
  EXPECT_TRUE(sparklesFor(gx::GxRect(0, 0, 200, 100)).empty());
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("sparkle_02");
  registerFrame("sparkle_01", gx::GxSize(0, 0));  // would never leave the first edge
  EXPECT_TRUE(sparklesFor(gx::GxRect(0, 0, 200, 100)).empty());
}

// Along 100 points the sparkles start at 0, 12 and so on up to 72, since 72 + 20 = 92 still fits
// and 84 + 20 = 104 does not, which makes 7. Along 60 points the last one starts at 36, which
// makes 4. The first case therefore has 22 in all.
TEST_F(LevelEndSceneTest, SparklesFollowTheEdgesClockwiseAsFarAsTheyFit) {
  registerFrame("sparkle_01", gx::GxSize(20, 20));
  struct Case {
    gx::GxRect rectangle;
    size_t top, right, bottom, left;
  };
  // Steps of 12 points (0.6 of a sparkle) while a whole sparkle fits on the edge.
  const Case cases[] = {
      {gx::GxRect(10, 20, 100, 60), 7, 4, 7, 4},
      {gx::GxRect(0, 0, 30, 10), 1, 0, 1, 0},  // too low for a sparkle on the sides
      {gx::GxRect(0, 0, 10, 10), 0, 0, 0, 0},  // smaller than a sparkle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rectangle.size.width) + " x " + std::to_string(c.rectangle.size.height));
    const std::vector<gx::GxSprite*> sparkles = sparklesFor(c.rectangle);
    ASSERT_EQ(sparkles.size(), c.top + c.right + c.bottom + c.left);
    if (sparkles.empty()) continue;
    const gx::GxRect& r = c.rectangle;
    // The first one of the top edge sits in the top left corner, the first of the right edge
    // in the top right corner, and so on round the rectangle.
    expectAt(sparkles[0], r.getMinX() + 10, r.getMaxY() - 10);
    if (c.right > 0) expectAt(sparkles[c.top], r.getMaxX() - 10, r.getMaxY() - 10);
    expectAt(sparkles[c.top + c.right], r.getMaxX() - 10, r.getMinY() + 10);
    if (c.left > 0) expectAt(sparkles[c.top + c.right + c.bottom], r.getMinX() + 10, r.getMinY() + 10);
    // The remainder keeps the index valid when there is just one sparkle. The 3 is the order that
    // `sparklesFor` passes on.
    EXPECT_EQ(sparkles[1 % sparkles.size()]->getZOrder(), 3);
  }
}

// The generator is seeded, so that the random choices are the same in every run. The total time is
// 0.4 + 1.3 = 1.7 s, just past the end of the fade at 0.5 + 0.5 + 0.6 = 1.6 s.
TEST_F(LevelEndSceneTest, SparklesDriftOutwardsAfterTheDelayFadeAndGo) {
  registerFrame("sparkle_01", gx::GxSize(20, 20));
  registerFrame("sparkle_02", gx::GxSize(10, 10));
  RandomGenerator::getGlobal() = RandomGenerator(5);
  const std::vector<gx::GxSprite*> sparkles = sparklesFor(gx::GxRect(0, 0, 200, 100), 0.5f);
  ASSERT_FALSE(sparkles.empty());
  gx::GxSprite* corner = sparkles.front();
  // The sparkle removes itself from its parent when it has faded, so it is held here to read its
  // last position.
  corner->retain();
  const gx::GxPoint start = corner->getPosition();
  stepFor(0.4);
  expectAt(corner, start.x, start.y);  // still waiting
  stepFor(1.3);
  const gx::GxPoint moved = corner->getPosition();
  EXPECT_LT(moved.x, start.x) << "away from the centre, to the left";
  EXPECT_GT(moved.y, start.y) << "and up";
  // Compares the squared distance: 50 points of drift give 50 × 50 = 2500, whatever the direction.
  EXPECT_NEAR((moved.x - start.x) * (moved.x - start.x) + (moved.y - start.y) * (moved.y - start.y), 2500, 1);
  EXPECT_EQ(parent->getChildrenCount(), 0u) << "faded out 0.5 s after the delay, over 0.6 s, and removed";
  EXPECT_EQ(corner->getParent(), nullptr);
  corner->release();
}

}  // namespace level_end_scene_test
}  // namespace vorrak::test
