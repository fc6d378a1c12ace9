/*
 * Builds short particle effects as nodes with their actions already running and passes each to the
 * caller's `show` callback, which decides where the node hangs. A caller first gets its frames
 * from findEffectFrames, then gives them to a builder with a figure that supplies the bounds and
 * random points. Most builders make one batch node, fill it with sprites that wait, appear, move
 * and hide, and call `show` once with a lifetime that covers the longest random delay. The random
 * choices come from the shared global generator, so the number and order of draws affect whatever
 * draws from it afterwards.
 */
#include "units/UnitEffectBuilders.h"

#include <cmath>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"
#include "data/ResourceManager.h"
#include "framework/core/GxActionSuicide.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr unsigned int kBatchCapacity = 29;
constexpr int kAroundCentre = 0x44;
constexpr int kNearFoot = 0x24;
constexpr int kAnywhere = 0;

// Glow columns: 3 columns of 5 to 7 cells.
constexpr int kColumns = 3;
constexpr int kFewestRows = 5;
constexpr int kMostRows = 7;

RandomGenerator& shared() { return RandomGenerator::getGlobal(); }
float nextFloat() { return shared().nextFloat(); }
float nextGaussian() { return shared().nextGaussian(); }

/// Turns by a random angle every second, for ever; `spread` scales the normal deviate.
gx::GxAction* spin(float spread) {
  // The angle is drawn once, when the action is built, so a sprite keeps one speed and direction:
  // a deviate of -0.5 with spread 30 gives -15 degrees each second. The action never ends by
  // itself; it lasts as long as its sprite.
  return gx::GxRepeatForever::create(gx::GxRotateBy::create(1.0f, nextGaussian() * spread));
}

/// A sprite of the frame at the point, hidden and at scale 0.
gx::GxSprite* hiddenSprite(gx::GxSpriteFrame* frame, const gx::GxPoint& position) {
  // Hidden as well as scaled to 0: the sprite stays unseen through its random delay until the
  // GxShow of its sequence.
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
  sprite->setPosition(position);
  sprite->setScale(0.0f);
  sprite->setVisible(false);
  return sprite;
}

// The list must not be empty, as the first frame supplies the texture. findEffectFrames lets only
// frames of one texture into a list, so the first one speaks for the rest.
gx::GxSpriteBatchNode* createBatch(const EffectFrames& frames) {
  return gx::GxSpriteBatchNode::createWithTexture(frames.front()->getTexture(), kBatchCapacity);
}

/// Puts the generator back where it was when the guard was made.
class RandomStateGuard {
 public:
  // Copies the whole generator by value, so the guard must be made before the first draw it is
  // meant to undo.
  RandomStateGuard() : m_saved(shared()) {}
  ~RandomStateGuard() { shared() = m_saved; }
  // A second guard holding the same state would write it back again at a later time, undoing draws
  // made in between.
  RandomStateGuard(const RandomStateGuard&) = delete;
  RandomStateGuard& operator=(const RandomStateGuard&) = delete;

 private:
  RandomGenerator m_saved;
};

/// Burst and storm burst differ only in their two scaling steps.
void buildBurstWith(const EffectFigure& figure, const EffectFrames& frames, int count, float growTime,
                    float vanishTime, bool shrink, const ShowEffect& show) {
  // Without a batch the function leaves before the first draw, so the generator stays untouched.
  gx::GxSpriteBatchNode* batch = createBatch(frames);
  if (!batch) return;
  for (int i = 0; i < count; ++i) {
    // The draws run in a fixed order: frame, point, size, spin, delay. Swapping these statements
    // changes the look of the burst for a given generator state.
    gx::GxSpriteFrame* frame = randomFrame(frames);
    gx::GxSprite* sprite = hiddenSprite(frame, figure.anchor(kAroundCentre));
    // A draw of 0.5 gives a full size of 1.25.
    const float scale = nextFloat() + 0.75f;
    sprite->runAction(spin(30.0f));
    gx::GxActionInterval* grow = gx::GxEaseSineOut::create(gx::GxScaleTo::create(growTime, scale));
    // With `shrink` the sprite dwindles to nothing; otherwise it swells to 2.5 while fading. The
    // cast is needed because the two branches are pointers to different ease classes, which the
    // conditional operator cannot unite on its own.
    gx::GxActionInterval* vanish =
        shrink ? static_cast<gx::GxActionInterval*>(gx::GxEaseSineIn::create(gx::GxSpawn::createWithTwoActions(
                     gx::GxScaleTo::create(vanishTime, 0.0f), gx::GxFadeOut::create(vanishTime))))
               : gx::GxEaseSineOut::create(gx::GxSpawn::createWithTwoActions(gx::GxScaleTo::create(vanishTime, 2.5f),
                                                                             gx::GxFadeOut::create(vanishTime)));
    sprite->runAction(gx::GxSequence::create(gx::GxDelayTime::create(nextFloat() * 0.5f), gx::GxShow::create(), grow,
                                             vanish, gx::GxHide::create(), nullptr));
    batch->addChild(sprite);
  }
  // Longest delay, both scaling steps and a margin of 0.1 s, so the last sprite has hidden before
  // its time is up. Burst: 0.5 + 0.25 + 0.65 + 0.1 = 1.5; storm burst: 0.5 + 0.35 + 0.55 + 0.1 =
  // 1.5.
  show(batch, 0.5f + growTime + vanishTime + 0.1f);
}

}  // namespace

EffectFrames findEffectFrames(const std::vector<std::string>& names) {
  EffectFrames frames;
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  for (const std::string& name : names) {
    gx::GxSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
    // A missing name only thins out the choice of frames; the effect goes on with the others.
    if (!frame) {
      GXLOG("Missing effect frame %s", name.c_str());
      continue;
    }
    // One batch draws them all: a frame of another texture cannot join it.
    if (!frame->getTexture() || (!frames.empty() && frame->getTexture() != frames.front()->getTexture())) continue;
    // The first frame accepted fixes the texture, so the order of the names matters. Frames
    // dropped for their texture leave no log line.
    frames.push_back(frame);
  }
  return frames;
}

gx::GxSpriteFrame* randomFrame(const EffectFrames& frames) {
  if (frames.size() == 1) return frames.front();
  // Both ends of the range are included: eight frames give an index from 0 to 7. An empty list
  // would have no valid index, so callers must rule it out.
  return frames[static_cast<size_t>(shared().nextIntInRange(0, static_cast<int>(frames.size()) - 1))];
}

void buildGlowColumns(const EffectFigure& figure, const EffectFrames& frames, const ShowEffect& show) {
  gx::GxSpriteBatchNode* batch = createBatch(frames);
  if (!batch) return;
  // The shader is optional; without it the cells are drawn with the batch's own program.
  if (gx::GxGLProgram* glow = ResourceManager::getInstance()->getShaderProgram("glow")) {
    batch->setShaderProgram(glow);
  }
  // The spacing is taken from the first frame alone, so the frames of one list should be of equal
  // size.
  const gx::GxSize frameSize = frames.front()->getOriginalSize();
  // 0.35 is the scale set on the cells below, and the two must change together. A frame 100 wide
  // gives columns 61.25 apart.
  const float cellWidth = frameSize.width * 0.35f * 1.75f;
  const float cellHeight = frameSize.height * 0.35f * 1.1f;
  // The origin's x is the figure's centre, so the first of three columns stands one cell width to
  // its left and the second on the centre.
  const float firstX = figure.bounds.origin.x - static_cast<float>((kColumns - 1) / 2) * cellWidth;
  const float top =
      figure.bounds.origin.y + figure.bounds.size.height / 2 + static_cast<float>(kMostRows + 2) * cellHeight / 2;
  // With 7 rows this is 1.7, which is also the longest delay a cell can have with a phase of 1:
  // 0.5 + 6 * 0.2. The hold of `holdEnd - delay` therefore does not fall below zero.
  const float holdEnd = 0.2f * kMostRows + 0.3f;
  const float lifetime = 0.2f * kMostRows + 1.5f;
  for (int column = 0; column < kColumns; ++column) {
    // A column of 5 rows starts two cells lower than one of 7, so before the random shift both end
    // six cells below `top`.
    const int rows = shared().nextIntInRange(kFewestRows, kMostRows);
    // One phase for the whole column, so its cells keep an even rhythm while the columns start at
    // different times.
    const float phase = nextFloat();
    const float x = firstX + static_cast<float>(column) * cellWidth;
    // Shorter columns start lower, so the columns of one effect never line up.
    const float startY = top - static_cast<float>(kMostRows - rows) * cellHeight - nextFloat() * cellHeight;
    for (int row = 0; row < rows; ++row) {
      // Each row waits 0.2 s longer than the one above: with a phase of 0.4, row 3 starts after
      // 0.2 + 0.6 = 0.8 s.
      const float delay = phase * 0.5f + static_cast<float>(row) * 0.2f;
      gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(randomFrame(frames));
      sprite->setPosition(gx::GxPoint(x, startY - static_cast<float>(row) * cellHeight));
      sprite->setColor(gx::gxColor3B{255, 255, 255});
      sprite->setOpacity(0);
      sprite->setScale(0.35f);
      sprite->setVisible(false);
      // The delay cancels out against the hold, so whatever their row, the cells begin to turn
      // white again together: delay + 0.3 + 0.5 + (1.7 - delay) = 2.5 s.
      sprite->runAction(gx::GxSequence::create(
          gx::GxDelayTime::create(delay), gx::GxShow::create(), gx::GxFadeIn::create(0.3f),
          gx::GxTintTo::create(0.5f, 0, 0, 0), gx::GxDelayTime::create(holdEnd - delay),
          gx::GxTintTo::create(0.25f, 255, 255, 255), gx::GxFadeOut::create(0.25f), nullptr));
      batch->addChild(sprite);
    }
  }
  show(batch, lifetime);
}

// Makes no random draw and needs no batch. The growth takes the whole duration but the fade only
// its second half: at 0.9 s the sprite stays opaque until 0.45 s.
void buildPulse(const EffectFigure& figure, gx::GxSpriteFrame* frame, float duration, const ShowEffect& show) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
  sprite->setPosition(figure.centre());
  sprite->setScale(0.0f);
  sprite->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxSpawn::createWithTwoActions(
          gx::GxEaseSineOut::create(gx::GxScaleTo::create(duration, 4.0f)),
          gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration / 2),
                                               gx::GxFadeOut::create(duration / 2))),
      zqutil::GxActionSuicide::create()));
  show(sprite, duration);
}

void buildSwirl(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show) {
  // The swirl draws from a copy of the generator's state: the shared one stays where it was.
  RandomStateGuard keepState;
  // The guard above is already in place here, so its destructor restores the generator on the
  // early return too. The draws made by `anchor` are undone with the others.
  gx::GxSpriteBatchNode* batch = createBatch(frames);
  if (!batch) return;
  const float width = figure.bounds.size.width;
  const float height = figure.bounds.size.height;
  // A third of the figure's diagonal: 60 by 80 gives 100 / 3, about 33.
  const float travel = std::sqrt(width * width + height * height) / 3;
  const gx::GxPoint centre = figure.centre();
  for (int i = 0; i < count; ++i) {
    gx::GxSpriteFrame* frame = randomFrame(frames);
    const gx::GxPoint point = figure.anchor(kAroundCentre);
    gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
    sprite->setPosition(point);
    // Drawn in a statement of its own because the evaluation order of two draws in one argument
    // list is unspecified, and x and y could change places between compilers.
    const float anchorX = nextFloat();
    sprite->setAnchorPoint(gx::GxPoint(anchorX, nextFloat()));
    // Negative scales mirror the sprite.
    sprite->setScale(nextFloat() * 3 - 1);
    sprite->setVisible(false);
    // The factor turns degrees into radians. The sprite moves on along the line from the centre
    // through its starting point; at 90 degrees the offset is (0, travel).
    const float radians = Utility::getAngle(centre, point) * 0.017453292f;
    const gx::GxPoint away(travel * std::cos(radians), travel * std::sin(radians));
    sprite->runAction(spin(30.0f));
    // The scale ends at 0.1 from any start, so a mirrored sprite passes through zero and turns
    // over on its way. The longest run is 0.3 + 3.7 = 4 s, 0.1 s less than the lifetime passed to
    // `show`.
    sprite->runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(nextFloat() * 0.3f), gx::GxShow::create(),
        gx::GxEaseSineOut::create(gx::GxSpawn::create(gx::GxScaleTo::create(3.7f, 0.1f), gx::GxFadeOut::create(3.7f),
                                                      gx::GxMoveBy::create(3.7f, away), nullptr)),
        gx::GxHide::create(), nullptr));
    batch->addChild(sprite);
  }
  show(batch, 4.1f);
}

// Quick growth, then a longer swelling fade.
void buildBurst(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show) {
  buildBurstWith(figure, frames, count, 0.25f, 0.65f, false, show);
}

// Slower growth than the burst and a shorter end; the two times again add up to 0.9 s, so both
// effects last equally long.
void buildStormBurst(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show) {
  buildBurstWith(figure, frames, count, 0.35f, 0.55f, true, show);
}

void buildEmbers(const EffectFigure& figure, const EffectFrames& frames, int count, float extraDelay,
                 const ShowEffect& show) {
  gx::GxSpriteBatchNode* batch = createBatch(frames);
  if (!batch) return;
  for (int i = 0; i < count; ++i) {
    gx::GxSpriteFrame* frame = randomFrame(frames);
    gx::GxSprite* sprite = hiddenSprite(frame, figure.anchor(kNearFoot));
    sprite->runAction(spin(180.0f));
    // Two stages, 15 up while growing to full size, then 45 up while shrinking and fading, so an
    // ember rises 60 in 0.6 s. `extraDelay` shifts each ember alike and keeps their random spread.
    sprite->runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(nextFloat() * 0.5f + extraDelay), gx::GxShow::create(),
        gx::GxSpawn::createWithTwoActions(gx::GxMoveBy::create(0.15f, gx::GxPoint(0, 15)),
                                          gx::GxScaleTo::create(0.15f, 1.0f)),
        gx::GxEaseSineOut::create(gx::GxSpawn::create(gx::GxMoveBy::create(0.45f, gx::GxPoint(0, 45)),
                                                      gx::GxScaleTo::create(0.45f, 0.0f), gx::GxFadeOut::create(0.45f),
                                                      nullptr)),
        gx::GxHide::create(), nullptr));
    batch->addChild(sprite);
  }
  // An `extraDelay` of 1 gives 2.2 s, including 0.1 s of margin after the latest ember.
  show(batch, extraDelay + 0.5f + 0.15f + 0.45f + 0.1f);
}

void buildSparks(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show) {
  gx::GxSpriteBatchNode* batch = createBatch(frames);
  if (!batch) return;
  for (int i = 0; i < count; ++i) {
    gx::GxSpriteFrame* frame = randomFrame(frames);
    gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
    sprite->setPosition(figure.anchor(kAnywhere));
    // A fixed random angle instead of a spin, as a spark shows for only 0.3 s.
    sprite->setRotation(nextFloat() * 360);
    sprite->setScale(nextFloat() + 0.75f);
    sprite->setVisible(false);
    sprite->runAction(gx::GxSequence::create(gx::GxDelayTime::create(nextFloat() * 0.5f), gx::GxShow::create(),
                                             gx::GxFadeIn::create(0.15f), gx::GxFadeOut::create(0.15f),
                                             gx::GxHide::create(), nullptr));
    batch->addChild(sprite);
  }
  // Longest delay 0.5, both fades 0.3 and a margin of 0.1.
  show(batch, 0.9f);
}

void buildBloodDrops(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show) {
  const float middle = figure.bounds.size.height / 2;
  for (int i = 0; i < count; ++i) {
    // The point is pulled inwards so that the drops start close together: for a figure 100 high,
    // (20, 90) becomes (10, 60).
    gx::GxPoint point = figure.anchor(kAroundCentre);
    point.x *= 0.5f;
    point.y = (point.y - middle) * 0.25f + middle;
    gx::GxSprite* sprite = hiddenSprite(randomFrame(frames), point);
    const float delay = nextFloat() * 0.25f;
    float sideways = nextFloat() * 40 + 25;
    // Drops fly outwards on their own side.
    if (point.x < 0) sideways = -sideways;
    // The drop falls 2.5 times as far as it rises: a rise of 35 is followed by a fall of 87.5,
    // which ends 52.5 below the start.
    const float rise = nextFloat() * 10 + 30;
    sprite->runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(delay), gx::GxShow::create(),
        gx::GxEaseSineOut::create(gx::GxSpawn::createWithTwoActions(gx::GxMoveBy::create(0.35f, gx::GxPoint(0, rise)),
                                                                    gx::GxScaleTo::create(0.35f, 1.0f))),
        gx::GxEaseSineInOut::create(gx::GxSpawn::create(gx::GxMoveBy::create(0.85f, gx::GxPoint(0, -2.5f * rise)),
                                                        gx::GxScaleTo::create(0.85f, 5.0f),
                                                        gx::GxFadeOut::create(0.85f), nullptr)),
        gx::GxHide::create(), nullptr));
    // The arc is split over two nodes: the sprite moves up and down with easing while its holder
    // moves sideways at constant speed. Both wait the same delay, and 0.35 + 0.85 equals the
    // holder's 1.2 s, so the two motions start and stop together.
    gx::GxNode* holder = gx::GxNode::create();
    holder->addChild(sprite);
    holder->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay),
                                             gx::GxMoveBy::create(1.2f, gx::GxPoint(sideways, 0)),
                                             gx::GxDelayTime::create(0.1f), zqutil::GxActionSuicide::create(), nullptr));
    // Called inside the loop, so `show` receives each drop separately. The time allows for the
    // longest delay; a holder with a shorter one ends earlier by its own action.
    show(holder, 0.25f + 0.35f + 0.85f + 0.1f);
  }
}

}  // namespace vorrak
