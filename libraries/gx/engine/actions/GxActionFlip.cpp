/*
 * Instant actions that set a sprite's horizontal or vertical flip flag. The flag is stored at
 * creation and written to the target in update, which ignores its time argument. Copies carry the
 * same flag, while reverse builds a new action with the opposite one.
 */
#include "actions/GxActionFlip.h"

#include "actions/GxActionInterval.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {

GxFlipX* GxFlipX::create(bool flipX) {
  auto* action = new GxFlipX();
  action->initWithFlipX(flipX);
  return gxAutorelease(action);
}

bool GxFlipX::initWithFlipX(bool flipX) {
  m_flipX = flipX;
  return true;
}

GxObject* GxFlipX::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxFlipX>(zone);
  GxActionInstant::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithFlipX(m_flipX);
  return copy;
}

void GxFlipX::update(float) {
  // A null target, or one that is not a sprite, fails the cast and the action does nothing.
  if (auto* sprite = dynamic_cast<GxSprite*>(m_target)) sprite->setFlipX(m_flipX);
}

// The reverse sets the opposite flag outright; it does not restore whatever the sprite had before.
GxFiniteTimeAction* GxFlipX::reverse() { return create(!m_flipX); }

GxFlipY* GxFlipY::create(bool flipY) {
  auto* action = new GxFlipY();
  action->initWithFlipY(flipY);
  return gxAutorelease(action);
}

bool GxFlipY::initWithFlipY(bool flipY) {
  m_flipY = flipY;
  return true;
}

GxObject* GxFlipY::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxFlipY>(zone);
  GxActionInstant::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithFlipY(m_flipY);
  return copy;
}

void GxFlipY::update(float) {
  if (auto* sprite = dynamic_cast<GxSprite*>(m_target)) sprite->setFlipY(m_flipY);
}

GxFiniteTimeAction* GxFlipY::reverse() { return create(!m_flipY); }

}  // namespace gx
