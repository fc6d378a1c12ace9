/*
 * Splits the opacity of one shadow sprite into two factors, so that two fades can run at once
 * without overwriting each other. Both controls are created on the same sprite and then linked;
 * linking alone does not touch the sprite, the next setOpacity on either control does. Colour
 * calls go straight through to the sprite.
 */
#include "units/AirplaneShadowModifier.h"

#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

const gx::gxColor3B kWhite = {255, 255, 255};

}  // namespace

AirplaneShadowModifier* AirplaneShadowModifier::create(gx::GxSprite* target) {
  auto* modifier = new AirplaneShadowModifier();
  if (!modifier->init()) {
    delete modifier;
    return nullptr;
  }
  modifier->m_target = target;
  return gx::gxAutorelease(modifier);
}

void AirplaneShadowModifier::link(AirplaneShadowModifier* first, AirplaneShadowModifier* second) {
  first->m_partner = second;
  second->m_partner = first;
}

void AirplaneShadowModifier::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  if (!m_partner || !m_target) return;
  // The product is formed as int before the division: 128 with a partner at 64 gives 8192 / 255 =
  // 32.
  m_target->setOpacity(static_cast<unsigned char>(opacity * m_partner->m_opacity / 255));
}

const gx::gxColor3B& AirplaneShadowModifier::getColor() { return m_target ? m_target->getColor() : kWhite; }

void AirplaneShadowModifier::setColor(const gx::gxColor3B& color) {
  if (m_target) m_target->setColor(color);
}

void AirplaneShadowModifier::setOpacityModifyRGB(bool modify) {
  if (m_target) m_target->setOpacityModifyRGB(modify);
}

bool AirplaneShadowModifier::isOpacityModifyRGB() { return m_target && m_target->isOpacityModifyRGB(); }

}  // namespace vorrak
