// The direct effects that move a unit's resources: damage, drain, regeneration, instant kill,
// suicide and revive.
#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "abilities/DirectEffectSupport.h"
#include "battle/Utility.h"
#include "battle/ai/AiBenefit.h"
#include "data/BuffEffectData.h"
#include "data/Localization.h"
#include "data/UnitData.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

/// A hit target record made of the casting fields, for previews.
AbilityTargetInfo hitRecord(const AbilityCastingInfo& cast) {
  // The cast is const, so a copy is made and then moved into the record. The caller's object stays
  // untouched.
  AbilityCastingInfo fields = cast;
  return AbilityTargetInfo(std::move(fields), 1);
}

// Takes a formula amount from one of the unit's resources. Cast, preview and estimate all read the
// amount through formulaAmount, so they start from the same whole number; what differs is whether
// the unit is really changed and whether a random generator is passed.
class DamageBehaviour : public DirectBehaviourOf<DamageEffect> {
 public:
  bool canCrit(const Effect&) const override { return true; }
  bool quietWhenAiHidden(const Effect& effect) const override { return as(effect).quiet; }

  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const DamageEffect& damage = as(effect);
    // Goes through the checked walk, so targets that are invalid, immune or missed take no damage.
    // The flags carry the critical, quiet and relation bits on to takeDamage.
    effect.invokeOnUnitsChecked(
        caster, targets, [&](Unit* unit, unsigned int hitFlags) { hit(damage, unit, caster, targets, hitFlags); });
  }

  // Works out the damage with calculateDamage and writes the result into the map; the unit is left
  // alone. No generator is passed and no hit roll is made, so the preview assumes that the cast
  // hits.
  void predictResources(const Effect& effect, Effect::ResourceMap& resources, Unit* target, ActorObject* caster,
                        const AbilityCastingInfo& cast) const override {
    const DamageEffect& damage = as(effect);
    // Starts without critical or quiet bits; acceptsTarget may add those of the relation test.
    unsigned int hitFlags = 0;
    if (!acceptsTarget(effect, target, caster, cast, &hitFlags)) return;
    const DamageRecord record = target->calculateDamage(
        damage.resourceKind, damage.damageType, formulaAmount(damage.amount, caster, target, cast.progress),
        asUnit(caster), hitRecord(cast), nullptr, static_cast<int>(hitFlags));
    // The entry is changed in place, so several effects previewed on one map build on each other.
    // From 20, damage of 7.5 leaves 12.5, which is stored as 12.
    int& value = resources[damage.resourceKind];
    value = truncateToInt(static_cast<float>(value) - record.amount);
  }

  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    const DamageEffect& damage = as(effect);
    return effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      const float amount = static_cast<float>(formulaAmount(damage.amount, caster, unit, targets.progress));
      // The estimate uses the formula amount directly, without a calculateDamage pass, both as the
      // amount and as the base amount.
      return AiBenefit::damageBenefit(caster, unit, plainRecord(damage.resourceKind, amount, amount));
    });
  }

  /// Immune when the unit's definition gives the damage type grade 7 or a damage factor of 0.
  bool isImmune(const Effect& effect, Unit* unit) const override {
    const UnitData* definition = unit->getUnitData();
    // No definition means no immunity, and neither does a type that is absent from both tables.
    // The two tables are independent: a type with a grade other than 7 is still immune when its
    // factor is 0.
    if (!definition) return false;
    const int type = as(effect).damageType;
    const auto grade = definition->resistances.find(type);
    if (grade != definition->resistances.end() && grade->second == 7) return true;
    const auto factor = definition->damageTypeFactors.find(type);
    return factor != definition->damageTypeFactors.end() && factor->second == 0;
  }

  gx::GxSprite* createIcon(const Effect& effect) const override {
    switch (as(effect).resourceKind) {
      case kResourceHealth:
        return createDamageTypeIcon(as(effect).damageType, -1);
      case kResourceActionPoints:
        return createIconSprite("icon_dmg_reduce_ap");
      case kResourceMana:
        return createIconSprite("icon_dmg_manadrain");
      default:
        return nullptr;
    }
  }

  std::string getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                             const BuffData* buff) const override {
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    std::string text = EffectBehaviour::getDescription(effect, caster, progress, buff);
    if (!text.empty()) return text;
    const DamageEffect& damage = as(effect);
    // A buff decides the wording before the resource kind does: mana damage dealt by a buff takes
    // the buff text, not the typed one.
    const char* key = buff                                     ? "T_GAME_ABILITY_DAMAGE_BUFF"
                      : damage.resourceKind == kResourceHealth ? "T_GAME_ABILITY_DAMAGE"
                                                               : "T_GAME_ABILITY_DAMAGETYPE";
    return textWithParams(key, {{"DMG", amountText(damage.amount.getExpression(), "damage", caster, progress)},
                                {"DMG_TYPE", getDamageTypeName(damage.damageType)},
                                {"TYPE", getResourceName(damage.resourceKind)},
                                {"TURNS", turnsText(buff)}});
  }

 protected:
  // The single place where damage is really dealt, shared with DrainBehaviour so that both follow
  // the same path. Unlike the previews it passes the random generator. The record returned tells
  // the drain how much was taken.
  static DamageRecord hit(const DamageEffect& damage, Unit* unit, ActorObject* caster, const AbilityTargetInfo& targets,
                          unsigned int hitFlags) {
    return unit->takeDamage(damage.resourceKind, damage.damageType,
                            formulaAmount(damage.amount, caster, unit, targets.progress), asUnit(caster), targets,
                            &Utility::getRandomGenerator(), static_cast<int>(hitFlags));
  }
};

/// Damage whose amount, times the coefficient, heals the caster once after the last target.
class DrainBehaviour : public DamageBehaviour {
 public:
  // The heal is based on the amounts takeDamage reports, not on the formula. Fractions are added
  // up and cut once at the end: three targets losing 7 each at a coefficient of 0.25 give 1.75 × 3
  // = 5.25, so 5 is healed. Cutting per target would give 3.
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const DrainEffect& drain = static_cast<const DrainEffect&>(effect);
    int critical = 0;
    float drained = 0.0f;
    effect.invokeOnUnitsChecked(caster, targets, [&](Unit* unit, unsigned int hitFlags) {
      const DamageRecord record = hit(drain, unit, caster, targets, hitFlags);
      // One critical hit among the targets is enough to mark the whole heal as critical.
      if (record.flags & DamageRecord::kCritical) critical = DamageRecord::kCritical;
      drained += record.amount * drain.coefficient.getFloat(caster, unit, targets.progress);
    });
    Unit* healer = asUnit(caster);
    // A caster that is not a unit has still dealt the damage by now; it just has nothing to heal.
    if (!healer) return;
    // The heal goes to the same resource kind that was drained. No generator is passed, and the
    // critical flag comes from the hits above.
    const DamageRecord healed =
        healer->heal(drain.resourceKind, truncateToInt(drained), healer, targets, nullptr, critical);
    UnitServices::get().onUnitHealed(healer, *healer, healed);
  }

  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    const DrainEffect& drain = static_cast<const DrainEffect&>(effect);
    float drained = 0.0f;
    // The walk must finish before the heal is valued, since its callback fills drained. The damage
    // part is weighted by hit chance inside the walk; drained is collected before that weighting
    // and enters the heal at its full size.
    float sum = effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      const float amount = static_cast<float>(formulaAmount(drain.amount, caster, unit, targets.progress));
      drained += amount * drain.coefficient.getFloat(caster, unit, targets.progress);
      return AiBenefit::damageBenefit(caster, unit, plainRecord(drain.resourceKind, amount, amount));
    });
    if (caster) {
      const int missing =
          std::max(0, caster->getMaxResource(drain.resourceKind) - caster->getResource(drain.resourceKind));
      // Only what the caster can take in counts as the amount, while the full drain stays as the
      // base amount. With 10 missing and 16 drained, the record holds 10 and 16.
      sum += AiBenefit::healBenefit(
          caster, caster, plainRecord(drain.resourceKind, std::min(static_cast<float>(missing), drained), drained));
    }
    return sum;
  }

  std::string getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                             const BuffData* buff) const override {
    std::string text = EffectBehaviour::getDescription(effect, caster, progress, buff);
    if (!text.empty()) return text;
    const DrainEffect& drain = static_cast<const DrainEffect&>(effect);
    // A mana drain keeps the typed text even on a buff, which differs from the rule for plain
    // damage.
    const char* key =
        drain.resourceKind != kResourceMana && buff ? "T_GAME_ABILITY_DRAIN_BUFF" : "T_GAME_ABILITY_DRAINTYPE";
    // Shown as a percentage without a target in view: a coefficient of 0.5 reads 50.
    const int coefficient = truncateToInt(drain.coefficient.getFloat(caster, nullptr, progress) * 100.0f);
    return textWithParams(key, {{"DMG", amountText(drain.amount.getExpression(), "damage", caster, progress)},
                                {"DMG_TYPE", getDamageTypeName(drain.damageType)},
                                {"TYPE", getResourceName(drain.resourceKind)},
                                {"COEFFICIENT", std::to_string(coefficient)},
                                {"TURNS", turnsText(buff)}});
  }
};

// Gives back a resource, with the same division as damage: heal changes the unit, calculateHealing
// serves the preview, and the estimate works from the formula alone.
class RegenerateBehaviour : public DirectBehaviourOf<RegenerateEffect> {
 public:
  bool canCrit(const Effect&) const override { return true; }
  bool quietWhenAiHidden(const Effect& effect) const override { return as(effect).quiet; }

  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const RegenerateEffect& regenerate = as(effect);
    Unit* healer = asUnit(caster);
    effect.invokeOnUnitsChecked(caster, targets, [&](Unit* unit, unsigned int hitFlags) {
      const DamageRecord record =
          unit->heal(regenerate.resourceKind, formulaAmount(regenerate.amount, caster, unit, targets.progress), healer,
                     targets, &Utility::getRandomGenerator(), static_cast<int>(hitFlags));
      // Reported once per healed unit, straight after its heal. The healer is null when the caster
      // is not a unit.
      UnitServices::get().onUnitHealed(healer, *unit, record);
    });
  }

  /// The gain is not held to the maximum.
  void predictResources(const Effect& effect, Effect::ResourceMap& resources, Unit* target, ActorObject* caster,
                        const AbilityCastingInfo& cast) const override {
    const RegenerateEffect& regenerate = as(effect);
    unsigned int hitFlags = 0;
    if (!acceptsTarget(effect, target, caster, cast, &hitFlags)) return;
    const DamageRecord record = target->calculateHealing(
        regenerate.resourceKind, formulaAmount(regenerate.amount, caster, target, cast.progress), asUnit(caster),
        hitRecord(cast), nullptr, static_cast<int>(hitFlags));
    int& value = resources[regenerate.resourceKind];
    // Changed in place like the damage preview, so gains and losses on one map combine: 20 with a
    // gain of 7.5 is stored as 27.
    value = truncateToInt(static_cast<float>(value) + record.amount);
  }

  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    const RegenerateEffect& regenerate = as(effect);
    return effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      const int kind = regenerate.resourceKind;
      // The estimate, unlike the preview, counts only what fits. With 5 missing, a formula amount
      // of 12 is worth 5. The lower bound of 0 covers a unit that is above its maximum.
      const int missing = std::max(0, unit->getMaxResource(kind) - unit->getResource(kind));
      const float gain =
          static_cast<float>(std::min(missing, formulaAmount(regenerate.amount, caster, unit, targets.progress)));
      return AiBenefit::healBenefit(caster, unit, plainRecord(kind, gain, gain));
    });
  }

  gx::GxSprite* createIcon(const Effect& effect) const override {
    switch (as(effect).resourceKind) {
      case kResourceHealth:
        return createIconSprite("icon_dmg_heal");
      case kResourceActionPoints:
        return createIconSprite("icon_dmg_ap");
      case kResourceMana:
        return createIconSprite("icon_dmg_mana");
      default:
        return nullptr;
    }
  }

  /// Per turn for a buff or for one of the caster's passive abilities.
  std::string getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                             const BuffData* buff) const override {
    std::string text = EffectBehaviour::getDescription(effect, caster, progress, buff);
    if (!text.empty()) return text;
    const RegenerateEffect& regenerate = as(effect);
    // The null test on the caster has to precede getUnitData. An ability found among the unit's
    // passives reads as working each turn even though no buff is given.
    const bool perTurn =
        buff || (caster && UnitData::findPassiveAbility(caster->getUnitData(), progress.getAbilityId()));
    const char* key = regenerate.resourceKind == kResourceHealth
                          ? (perTurn ? "T_GAME_ABILITY_HEAL_BUFF" : "T_GAME_ABILITY_HEAL")
                          : (perTurn ? "T_GAME_ABILITY_REGENERATIONTYPE" : "T_GAME_ABILITY_REGENERATE");
    return textWithParams(key,
                          {{"HEAL", amountText(regenerate.amount.getExpression(), "regeneration", caster, progress)},
                           {"TYPE", getResourceName(regenerate.resourceKind)},
                           {"TURNS", turnsText(buff)}});
  }
};

// Sets health to 0 directly instead of dealing damage, so the damage calculation has no part in
// it. The usual target checks still apply.
class InstantKillBehaviour : public DirectBehaviourOf<InstantKillEffect> {
 public:
  bool canCrit(const Effect&) const override { return true; }

  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    effect.invokeOnUnitsChecked(
        caster, targets, [&](Unit* unit, unsigned int) { unit->setResource(kResourceHealth, 0, asUnit(caster)); });
  }

  void predictResources(const Effect& effect, Effect::ResourceMap& resources, Unit* target, ActorObject* caster,
                        const AbilityCastingInfo& cast) const override {
    unsigned int hitFlags = 0;
    // Zero is assigned, not subtracted, so whatever earlier effects predicted for this entry is
    // replaced.
    if (acceptsTarget(effect, target, caster, cast, &hitFlags)) resources[0] = 0;
  }

  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    return effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      // Valued as damage equal to the health the unit has now, so a kill on a unit with 80 health
      // counts as 80 damage.
      const float health = static_cast<float>(unit->getHealth());
      return AiBenefit::damageBenefit(caster, unit, plainRecord(0, health, health));
    });
  }

  /// A unit that takes no damage at all cannot be killed outright.
  bool isImmune(const Effect&, Unit* unit) const override { return unit->getStatFloat(8) == 0.0f; }

  std::string getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                             const BuffData* buff) const override {
    std::string text = EffectBehaviour::getDescription(effect, caster, progress, buff);
    return text.empty() ? getLocalizedText("T_GAME_ABILITY_ORDER_ASSASSIN_DEADLYTHRUSTS_EFFECT1") : text;
  }
};

/// Kills the caster, whatever the targets.
class SuicideBehaviour : public DirectBehaviourOf<SuicideEffect> {
 public:
  // Skips the target walk altogether: no validity test, immunity test or hit roll can stop it. The
  // unit is passed as the source of its own death, and a caster that is not a unit is ignored.
  void invoke(const Effect&, ActorObject* caster, const AbilityTargetInfo&) const override {
    if (Unit* unit = asUnit(caster)) unit->setResource(kResourceHealth, 0, unit);
  }

  void predictResources(const Effect&, Effect::ResourceMap& resources, Unit* target, ActorObject* caster,
                        const AbilityCastingInfo&) const override {
    // The first test matters when the caster is not a unit: asUnit then gives null, which would
    // equal a null target.
    if (target && target == asUnit(caster)) resources[0] = 0;
  }

  float computeBenefit(const Effect&, Unit* caster, const AbilityTargetInfo&) const override {
    // A cost, not a gain: a caster with 50 health counts −5, so giving up a healthy unit weighs
    // more than giving up a wounded one.
    return caster ? -0.1f * static_cast<float>(caster->getHealth()) : 0.0f;
  }

  std::string getDescription(const Effect&, Unit*, const AbilityProgress&, const BuffData*) const override {
    return getLocalizedText("T_GAME_ABILITY_SUICIDE_EFFECT");
  }
};

/// Brings a dead unit of either side back with 1 health.
class ReviveBehaviour : public DirectBehaviourOf<ReviveEffect> {
 public:
  // Uses the full walk and not invokeOnUnitsChecked, because a dead target arrives with
  // InvalidTarget set and the plain form would skip it. The other failures are kept, so an immune
  // or missed unit stays dead.
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    effect.forEachCheckedTarget(caster, targets, [](Unit* unit, unsigned int, Effect::CastFailSet fails) {
      // A dead unit always fails the relation test: only being alive makes it invalid here.
      if (!unit || unit->isAlive()) {
        fails.add(Effect::InvalidTarget);
      } else {
        fails.remove(Effect::InvalidTarget);
      }
      if (fails.empty()) {
        // Health is set after the revival, so the value 1 replaces whatever revive() leaves. No
        // unit is named as the source.
        unit->revive();
        unit->setResource(kResourceHealth, 1, nullptr);
      }
      // The corrected set is what the unit is told, so a successful revival is not reported as an
      // invalid target.
      return fails;
    });
  }

  // Revival adds nothing to the estimate, whoever the targets are.
  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return 0.0f; }

  gx::GxSprite* createIcon(const Effect&) const override { return createIconSprite("icon_dmg_heal"); }

  std::string getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                             const BuffData* buff) const override {
    std::string text = EffectBehaviour::getDescription(effect, caster, progress, buff);
    if (!text.empty()) return text;
    // There is no amount formula here, so amountText gets an empty expression and builds
    // "{|regeneration}". The resource named is kind 0.
    return textWithParams(buff ? "T_GAME_ABILITY_HEAL_BUFF" : "T_GAME_ABILITY_HEAL",
                          {{"HEAL", amountText(std::string(), "regeneration", caster, progress)},
                           {"TYPE", getResourceName(0)},
                           {"TURNS", turnsText(buff)}});
  }
};

}  // namespace

// Null for a null actor as well as for one that is not a unit, so callers need a single test.
Unit* asUnit(ActorObject* actor) { return dynamic_cast<Unit*>(actor); }

// The one place where a formula result becomes a whole number: 12.9 counts as 12 in the cast, the
// preview and the estimate alike.
int formulaAmount(const AbilityFormula& formula, ActorObject* caster, Unit* target, const AbilityProgress& progress) {
  return truncateToInt(formula.getFloat(caster, target, progress));
}

// Builds a record for the estimates without a damage calculation. The damage type of −1 stands for
// no type, and the fields not set here keep their defaults.
DamageRecord plainRecord(int kind, float amount, float baseAmount) {
  DamageRecord record;
  record.kind = kind;
  record.damageType = -1;
  record.amount = amount;
  record.baseAmount = baseAmount;
  return record;
}

// Wraps the formula's source text in a template that formatEffectValueText resolves: the
// expression "5*2" with the format "damage" becomes "{5*2|damage}".
std::string amountText(const std::string& expression, const char* format, Unit* caster,
                       const AbilityProgress& progress) {
  return formatEffectValueText("{" + expression + "|" + format + "}", caster, progress);
}

std::string turnsText(const BuffData* buff) { return buff ? std::to_string(buff->duration) : "0"; }

// Fills the placeholders one after another in the same string, in list order, so each step works
// on the result of the one before.
std::string textWithParams(const char* key, std::initializer_list<std::pair<const char*, std::string>> params) {
  std::string text = getLocalizedText(key);
  for (const auto& param : params) replacePlaceholder(param.first, param.second, text);
  return text;
}

// The instances are created on the first call and live until the program ends, so the pointer may
// be kept. Null means that the code belongs to another group of effects.
const EffectBehaviour* findResourceEffectBehaviour(int type) {
  static const DamageBehaviour damage;
  static const DrainBehaviour drain;
  static const RegenerateBehaviour regenerate;
  static const InstantKillBehaviour instantKill;
  static const SuicideBehaviour suicide;
  static const ReviveBehaviour revive;
  switch (type) {
    case Effect::Damage:
      return &damage;
    case Effect::Drain:
      return &drain;
    case Effect::Regenerate:
      return &regenerate;
    case Effect::InstantKill:
      return &instantKill;
    case Effect::Suicide:
      return &suicide;
    case Effect::Revive:
      return &revive;
    default:
      return nullptr;
  }
}

}  // namespace vorrak
