/*
 * Builds a small, fixed set of auras, buffs and abilities in memory for tests. One function turns
 * an effect type code into an effect whose common texts and numbers mostly derive from that code;
 * the other places such effects in auras, buffs and abilities. A buff refers to its auras by
 * address, while procs, abilities and effects name their buffs and abilities by id text. Nothing
 * is shared between calls: each one returns new content that owns its effects.
 */
#ifndef VORRAK_TESTS_ABILITIES_EFFECTFIXTUREDATABASE_H
#define VORRAK_TESTS_ABILITIES_EFFECTFIXTUREDATABASE_H

#include <memory>
#include <string>
#include <vector>

#include "data/LevelDatabase.h"

namespace vorrak::test {

/// An effect of the type code with its common fields and its own fields set to values of its
/// own, so that a field read in the wrong place shows.
inline std::unique_ptr<Effect> fixtureEffect(int type) {
  // The result is dereferenced unchecked right below, so the code has to be one that
  // Effect::create can build.
  std::unique_ptr<Effect> effect = Effect::create(type);
  const std::string tag = std::to_string(type);
  effect->descriptionKey = "T_EFFECT_" + tag;
  // Cycles through 0, 1 and 2, so neighbouring codes never share a relation: type 7 gives 1, type
  // 8 gives 2.
  effect->targetRelation = type % 3;
  effect->applyCondition = type == Effect::InstantKill ? 1 : 0;
  // The code becomes the digits after the point: type 5 gives "0.5" and type 16 gives "0.16".
  // Types 1 and 10 differ only as texts, since "0.1" and "0.10" are the same number.
  effect->hitChance.setExpression("0." + tag);
  effect->targetCondition.setExpression("ability_level > " + tag);
  // Odd codes carry a group and even ones an empty key, so both forms occur among the effects.
  effect->groupKey = type % 2 ? "T_GROUP_ODD" : "";
  switch (type) {
    case Effect::Damage:
    case Effect::Drain: {
      // Drain shares this branch because a DrainEffect is also a DamageEffect; only its
      // coefficient needs the second cast below.
      auto& damage = static_cast<DamageEffect&>(*effect);
      damage.resourceKind = type;
      damage.damageType = 7;
      damage.amount.setExpression("10 + ability_level * " + tag);
      damage.quiet = type == Effect::Drain;
      if (type == Effect::Drain) static_cast<DrainEffect&>(*effect).coefficient.setExpression("0.5");
      break;
    }
    case Effect::Regenerate: {
      auto& regenerate = static_cast<RegenerateEffect&>(*effect);
      regenerate.resourceKind = 2;
      regenerate.amount.setExpression("12");
      regenerate.quiet = true;
      break;
    }
    case Effect::AddBuff:
      // The first two ids match buffs built below; "missing" matches none of them, which gives an
      // id without a buff.
      static_cast<AddBuffEffect&>(*effect).buffIds = {"stunned", "blessed", "missing"};
      break;
    case Effect::RemoveBuff: {
      auto& remove = static_cast<RemoveBuffEffect&>(*effect);
      remove.buffCategory = 3;
      remove.count.setExpression("2");
      break;
    }
    case Effect::VisualEffect:
      static_cast<VisualEffectEffect&>(*effect).visualEffectId = 44;
      break;
    case Effect::ModifyStat: {
      auto& stat = static_cast<ModifyStatEffect&>(*effect);
      stat.statId = 7;
      stat.mode = 1;
      stat.value.setExpression("1.25");
      break;
    }
    case Effect::ModifyArmor: {
      auto& armor = static_cast<ModifyArmorEffect&>(*effect);
      armor.damageType = 2;
      armor.mode = 0;
      armor.value.setExpression("3");
      break;
    }
    case Effect::ModifyResistance: {
      auto& resistance = static_cast<ModifyResistanceEffect&>(*effect);
      resistance.damageType = 8;
      resistance.mode = 1;
      resistance.value.setExpression("2");
      break;
    }
    case Effect::ApplyUnitState:
      static_cast<ApplyUnitStateEffect&>(*effect).unitState = 1;
      break;
    case Effect::SummonUnit: {
      auto& summon = static_cast<SummonUnitEffect&>(*effect);
      summon.spawnListId = "wolves";
      summon.summonFlags = 3;
      summon.lifetime.setExpression("4");
      break;
    }
    case Effect::AudioEffect:
      static_cast<AudioEffectEffect&>(*effect).soundName = "howl_1, howl_2";
      break;
    case Effect::Taunt: {
      auto& taunt = static_cast<TauntEffect&>(*effect);
      taunt.tauntKind = 1;
      taunt.amount.setExpression("1.5");
      break;
    }
    case Effect::SummonObject: {
      auto& summon = static_cast<SummonObjectEffect&>(*effect);
      summon.spineFile = "objects/totem.json";
      summon.skin = "standard";
      summon.animation = "idle";
      summon.scriptFile = "Totem.lua";
      summon.abilityId = "spark";
      break;
    }
    // Types without a case keep just the common fields set above.
    default:
      break;
  }
  return effect;
}

/// Two auras, a stun buff (state 2), a stat buff carrying an aura, a buff with a proc, and an
/// ability holding every effect code 0 to 16 as main effects (the last four again as channel
/// effects), with a two-level ladder and costs.
inline LevelDatabaseContent effectFixtureDatabase() {
  LevelDatabaseContent content;
  // Both auras are created at once because a buff further down stores their addresses.
  auto& auras = content.auras.emplace(2);
  auras[0].id = "warcry_aura";
  auras[0].nameKey = "T_AURA_WARCRY";
  auras[0].iconFrame = "icon_warcry";
  auras[0].category = 5;
  auras[0].reservedTexts = {"a.json", "skin", "start", "end", "loop", "bone"};
  auras[0].reservedValue = 9;
  auras[0].effects.push_back(fixtureEffect(Effect::ModifyStat));
  auras[0].targetRelation = 0;
  auras[0].radius = 2;
  // Three different channel values, so a swapped colour order shows.
  auras[0].ringRed = 255;
  auras[0].ringGreen = 128;
  auras[0].ringBlue = 1;
  auras[0].reservedByte = 7;
  auras[1].id = "dread_aura";
  auras[1].targetRelation = 1;
  auras[1].radius = 1;
  auras[1].effects.push_back(fixtureEffect(Effect::ModifyResistance));

  auto& buffs = content.buffs.emplace(3);
  buffs[0].id = "stunned";
  buffs[0].nameKey = "T_BUFF_STUNNED";
  buffs[0].descriptionKey = "T_BUFF_STUNNED_DESC";
  buffs[0].category = 3;
  buffs[0].duration = 1;
  // Built by hand because fixtureEffect would set unit state 1 and a hit chance below 1; this stun
  // needs state 2 and a certain hit.
  auto stun = Effect::create(Effect::ApplyUnitState);
  static_cast<ApplyUnitStateEffect&>(*stun).unitState = 2;
  stun->targetRelation = 2;
  stun->hitChance.setExpression("1");
  buffs[0].effects.push_back(std::move(stun));
  buffs[0].effects.push_back(fixtureEffect(Effect::VisualEffect));
  buffs[1].id = "blessed";
  buffs[1].category = 1;
  buffs[1].duration = 3;
  buffs[1].effects.push_back(fixtureEffect(Effect::ModifyStat));
  // These pointers lead into the auras created above, so adding or removing auras after this point
  // could leave them dangling.
  buffs[1].auras = {&auras[0], &auras[1]};
  buffs[2].id = "thorns";
  buffs[2].duration = 2;
  buffs[2].effects.push_back(fixtureEffect(Effect::ModifyArmor));
  Proc proc;
  proc.data.trigger = 0;
  proc.data.onEnemy = true;
  proc.data.targetMode = 1;
  // Names the second ability below by its id, as the second level entry of "everything" does.
  proc.data.abilityId = "riposte";
  proc.data.chance.setExpression("0.5");
  proc.data.keepAlive = true;
  proc.data.executions.setExpression("2");
  proc.data.descriptionKey = "T_PROC_THORNS";
  buffs[2].procs.push_back(proc);

  auto& abilities = content.abilities.emplace(2);
  AbilityData& everything = abilities[0];
  everything.id = "everything";
  everything.nameKey = "T_ABILITY_EVERYTHING";
  everything.unlockKind = 2;
  everything.castSounds = {"cast_1", "cast_2"};
  everything.impactAnimation = {"fx/impact.json", "fx/impact.atlas", "boom", true, 3, 0.25f};
  everything.hitChance.setExpression("0.9");
  everything.targetingType = 2;
  everything.targetRelation = 1;
  everything.radius.setExpression("1");
  everything.levelEntries = {{1, "", 0, 0}, {4, "riposte", 2, 2500}};
  everything.resourceCosts[1].setExpression("2");
  // Grows with the level: 3 at level 1, 12 at level 4. The cost at index 0 is left unset.
  everything.resourceCosts[2].setExpression("ability_level * 3");
  // Codes are added in ascending order, so an effect's index in the list equals its type code.
  for (int type = 0; type < Effect::TypeCount; ++type) everything.effects.push_back(fixtureEffect(type));
  everything.passiveBuffIds = {"blessed"};
  // Here index and code differ: with 17 types the loop runs from 13 to 16, so channel effect 0 has
  // code 13.
  for (int type = Effect::TypeCount - 4; type < Effect::TypeCount; ++type) {
    everything.channelEffects.push_back(fixtureEffect(type));
  }
  abilities[1].id = "riposte";
  abilities[1].effects.push_back(fixtureEffect(Effect::Damage));
  return content;
}

}  // namespace vorrak::test

#endif
