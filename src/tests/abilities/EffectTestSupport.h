#ifndef VORRAK_TESTS_ABILITIES_EFFECTTESTSUPPORT_H
#define VORRAK_TESTS_ABILITIES_EFFECTTESTSUPPORT_H

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../units/UnitTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/EffectBehaviour.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/DamageRecord.h"
#include "units/TaskTypes.h"

namespace vorrak::test {

/// The outcome an effect reported to a unit (task 118), as "<unit name> <cast-fail bits>".
class EffectResultRecorder : public Component {
 public:
  static void attach(Unit* unit, Log* log) {
    auto* recorder = new EffectResultRecorder();
    recorder->init(unit, 0, "effect_results");
    recorder->m_log = log;
    recorder->m_unit = unit;
    unit->addComponent(recorder);
    unit->registerTaskHandler(OBJECT_TASK_EFFECT_CAST_FAILED, recorder);
    recorder->release();
  }
  void handleTask(const TaskData& task) override {
    const auto* result = dynamic_cast<const EffectResultTaskData*>(&task);
    if (!result) return;
    m_log->push_back(m_unit->getName() + " " + std::to_string(result->getValue2().getWord()));
  }

 private:
  Log* m_log = nullptr;
  Unit* m_unit = nullptr;  ///< the owner
};

/// The faked players and cooldowns, the real effects of buffs, and a log of what the
/// achievements hear from effects.
class EffectServices : public FakeUnitServices {
 public:
  void collectModifiers(const BuffEffectData& holder, PassiveModifierSet& into, Unit& unit, ActorObject* source,
                        const AbilityCastingInfo& cast) override {
    UnitServices::collectModifiers(holder, into, unit, source, cast);
  }
  bool isResisted(const BuffEffectData& buff, Unit& unit, const AbilityCastingInfo& cast) override {
    return UnitServices::isResisted(buff, unit, cast);
  }
  void onBuffApplied(const BuffEffectData& buff, Unit& unit, ActorObject* source,
                     const AbilityCastingInfo& cast) override {
    UnitServices::onBuffApplied(buff, unit, source, cast);
  }
  void applyOnTurn(const Effect& effect, ActorObject* source, const AbilityTargetInfo& target) override {
    UnitServices::applyOnTurn(effect, source, target);
  }
  void onUnitHealed(Unit* healer, Unit& unit, const DamageRecord& record) override {
    achievements.push_back("healed " + unit.getName() + " by " + nameOf(healer) + " " +
                           std::to_string(static_cast<int>(record.amount)));
  }
  void onUnitStunned(Unit* caster, Unit& unit) override {
    achievements.push_back("stunned " + unit.getName() + " by " + nameOf(caster));
  }

  Log achievements;

 private:
  static std::string nameOf(Unit* unit) { return unit ? unit->getName() : std::string("none"); }
};

/// Units on three sides: "north" and "south" are hostile to each other, "wild" is neutral to
/// both. Every unit is a knight (health 40, 2 action points, mana 10) of the unit tests unless
/// asked otherwise, named as asked, and logs the effect results it receives into `results`; four
/// stand ready. The game's Lua modules are on
/// the resource path, so formulas may be expressions.
class EffectTest : public UnitTest {
 protected:
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    UnitTest::SetUp();
    effectServicesScope.emplace(&effectServices);
    auto& factions = levelStores().factions;
    factions["north"] = FactionData{"north", "good", {{"south", 1}, {"wild", 2}}};
    factions["south"] = FactionData{"south", "evil", {{"north", 1}, {"wild", 2}}};
    factions["wild"] = FactionData{"wild", "neutral", {{"north", 2}, {"south", 2}}};
    for (const char* id : {"north", "south", "wild"}) {
      Player* player = makePlayer(id);
      effectServices.factions[player] = &factions[id];
      m_sides[id] = player;
    }
    caster = unitOf("north", "caster");
    ally = unitOf("north", "ally");
    enemy = unitOf("south", "enemy");
    other = unitOf("south", "other");
  }
  void TearDown() override {
    // A dying unit's representation asks the notification layer, which outlives the director.
    NotificationManager::purgeInstance();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    levelStores().factions.clear();
    levelStores().buffs.clear();
    UnitTest::TearDown();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }

  /// A living unit of the side, at full resources; a knight unless another definition is named.
  Unit* unitOf(const std::string& side, const std::string& name, int dataIndex = 0) {
    Unit* unit = makeUnit(dataIndex);
    const int id = Unit::nextUnitId();
    unit->setActorId(id);
    Unit::registerUnit(unit, id);
    unit->setName(name);
    unit->setPlayer(m_sides.at(side), 0);
    EffectResultRecorder::attach(unit, &results);
    return unit;
  }

  /// A resolved, hitting cast of the ability at the level, on the units (critical where the
  /// flag is 1).
  static AbilityTargetInfo targetsOf(const std::vector<std::pair<Unit*, int>>& units, int level = 1,
                                     const AbilityData* ability = nullptr) {
    AbilityProgress progress(ability ? ability->id : std::string("A"));
    progress.setLevel(level);
    AbilityTargetInfo info(AbilityCastingInfo(ability, progress), 1);
    for (const auto& entry : units) info.targets.push_back(AbilityTarget{entry.second, entry.first});
    return info;
  }

  static void setFriendlyFire(bool on) { PlayerProfile::getInstance()->setFriendlyFire(on); }
  /// Empty frames under the names in the sprite-frame cache.
  static void addFrames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 8, 8));
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name.c_str());
    }
  }

  EffectServices effectServices;
  std::optional<ServiceScope<UnitServices>> effectServicesScope;
  Log results;
  Unit* caster = nullptr;  ///< north
  Unit* ally = nullptr;    ///< north
  Unit* enemy = nullptr;   ///< south
  Unit* other = nullptr;   ///< south

 private:
  std::map<std::string, Player*> m_sides;
};

/// An effect of the class with its common fields set: relation, hit chance and condition.
template <class E>
std::unique_ptr<E> makeEffect(int relation, const std::string& hitChance = "1",
                              const std::string& condition = std::string()) {
  auto effect = std::make_unique<E>();
  effect->targetRelation = relation;
  effect->hitChance.setExpression(hitChance);
  effect->targetCondition.setExpression(condition);
  return effect;
}

}  // namespace vorrak::test

#endif
