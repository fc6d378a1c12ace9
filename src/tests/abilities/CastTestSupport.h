#ifndef VORRAK_TESTS_ABILITIES_CASTTESTSUPPORT_H
#define VORRAK_TESTS_ABILITIES_CASTTESTSUPPORT_H

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "../units/UnitTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityComponent.h"
#include "abilities/AbilityMessages.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "abilities/AbilityServices.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "nodes/GxScene.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"

namespace vorrak::test {

/// The casts' services as a test sees them: attack animations are plain map objects whose
/// creation and start are logged with the test's clock; the achievements and the interactable
/// objects log what they are told.
class RecordingAbilityServices : public AbilityServices {
 public:
  struct Animation {
    MapObject* object;  ///< not retained
    ActorObject* owner;
    int layer;
    std::string skeleton;
    bool translucent;
  };
  struct Play {
    MapObject* object;
    std::string name;
    int direction;
    double at;  ///< the test's clock
  };

  bool isActionHidden() override { return hidden; }
  bool isSkippingReplay() override { return skipping; }
  void onCastFinished(Unit* caster, const std::vector<AbilityTarget>& targets) override {
    log.push_back("cast finished " + std::to_string(targets.size()));
  }
  void retainInteractable(InteractableObject*) override { log.push_back("hold object"); }
  void releaseInteractable(InteractableObject*) override { log.push_back("release object"); }
  void makeDisappear(InteractableObject*) override { log.push_back("object disappears"); }
  MapObject* createAttackAnimation(ActorObject* owner, int layer, const std::string&, const std::string& skeleton,
                                   const std::string&, bool translucent) override {
    auto* object = gx::gxAutorelease(new MapObject());
    animations.push_back({object, owner, layer, skeleton, translucent});
    return object;
  }
  float getAnimationDuration(MapObject*, const std::string&, int) override { return animationLength; }
  float startAnimationAndRemove(MapObject* object, const std::string& name, int direction) override {
    plays.push_back({object, name, direction, clock ? clock() : 0.0});
    return animationLength;
  }

  bool hidden = false;
  bool skipping = false;
  float animationLength = 0.8f;
  std::function<double()> clock;
  std::vector<Animation> animations;
  std::vector<Play> plays;
  Log log;
};

/// A battle on a running scene: lit maps with the proc handler, knights of the red (human) and
/// blue (computer) sides with their ability component, and abilities 0 to 7 ("a0" ...) of the
/// table, each a chosen-cast ability that always hits, aimed at one unit, with no costs. Knights
/// have 40 health, 2 action points, 10 mana and a critical chance of 0.1. Posted messages arrive
/// only when the test delivers them.
class CastTest : public BattleTest {
 protected:
  static constexpr int kWall = 5;  ///< a tile type that stops ability lines

  void SetUp() override {
    BattleTest::SetUp();
    // Posted messages arrive when the test delivers them, never during a frame.
    director->getScheduler()->unscheduleUpdateForTarget(bus);
    abilityServicesScope.emplace(&abilityServices);
    abilityServices.clock = [this] { return elapsed; };
    levelStores().tileTypes.resize(6);
    levelStores().tileTypes[kWall].blocksSightMode1 = true;
    levelStores().units = std::vector<UnitData>(1);
    UnitData& knight = levelStores().units[0];
    knight.id = "knight";
    knight.unitClass = 6;
    for (const auto& stat : {std::make_pair(0, "40"), std::make_pair(1, "2"), std::make_pair(2, "10")}) {
      knight.statFormulas[stat.first] = AbilityFormula(stat.second);
    }
    levelStores().abilities = std::vector<AbilityData>(8);
    for (size_t i = 0; i < levelStores().abilities.size(); ++i) {
      AbilityData& ability = levelStores().abilities[i];
      ability.id = "a" + std::to_string(i);
      ability.hitChance = AbilityFormula("1");
      ability.targetingType = 1;
      ability.targetRelation = 1;
    }
    red = addPlayer("red", false);
    blue = addPlayer("blue", true);
    scene = gx::GxScene::create();
    director->runWithScene(scene);
  }
  void TearDown() override {
    // As the battle ends: what the proc handler holds may hold the map.
    if (procs) procs->dispose();
    abilityServicesScope.reset();
    BattleTest::TearDown();
    levelStores().units.clear();
    levelStores().abilities.clear();
  }

  /// A lit width x height map on the scene, with the proc handler.
  void makeBattleMap(int width, int height) {
    makeMap(width, height);
    scene->addChild(map);
    lightAllTiles();
    procs = AbilityProcHandlerComponent::create(map);
    map->addComponent(procs);
  }
  /// A knight of the side on the map with its ability component, named.
  Unit* spawn(Player* side, int x, int y, const std::string& name, std::vector<Coordinate> footprint = {{0, 0}}) {
    Unit* unit = addUnit(side, x, y, footprint);
    unit->setName(name);
    unit->setDataIndex(0);
    unit->recalculateStats();
    unit->resetResources(unit);
    // The definition gave the figure its own footprint.
    map->vacateTiles(unit);
    unit->getMapRepresentation()->setFootprint(std::move(footprint));
    unit->setTilePosition(x, y);
    map->occupyTiles(unit);
    map->addMapObjectAt(x, y, unit->getMapRepresentation());
    AbilityComponent* component = AbilityComponent::create(unit, 0, "ability_component");
    unit->addComponent(component);
    unit->setAbilityComponent(component);
    return unit;
  }
  static AbilityData& ability(size_t index) { return levelStores().abilities[index]; }
  static std::shared_ptr<AbilityCastingInfo> request(const AbilityData& ability, AbilityCastingInfo::TileSet tiles,
                                                     uint8_t kind = kCastChosen, int32_t flags = 0) {
    AbilityProgress progress(ability.id);
    progress.setLevel(1);
    return std::make_shared<AbilityCastingInfo>(&ability, progress, std::move(tiles), kind, flags);
  }
  static void cast(Unit* caster, const AbilityData& ability, AbilityCastingInfo::TileSet tiles,
                   uint8_t kind = kCastChosen, int32_t flags = 0) {
    caster->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, request(ability, std::move(tiles), kind, flags)));
  }
  /// Frames of 1/60 s for that long; the test's clock follows.
  void step(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      frame(1.0 / 60);
      elapsed += 1.0 / 60;
    }
  }

  RecordingAbilityServices abilityServices;
  std::optional<ServiceScope<AbilityServices>> abilityServicesScope;
  gx::GxScene* scene = nullptr;
  AbilityProcHandlerComponent* procs = nullptr;
  Player* red = nullptr;
  Player* blue = nullptr;
  double elapsed = 0.0;
};

/// Logs the messages of the given types: "<type> <caster> <cast kind>" for cast messages,
/// "72 <unit> <kind> <old>><new>", "182 {x:y} <sound>", "184 <sound>", "<type> <unit> <value1>
/// <value2>" for unit messages, "39 <first> <second>", and "<type>" for any other.
class CastMessageLog : public IGameEventReceiver {
 public:
  CastMessageLog(Log* log, std::vector<int> types) : m_log(log) {
    for (int type : types) GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
  }
  ~CastMessageLog() override { GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    std::string entry = std::to_string(message.getType());
    if (const auto* target = dynamic_cast<const AbilityTargetMessage*>(&message)) {
      entry += " " + nameOf(target->getCaster()) + " " + std::to_string(target->getTargetInfo()->castKind);
    } else if (const auto* ability = dynamic_cast<const AbilityMessage*>(&message)) {
      entry += " " + nameOf(ability->getCaster());
    } else if (const auto* resource = dynamic_cast<const ResourceMessage*>(&message)) {
      entry += " " + nameOf(resource->getUnit()) + " " + std::to_string(resource->getKind()) + " " +
               std::to_string(static_cast<int>(resource->getOldValue())) + ">" +
               std::to_string(static_cast<int>(resource->getNewValue()));
    } else if (const auto* tileSound = dynamic_cast<const CoordinateSoundMessage*>(&message)) {
      std::ostringstream text;
      text << " " << tileSound->getCoordinate() << " " << tileSound->getSoundPool() << " " << tileSound->getSoundName();
      entry += text.str();
    } else if (const auto* sound = dynamic_cast<const MapObjectSoundMessage*>(&message)) {
      entry += " " + sound->getSoundPool() + " " + sound->getSoundName();
    } else if (const auto* unit = dynamic_cast<const UnitMessage*>(&message)) {
      entry += " " + nameOf(unit->getUnit()) + " " + std::to_string(message.getFirstValue()) + " " +
               std::to_string(message.getSecondValue());
    } else if (const auto* pair = dynamic_cast<const UnitInteractionMessage*>(&message)) {
      entry += " " + nameOf(pair->getSource()) + " " + nameOf(pair->getTarget());
    }
    m_log->push_back(entry);
  }

 private:
  static std::string nameOf(ActorObject* actor) { return actor ? actor->getActorName() : std::string("none"); }

  Log* m_log;
};

}  // namespace vorrak::test

#endif
