/*
 * Builds the banner announcing a turn or an arena wave, then lets it remove itself. showTurnBanner
 * clears the previous banner, picks text, strip and sound from the kind and the arena status, and
 * hands over to a sprite or a skeleton builder, both of which share the label and strip helpers.
 * The banner on screen is tracked by the raw pointer m_infoOverlay, and a kept one by
 * m_dismissableOverlay as well. Whatever removes a banner must clear both first, so the closing
 * callbacks compare pointers before resetting them.
 */
#include <algorithm>
#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "data/Localization.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/HudLayer.h"
#include "hud/HudSceneServices.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kBannerZ = 1500;
constexpr gx::gxColor3B kYourTurnColour{50, 255, 243};
constexpr gx::gxColor3B kBannerColour{255, 195, 50};
// Used for the second line whatever colour the caller passes, which tints the main text only.
constexpr gx::gxColor3B kStripTextColour{80, 20, 20};

}  // namespace

void HudLayer::showTurnBanner(int kind, bool keep) {
  // The old banner goes before the kind is checked, so an out-of-range kind or a finished bounded
  // arena still clears the screen. Both pointers are reset by hand because the banner's own
  // closing steps will not run once it is removed.
  if (m_infoOverlay) {
    m_infoOverlay->removeFromParentAndCleanup(true);
    m_infoOverlay = nullptr;
    m_dismissableOverlay = nullptr;
  }
  if (kind < 0 || kind > 3) return;
  const ArenaStatus arena = HudSceneServices::get().getArenaStatus(m_scene);
  std::string text;
  std::string secondLine;
  InfoOverlayLabelBGType strip = kStripPlain;
  const char* sound = nullptr;
  switch (kind) {
    case 0:
      text = getLocalizedText("T_GAME_YOUR_TURN");
      break;
    case 1:
      text = getLocalizedText("T_GAME_ENEMY_TURN");
      break;
    case 2: {
      // The coming wave is one past the stored number: with wave 2 of 5 in a bounded arena the
      // parameter is "3" and "/5" is appended. An endless arena gets no total.
      const std::string wave = std::to_string(arena.wave + 1);
      text = getLocalizedTextWithParams("T_ARENA_NEXTWAVE_POPUP", "WAVE", wave.c_str(), nullptr);
      if (!arena.endless) text += "/" + std::to_string(arena.waveCount);
      if (arena.endless && arena.harderEnemies) {
        secondLine = getLocalizedText("T_ARENA_POPUP_HARDERENEMIES");
        strip = kStripSkulls;
      }
      sound = "menu/cue_wave_start";
      break;
    }
    default: {
      // The last wave of a bounded arena ends the battle: no banner.
      if (!arena.endless && arena.wave == arena.waveCount) return;
      const std::string wave = std::to_string(arena.wave);
      text = getLocalizedTextWithParams("T_GAME_ARENA_WAVE_COMPLETE", "WAVE", wave.c_str(), nullptr);
      // Wave 0 never counts as rewarded, even if the list contains it.
      const bool rewards = arena.wave != 0 && std::find(arena.rewardWaves.begin(), arena.rewardWaves.end(),
                                                        arena.wave) != arena.rewardWaves.end();
      if (rewards) {
        secondLine = getLocalizedText("T_ARENA_POPUP_NEWREWARDS");
        strip = kStripRewards;
      }
      sound = "menu/cue_wave_end";
      break;
    }
  }
  if (sound) SoundSystem::getInstance()->playSound(sound);
  static const char* const s_frames[] = {"your_turn_gfx", "enemy_turn_gfx", "next_turn_gfx"};
  const gx::gxColor3B colour = kind == 0 ? kYourTurnColour : kBannerColour;
  // s_frames holds entries for kinds 0 to 2 only; kind 3 must take the skeleton branch.
  if (kind < 3) {
    showInfoOverlaySprite(s_frames[kind], text, secondLine, strip, colour, keep);
  } else {
    showInfoOverlaySpine(ResourceManager::getInstance()->getSkeletonData("hud/wave_clear/wave_clear.json"),
                         "standard", "animation", text, secondLine, strip, colour, keep);
  }
}

gx::GxLabelTTF* HudLayer::createInfoOverlayLabel(const std::string& text, const gx::GxSize& box) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), float(getFontSize(2)),
                                                 gx::GxSize(0, 0), gx::kGxTextAlignmentCenter);
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize size = label->getContentSize();
  float scale = 1;
  // The tighter side decides, keeping proportions: a 400x30 label in a 200x30 box gives 0.5 and 1,
  // so it is scaled by 0.5. A zero dimension, as empty text may give, is skipped to avoid dividing
  // by zero.
  if (size.width > 0) scale = std::min(scale, box.width / size.width);
  if (size.height > 0) scale = std::min(scale, box.height / size.height);
  label->setScale(scale);
  return label;
}

gx::GxNodeRGBA* HudLayer::createInfoOverlayLabelBG(InfoOverlayLabelBGType type) const {
  gx::GxNodeRGBA* strip = gx::GxNodeRGBA::create();
  strip->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  gx::GxSprite* parchment = spriteOrEmpty("next_turn_pergament");
  parchment->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // The parchment is centred on the strip's local origin, not on the middle of its content box.
  // With the strip's centre anchor, the artwork therefore appears half its size left of and below
  // the strip's position, and callers must add that half back.
  parchment->setPosition(gx::GxPoint(0, 0));
  strip->addChild(parchment);
  const gx::GxSize size = parchment->getContentSize();
  strip->setContentSize(size);
  if (type == kStripSkulls || type == kStripRewards) {
    const char* icon = type == kStripSkulls ? "next_turn_skull_icon" : "next_turn_reward_icon";
    for (float x : {-0.5f * size.width, 0.5f * size.width}) {
      gx::GxSprite* sprite = spriteOrEmpty(icon);
      sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      sprite->setPosition(gx::GxPoint(x, 0));
      strip->addChild(sprite);
    }
  }
  enableCascading(strip);
  return strip;
}

void HudLayer::showInfoOverlaySprite(const std::string& frameName, const std::string& text,
                                     const std::string& secondLine, InfoOverlayLabelBGType stripType,
                                     const gx::gxColor3B& colour, bool keep) {
  gx::GxSprite* sprite = spriteOrEmpty(frameName);
  m_infoOverlay = sprite;
  const gx::GxSize s = sprite->getContentSize();
  gx::GxLabelTTF* label = createInfoOverlayLabel(text, gx::GxSize(0.85f * s.width, 0.2f * s.height));
  label->setPosition(gx::GxPoint(0.5f * s.width, 0.25f * s.height));
  label->setColor(colour);
  sprite->addChild(label, 1);
  if (!secondLine.empty()) {
    gx::GxNodeRGBA* strip = createInfoOverlayLabelBG(stripType);
    const gx::GxSize b = strip->getContentSize();
    // Adds back the half-size shift of the strip's artwork. For a 400 wide sprite and a 200x40
    // strip this gives (300, 20), which puts the parchment's centre at (200, 0), the middle of the
    // sprite's bottom edge; the second label then lands at (200, 2).
    const gx::GxPoint at(0.5f * s.width + 0.5f * b.width, 0.5f * b.height);
    strip->setPosition(at);
    sprite->addChild(strip, 1);
    gx::GxLabelTTF* second = createInfoOverlayLabel(secondLine, gx::GxSize(0.85f * b.width, 0.95f * b.height));
    second->setPosition(gx::GxPoint(at.x - 0.5f * b.width, at.y - 0.5f * b.height + 2));
    second->setColor(kStripTextColour);
    sprite->addChild(second, 2);
  }
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // Lets the fade-out run on the sprite reach its labels and strip too.
  sprite->setCascadeOpacityEnabled(true);
  sprite->setPosition(gx::GxPoint(0.5f * getContentSize().width, 0.65f * getContentSize().height));
  auto forget = solvane::LambdaAction::create([this, sprite] {
    // A newer banner may already have taken the pointer, so only this sprite's own entry is
    // cleared.
    if (m_infoOverlay == sprite) m_infoOverlay = nullptr;
  });
  if (keep) {
    auto release = solvane::LambdaAction::create([this, sprite] {
      if (m_dismissableOverlay == sprite) m_dismissableOverlay = nullptr;
    });
    // Keeping does not lengthen the banner: both sequences last 2 + 0.3 + 0.1 = 2.4 seconds. It
    // only makes the sprite dismissable for the first 2 seconds, as release runs before the fade.
    // The forget step must precede the removal, or m_infoOverlay would outlive the sprite.
    sprite->runAction(gx::GxSequence::create(gx::GxDelayTime::create(2), release, gx::GxFadeOut::create(0.3f),
                                             gx::GxDelayTime::create(0.1f), forget, zqutil::GxActionSuicide::create(),
                                             nullptr));
    m_dismissableOverlay = sprite;
  } else {
    sprite->runAction(gx::GxSequence::create(gx::GxDelayTime::create(2), gx::GxFadeOut::create(0.3f),
                                             gx::GxDelayTime::create(0.1f), forget, zqutil::GxActionSuicide::create(),
                                             nullptr));
  }
  addChild(sprite, kBannerZ);
}

void HudLayer::showInfoOverlaySpine(spine::GxSpineSkeletonData* skeleton, const std::string& skin,
                                    const std::string& animation, const std::string& text,
                                    const std::string& secondLine, InfoOverlayLabelBGType stripType,
                                    const gx::gxColor3B& colour, bool keep) {
  spine::GxSpineSkeletonNode* node = spine::GxSpineSkeletonNode::create(skeleton);
  // Without a node no banner appears and the tracking pointers stay as they were.
  if (!node) return;
  m_infoOverlay = node;
  node->setPosition(gx::GxPoint(0.5f * getContentSize().width, 0.65f * getContentSize().height));
  node->setCascadeOpacityEnabled(true);
  if (keep) m_dismissableOverlay = node;
  gx::GxLabelTTF* label = createInfoOverlayLabel(text, gx::GxSize(230, 40));
  label->setColor(colour);
  node->attachNodeToSlot("TEXT", label, 0);
  if (!secondLine.empty()) {
    gx::GxNodeRGBA* strip = createInfoOverlayLabelBG(stripType);
    // This is 1 / 0.65, cancelling the scale given to the whole node below, so the strip is not
    // shrunk along with the skeleton. The label boxes have no such correction: 230x40 becomes
    // 149.5x26 under the node's scale.
    strip->setScale(1.5384616f);
    strip->setPosition(gx::GxPoint(108, 0.5f * strip->getContentSize().height + 6));
    node->attachNodeToSlot("TEXT_2", strip, 0);
    gx::GxLabelTTF* second = createInfoOverlayLabel(secondLine, gx::GxSize(180, 18));
    second->setColor(kStripTextColour);
    second->setPosition(gx::GxPoint(0, 3));
    node->attachNodeToSlot("TEXT_2", second, 0);
  }
  node->setScale(0.65f);
  node->setSkin(skin);
  // Played once without looping; the animation's end, not a timer, closes this banner.
  skeletal::Animator::Entry* entry = node->setAnimation(animation, false);
  if (entry) {
    // Removal waits for the action step: the listener runs inside the node's own update.
    entry->setEndListener([this, node](int) {
      // Ignores the end of a banner that has been replaced, and a repeated call after the pointer
      // was cleared, so the removal is queued once.
      if (m_infoOverlay != node) return;
      m_infoOverlay = nullptr;
      if (m_dismissableOverlay == node) m_dismissableOverlay = nullptr;
      node->runAction(zqutil::GxActionSuicide::create());
    });
  }
  addChild(node, kBannerZ);
}

}  // namespace vorrak
