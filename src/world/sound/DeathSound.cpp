/*
 * Plays the owner's death sound when a kill or death task arrives, reading the sound's name and
 * the animation speed from the owner's context at that moment.
 */
#include "sound/DeathSound.h"

#include "base/GxString.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameObject.h"
#include "sound/SoundSystem.h"
#include "units/TaskTypes.h"

namespace vorrak {

DeathSound* DeathSound::create(GameObject* owner, int id, const char* name) {
  auto* component = new DeathSound();
  return gx::gxCreated(component, component->init(owner, id, name));
}

bool DeathSound::init(GameObject* owner, int id, const char* name) {
  // Has to come first: it turns a missing owner away before the lines below use the pointer.
  if (!Component::init(owner, id, name)) return false;
  m_owner = owner;
  owner->registerTaskHandler(OBJECT_TASK_UNIT_DIED, this);
  owner->registerTaskHandler(OBJECT_TASK_KILL, this);
  return true;
}

void DeathSound::handleTask(const TaskData& task) {
  if (task.getType() != OBJECT_TASK_KILL && task.getType() != OBJECT_TASK_UNIT_DIED) return;
  Context* context = m_owner ? m_owner->getContext() : nullptr;
  // A value that is no GxString gives null here and ends in silence.
  auto* sound = dynamic_cast<gx::GxString*>(Utility::lookUp(context, kKeyDeathSound));
  if (sound && Utility::lookUpFloat(context, kKeyAnimationSpeed) != 0.0f)
    SoundSystem::getInstance()->playSound(sound->getCString());
}

}  // namespace vorrak
