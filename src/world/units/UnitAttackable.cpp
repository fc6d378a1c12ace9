/*
 * Equips a unit's attack with the current map and a set of explosion and gunshot animations, and
 * winds the attack down. onInit retains the map and builds the animations from cached sprite
 * frames; dispose gives both back. A finish request runs the waiting callback, then goes through
 * onAttackEnded, which the destructor also uses to stop haptics still held.
 */
#include "units/UnitAttackable.h"

#include <string>

#include "actions/GxCallFunc.h"
#include "animation/GxAnimation.h"
#include "framework/services/haptics/HapticsPlayer.h"
#include "map/HexMap.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kSecondsPerFrame = 1.0f / 12.0f;

struct FrameSequence {
  const char* baseName;
  int frames;
};
constexpr FrameSequence kSequences[] = {{"Explosion3", 17}, {"Explosion5", 20}, {"Explosion6", 19}, {"Gunshot", 15}};

std::string frameName(const char* baseName, int index) {
  // Pads to two digits: index 7 of Gunshot gives Gunshot07, index 12 gives Gunshot12.
  return baseName + std::string(index < 10 ? "0" : "") + std::to_string(index);
}

gx::GxAnimation* buildAnimation(const FrameSequence& sequence) {
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  gx::GxAnimation* animation = gx::GxAnimation::create();
  animation->setDelayPerUnit(kSecondsPerFrame);
  for (int i = 0; i < sequence.frames; ++i) {
    // A frame missing from the cache is skipped, which shortens the animation by one step.
    if (gx::GxSpriteFrame* frame = cache->spriteFrameByName(frameName(sequence.baseName, i).c_str()))
      animation->addSpriteFrame(frame);
  }
  return animation;
}

}  // namespace

UnitAttackable* UnitAttackable::create(GameObject* owner, int id, const char* name) {
  auto* component = new UnitAttackable();
  return gx::gxCreated(component, component->init(owner, id, name));
}

UnitAttackable::~UnitAttackable() {
  // dispose does not release m_haptics, so this call has to.
  onAttackEnded();
  dispose();
}

void UnitAttackable::dispose() {
  for (gx::GxAnimation* animation : m_animations) animation->release();
  m_animations.clear();
  GX_SAFE_RELEASE_NULL(m_pendingCallback);
  GX_SAFE_RELEASE_NULL(m_map);
  AbstractAttackable::dispose();
}

void UnitAttackable::onInit() {
  m_map = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_map);
  for (const FrameSequence& sequence : kSequences) {
    gx::GxAnimation* animation = buildAnimation(sequence);
    animation->retain();
    m_animations.push_back(animation);
  }
}

void UnitAttackable::onAttackEnded() {
  if (!m_haptics) return;
  m_haptics->stop();
  GX_SAFE_RELEASE_NULL(m_haptics);
}

void UnitAttackable::onFinishRequested(const TaskData&) {
  if (m_pendingCallback) {
    gx::GxCallFunc* callback = m_pendingCallback;
    // Cleared before the call, so a callback that requests the finish again is not run twice.
    m_pendingCallback = nullptr;
    callback->execute();
    callback->release();
  }
  onAttackEnded();
}

}  // namespace vorrak
