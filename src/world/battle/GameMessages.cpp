/*
 * Implements the messages that carry game objects through the event system. Each constructor takes
 * a reference on the objects it is given and the matching destructor gives it back, so a handler
 * can use them for as long as the message exists. Derived messages that add only plain data leave
 * this to their base class.
 */
#include "battle/GameMessages.h"

#include "battle/Player.h"
#include "core/MapObject.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Returns its argument so that a member can be retained and set in one initializer; null passes
// through, and release() accepts it as well.
template <typename T>
T* retained(T* object) {
  if (object) object->retain();
  return object;
}

void release(gx::GxObject* object) {
  if (object) object->release();
}

}  // namespace

MapObjectMessage::MapObjectMessage(int type, int firstValue, int secondValue, MapObject* mapObject)
    : Message(type, firstValue, secondValue), m_mapObject(retained(mapObject)) {}

MapObjectMessage::~MapObjectMessage() { release(m_mapObject); }

MapObjectSoundMessage::MapObjectSoundMessage(int type, MapObject* mapObject, std::string soundPool,
                                             std::string soundName)
    : MapObjectMessage(type, 0, 0, mapObject), m_soundPool(std::move(soundPool)), m_soundName(std::move(soundName)) {}

// Delegates with both values 0, so the unit is retained in one place only.
UnitMessage::UnitMessage(int type, Unit* unit) : UnitMessage(type, 0, 0, unit) {}

UnitMessage::UnitMessage(int type, int firstValue, int secondValue, Unit* unit)
    : Message(type, firstValue, secondValue), m_unit(retained(unit)) {}

UnitMessage::~UnitMessage() { release(m_unit); }

UnitBoolMessage::UnitBoolMessage(int type, int firstValue, int secondValue, Unit* unit, bool flag)
    : UnitMessage(type, firstValue, secondValue, unit), m_flag(flag) {}

UnitInteractionMessage::UnitInteractionMessage(int type, Unit* source, Unit* target, int value)
    : Message(type), m_source(retained(source)), m_target(retained(target)), m_value(value) {}

UnitInteractionMessage::~UnitInteractionMessage() {
  // Source and target may be the same unit: it was then retained twice and is released twice.
  release(m_source);
  release(m_target);
}

// The interaction value is fixed at 0. Only the pointer to the buff definition is kept, so the
// definition must outlive the message.
UnitBuffMessage::UnitBuffMessage(int type, Unit* source, Unit* target, const BuffData* buffData,
                                 const AbilityProgress& abilityProgress)
    : UnitInteractionMessage(type, source, target, 0), m_buffData(buffData), m_abilityProgress(abilityProgress) {}

PlayerMessage::PlayerMessage(int type, int firstValue, int secondValue, Player* player)
    : Message(type, firstValue, secondValue), m_player(retained(player)) {}

PlayerMessage::~PlayerMessage() { release(m_player); }

TwoPlayerMessage::TwoPlayerMessage(int type, int firstValue, int secondValue, Player* firstPlayer, Player* secondPlayer)
    : Message(type, firstValue, secondValue),
      m_firstPlayer(retained(firstPlayer)),
      m_secondPlayer(retained(secondPlayer)) {}

TwoPlayerMessage::~TwoPlayerMessage() {
  release(m_firstPlayer);
  release(m_secondPlayer);
}

// The caster is held through its game object. When it has none, or is null, nothing is retained
// and the message does not extend the caster's life.
AbilityMessage::AbilityMessage(int type, const AbilityData* ability, ActorObject* caster)
    : Message(type),
      m_ability(ability),
      m_caster(caster),
      m_casterObject(retained(caster ? caster->getGameObject() : nullptr)) {}

AbilityMessage::~AbilityMessage() { release(m_casterObject); }

// The cast inspects the object itself, so the caster must still exist when this is called; a null
// caster gives null.
Unit* AbilityMessage::getCasterUnit() const { return dynamic_cast<Unit*>(m_caster); }

}  // namespace vorrak
