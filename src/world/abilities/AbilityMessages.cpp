/*
 * Builds the messages that carry a cast's shared record, taking the ability for the base message
 * from that record, so a null record gives a null ability.
 */
#include "abilities/AbilityMessages.h"

#include "units/Unit.h"

namespace vorrak {

// The base is initialised before the member, so the ability is read before the move empties the
// parameter.
AbilityTargetMessage::AbilityTargetMessage(int type, ActorObject* caster,
                                           std::shared_ptr<AbilityTargetInfo> targetInfo)
    : AbilityMessage(type, targetInfo ? targetInfo->ability : nullptr, caster), m_targetInfo(std::move(targetInfo)) {}

AbilityCastingMessage::AbilityCastingMessage(int type, ActorObject* caster,
                                             std::shared_ptr<AbilityCastingInfo> castingInfo)
    : AbilityMessage(type, castingInfo ? castingInfo->ability : nullptr, caster),
      m_castingInfo(std::move(castingInfo)) {}

AbilityDamageMessage::AbilityDamageMessage(int type, ActorObject* caster,
                                           std::shared_ptr<AbilityCastingInfo> castingInfo, Unit* target,
                                           const DamageRecord& record)
    : AbilityCastingMessage(type, caster, std::move(castingInfo)), m_target(target), m_record(record) {
  if (m_target) m_target->retain();
}

AbilityDamageMessage::~AbilityDamageMessage() {
  // Balances the constructor's retain, and both skip a null target.
  if (m_target) m_target->release();
}

}  // namespace vorrak
