/*
 * Sends the fields of each record to a visitor, one call per field, together with the range or
 * name table that applies. Control runs from the outside in: visitCampaign calls visitLevel for
 * each level, which goes on to layers, objects, cells and spawn pools, and visitAbility,
 * visitUnit, visitAura and visitBuff pass their effects to the visitor as lists. The sequence of
 * calls is the file layout, so moving, adding or dropping one changes the format. Several
 * functions branch on a field they have just visited, which works for a reader only because that
 * call has already filled it.
 */
#ifndef VORRAK_DATA_LEVELRECORDFIELDS_H
#define VORRAK_DATA_LEVELRECORDFIELDS_H

// The one definition of every level-database record: each visit function lists a record's
// fields in stored order with their kinds. The loader, the writer and the content compiler walk
// these same lists with their own visitors, so the file layout is written down once.
//
// A visitor offers one method per field kind (i32, flag, str, list, ...). Visit functions take
// the record as R& so that readers get writable fields and writers const ones.

#include <cstdint>
#include <type_traits>

#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/Effect.h"
#include "data/LevelEnums.h"
#include "data/LevelRecords.h"
#include "data/UnitData.h"
#include "data/WorldData.h"

namespace vorrak {
namespace fields {

/// To with the constness of From.
template <class To, class From>
using LikeConst = std::conditional_t<std::is_const<From>::value, const To, To>;

// The ranges of the numeric fields (FieldRange). The database reader takes what the content
// compiler wrote; the compiler holds each source value to its field's range.

/// Codes the rules compare with a few values (others act as none) and numbers they only carry.
constexpr FieldRange kAnyInt{INT32_MIN, INT32_MAX};
// Negative values must be admitted, because a negative definition index marks an empty unit cell.
constexpr FieldRange kAnyShort{INT16_MIN, INT16_MAX};
/// A formula read as a truth or a count: what a stored constant can be read as.
constexpr FieldRange kAnyConstant{0, INT32_MAX};
/// Tiles from a tile: sight, reach and areas are walked tile by tile, so they stay small.
constexpr FieldRange kTileDistance{0, 64};
// Signed, so that a tile can shorten sight as well as extend it.
constexpr FieldRange kTileBonus{-64, 64};
/// A column or row of the largest map the compiler writes, and that map's size.
constexpr FieldRange kMapTile{0, 4095};
// A map 4096 tiles wide has the columns 0 to 4095, which is why this ends one above kMapTile. The
// largest map has 4096 x 4096 = 16777216 cells, well within an int32.
constexpr FieldRange kMapSize{1, 4096};
/// Drawn against a number in [0, 1).
constexpr FieldRange kChance{0, 1};
// Whole percent, unlike kChance: a quarter is 25 here and 0.25 there.
constexpr FieldRange kPercent{0, 100};
/// Health, mana, damage, costs, budgets and gold: far below where the battle's sums overflow.
constexpr FieldRange kAmount{0, 1000000};
/// What a buff adds to a stat or multiplies it by.
constexpr FieldRange kModifier{0, 1000};
/// A factor of damage.
constexpr FieldRange kFactor{0, 100};
constexpr FieldRange kRepeats{0, 100};
/// Turns of cooldowns, channels and summons; a buff of -1 turns stays for good.
constexpr FieldRange kTurns{0, 1000};
constexpr FieldRange kBuffTurns{-1, 1000};
// Used for whole numbers, such as the pauses of a frame animation, and for floats, such as a
// sound's cooldown.
constexpr FieldRange kSeconds{0, 3600};
constexpr FieldRange kFrameRate{0, 1000};
constexpr FieldRange kAngle{0, 360};
/// Resistance grades: 7 is immune.
constexpr FieldRange kGrade{0, 7};
/// Stored as an int but handed on as a float, exact up to 2^24.
constexpr FieldRange kLoot{0, 1 << 24};
// Ends where a stored int ends, because the 64-bit price is narrowed to 32 bits when written.
constexpr FieldRange kPrice{0, INT32_MAX};
/// The cost of stepping on a tile, summed along paths; -1 is impassable.
constexpr FieldRange kWayCost{-1, 100};
/// Spawn weights are summed over a list's entries.
constexpr FieldRange kSpawnWeight{0, 10000};
/// A footprint covers each tile of a 7 x 7 square around its anchor at most once.
constexpr FieldRange kFootprintOffset{-3, 3};
// Offsets from -3 to 3 give 7 columns and 7 rows, hence at most 49 cells.
constexpr FieldRange kFootprintCells{0, 49};
/// Pixels of art and of offsets above the map, and speeds in pixels a second.
constexpr FieldRange kPixels{-65536, 65536};
constexpr FieldRange kSize{0, 65536};
constexpr FieldRange kElevation{-65536, 65536};
constexpr FieldRange kSpeed{0, 100000};
/// A scale of a skeleton.
constexpr FieldRange kScale{0, 100};
constexpr FieldRange kAiWeight{-1000, 1000};
/// Encounters are stored one above their number.
constexpr FieldRange kEncounter{INT32_MIN, INT32_MAX - 1};

/// The range of a stat's formula (kStatNames).
inline FieldRange statRange(int32_t stat) {
  // The ranges hold for constants in the formulas. A stat number without a case of its own gets
  // the range of the maxima.
  switch (stat) {
    // With both limits at 100, the product stays at or below 100 x 100 = 10000.
    case kStatMaxActionPoints:  // a move reaches action points times movePerActionPoint
    case kStatMovePerActionPoint:
      return {0, 100};
    case kStatSightRange:
      return kTileDistance;
    case kStatDamageDealt:
    case kStatDamageTaken:
      return kFactor;
    case kStatCritChance:
      return kChance;
    default:  // the maxima of health, mana and the other resources
      return kAmount;
  }
}

/// The range of an ability's cost in any resource.
inline FieldRange resourceCostRange(int32_t) { return kAmount; }

// The flags here are byte flags, which the writer stores as one byte where flag takes an int.
// Exchanging the two kinds would shift each field after them.
template <class V, class R>
void visitProc(V& v, R& p) {
  v.i32("trigger", p.trigger, kProcTriggerNames);
  v.byteFlag("onAlly", p.onAlly);
  v.byteFlag("onEnemy", p.onEnemy);
  v.byteFlag("onSelf", p.onSelf);
  // The range is wider than the three values of ProcTargetMode, so other numbers pass this point
  // too.
  v.i32("targetMode", p.targetMode, kAnyInt);
  v.i32("casterMode", p.casterMode, kAnyInt);
  v.str("abilityId", p.abilityId);
  v.formula("chance", p.chance, kChance);
  v.byteFlag("reflect", p.reflect);
  v.byteFlag("keepAlive", p.keepAlive);
  v.formula("executions", p.executions, kRepeats);
  v.str("descriptionKey", p.descriptionKey);
}

/// The fields of an effect after its type code, by its class.
template <class V, class E>
void visitEffect(V& v, E& e) {
  // These six fields come first for each effect whatever its class, so a visitor can handle them
  // before the class matters.
  v.str("descriptionKey", e.descriptionKey);
  v.i32("targetRelation", e.targetRelation, kRelationNames);
  v.i32("applyCondition", e.applyCondition, kAnyInt);
  v.formula("hitChance", e.hitChance, kChance);
  v.formula("targetCondition", e.targetCondition, kAnyConstant);
  v.str("groupKey", e.groupKey);
  // getType is asked of the object itself, so a reader has to create the right class from the type
  // code before it calls this. The downcasts below are unchecked and rely on the code matching the
  // class.
  switch (e.getType()) {
    case Effect::Damage:
    // Drain shares the damage layout, which requires DrainEffect to be a DamageEffect as well.
    case Effect::Drain: {
      auto& d = static_cast<LikeConst<DamageEffect, E>&>(e);
      v.i32("resourceKind", d.resourceKind, kResourceKindNames);
      v.i32("damageType", d.damageType, kDamageTypeNames);
      v.formula("amount", d.amount, kAmount);
      v.flag("quiet", d.quiet, FlagRule::NonZero);
      // The coefficient is the last field of a drain; a plain damage effect ends after "quiet".
      if (e.getType() == Effect::Drain) {
        v.formula("coefficient", static_cast<LikeConst<DrainEffect, E>&>(e).coefficient, kFactor);
      }
      break;
    }
    case Effect::Regenerate: {
      auto& r = static_cast<LikeConst<RegenerateEffect, E>&>(e);
      v.i32("resourceKind", r.resourceKind, kResourceKindNames);
      v.formula("amount", r.amount, kAmount);
      v.flag("quiet", r.quiet, FlagRule::NonZero);
      break;
    }
    case Effect::AddBuff:
      // Buffs are named by id here, not pointed to, so the visitor needs no buff records to handle
      // this effect.
      v.strList("buffIds", static_cast<LikeConst<AddBuffEffect, E>&>(e).buffIds);
      break;
    case Effect::RemoveBuff: {
      auto& r = static_cast<LikeConst<RemoveBuffEffect, E>&>(e);
      v.i32("buffCategory", r.buffCategory, kAnyInt);
      v.formula("count", r.count, kAnyConstant);
      break;
    }
    case Effect::VisualEffect:
      v.i32("visualEffectId", static_cast<LikeConst<VisualEffectEffect, E>&>(e).visualEffectId, kAnyInt);
      break;
    // Stat, armor and resistance changes share one shape: what is changed, a mode and a value.
    // They differ in the first field, which is a stat number for this one and a damage type for
    // the other two.
    case Effect::ModifyStat: {
      auto& m = static_cast<LikeConst<ModifyStatEffect, E>&>(e);
      v.i32("statId", m.statId, kStatNames);
      v.i32("mode", m.mode, kAnyInt);
      v.formula("value", m.value, kModifier);
      break;
    }
    case Effect::ModifyArmor: {
      auto& m = static_cast<LikeConst<ModifyArmorEffect, E>&>(e);
      v.i32("damageType", m.damageType, kDamageTypeNames);
      v.i32("mode", m.mode, kAnyInt);
      v.formula("value", m.value, kModifier);
      break;
    }
    case Effect::ModifyResistance: {
      auto& m = static_cast<LikeConst<ModifyResistanceEffect, E>&>(e);
      v.i32("damageType", m.damageType, kDamageTypeNames);
      v.i32("mode", m.mode, kAnyInt);
      v.formula("value", m.value, kModifier);
      break;
    }
    case Effect::ApplyUnitState:
      v.i32("unitState", static_cast<LikeConst<ApplyUnitStateEffect, E>&>(e).unitState, kUnitStateNames);
      break;
    case Effect::SummonUnit: {
      auto& s = static_cast<LikeConst<SummonUnitEffect, E>&>(e);
      v.str("spawnListId", s.spawnListId);
      v.i32("summonFlags", s.summonFlags, kAnyInt);
      // The lifetime is a formula, so it can be an expression; the range of 0 to 1000 turns binds
      // only a constant.
      v.formula("lifetime", s.lifetime, kTurns);
      break;
    }
    case Effect::AudioEffect:
      v.str("soundName", static_cast<LikeConst<AudioEffectEffect, E>&>(e).soundName);
      break;
    case Effect::Taunt: {
      auto& t = static_cast<LikeConst<TauntEffect, E>&>(e);
      v.i32("tauntKind", t.tauntKind, kAnyInt);
      v.formula("amount", t.amount, kAmount);
      break;
    }
    case Effect::SummonObject: {
      auto& s = static_cast<LikeConst<SummonObjectEffect, E>&>(e);
      v.str("spineFile", s.spineFile);
      v.str("skin", s.skin);
      v.str("animation", s.animation);
      v.str("scriptFile", s.scriptFile);
      v.str("abilityId", s.abilityId);
      break;
    }
    default:  // revive, instant kill and suicide have no fields of their own
      break;
  }
}

/// The part that auras and buffs share.
template <class V, class R>
void visitBuffEffect(V& v, R& b) {
  v.str("id", b.id);
  v.str("nameKey", b.nameKey);
  v.str("descriptionKey", b.descriptionKey);
  v.str("iconFrame", b.iconFrame);
  v.i32("category", b.category, kAnyInt);
  // No count goes with these texts, so the size of reservedTexts is part of the layout and must be
  // the same for reading and writing.
  for (size_t i = 0; i < b.reservedTexts.size(); ++i) v.str("reservedTexts", b.reservedTexts[i]);
  v.i32("reservedValue", b.reservedValue, kAnyInt);
  v.effects("effects", b.effects);
  // Each list element wraps its stored part in data; whatever else a proc holds is not stored.
  v.list("procs", b.procs, [](auto& v2, auto& proc) { visitProc(v2, proc.data); });
}

// The fields of the aura follow the shared part, so a change to visitBuffEffect moves them and
// those of buffs alike.
template <class V, class R>
void visitAura(V& v, R& a) {
  visitBuffEffect(v, a);
  v.i32("targetRelation", a.targetRelation, kRelationNames);
  v.i32("radius", a.radius, kTileDistance);
  // The ring colour and the byte after it are single bytes in memory, but the writer gives each a
  // whole int, so lowByte must not be exchanged for byteFlag.
  v.lowByte("ringRed", a.ringRed);
  v.lowByte("ringGreen", a.ringGreen);
  v.lowByte("ringBlue", a.ringBlue);
  v.lowByte("reservedByte", a.reservedByte);
}

template <class V, class R>
void visitBuff(V& v, R& b) {
  visitBuffEffect(v, b);
  v.i32("duration", b.duration, kBuffTurns);
  // The record points to its auras while the writer stores their ids, so a reader must be able to
  // turn an id back into an AuraData.
  v.auras("auras", b.auras);
}

// The layout has two lengths: four fields for the caster's animation, six for an impact. The
// record does not say which it is, so the caller must pass the same impact value whenever it
// visits the same field.
template <class V, class R>
void visitAnimationSpec(V& v, R& a, bool impact) {
  v.str("skeletonFile", a.skeletonFile);
  v.str("atlasFile", a.atlasFile);
  v.str("animationName", a.animationName);
  v.byteFlag("lowerLayer", a.lowerLayer);
  if (!impact) return;
  v.f32("spread", a.spread, kSeconds);
  v.i32("placement", a.placement, kAnyInt);
}

template <class V, class R>
void visitAbility(V& v, R& a) {
  v.str("id", a.id);
  v.str("nameKey", a.nameKey);
  v.str("summaryKey", a.summaryKey);
  v.str("descriptionKey", a.descriptionKey);
  v.str("iconFrame", a.iconFrame);
  v.i32("unlockKind", a.unlockKind, kAnyInt);
  v.str("unlockLocationKey", a.unlockLocationKey);
  v.strList("castSounds", a.castSounds);
  v.str("casterAnimationState", a.casterAnimationState);
  // False ends the specification after lowerLayer; the impact animation further down passes true
  // and so carries spread and placement too.
  v.record("casterAnimation", a.casterAnimation, [](auto& v2, auto& spec) { visitAnimationSpec(v2, spec, false); });
  v.formula("targetCondition", a.targetCondition, kAnyConstant);
  v.str("noteKey", a.noteKey);
  v.str("castAnnouncementKey", a.castAnnouncementKey);
  v.formula("channelTurns", a.channelTurns, kTurns);
  v.str("reservedText", a.reservedText);
  v.strList("impactSounds", a.impactSounds);
  v.byteFlag("impactSoundAtEachTarget", a.impactSoundAtEachTarget);
  v.record("impactAnimation", a.impactAnimation, [](auto& v2, auto& spec) { visitAnimationSpec(v2, spec, true); });
  v.formula("hitChance", a.hitChance, kChance);
  v.formula("cooldown", a.cooldown, kTurns);
  v.i32("targetingType", a.targetingType, kTargetingTypeNames);
  v.i32("targetRelation", a.targetRelation, kRelationNames);
  v.formula("range", a.range, kTileDistance);
  v.formula("radius", a.radius, kTileDistance);
  v.formula("coneAngle", a.coneAngle, kAngle);
  v.byteFlag("targetsDeadUnits", a.targetsDeadUnits);
  v.byteFlag("novaIncludesCasterTiles", a.novaIncludesCasterTiles);
  // The nested lambda gets the visitor again as v2, so entries are handled by the same reader or
  // writer as the ability itself.
  v.list("levels", a.levelEntries, [](auto& v2, auto& entry) {
    v2.i32("requiredPlayerLevel", entry.requiredPlayerLevel, kAnyInt);
    v2.str("requiredAbilityId", entry.requiredAbilityId);
    v2.i32("requiredAbilityLevel", entry.requiredAbilityLevel, kAnyInt);
    // Held in 64 bits and stored in 32, which is why the price has a field kind of its own.
    v2.wide("price", entry.price, kPrice);
  });
  // Pairs of resource kind and formula. The last argument is a function, so that a range can
  // depend on the key; for costs it gives kAmount for each.
  v.formulaMap("costs", a.resourceCosts, kResourceKindNames, resourceCostRange);
  v.effects("effects", a.effects);
  v.strList("passiveBuffIds", a.passiveBuffIds);
  // A separate list with its own count, so an ability without channel effects still stores a count
  // of 0.
  v.effects("channelEffects", a.channelEffects);
}

template <class V, class R>
void visitUnit(V& v, R& u) {
  v.str("id", u.id);
  // The record holds a pointer, but the stream holds the name of the family, and an empty name
  // stands for none.
  v.family("family", u.family);
  v.str("nameKey", u.nameKey);
  v.str("text2", u.text2);
  v.str("airplaneAnimation", u.airplaneAnimation);
  v.str("skeletonPath", u.skeletonPath);
  v.strList("skins", u.skins);
  v.f32("skeletonValue", u.skeletonValue, kScale);
  v.strList("ambientSounds", u.ambientSounds);
  v.list("sounds", u.sounds, [](auto& v2, auto& s) {
    v2.i32("trigger", s.trigger, kAnyInt);
    v2.str("key", s.key);
    v2.str("soundName", s.soundName);
    v2.f32("cooldown", s.cooldown, kSeconds);
  });
  // statRange is called with each entry's key: a constant for stat 6, the sight range, must lie
  // within 0 to 64, while one for stat 0, the maximum health, may reach 1000000.
  v.formulaMap("stats", u.statFormulas, kStatNames, statRange);
  v.list("damageTypes", u.damageTypes, [](auto& v2, auto& d) {
    v2.i32("damageType", d.damageType, kDamageTypeNames);
    v2.i32("grade", d.grade, kGrade);
    v2.i32("factor", d.factor, kFactor);
  });
  v.intList("immuneStates", u.immuneStates, kUnitStateNames);
  v.i32("valueA", u.valueA, kAnyInt);
  v.i32("valueB", u.valueB, kAnyInt);
  v.str("textField", u.textField);
  v.i32("valueC", u.valueC, kAnyInt);
  v.i32("valueD", u.valueD, kAnyInt);
  v.str("defaultFaction", u.defaultFaction);
  v.i32("unitClass", u.unitClass, kUnitClassNames);
  v.f32("moveSpeed", u.moveSpeed, kSpeed);
  // EqualsOne and NonZero part ways on other numbers: a stored 2 is false here but true for flagL
  // and flagM below.
  v.flag("flagA", u.flagA, FlagRule::EqualsOne);
  v.flag("flagB", u.flagB, FlagRule::EqualsOne);
  v.flag("startTask", u.startTask, FlagRule::EqualsOne);
  v.flag("flagD", u.flagD, FlagRule::EqualsOne);
  v.flag("usesMana", u.usesMana, FlagRule::EqualsOne);
  v.flag("flagF", u.flagF, FlagRule::EqualsOne);
  v.flag("flagG", u.flagG, FlagRule::EqualsOne);
  v.flag("capturable", u.capturable, FlagRule::EqualsOne);
  v.flag("flagI", u.flagI, FlagRule::EqualsOne);
  v.flag("flagJ", u.flagJ, FlagRule::EqualsOne);
  v.flag("flagK", u.flagK, FlagRule::EqualsOne);
  v.i32("supplyCapacity", u.supplyCapacity, kAmount);
  v.flag("flagL", u.flagL, FlagRule::NonZero);
  v.flag("flagM", u.flagM, FlagRule::NonZero);
  v.i32("transportCapacity", u.transportCapacity, kAmount);
  v.i32("dropChance", u.dropChance, kPercent);
  // Stored as an int; the separate kind lets a visitor pass the number through a float. Up to 2^24
  // = 16777216 each whole number survives that, which is what kLoot ensures.
  v.intViaFloat("dropMin", u.dropMin, kLoot);
  v.intViaFloat("dropMax", u.dropMax, kLoot);
  v.i32("goldBase", u.goldBase, kAmount);
  // The range between name and lambda limits the number of cells, while kFootprintOffset limits
  // each offset.
  v.list("footprint", u.footprint, kFootprintCells, [](auto& v2, auto& offset) {
    v2.i32("column", offset.column, kFootprintOffset);
    v2.i32("row", offset.row, kFootprintOffset);
  });
  v.f32("hudOffsetX", u.hudOffsetX, kPixels);
  v.f32("hudHeight", u.hudHeight, kPixels);
  v.f32("aiValueA", u.aiValueA, kAiWeight);
  v.i32("aiValueB", u.aiValueB, kAiWeight);
  v.f32("aiValueC", u.aiValueC, kAiWeight);
  v.f32("aiValueD", u.aiValueD, kAiWeight);
  v.flag("keepsBody", u.keepsBody, FlagRule::EqualsOne);
  v.abilities("abilities", u.abilities);
  // The two ability lists have the same form and are told apart only by their position.
  v.abilities("passiveAbilities", u.passiveAbilityData);
  // passiveEffects is dereferenced without a test, so it must point to an object even for a unit
  // without passive effects.
  v.effects("passiveEffects", u.passiveEffects->effects);
}

/// The discarded header of the "UNIT" section: count and strings; count and, per element, a
/// count and that many u32; u32; u32; string; u32.
template <class V>
void visitUnitSectionHeader(V& v) {
  // These locals exist only to give the visitor something to work on. A reader fills them and they
  // are dropped on return; the writer finds them empty and stores two counts of 0, the ints as 0
  // and an empty text.
  std::vector<std::string> names;
  std::vector<std::vector<int32_t>> groups;
  v.strList("headerNames", names);
  v.list("headerGroups", groups, [](auto& v2, auto& group) { v2.intList("values", group, kAnyInt); });
  v.ignoredInt("header1");
  v.ignoredInt("header2");
  std::string text;
  v.str("headerText", text);
  v.ignoredInt("header3");
}

template <class V, class R>
void visitSpriteSheet(V& v, R& s) {
  v.tag("tag", s.tag);
  // A record with another tag consists of the tag alone. The test has to follow the visit of the
  // tag, since a reader knows the tag only then.
  if (s.tag != "SSHT") return;
  v.str("sheetName", s.sheetName);
  // Each frame is a pair of name and index, stored in that order.
  v.list("frames", s.frames, [](auto& v2, auto& frame) {
    v2.str("name", frame.first);
    v2.i32("index", frame.second, kAnyInt);
  });
}

template <class V, class R>
void visitFrameAnimation(V& v, R& a) {
  v.str("name", a.name);
  v.flag("loops", a.loops, FlagRule::NonZero);
  v.i32("pauseMin", a.pauseMin, kSeconds);
  v.i32("pauseMax", a.pauseMax, kSeconds);
  v.i32("frameRate", a.frameRate, kFrameRate);
  v.strList("frames", a.frames);
}

template <class V, class R>
void visitSkeletonBounds(V& v, R& s) {
  v.str("name", s.name);
  v.i32("index", s.index, kAnyInt);
  v.i32("width", s.width, kSize);
  v.i32("height", s.height, kSize);
  // The position may be negative, whereas width and height above start at 0.
  v.i32("x", s.x, kPixels);
  v.i32("y", s.y, kPixels);
}

template <class V, class R>
void visitTheme(V& v, R& t) {
  v.str("name", t.name);
  v.str("altName", t.altName);
  // The visitor gets the whole table at once, and the writer puts out its 32 components without a
  // count, so the table's size is part of the layout.
  v.colours("colours", t.colours);
  v.str("layerShader", t.layerShader);
  v.str("objectShader", t.objectShader);
  v.str("unitShader", t.unitShader);
  v.i32("ambientSetId", t.ambientSetId, kAnyInt);
  v.i32("value2", t.value2, kAnyInt);
  v.i32("value3", t.value3, kAnyInt);
  v.strList("music", t.music);
  v.strList("music2", t.music2);
  v.strList("ambientLoops", t.ambientLoops);
  v.strList("ambientEffects", t.ambientEffects);
}

template <class V, class R>
void visitTileType(V& v, R& t) {
  // A way cost of -1 is a mark and not a price, so code that sums costs has to test for it first.
  v.i32("wayCost", t.wayCost, kWayCost);
  v.i32("value2", t.value2, kAnyInt);
  v.i32("value3", t.value3, kAnyInt);
  v.i32("sightBonus", t.sightBonus, kTileBonus);
  v.flag("blocksSightMode1", t.blocksSightMode1, FlagRule::NonZero);
  v.flag("blocksSightMode0", t.blocksSightMode0, FlagRule::NonZero);
  v.flag("overlooksBlockers", t.overlooksBlockers, FlagRule::NonZero);
  v.str("name", t.name);
  v.flag("flag9", t.flag9, FlagRule::NonZero);
  v.flag("flag10", t.flag10, FlagRule::NonZero);
  v.flag("allowsSupply", t.allowsSupply, FlagRule::NonZero);
  // Unused places still take up an int each. Leaving one out would make flag13, or the start of
  // the next tile type, read the wrong bytes.
  v.ignoredInt("ignored12");
  v.flag("flag13", t.flag13, FlagRule::NonZero);
  v.ignoredInt("ignored14");
  v.ignoredInt("ignored15");
}

template <class V, class R>
void visitFaction(V& v, R& f) {
  v.str("id", f.id);
  v.str("side", f.side);
  // The keys are strings here, so the int-keyed intMap does not fit. Neither a name table nor a
  // range goes along with the numbers.
  v.relationMap("relations", f.relations);
}

template <class V, class R>
void visitUnitFamily(V& v, R& f) {
  v.str("name", f.name);
  v.str("nameKey", f.nameKey);
  // Damage type to grade: the pair 2 and 7 makes a family immune to fire.
  v.intMap("resistances", f.resistances, kDamageTypeNames, kGrade);
}

template <class V, class R>
void visitSpawnList(V& v, R& s) {
  v.str("name", s.name);
  v.i32("value1", s.value1, kAnyInt);
  v.i32("budget", s.budget, kAmount);
  v.list("entries", s.entries, [](auto& v2, auto& entry) {
    // The writer stores the id of the unit, or an empty string for a null pointer, so an entry
    // without a unit keeps its place in the list.
    v2.unitRef("unit", entry.unit);
    v2.i32("cost", entry.cost, kAmount);
    // At 10000 each, an int32 sum has room for more than 200000 entries.
    v2.i32("weight", entry.weight, kSpawnWeight);
  });
}

// Kept apart from the contents because visitLayer has to know the header before it can tell what
// follows.
template <class V, class R>
void visitLayerHeader(V& v, R& h) {
  v.str("name", h.name);
  v.i32("kind", h.kind, kAnyInt);
  v.i32("zOrder", h.zOrder, kAnyInt);
  v.i32("value4", h.value4, kAnyInt);
  v.str("text5", h.text5);
  v.str("shader", h.shader);
  v.str("requiredTag", h.requiredTag);
  v.strList("requiredTags", h.requiredTags);
}

template <class V, class R>
void visitUnitCell(V& v, R& c) {
  v.i16("definitionIndex", c.definitionIndex, kAnyShort);
  // An empty cell is a single short. A cell with index 3 takes five shorts and a string: index,
  // player, an ignored one, value, name and a last ignored one.
  if (c.definitionIndex < 0) return;
  v.i16("playerIndex", c.playerIndex, kAnyShort);
  v.ignoredShort("ignored");
  v.i16("unitValue", c.unitValue, kAnyShort);
  v.str("unitName", c.unitName);
  v.ignoredShort("ignored");
}

// Objects come in three lengths. Outside skeleton layers there are nine ints; a skeleton layer
// adds the flag in front and two strings behind; an interactive object goes on with seven ints and
// seven strings more.
template <class V, class R>
void visitLevelObject(V& v, R& o, bool skeletonLayer) {
  // In other layers the flag is not visited at all, so o.interactive keeps whatever the record
  // held before.
  if (skeletonLayer) v.flag("interactive", o.interactive, FlagRule::NonZero);
  v.i32("nameIndex", o.nameIndex, kAnyInt);
  v.i32("x", o.x, kAnyInt);
  v.i32("y", o.y, kAnyInt);
  v.i32("value4", o.value4, kAnyInt);
  v.i32("offsetX", o.offsetX, kAnyInt);
  v.i32("offsetY", o.offsetY, kAnyInt);
  v.i32("height", o.height, kElevation);
  // The second parts of the extents. LevelObject keeps only the sum, so a first part of 10 and a
  // second of 6 stand for an extent of 16.
  v.i32("offsetX2", o.offsetX2, kAnyInt);
  v.i32("offsetY2", o.offsetY2, kAnyInt);
  if (!skeletonLayer) return;
  v.str("skin", o.skin);
  v.str("animation", o.animation);
  if (!o.interactive) return;
  v.str("text1", o.text1);
  v.str("text2", o.text2);
  v.i32("value1", o.value1, kAnyInt);
  v.i32("iconIndex", o.iconIndex, kAnyInt);
  // value3 really does come before value2: the calls follow the stored order, not the numbers in
  // the names.
  v.i32("value3", o.value3, kAnyInt);
  v.i32("value2", o.value2, kAnyInt);
  v.i32("tileColumn", o.tileColumn, kMapTile);
  v.i32("tileRow", o.tileRow, kMapTile);
  v.i32("value5", o.value5, kTileDistance);
  v.str("text3", o.text3);
  v.str("text4", o.text4);
  v.str("text5", o.text5);
  v.str("text6", o.text6);
  v.str("text7", o.text7);
}

// Three layouts share one header: a counted list of objects, a grid of unit cells or a grid of
// shorts. Width and height come from the level, because a layer does not store its own.
template <class V, class R>
void visitLayer(V& v, R& layer, int32_t width, int32_t height) {
  visitLayerHeader(v, layer.header);
  if (!layer.header.isGrid()) {
    // Worked out once and captured by value, so each object of the layer is visited with the same
    // answer.
    const bool skeleton = layer.isSkeletonLayer();
    v.list("objects", layer.objects, [skeleton](auto& v2, auto& o) { visitLevelObject(v2, o, skeleton); });
  } else if (layer.header.name == "Units") {
    v.grid("units", layer.units, width, height, [](auto& v2, auto& cell) { visitUnitCell(v2, cell); });
  } else {
    // Without a count in the stream, a reader has to take width times height cells: 80 for a map
    // of 10 by 8.
    v.grid("cells", layer.cells, width, height, [](auto& v2, auto& cell) { v2.i16("cell", cell, kAnyShort); });
  }
}

template <class V, class R>
void visitSoundSpot(V& v, R& s) {
  v.i32("x", s.x, kMapTile);
  v.i32("y", s.y, kMapTile);
  v.str("filter", s.filterName);
  v.str("sound", s.soundName);
  // A float, so fractions of a tile are possible within the same 0 to 64 as other distances.
  v.f32("range", s.range, kTileDistance);
  v.flag("looping", s.looping, FlagRule::NonZero);
}

template <class V, class R>
void visitLevelPoint(V& v, R& p) {
  v.str("name", p.name);
  v.i32("x", p.x, kMapTile);
  v.i32("y", p.y, kMapTile);
}

template <class V, class R>
void visitSpawnPoolEntry(V& v, R& e) {
  v.i32("column", e.column, kMapTile);
  v.i32("row", e.row, kMapTile);
  v.i32("minimumDifficulty", e.minimumDifficulty, kAnyInt);
  v.i32("maximumDifficulty", e.maximumDifficulty, kAnyInt);
  v.i32("value5", e.value5, kSpawnWeight);
  v.str("text1", e.text1);
  v.str("text2", e.text2);
  v.flag("allowOccupied", e.allowOccupied, FlagRule::NonZero);
  // The record has one name where the stream has a string list. The writer stores a list of one,
  // or an empty list when the name is empty.
  v.lastString("spawnList", e.spawnListName);
}

/// A spawn pool's own fields; its entries follow.
template <class V, class R>
void visitSpawnPoolHeader(V& v, R& p) {
  v.str("name", p.name);
  v.flag("alwaysPreload", p.alwaysPreload, FlagRule::NonZero);
  v.i32("value2", p.value2, kAnyInt);
  // How many to spawn is a formula and may be an expression, unlike the counts that precede lists.
  v.formula("count", p.count, kAmount);
  // A kind of its own beside strList, so that a visitor can treat these tags differently; the
  // writer stores both alike.
  v.lowerStrList("tags", p.tags);
}

template <class V, class R>
void visitPlayerSlot(V& v, R& s) {
  v.i32("cameraX", s.cameraX, kAnyInt);
  v.i32("cameraY", s.cameraY, kAnyInt);
  // The numbers are those of SeatController, where "human" in the sources is kControllerPerson, 0.
  v.i32("controller", s.controller, kControllerNames);
  v.str("faction", s.factionId);
}

template <class V, class R>
void visitVariant(V& v, R& variant) {
  v.i32("startColumn", variant.startColumn, kMapTile);
  v.i32("startRow", variant.startRow, kMapTile);
  v.str("name", variant.name);
  v.strList("tags", variant.tags);
}

/// Fields 1 to 8 of a level.
template <class V, class R>
void visitLevelHeader(V& v, R& l) {
  v.str("levelId", l.levelId);
  v.str("text2", l.text2);
  v.i32("width", l.width, kMapSize);
  v.i32("height", l.height, kMapSize);
  // Sits between the size and the name key, and has to be visited so that the strings after it
  // start at the right place.
  v.ignoredInt("ignored5");
  v.str("nameKey", l.nameKey);
  v.str("text7", l.text7);
  v.str("text8", l.text8);
}

template <class V, class R>
void visitLevel(V& v, R& l) {
  visitLevelHeader(v, l);
  // Copied only after the header has been visited, because a reader has no size before that. The
  // lambda below captures the copies by value for the grids of each layer.
  const int32_t width = l.width;
  const int32_t height = l.height;
  v.list("layers", l.layers, [width, height](auto& v2, auto& layer) { visitLayer(v2, layer, width, height); });
  v.strList("themes", l.themes);
  v.str("nextRules", l.nextRules);
  v.str("nextLevelId", l.nextLevelId);
  v.list("soundSpots", l.soundSpots, [](auto& v2, auto& s) { visitSoundSpot(v2, s); });
  v.list("points", l.points, [](auto& v2, auto& p) { visitLevelPoint(v2, p); });
  // The entries belong to their pool and follow its header directly, so the next pool starts only
  // after the last entry of this one.
  v.list("spawnPools", l.spawnPools, [](auto& v2, auto& p) {
    visitSpawnPoolHeader(v2, p);
    v2.list("entries", p.entries, [](auto& v3, auto& e) { visitSpawnPoolEntry(v3, e); });
  });
  v.intList("encounters", l.encounters, kEncounter);
  v.list("playerSlots", l.playerSlots, [](auto& v2, auto& s) { visitPlayerSlot(v2, s); });
  v.list("variants", l.variants, [](auto& v2, auto& variant) { visitVariant(v2, variant); });
}

/// A campaign's own fields; its levels follow.
template <class V, class R>
void visitCampaignHeader(V& v, R& c) {
  v.str("id", c.id);
  v.str("text2", c.text2);
  // The two flags are stored the opposite way round: firstOpen is true for a stored 0, while
  // allOpen is true only for a stored 1. Two zeros therefore mean that firstOpen is set and
  // allOpen is not.
  v.flag("firstOpen", c.firstOpen, FlagRule::EqualsZero);
  v.flag("allOpen", c.allOpen, FlagRule::EqualsOne);
  v.str("text3", c.text3);
  v.str("text4", c.text4);
  v.str("text5", c.text5);
  v.i32("value", c.value, kAnyInt);
}

template <class V, class R>
void visitCampaign(V& v, R& c) {
  visitCampaignHeader(v, c);
  // Levels are nested whole, one after another, with no offsets between them, so reaching the
  // second means walking through the first.
  v.list("levels", c.levels, [](auto& v2, auto& level) { visitLevel(v2, level); });
}

}  // namespace fields
}  // namespace vorrak

#endif
