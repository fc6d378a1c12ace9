// What the computer player's planner pays to value one cast: an ability of three effects
// (damage, a buff for 3 turns, a passive stat change) on 6 hostile targets, through
// AbilityData::computeBenefit. Once with constant formulas (the reference), once with Lua
// expressions compiled per evaluation, and once with the cache of compiled functions. Reports
// microseconds per evaluation.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "base/GxAutoreleasePool.h"
#include "battle/Player.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/LevelDatabase.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "lua/GxLuaEngine.h"
#include "units/EmpathyComponent.h"
#include "units/EmpathyMessage.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace {

using namespace vorrak;

// Times one benefit evaluation of an ability cast by a single unit on six enemies. Battle is built
// once per process, on first use, and the three benchmarks share it. Each run swaps its formulas
// into the same ability and buff, sets the compiled-function cache on or off, then calls
// computeBenefit in the timed loop. SideServices maps a unit's player to a faction, and the
// BenchPlayer objects serve as the owners of the two sides.
class BenchPlayer : public Player {
 public:
  DataChunk* save() override { return nullptr; }
  bool isAi() const override { return true; }
  bool isHuman() const override { return false; }
  bool isNeutral() const override { return false; }
};

/// Two hostile sides, one faction each.
class SideServices : public UnitServices {
 public:
  // Decides by pointer: any player other than north gets the south faction, so north must be set
  // before a side is asked for.
  const FactionData* getFactionData(Player* player) override {
    return player == north ? &levelStores().factions["north"] : &levelStores().factions["south"];
  }
  Player* north = nullptr;
};

/// The formulas of the cast: constants or expressions of the ability level.
struct Formulas {
  const char* damage;
  const char* hitChance;
  const char* buffValue;
  const char* statValue;
};

/// The battle state once per process: the engine with the game's Lua modules, two sides, a
/// caster that remembers hostility for six enemies.
class Battle {
 public:
  static Battle& get() {
    static Battle battle;
    return battle;
  }

  // Refills the effects of entry 0 instead of replacing the entry, because m_targets was built
  // with that ability's address. Without the clearing, effects of earlier runs would add up.
  void prepare(const Formulas& formulas) {
    LevelStores& stores = levelStores();
    BuffData& buff = stores.buffs[0];
    buff.effects.clear();
    buff.effects.push_back(modifyStat(8, 1, formulas.buffValue));
    AbilityData& ability = stores.abilities[0];
    ability.effects.clear();
    auto damage = std::make_unique<DamageEffect>();
    damage->targetRelation = 1;
    damage->hitChance.setExpression(formulas.hitChance);
    damage->amount.setExpression(formulas.damage);
    ability.effects.push_back(std::move(damage));
    auto addBuff = std::make_unique<AddBuffEffect>();
    addBuff->targetRelation = 1;
    addBuff->hitChance.setExpression(formulas.hitChance);
    // Must match the id the constructor gives buffs[0], which ties this effect to the stat change
    // set above.
    addBuff->buffIds = {"weakened"};
    ability.effects.push_back(std::move(addBuff));
    ability.effects.push_back(modifyStat(7, 0, formulas.statValue));
  }

  float evaluate() { return levelStores().abilities[0].computeBenefit(m_caster, *m_targets); }

 private:
  Battle() {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    gx::GxDirector::sharedDirector();
    gx::GxLuaEngine::sharedEngine()->retain();
    LevelStores& stores = levelStores();
    stores.factions["north"] = FactionData{"north", "good", {{"south", 1}}};
    stores.factions["south"] = FactionData{"south", "evil", {{"north", 1}}};
    stores.units = std::vector<UnitData>(1);
    stores.units[0].id = "soldier";
    for (const auto& stat : std::vector<std::pair<int, const char*>>{{0, "40"}, {1, "2"}, {2, "10"}}) {
      stores.units[0].statFormulas[stat.first] = AbilityFormula(stat.second);
    }
    stores.buffs = std::vector<BuffData>(1);
    stores.buffs[0].id = "weakened";
    stores.buffs[0].duration = 3;
    // Sized before the element's address is taken for the casting info; assigning the vector again
    // later would leave that pointer dangling.
    stores.abilities = std::vector<AbilityData>(1);
    stores.abilities[0].id = "volley";
    m_services.north = &m_north;
    UnitServices::install(&m_services);
    m_caster = makeUnit(&m_north);
    // Added before the damage messages below go out, as earlier ones would find no component to
    // remember them.
    EmpathyComponent* empathy = EmpathyComponent::create(m_caster);
    m_caster->addComponent(empathy);
    AbilityProgress progress("volley");
    progress.setLevel(3);
    m_targets = std::make_unique<AbilityTargetInfo>(AbilityCastingInfo(&stores.abilities[0], progress), 1);
    for (int i = 0; i < 6; ++i) {
      Unit* enemy = makeUnit(&m_south);
      const EmpathyMessage hurt(kMsgEmpathy, enemy, m_caster, EmpathyMessage::kDamage, false, 5.0f + i);
      GameEventDispatcher::getInstance()->dispatch(&hurt);
      m_targets->targets.push_back(AbilityTarget{i % 2, enemy});
    }
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }

  // Retains the unit, because the constructor ends by popping the autorelease pool while the raw
  // pointers in m_caster and m_targets stay in use. The data index is set first, since it picks
  // the entry whose formulas give the stats, and the resources are reset once the stats exist.
  Unit* makeUnit(Player* side) {
    Unit* unit = Unit::create(false);
    unit->retain();
    unit->setDataIndex(0);
    unit->recalculateStats();
    unit->resetResources(unit);
    const int id = Unit::nextUnitId();
    unit->setActorId(id);
    Unit::registerUnit(unit, id);
    unit->setPlayer(side, 0);
    return unit;
  }

  // Makes the stat effect for both the buff and the ability. Its hit chance is the fixed "1", so
  // this formula stays constant even in the Lua runs.
  static std::unique_ptr<Effect> modifyStat(int stat, int mode, const char* value) {
    auto effect = std::make_unique<ModifyStatEffect>();
    effect->targetRelation = 1;
    effect->hitChance.setExpression("1");
    effect->statId = stat;
    effect->mode = mode;
    effect->value.setExpression(value);
    return effect;
  }

  SideServices m_services;
  BenchPlayer m_north;
  BenchPlayer m_south;
  Unit* m_caster = nullptr;
  std::unique_ptr<AbilityTargetInfo> m_targets;
};

// Setup stays outside the timed loop, and the cache is switched off at the end so that it does not
// stay on for a later run.
void evaluate(benchmark::State& state, const Formulas& formulas, bool cached) {
  Battle& battle = Battle::get();
  battle.prepare(formulas);
  AbilityFormula::setCompiledCacheEnabled(cached);
  for (auto _ : state) benchmark::DoNotOptimize(battle.evaluate());
  AbilityFormula::setCompiledCacheEnabled(false);
}

const Formulas kConstant = {"12", "0.9", "0.8", "0.5"};
// With ability_level at 3, the level set on the cast's progress, these give 16, 0.86, 0.85 and
// 0.3. They differ from the constants, so compare the times, not the benefits.
const Formulas kLua = {"10 + ability_level * 2", "0.8 + ability_level * 0.02", "1 - ability_level * 0.05",
                       "ability_level * 0.1"};

void BM_BenefitConstantFormulas(benchmark::State& state) { evaluate(state, kConstant, false); }
void BM_BenefitLuaFormulas(benchmark::State& state) { evaluate(state, kLua, false); }
void BM_BenefitLuaFormulasCached(benchmark::State& state) { evaluate(state, kLua, true); }

}  // namespace

// Each benchmark prepares its own formulas, so one can run alone or in another order.
BENCHMARK(BM_BenefitConstantFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BenefitLuaFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BenefitLuaFormulasCached)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
