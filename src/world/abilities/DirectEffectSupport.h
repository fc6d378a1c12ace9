#ifndef VORRAK_ABILITIES_DIRECTEFFECTSUPPORT_H
#define VORRAK_ABILITIES_DIRECTEFFECTSUPPORT_H

// What the direct effects' behaviours share (abilities/*Effects.cpp only).

#include <initializer_list>
#include <string>
#include <utility>

#include "abilities/EffectBehaviour.h"
#include "units/DamageRecord.h"

namespace vorrak {

/// A direct effect's behaviour over the records of class E: not critical, not quiet, changing
/// the game, adding no modifiers.
template <class E>
class DirectBehaviourOf : public EffectBehaviour {
 public:
  bool canCrit(const Effect&) const override { return false; }
  bool quietWhenAiHidden(const Effect&) const override { return false; }

 protected:
  static const E& as(const Effect& effect) { return static_cast<const E&>(effect); }
};

/// The caster as a unit; null for any other actor.
Unit* asUnit(ActorObject* actor);
/// The formula's value for the caster, the target and the progress, truncated toward zero.
int formulaAmount(const AbilityFormula& formula, ActorObject* caster, Unit* target, const AbilityProgress& progress);
/// A record of an amount before any randomness, as the computer player values it.
DamageRecord plainRecord(int kind, float amount, float baseAmount);
/// The text of "{expression|format}" for the caster and progress.
std::string amountText(const std::string& expression, const char* format, Unit* caster,
                       const AbilityProgress& progress);
/// The buff's duration as text, "0" without a buff.
std::string turnsText(const BuffData* buff);
/// The key's text with its placeholders ("{name}") filled in order.
std::string textWithParams(const char* key, std::initializer_list<std::pair<const char*, std::string>> params);

const EffectBehaviour* findResourceEffectBehaviour(int type);

}  // namespace vorrak

#endif
