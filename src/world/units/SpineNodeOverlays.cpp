// The conditions and buffs a unit's skeleton shows: shackle, silence, stun and ice overlays, and
// one effect skeleton per buff that has a visual.
#include <algorithm>
#include <string>
#include <vector>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "base/GxSharedPtr.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/BuffEffectData.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/FrameAnimation.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"
#include "units/Unit.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

/// Fades the node out over the seconds, then takes it off its parent.
gx::GxFiniteTimeAction* fadeOutThenRemove(float seconds) {
  return gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(seconds), zqutil::GxActionSuicide::create());
}

// Silence and stun both hang on this bone and can be shown together, each with its own skeleton.
constexpr char kHeadBone[] = "ATTACH_HEAD";
constexpr char kSpineNodeOverlaysSoundPool[] = "objectfx";
constexpr float kShackleFadeOut = 0.3f;
constexpr float kShackleSecondsPerFrame = 0.1f;
constexpr float kIceFade = 1.0f;
constexpr float kCrystalFadeMax = 2.0f;
constexpr int kCrystalsPerTile = 6;
constexpr const char* kCrystalFrames[] = {"particle_ice_00", "particle_ice_01", "particle_ice_02", "particle_ice_03"};

/// The visual of a buff-like definition as the level database stores it: six strings (skeleton
/// file, skin, start, end and loop animation, bone) and the z order.
struct BuffVisual {
  explicit BuffVisual(const BuffEffectData& definition)
      : skeletonFile(definition.reservedTexts[0]),
        skin(definition.reservedTexts[1]),
        startAnimation(definition.reservedTexts[2]),
        endAnimation(definition.reservedTexts[3]),
        loopAnimation(definition.reservedTexts[4]),
        bone(definition.reservedTexts[5]),
        z(definition.reservedValue) {}

  // These refer to the definition's own strings, so a BuffVisual must not outlive the definition;
  // z alone is copied.
  const std::string& skeletonFile;
  const std::string& skin;
  const std::string& startAnimation;
  const std::string& endAnimation;
  const std::string& loopAnimation;
  const std::string& bone;
  int z;
};

}  // namespace

void SpineNodeComponent::onUnitStateChanged(int kind, bool on) {
  // The flag of each kind: shackled and silenced only record their overlay.
  constexpr int kFlags[] = {kShackled, kSilenced, kStunned, kFrozen};
  // The kind indexes kFlags, so a value outside 0 to 3 has to be refused before the lookup.
  if (kind < Unit::kShackled || kind > Unit::kFrozen) return;
  if (on) {
    // The flag is recorded whether or not an overlay can be shown, so missing art does not lose
    // the state.
    setStateFlag(kFlags[kind]);
  } else {
    clearStateFlag(kFlags[kind]);
  }
  switch (kind) {
    case Unit::kShackled:
      if (on) {
        if (!m_shackleOverlay) showShackle(getOwnerUnit());
      } else if (m_shackleOverlay) {
        // The fade starts before our reference is dropped, and the parent keeps the sprite until
        // the fade has removed it. With the member null at once, a new shackle can appear while
        // the old one is still fading.
        m_shackleOverlay->runAction(fadeOutThenRemove(kShackleFadeOut));
        GX_SAFE_RELEASE_NULL(m_shackleOverlay);
      }
      break;
    case Unit::kSilenced:
      switchHeadOverlay(m_silenceOverlay, on, "effects/silenced.json", "standard", "stand_idle");
      break;
    case Unit::kStunned:
      switchHeadOverlay(m_stunOverlay, on, "effects/stunned.json", "default", "impact");
      break;
    // After the range check above, this can only be kFrozen.
    default:
      if (on) {
        if (!m_iceNode) showIce(getOwnerUnit());
      } else if (m_iceNode) {
        m_iceNode->runAction(fadeOutThenRemove(kIceFade));
        GX_SAFE_RELEASE_NULL(m_iceNode);
        // Sent only when ice was really shown, so clearing a freeze that had no ice node stays
        // silent.
        dispatchSound("units/abilities/sfx_abilities_ice_unfreeze");
      }
      break;
  }
}

void SpineNodeComponent::dispatchSound(const char* soundName) {
  // The message lives on the stack, so its address is valid only during the dispatch.
  const MapObjectSoundMessage sound(kMsgMapObjectSound, m_mapObject, kSpineNodeOverlaysSoundPool, soundName);
  GameEventDispatcher::getInstance()->dispatch(&sound);
}

void SpineNodeComponent::showShackle(Unit* unit) {
  if (!unit || !m_mapObject) return;
  const FactionData* faction = unit->getFaction();
  // A unit without a faction gets the evil frames.
  const bool good = faction && faction->getSideName() == "good";
  std::vector<gx::GxSpriteFrame*> frames;
  getAnimationFrames(good ? "shackled_good" : "shackled_evil", frames);
  // The overlay stays null here, so a later call tries again.
  if (frames.empty()) return;
  gx::GxAnimation* animation = createAnimationFromFrames(frames, kShackleSecondsPerFrame);
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frames.front());
  sprite->runAction(gx::GxRepeatForever::create(gx::GxAnimate::create(animation)));
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setPosition(gx::GxPoint(0.0f, 0.0f));
  m_mapObject->addChild(sprite);
  // Our own reference beside the parent's, given up when the shackle ends or in dispose.
  sprite->retain();
  m_shackleOverlay = sprite;
}

void SpineNodeComponent::switchHeadOverlay(spine::GxSpineSkeletonNode*& overlay, bool on,
                                           const std::string& skeletonFile, const std::string& skinName,
                                           const std::string& animationName) {
  if (!on) {
    // Taken off at once, without the fade that the shackle and the ice get.
    if (overlay && m_visual) m_visual->getSkeletonNode()->detachNode(overlay);
    GX_SAFE_RELEASE_NULL(overlay);
    return;
  }
  if (overlay || !m_visual) return;
  spine::GxSpineSkeletonData* data = ResourceManager::getInstance()->getSkeletonData(skeletonFile);
  spine::GxSpineSkeletonNode* skeleton = spine::GxSpineSkeletonNode::create(data);
  if (!skeleton) return;
  skeleton->setSkin(skinName);
  skeleton->setAnimation(animationName, true);
  // Retaining only after the bone has accepted the skeleton means that this early return has no
  // reference of ours to give back.
  if (!m_visual->getSkeletonNode()->attachNodeToBone(kHeadBone, skeleton, 0)) return;
  skeleton->retain();
  overlay = skeleton;
}

void SpineNodeComponent::showIce(Unit* unit) {
  if (!m_visual) return;
  RandomGenerator& random = RandomGenerator::getGlobal();
  gx::GxNodeRGBA* ice = gx::GxNodeRGBA::create();
  // Lets the container's fades reach the crystals; otherwise they would ignore its opacity.
  ice->setCascadeOpacityEnabled(true);
  const size_t tiles = m_mapObject ? m_mapObject->getFootprintOffsets().size() : 0;
  // The product is cut to a whole number: 3 tiles at scale 1.25 give 3 * 6 * 1.25 = 22.5, so 22
  // crystals. Without a map object there are none, yet the ice node is still made and the sound
  // still sent.
  const int crystals = static_cast<int>(tiles * kCrystalsPerTile * m_visual->getSkeletonScale());
  for (int i = 0; i < crystals; ++i) {
    // The range has to match the four entries of kCrystalFrames.
    const int frame = random.nextIntInRange(0, 3);
    gx::GxSprite* crystal = gx::GxSprite::createWithSpriteFrameName(kCrystalFrames[frame]);
    const gx::GxPoint position = UnitViewServices::get().getEffectAnchorPosition(unit, 4);
    const float fade = random.nextFloat() * kCrystalFadeMax;
    // Checked after the random draws, so a missing frame does not shift the numbers that later
    // crystals get from this loop.
    if (!crystal) continue;
    crystal->setPosition(position);
    // Each crystal starts invisible and fades in over its own random time of up to 2 seconds, on
    // top of the container's 1 second, so the ice seems to grow unevenly.
    crystal->setOpacity(0);
    ice->addChild(crystal, 1);
    crystal->runAction(gx::GxFadeIn::create(fade));
  }
  m_visual->addChild(ice);
  ice->setOpacity(0);
  ice->runAction(gx::GxFadeIn::create(kIceFade));
  ice->retain();
  m_iceNode = ice;
  dispatchSound("units/abilities/sfx_abilities_ice_freeze");
}

void SpineNodeComponent::onUnitBuffsChanged(const std::vector<const BuffEffectData*>& effects) {
  // Read once for the whole change; when the action is hidden, start and end animations are
  // skipped and visuals appear or vanish at once.
  const bool hidden = UnitViewServices::get().isActionHidden();
  for (const BuffEffectData* definition : effects) {
    // A definition listed twice still gets one visual, and null entries are passed over.
    if (definition && m_buffVisuals.count(definition) == 0) addBuffVisual(definition, hidden);
  }
  for (auto entry = m_buffVisuals.begin(); entry != m_buffVisuals.end();) {
    if (std::find(effects.begin(), effects.end(), entry->first) != effects.end()) {
      ++entry;
      continue;
    }
    // Has to come before erase, because the node is passed as a reference to the map's own shared
    // pointer. An end animation takes its own copy, which lets the node outlive the entry.
    removeBuffVisual(entry->first, entry->second, hidden);
    entry = m_buffVisuals.erase(entry);
  }
}

void SpineNodeComponent::addBuffVisual(const BuffEffectData* definition, bool hidden) {
  const BuffVisual look(*definition);
  // No entry is made for a buff without a skeleton, so it is simply looked at again on the next
  // change.
  if (look.skeletonFile.empty()) return;
  AnimatedSpineNode* node = AnimatedSpineNode::create(nullptr, look.skeletonFile, look.skin);
  if (!node) return;
  float startDuration = 0.0f;
  // The duration is filled in by the call and becomes the delay before the loop: a start animation
  // of 0.8 seconds hands over after 0.8 seconds. When hidden, unnamed or not playable, the loop
  // starts directly.
  if (!hidden && !look.startAnimation.empty() && node->playAnimationOnce(look.startAnimation, nullptr, &startDuration)) {
    // Copied because the action runs after this function, and its reference to the definition, are
    // gone.
    const std::string loop = look.loopAnimation;
    // The action runs on the node itself, so a plain pointer is captured; a shared one would make
    // the node hold itself until the action ended.
    node->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(startDuration),
        solvane::LambdaAction::create([node, loop] { node->playAnimation(loop, nullptr, nullptr, true); })));
  } else {
    node->playAnimation(look.loopAnimation, nullptr, nullptr, true);
  }
  // The result of the attach is not used, so a definition whose bone is missing still has an entry
  // and is not built again on each change.
  m_buffVisuals.emplace(definition, gx::gxShared(node));
  attachNodeToBone(look.bone, node, look.z);
}

void SpineNodeComponent::removeBuffVisual(const BuffEffectData* definition,
                                          const std::shared_ptr<AnimatedSpineNode>& node, bool hidden) {
  const BuffVisual look(*definition);
  float endDuration = 0.0f;
  // The order matters: the end animation is tried only when it may be seen and has a name, and if
  // it cannot play the node is detached immediately.
  if (hidden || look.endAnimation.empty() || !node->playAnimationOnce(look.endAnimation, nullptr, &endDuration)) {
    if (m_visual) m_visual->getSkeletonNode()->detachNode(node.get());
    return;
  }
  // The call keeps this component, and with it the visual it detaches from, until it has run.
  gx::gx_shared_ptr<SpineNodeComponent> self = gx::gxShared(this);
  // The map entry is erased while this delay runs, so a buff that returns meanwhile gets a fresh
  // visual beside the one that is ending.
  node->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(endDuration), solvane::LambdaAction::create([self, node] {
        // dispose may have released the visual during the delay, hence the check.
        if (self->m_visual) self->m_visual->getSkeletonNode()->detachNode(node.get());
      })));
}

}  // namespace vorrak
