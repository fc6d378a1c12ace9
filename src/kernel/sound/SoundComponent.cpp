/*
 * On activation, sends the stored sound name to the shared SoundSystem.
 */
#include "sound/SoundComponent.h"

#include "sound/SoundSystem.h"

namespace vorrak {

void SoundComponent::onActivate() { SoundSystem::getInstance()->playSound(m_soundName.c_str()); }

}  // namespace vorrak
