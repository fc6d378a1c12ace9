/*
 * Supplies the reward screen's list of sounds and the sparkles that burst outwards from the edges
 * of a rectangle. addSparkles fetches the frames from the shared sprite frame cache, lines the
 * four edges with randomly chosen sparkles, and then gives each placed one a drift away from the
 * centre together with a fade. The frames must be in the cache beforehand, otherwise no sparkles
 * appear.
 */
#include "scenes/LevelEndScene.h"

#include <cmath>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "core/RandomGenerator.h"
#include "framework/core/GxActionSuicide.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kSparkleStep = 0.6f;    // of a sparkle's size between two on an edge
constexpr float kSparkleDrift = 50.0f;  // points outwards
constexpr float kSparkleMoveSeconds = 1.0f;
// Counted from the start of the drift: the fade runs from 0.5 to 1.1 seconds and so ends just
// after the drift, which takes 1.0.
constexpr float kSparkleFadeDelay = 0.5f;
constexpr float kSparkleFadeSeconds = 0.6f;

// Collects frames from sparkle_01 upwards, with a leading zero up to 09, and stops at the first
// name the cache does not know. A gap in the numbering therefore hides the frames after it, and a
// missing first frame gives an empty list.
std::vector<gx::GxSpriteFrame*> rewardSparkleFrames() {
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  std::vector<gx::GxSpriteFrame*> frames;
  for (int number = 1;; ++number) {
    const std::string name = std::string("sparkle_") + (number <= 9 ? "0" : "") + std::to_string(number);
    gx::GxSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
    if (!frame) return frames;
    frames.push_back(frame);
  }
}

// The list must not be empty, which addSparkles checks before calling. A single frame is used
// without drawing a random number.
gx::GxSprite* makeRewardSparkle(const std::vector<gx::GxSpriteFrame*>& frames) {
  const int count = static_cast<int>(frames.size());
  const int index = count == 1 ? 0 : RandomGenerator::getGlobal().nextIntInRange(0, count - 1);
  return gx::GxSprite::createWithSpriteFrame(frames[static_cast<size_t>(index)]);
}

// A frame without size would never leave its edge.
bool sparkleHasSize(const gx::GxSprite* sparkle) {
  return sparkle->getContentSize().width > 0 && sparkle->getContentSize().height > 0;
}

}  // namespace

const std::vector<std::string>& LevelEndScene::getPreloadSounds() {
  // Built on the first call and kept, so the returned reference stays valid afterwards.
  static const std::vector<std::string> sounds = {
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
  return sounds;
}

// The rectangle is in the parent's coordinates. The edges are walked clockwise from the top left
// corner, with y pointing up, and half a sparkle's size is added or subtracted so that the
// sparkles start out inside the rectangle. They are collected first and join the parent in the
// last loop.
void LevelEndScene::addSparkles(gx::GxNode* parent, const gx::GxRect& rectangle, int z, float delay) {
  const std::vector<gx::GxSpriteFrame*> frames = rewardSparkleFrames();
  if (!parent || frames.empty()) return;
  const float minX = rectangle.getMinX();
  const float maxX = rectangle.getMaxX();
  const float minY = rectangle.getMinY();
  const float maxY = rectangle.getMaxY();

  // Every test of an edge makes a sparkle; the one made for the test that fails is not used.
  std::vector<gx::GxSprite*> placed;
  auto place = [&placed](gx::GxSprite* sparkle, float x, float y) {
    sparkle->setPosition(gx::GxPoint(x, y));
    placed.push_back(sparkle);
  };
  gx::GxSprite* sparkle = nullptr;
  float x = minX;
  float y = maxY;
  // On an edge from 0 to 100 with sparkles 20 wide, x advances by 0.6 * 20 = 12. Sparkles start at
  // 0, 12 and so on up to 72, seven in all, since the next would reach from 84 to 104. An edge
  // shorter than a sparkle gets none.
  for (sparkle = makeRewardSparkle(frames); sparkleHasSize(sparkle) && x + sparkle->getContentSize().width <= maxX;
       sparkle = makeRewardSparkle(frames)) {
    const gx::GxSize size = sparkle->getContentSize();
    place(sparkle, x + size.width / 2, y - size.height / 2);
    x += kSparkleStep * size.width;
  }
  x = maxX;
  y = maxY;
  // Starts again at the corner itself, wherever the top edge stopped, so sparkles of both edges
  // may overlap there.
  for (sparkle = makeRewardSparkle(frames); sparkleHasSize(sparkle) && y - sparkle->getContentSize().height >= minY;
       sparkle = makeRewardSparkle(frames)) {
    const gx::GxSize size = sparkle->getContentSize();
    place(sparkle, x - size.width / 2, y - size.height / 2);
    y -= kSparkleStep * size.height;
  }
  x = maxX;
  y = minY;
  for (sparkle = makeRewardSparkle(frames); sparkleHasSize(sparkle) && x - sparkle->getContentSize().width >= minX;
       sparkle = makeRewardSparkle(frames)) {
    const gx::GxSize size = sparkle->getContentSize();
    place(sparkle, x - size.width / 2, y + size.height / 2);
    x -= kSparkleStep * size.width;
  }
  x = minX;
  y = minY;
  for (sparkle = makeRewardSparkle(frames); sparkleHasSize(sparkle) && y + sparkle->getContentSize().height <= maxY;
       sparkle = makeRewardSparkle(frames)) {
    const gx::GxSize size = sparkle->getContentSize();
    place(sparkle, x + size.width / 2, y + size.height / 2);
    y += kSparkleStep * size.height;
  }

  const gx::GxPoint centre(rectangle.getMidX(), rectangle.getMidY());
  for (gx::GxSprite* placedSparkle : placed) {
    const int flip = RandomGenerator::getGlobal().nextIntInRange(0, 2);
    // The two tests exclude each other, so a sparkle is mirrored along one axis at most.
    if (flip == 0) placedSparkle->setFlipX(true);
    if (flip == 1) placedSparkle->setFlipY(true);
    const gx::GxPoint position = placedSparkle->getPosition();
    gx::GxPoint direction(position.x - centre.x, position.y - centre.y);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // An offset of (30, 40) has length 50 and gives the direction (0.6, 0.8), so the sparkle
    // drifts by (30, 40). One exactly at the centre has no direction and goes right, which also
    // avoids dividing by zero.
    direction = length > 0 ? gx::GxPoint(direction.x / length, direction.y / length) : gx::GxPoint(1, 0);
    const gx::GxPoint target(position.x + kSparkleDrift * direction.x, position.y + kSparkleDrift * direction.y);
    // The easing is applied twice, which makes the drift start faster and slow down more strongly
    // than a single one would.
    gx::GxFiniteTimeAction* drift = gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(delay),
        gx::GxEaseSineOut::create(gx::GxEaseSineOut::create(gx::GxMoveTo::create(kSparkleMoveSeconds, target))));
    gx::GxFiniteTimeAction* fade =
        gx::GxSequence::create(gx::GxDelayTime::create(delay + kSparkleFadeDelay),
                               gx::GxEaseSineOut::create(gx::GxFadeOut::create(kSparkleFadeSeconds)),
                               zqutil::GxActionSuicide::create(), nullptr);
    // Both sequences run side by side and contain the delay themselves, so they stay in step with
    // each other.
    placedSparkle->runAction(gx::GxSpawn::createWithTwoActions(drift, fade));
    parent->addChild(placedSparkle, z);
  }
}

}  // namespace vorrak
