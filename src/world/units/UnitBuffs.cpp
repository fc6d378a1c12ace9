// A unit's buffs, the auras reaching it and the effects acting on it: how they are kept, how
// the stats are rebuilt from them, how they act each turn and how their procs are asked.

#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/PassiveModifierSet.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak {

// Shared by all units. While it is set, the remove methods only mark buff entries as removed, and
// checkDeath lets a unit die without asking its procs.
bool Unit::s_applyingTurnEffects = false;

// A formula in the unit data wins. Without one the stat gets a default: 7 and 8 are factors in
// calculateDamage, so their default of 1 leaves damage as it is.
float Unit::computeBaseStat(int id) {
  if (m_unitData) {
    const auto found = m_unitData->statFormulas.find(id);
    if (found != m_unitData->statFormulas.end()) {
      return UnitServices::get().getFloat(found->second, this, nullptr, AbilityProgress());
    }
  }
  if (id == 7 || id == 8) return 1.0f;
  return id == 9 ? 0.1f : 0.0f;
}

// Holds only the stats that have a formula. A missing id is not an error: recalculateStats asks
// computeBaseStat for its default once a modifier touches it.
std::map<int, float> Unit::computeBaseStats() {
  std::map<int, float> stats;
  if (!m_unitData) return stats;
  UnitServices& services = UnitServices::get();
  const AbilityProgress none;
  for (const auto& entry : m_unitData->statFormulas) {
    stats[entry.first] = services.getFloat(entry.second, this, nullptr, none);
  }
  return stats;
}

// Starts again from the base values on each call, so modifiers never pile up over repeated
// rebuilds. It reads m_activeEffects, which must therefore be up to date before the call.
void Unit::recalculateStats() {
  m_stats = computeBaseStats();
  m_damageReduction.clear();
  m_damageDivisor.clear();
  // The state bits follow the base bits even when no effect is left to add any.
  PassiveModifierSet modifiers;
  if (!m_activeEffects.empty()) {
    UnitServices& services = UnitServices::get();
    for (const EffectOnUnit& entry : m_activeEffects) {
      if (entry.holder) {
        services.collectModifiers(*entry.holder, modifiers, *this, entry.source, AbilityCastingInfo(nullptr, entry.progress));
      }
    }
    for (const auto& [id, modifier] : modifiers.statModifiers) {
      const auto found = m_stats.find(id);
      const float value = found == m_stats.end() ? computeBaseStat(id) : found->second;
      // The sum is taken before the product: base 10 with add 5 and multiply 2 gives 30. For stat
      // 7 without a formula, add 0.5 and multiply 2 give (1 + 0.5) * 2 = 3.
      m_stats[id] = (value + modifier.add) * modifier.multiply;
    }
    for (const auto& [type, modifier] : modifiers.armorModifiers) {
      int& reduction = m_damageReduction[type];
      // The map was cleared above, so a new type starts at 0. Each step truncates by itself: add
      // 7.9 gives 7, and multiply 1.5 then gives 10, not 11.
      reduction = truncateToInt(modifier.add + static_cast<float>(reduction));
      reduction = truncateToInt(modifier.multiply * static_cast<float>(reduction));
    }
    for (const auto& [type, modifier] : modifiers.resistanceModifiers) {
      const auto found = m_damageDivisor.find(type);
      const float divisor = found == m_damageDivisor.end() ? 1.0f : found->second;
      // This is a divisor for calculateDamage, so larger means less damage. It starts from a
      // neutral 1: add 0.5 and multiply 2 give 3, which leaves a third of the damage.
      m_damageDivisor[type] = (divisor + modifier.add) * modifier.multiply;
    }
  }
  const uint32_t flags = m_baseStateFlags | modifiers.stateBits;
  if (flags != m_stateFlags) {
    const uint32_t old = m_stateFlags;
    // Stored before the task goes out, so that a handler reading the unit already finds the new
    // bits. The old ones travel in the task for comparison.
    m_stateFlags = flags;
    executeTask(UnitTaskData(OBJECT_TASK_STATE_FLAGS_CHANGED, this, static_cast<int>(old), static_cast<int>(flags)));
  }
  // A lower maximum cuts the resource silently; a higher one leaves it.
  for (int kind = 5; kind >= 0; --kind) m_resources[kind] = std::min(getResource(kind), getMaxResource(kind));
  executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
}

// The auras are collected first because rebuildEffects only copies m_auras and does not look at
// the map itself.
void Unit::refreshEffects() {
  if (m_player) collectAuras(m_auras);
  rebuildEffects();
}

// Fills the list in a fixed order: learned passives, the unit's own effects, buffs, then auras.
// applyTurnEffects and triggerProcs walk it in that order, so changing it changes which effect
// acts first.
void Unit::rebuildEffects() {
  m_activeEffects.clear();
  if (m_unitData) {
    for (const auto& wrapper : m_unitData->passiveAbilities) {
      const AbilityProgress& progress = getAbilityProgress(&wrapper->getAbility());
      if (progress.getLevel() > 0) m_activeEffects.push_back({wrapper.get(), this, progress});
    }
    // The unit's own effects belong to no learned ability, so they get a progress of their own at
    // level 1.
    AbilityProgress own;
    own.setLevel(1);
    m_activeEffects.push_back({m_unitData->passiveEffects.get(), this, own});
  }
  for (const BuffEntry& entry : m_buffs) m_activeEffects.push_back({entry.buff, entry.source, entry.progress});
  if (m_player) m_activeEffects.insert(m_activeEffects.end(), m_auras.begin(), m_auras.end());
  // The stats are renewed before the task below, so its handlers read values that match the new
  // effects.
  recalculateStats();
  executeTask(UnitTaskData(OBJECT_TASK_SKIN_CHANGED, this));
}

// Calls visit for each aura that reaches this unit, and ends the whole walk once visit returns
// false. Only auras on a holder's own buffs count, so an aura received from another unit is not
// passed on. The unit's own auras can reach it too, as it is friendly to itself. Without a player
// list or a representation nothing is visited.
template <typename Visit>
void Unit::visitAuras(Visit&& visit) {
  auto* players = dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
  if (!players || !m_representation) return;
  UnitServices& services = UnitServices::get();
  const std::vector<Coordinate>& ownTiles = m_representation->getOccupiedTiles();
  for (gx::GxObject* object : *players) {
    auto* player = dynamic_cast<Player*>(object);
    if (!player) continue;
    for (Unit* holder : services.getUnits(player)) {
      if (!holder || !holder->m_representation) continue;
      const std::vector<Coordinate>& holderTiles = holder->m_representation->getOccupiedTiles();
      for (const BuffEntry& entry : holder->m_buffs) {
        for (const AuraData* aura : entry.buff->auras) {
          if (!aura || !isValidTarget(holder, this, aura->targetRelation, nullptr, false)) continue;
          // One pair of tiles in range is enough. A unit covering several tiles still gets the
          // aura once per buff entry, however many of its tiles are reached.
          const bool reached = std::any_of(ownTiles.begin(), ownTiles.end(), [&](const Coordinate& tile) {
            return std::any_of(holderTiles.begin(), holderTiles.end(),
                               [&](const Coordinate& centre) { return isTileInRange(centre, tile, aura->radius); });
          });
          if (reached && !visit(aura, static_cast<ActorObject*>(holder), entry.progress)) return;
        }
      }
    }
  }
}

void Unit::collectAuras(std::vector<EffectOnUnit>& into) {
  into.clear();
  visitAuras([&into](const AuraData* aura, ActorObject* source, const AbilityProgress& progress) {
    into.push_back({aura, source, progress});
    return true;
  });
}

// Compares holder, source and progress position by position in the order of visitAuras, so auras
// that merely changed places also count as a change.
void Unit::refreshAuras() {
  // Compared in place: every unit does this at every step of every unit, and most of the time
  // nothing changed.
  size_t matched = 0;
  bool same = true;
  visitAuras([&](const AuraData* aura, ActorObject* source, const AbilityProgress& progress) {
    same = matched < m_auras.size() && m_auras[matched].holder == aura && m_auras[matched].source == source &&
           m_auras[matched].progress == progress;
    if (same) ++matched;
    return same;
  });
  // The count catches auras that dropped off the end: with three kept and only the first two
  // visited, each comparison succeeds but matched is 2, so the list is rebuilt.
  if (same && matched == m_auras.size()) return;
  // refreshEffects skips the collection for a unit without a player. Without this line such a
  // unit's list would stay old and differ again at every call.
  collectAuras(m_auras);
  refreshEffects();
}

// A resisted buff changes nothing and is only announced. A buff already held is renewed without a
// message or onBuffApplied; a new one gets both.
void Unit::addBuff(ActorObject* source, const AbilityCastingInfo& cast, const BuffData* buff) {
  if (!buff) return;
  UnitServices& services = UnitServices::get();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  Unit* sourceUnit = dynamic_cast<Unit*>(source);
  if (services.isResisted(*buff, *this, cast)) {
    const UnitBuffMessage resisted(kMsgBuffResisted, sourceUnit, this, buff, cast.progress);
    bus->dispatch(&resisted);
    return;
  }
  bool renewed = false;
  for (BuffEntry& entry : m_buffs) {
    // A buff is the same only if its source matches too, so two casters can each keep an entry of
    // the same buff on this unit.
    if (entry.buff != buff || entry.source != source) continue;
    entry.progress = cast.progress;
    entry.remainingTurns = buff->duration;
    renewed = true;
  }
  if (renewed) {
    refreshEffects();
    return;
  }
  m_buffs.push_back({buff, source, cast.progress, buff->duration, false});
  services.onBuffApplied(*buff, *this, source, cast);
  refreshEffects();
  // Sent after refreshEffects, so that listeners see the stats with the buff counted in.
  const UnitBuffMessage added(kMsgBuffAdded, sourceUnit, this, buff, cast.progress);
  bus->dispatch(&added);
}

// Goes from the newest entry to the oldest. With count 2 and three matching buffs, the two added
// last go; a count of 0 or less takes all of them. Returns how many were marked.
int Unit::removeBuffsOfType(int type, int count) {
  int marked = 0;
  for (auto entry = m_buffs.rbegin(); entry != m_buffs.rend(); ++entry) {
    if (count > 0 && marked >= count) break;
    if (entry->buff->category != type) continue;
    entry->removed = true;
    ++marked;
  }
  // During turn effects the entries stay marked until applyTurnEffects purges them at its end.
  if (marked > 0 && !s_applyingTurnEffects) purgeRemovedBuffs();
  return marked;
}

// Matches the id alone, so entries from different sources all go.
void Unit::removeBuffsById(const std::string& id) {
  bool marked = false;
  for (BuffEntry& entry : m_buffs) {
    if (entry.buff->id != id) continue;
    entry.removed = true;
    marked = true;
  }
  if (marked && !s_applyingTurnEffects) purgeRemovedBuffs();
}

void Unit::removeAllBuffs() {
  for (BuffEntry& entry : m_buffs) entry.removed = true;
  if (!s_applyingTurnEffects) purgeRemovedBuffs();
}

// The early return spares a full rebuild of effects and stats when nothing was marked.
void Unit::purgeRemovedBuffs() {
  const auto kept = std::remove_if(m_buffs.begin(), m_buffs.end(), [](const BuffEntry& entry) { return entry.removed; });
  if (kept == m_buffs.end()) return;
  m_buffs.erase(kept, m_buffs.end());
  refreshEffects();
}

// The pointer leads into m_buffs, so it must not be kept across a call that adds or removes buffs.
BuffEntry* Unit::findBuff(ActorObject* source, const BuffData* buff) {
  for (BuffEntry& entry : m_buffs) {
    if (entry.source == source && entry.buff == buff) return &entry;
  }
  return nullptr;
}

// Durations run by the caster's player, not by the owner of this unit. Buffs whose source is not a
// unit, or has another player, are left alone, and a null player changes nothing.
bool Unit::countDownBuffsOf(Player* player) {
  bool erased = false;
  for (auto entry = m_buffs.begin(); entry != m_buffs.end();) {
    Unit* caster = dynamic_cast<Unit*>(entry->source);
    if (!player || !caster || caster->getPlayer() != player) {
      ++entry;
      continue;
    }
    // The old value is compared: 2 becomes 1 and the buff stays, while 1 ends it. A buff of
    // duration 2 thus goes at the second call.
    if (entry->remainingTurns-- <= 1) {
      entry = m_buffs.erase(entry);
      erased = true;
    } else {
      ++entry;
    }
  }
  if (erased) refreshEffects();
  return erased;
}

// The unit is its own source here, so calling this again renews the buffs instead of doubling
// them. Passives at level 0 and unknown buff ids are passed over.
void Unit::applyAbilityBuffs() {
  if (!m_unitData) return;
  for (const auto& wrapper : m_unitData->passiveAbilities) {
    const AbilityData& ability = wrapper->getAbility();
    const AbilityProgress progress = getAbilityProgress(&ability);
    if (progress.getLevel() <= 0) continue;
    for (const std::string& buffId : ability.passiveBuffIds) {
      const BuffData* buff = BuffData::getById(buffId);
      if (buff) addBuff(this, AbilityCastingInfo(&ability, progress), buff);
    }
  }
}

void Unit::applyTurnEffects() {
  UnitServices& services = UnitServices::get();
  // The earlier value is put back at the end, so a pass started inside another does not switch the
  // flag off for the outer one.
  const bool outer = s_applyingTurnEffects;
  s_applyingTurnEffects = true;
  // A copy: effects may add buffs, which rebuilds the list while this pass walks it.
  const std::vector<EffectOnUnit> effects = m_activeEffects;
  for (const EffectOnUnit& entry : effects) {
    if (!entry.holder) continue;
    const bool wasAlive = m_lifeState != 0;
    AbilityTargetInfo target(AbilityCastingInfo(AbilityData::getById(entry.progress.getAbilityId()), entry.progress,
                                                AbilityCastingInfo::TileSet(), kCastPeriodic, 0),
                             1);
    target.targets.push_back({0, this});
    // The task carries a pointer into the local copy, which is valid only while the handlers run.
    executeTask(CustomValueTaskData<const EffectOnUnit*>(OBJECT_TASK_EFFECT_ON_UNIT, &entry));
    for (const auto& effect : entry.holder->getEffects()) {
      if (effect) services.applyOnTurn(*effect, entry.source, target);
    }
    // Only a death that happened during this effect is reported. The pass then ends, so later
    // effects do not act on the dead unit.
    if (wasAlive && m_lifeState == 0) {
      services.onKilledByEffect(*this, *entry.holder);
      break;
    }
  }
  s_applyingTurnEffects = outer;
  purgeRemovedBuffs();
}

// Returns the bits of all procs joined by OR. Bit 2 uses up the buff that carries the proc;
// checkDeath reads bits 1 and 4.
int Unit::triggerProcs(int trigger, Unit* other, const std::vector<AbilityTarget>* targets,
                       const std::string& abilityId) {
  int result = 0;
  std::vector<const BuffEffectData*> consumed;
  // By index and with copies: a proc's cast may rebuild the list.
  for (size_t i = 0; i < m_activeEffects.size(); ++i) {
    const BuffEffectData* holder = m_activeEffects[i].holder;
    if (!holder || holder->procs.empty()) continue;
    ActorObject* source = m_activeEffects[i].source;
    const AbilityProgress progress = m_activeEffects[i].progress;
    for (const Proc& proc : holder->procs) {
      const int bits = proc.tryTrigger(trigger, this, other, targets, source, abilityId, progress);
      const BuffEffectData* carrier = proc.owner ? proc.owner : holder;
      // Carriers are noted once each and removed after the walk, so that using one up does not
      // rebuild the list under the loop.
      if ((bits & 2) && std::find(consumed.begin(), consumed.end(), carrier) == consumed.end()) {
        consumed.push_back(carrier);
      }
      result |= bits;
    }
  }
  for (const BuffEffectData* carrier : consumed) removeBuffsById(carrier->id);
  return result;
}

// Looks at all active effects, so passives and auras count as well as buffs.
bool Unit::hasDirectEffectBuff() const {
  return std::any_of(m_activeEffects.begin(), m_activeEffects.end(), [](const EffectOnUnit& entry) {
    if (!entry.holder) return false;
    const EffectList& effects = entry.holder->getEffects();
    return std::any_of(effects.begin(), effects.end(),
                       [](const auto& effect) { return dynamic_cast<const DirectEffect*>(effect.get()) != nullptr; });
  });
}

// True as soon as one direct effect is not visible, even if others are.
bool Unit::hasHiddenDirectEffect() const {
  UnitServices& services = UnitServices::get();
  return std::any_of(m_activeEffects.begin(), m_activeEffects.end(), [&services](const EffectOnUnit& entry) {
    if (!entry.holder) return false;
    const EffectList& effects = entry.holder->getEffects();
    return std::any_of(effects.begin(), effects.end(), [&services](const auto& effect) {
      return dynamic_cast<const DirectEffect*>(effect.get()) && !services.isEffectVisible(*effect);
    });
  });
}

}  // namespace vorrak
