// The operations every effect shares: the dispatch to the behaviour of its type code, the
// per-target checks and the three target walks.
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "abilities/EffectBehaviour.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"
#include "data/Localization.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

/// Codes outside the table do nothing; the factory makes no such record.
class InertEffectBehaviour : public EffectBehaviour {
 public:
  bool canCrit(const Effect&) const override { return false; }
  bool quietWhenAiHidden(const Effect&) const override { return false; }
  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return 0.0f; }
  void invoke(const Effect&, ActorObject*, const AbilityTargetInfo&) const override {}
};

}  // namespace

// Maps a type code to the object that implements it. The direct, passive and summon tables are
// asked in turn, and a null answer passes the code on to the next. The inert behaviour ends the
// chain, so callers always get a usable reference and need no null test.
const EffectBehaviour& EffectBehaviour::of(const Effect& effect) {
  if (const EffectBehaviour* direct = findDirectEffectBehaviour(effect.getType())) return *direct;
  if (const EffectBehaviour* passive = findPassiveEffectBehaviour(effect.getType())) return *passive;
  if (const EffectBehaviour* summon = findSummonEffectBehaviour(effect.getType())) return *summon;
  static const InertEffectBehaviour inert;
  return inert;
}

// Default text: the effect's own localized key with its values filled in. An empty result means no
// key is set. The behaviours that build a generated text call this first and go on only when it
// returns empty, so an authored text wins.
std::string EffectBehaviour::getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                                            const BuffData*) const {
  if (effect.descriptionKey.empty()) return std::string();
  return formatEffectValueText(getLocalizedText(effect.descriptionKey.c_str()), caster, progress);
}

std::string Effect::getDescription(Unit* caster, const AbilityProgress& progress, const BuffData* buff) const {
  return EffectBehaviour::of(*this).getDescription(*this, caster, progress, buff);
}

gx::GxSprite* Effect::createIcon() const { return EffectBehaviour::of(*this).createIcon(*this); }

bool Effect::canCrit() const { return EffectBehaviour::of(*this).canCrit(*this); }

bool Effect::quietWhenAiHidden() const { return EffectBehaviour::of(*this).quietWhenAiHidden(*this); }

bool Effect::affectsGameState() const { return EffectBehaviour::of(*this).affectsGameState(*this); }

float Effect::computeBenefit(Unit* caster, const AbilityTargetInfo& targets) const {
  return EffectBehaviour::of(*this).computeBenefit(*this, caster, targets);
}

bool Effect::canBeCastBy(ActorObject* caster, const AbilityCastingInfo& cast) const {
  return EffectBehaviour::of(*this).canBeCastBy(*this, caster, cast);
}

void Effect::invoke(ActorObject* caster, const AbilityTargetInfo& targets) const {
  EffectBehaviour::of(*this).invoke(*this, caster, targets);
}

void Effect::predictResources(ResourceMap& resources, Unit* target, ActorObject* caster,
                              const AbilityCastingInfo& cast) const {
  EffectBehaviour::of(*this).predictResources(*this, resources, target, caster, cast);
}

void Effect::applyPassive(PassiveModifierSet& modifiers, Unit* target, ActorObject* caster,
                          const AbilityCastingInfo& cast) const {
  EffectBehaviour::of(*this).applyPassive(*this, modifiers, target, caster, cast);
}

void Effect::onApplied(Unit* unit, ActorObject* caster) const {
  EffectBehaviour::of(*this).onApplied(*this, unit, caster);
}

// The null test has to stay in front: the behaviours read the unit's definition without testing
// the pointer, and target entries may carry no unit.
bool Effect::isImmune(Unit* unit) const { return unit && EffectBehaviour::of(*this).isImmune(*this, unit); }

const AbilityData* Effect::getSummonedAbility() const { return EffectBehaviour::of(*this).getSummonedAbility(*this); }

bool Effect::isCastHit(const AbilityTargetInfo& targets) const { return targets.isHit != 0; }

// Takes one draw per call, even when the hit is certain. The comparison is strict: with a chance
// of 0.75 a draw of 0.74 hits and 0.75 misses, and a chance of 0 never hits.
bool Effect::rollHitChance(ActorObject* caster, Unit* target, const AbilityTargetInfo& targets,
                           RandomGenerator& random) const {
  const float draw = random.nextFloat();
  const float chance = hitChance.getFloat(caster, target, targets.progress);
  // The generator may round a draw up to 1.0; a certain hit stays certain.
  return chance >= 1.0f || draw < chance;
}

// Tests the relation first, then the effect's own condition formula. The flags found by the
// relation test are merged into hitFlags before the condition runs, so they can be set even when
// the result is false. A null hitFlags is allowed.
bool Effect::isValidTarget(ActorObject* caster, const AbilityTarget& entry, const AbilityCastingInfo& cast,
                           unsigned int* hitFlags, RandomGenerator*) const {
  int flags = 0;
  // The namespace qualifier is needed: the plain name would find this member instead of the free
  // function.
  if (!vorrak::isValidTarget(caster, entry.unit, targetRelation, &flags, false)) return false;
  if (hitFlags) *hitFlags |= static_cast<unsigned int>(flags);
  return targetCondition.getBool(caster, entry.unit, cast.progress);
}

// Target test for a single unit outside a cast walk, used by the previews and the passive
// modifiers. It covers relation and condition, with no immunity test and no hit roll. A null
// target is refused before the flags are touched.
bool acceptsTarget(const Effect& effect, Unit* target, ActorObject* caster, const AbilityCastingInfo& cast,
                   unsigned int* hitFlags) {
  return target && effect.isValidTarget(caster, AbilityTarget{0, target}, cast, hitFlags, nullptr);
}

// The chance without a particular target: the formula receives a null target.
float Effect::getHitChance(ActorObject* caster, const AbilityProgress& progress) const {
  return hitChance.getFloat(caster, nullptr, progress);
}

// The blackboard is read only for effects that ask to be quiet; the quiet flag is set when its AI
// display value is 0.
unsigned int Effect::getBaseHitFlags() const {
  if (!quietWhenAiHidden()) return 0;
  return Utility::getBlackboard()->getInt(kKeyAiShow) == 0 ? static_cast<unsigned int>(kHitQuiet) : 0u;
}

// Collects all the reasons instead of stopping at the first, because a callback may lift one of
// them: revive removes InvalidTarget and still respects the rest. With a generator, one hit roll
// is made even for a target that has already failed; with null there is no roll and Missed cannot
// appear.
Effect::CastFailSet Effect::getCastFailFlags(ActorObject* caster, const AbilityTargetInfo& targets,
                                             const AbilityTarget& entry, unsigned int* hitFlags,
                                             RandomGenerator* random) const {
  CastFailSet fails;
  if (applyCondition == 1 && entry.isCritical == 0) fails.add(NotCritical);
  if (!isValidTarget(caster, entry, targets, hitFlags, random)) fails.add(InvalidTarget);
  if (isImmune(entry.unit)) fails.add(Immune);
  if (random && !rollHitChance(caster, entry.unit, targets, *random)) fails.add(Missed);
  return fails;
}

// Calls the function for each entry, failed ones included, and takes its return value as the final
// set of failures. Callbacks must therefore look at the set, and at the unit pointer, before
// acting.
void Effect::forEachCheckedTarget(ActorObject* caster, const AbilityTargetInfo& targets,
                                  const CheckedTargetFunction& function) const {
  const bool crits = canCrit();
  for (const AbilityTarget& entry : targets.targets) {
    unsigned int hitFlags = getBaseHitFlags();
    if (crits && entry.isCritical != 0) hitFlags |= kHitCritical;
    CastFailSet fails = getCastFailFlags(caster, targets, entry, &hitFlags, &Utility::getRandomGenerator());
    fails = function(entry.unit, hitFlags, fails);
    // Sent after the callback so that the unit receives the final set. It is sent for an empty set
    // too, which reports a success.
    if (entry.unit) entry.unit->executeTask(EffectResultTaskData(OBJECT_TASK_EFFECT_CAST_FAILED, this, fails));
  }
}

// The plain form of the walk: the function runs on targets without failures, and the set is handed
// back unchanged for the report to the unit.
void Effect::invokeOnUnitsChecked(ActorObject* caster, const AbilityTargetInfo& targets,
                                  const UnitFunction& function) const {
  forEachCheckedTarget(caster, targets, [&function](Unit* unit, unsigned int hitFlags, CastFailSet fails) {
    if (fails.empty()) function(unit, hitFlags);
    return fails;
  });
}

// Sums the expected value over the targets. A value of 40 with a hit chance of 0.75 counts 30; if
// the effect applies to critical hits only and the caster's stat 9 is 0.2, it counts 6.
float Effect::computeBenefitOverTargets(Unit* caster, const AbilityTargetInfo& targets,
                                        const BenefitFunction& function) const {
  const bool crits = canCrit();
  float sum = 0.0f;
  for (const AbilityTarget& entry : targets.targets) {
    unsigned int hitFlags = getBaseHitFlags();
    if (crits && entry.isCritical != 0) hitFlags |= kHitCritical;
    // Only the friendly-fire flag of the checks counts here; no roll is made.
    getCastFailFlags(caster, targets, entry, &hitFlags, nullptr);
    // The callback values an ordinary hit, so the critical bit is taken out again.
    hitFlags &= ~static_cast<unsigned int>(kHitCritical);
    float value = function(entry.unit, hitFlags);
    // A value of zero skips the chance formula, which could not change it.
    if (value != 0.0f) value *= hitChance.getFloat(caster, entry.unit, targets.progress);
    if (caster && applyCondition == 1) value *= caster->getStatFloat(9);
    sum += value;
  }
  return sum;
}

}  // namespace vorrak
