#ifndef VORRAK_TESTS_UNITS_UNITTESTSUPPORT_H
#define VORRAK_TESTS_UNITS_UNITTESTSUPPORT_H

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "../core/CoreTestSupport.h"
#include "../data/ProfileTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "abilities/PassiveModifierSet.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/Path.h"
#include "nodes/GxNodeRGBA.h"
#include "quests/CustomTooltipInfo.h"
#include "units/BaseVisualComponent.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitCooldowns.h"
#include "units/UnitEffects.h"
#include "units/UnitFactory.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitSelection.h"
#include "units/UnitServices.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {

/// Cooldown turns the test sets by hand; decrementAll counts the positive ones down.
class FakeCooldowns : public UnitCooldowns {
 public:
  int getCooldown(const AbilityData* ability) override { return turns[ability]; }
  void setCooldown(const AbilityData* ability, int value) override { turns[ability] = value; }
  void decrementAll() override {
    for (auto& entry : turns) entry.second -= entry.second > 0 ? 1 : 0;
  }
  void clear() override { turns.clear(); }

  std::map<const AbilityData*, int> turns;
};

/// Answers from tables the test fills; logs what units ask of their players.
class FakeUnitServices : public UnitServices {
 public:
  const FactionData* getFactionData(Player* player) override {
    const auto found = factions.find(player);
    return found == factions.end() ? nullptr : found->second;
  }
  std::string getFactionId(Player* player) override {
    const FactionData* faction = getFactionData(player);
    return faction ? faction->id : std::string();
  }
  bool isAi(Player* player) override { return aiPlayers.count(player) > 0; }
  bool isHuman(Player* player) override { return player && !isAi(player); }
  void addUnit(Player* player, Unit* unit) override { log.push_back("addUnit " + name(player)); }
  void addMapObject(Player* player, Unit* unit) override { log.push_back("addMapObject " + name(player)); }
  void removeUnit(Player* player, Unit* unit) override { log.push_back("removeUnit " + name(player)); }
  float getResourceCost(const AbilityData& ability, Unit& unit, const AbilityProgress& progress, int kind) override {
    const auto found = costs.find({ability.id, kind});
    return found == costs.end() ? 0.0f : found->second;
  }
  bool checkCastConditions(const AbilityData& ability, Unit& caster, const AbilityProgress& progress) override {
    return refusedAbilities.count(ability.id) == 0;
  }
  UnitCooldowns* createCooldowns(Unit& unit) override {
    auto* cooldowns = new FakeCooldowns();
    return gx::gxAutorelease(cooldowns);
  }
  int computeRandomGoldValue(int minimum, int maximum, int level) override { return minimum * 1000 + maximum; }
  bool isRecordingActions() override { return recording; }
  const std::vector<Unit*>& getUnits(Player* player) override { return units[player]; }
  /// Expressions the test gives a value; constants as the default reads them.
  float getFloat(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                 const AbilityProgress& progress) override {
    const auto found = formulas.find(formula.getExpression());
    return found != formulas.end() ? found->second : UnitServices::getFloat(formula, caster, target, progress);
  }
  bool isInRangeAndSight(int mode, const std::vector<Coordinate>& sourceTiles, Unit& target, int radius) override {
    effectLog.push_back("range " + std::to_string(radius));
    return inSight;
  }

  // Recording effects: modifiers and turn actions by holder and effect.
  void collectModifiers(const BuffEffectData& holder, PassiveModifierSet& into, Unit& unit, ActorObject* source,
                        const AbilityCastingInfo& cast) override {
    const auto found = modifiers.find(&holder);
    if (found != modifiers.end()) found->second(into);
  }
  bool isResisted(const BuffEffectData& buff, Unit& unit, const AbilityCastingInfo& cast) override {
    return resisted.count(&buff) > 0;
  }
  void onBuffApplied(const BuffEffectData& buff, Unit& unit, ActorObject* source,
                     const AbilityCastingInfo& cast) override {
    effectLog.push_back("applied " + buff.id);
  }
  void applyOnTurn(const Effect& effect, ActorObject* source, const AbilityTargetInfo& target) override {
    effectLog.push_back("turn kind " + std::to_string(target.castKind) + " hit " + std::to_string(target.isHit));
    const auto found = turnActions.find(&effect);
    if (found != turnActions.end()) found->second(target);
  }
  bool isEffectVisible(const Effect& effect) override { return hiddenEffects.count(&effect) == 0; }
  void onUnitHit(Unit& unit, int kind, const AbilityTargetInfo& target, Unit* source,
                 const DamageRecord& record) override {
    effectLog.push_back("hit " + std::to_string(kind));
  }
  void onUnitKilled(GameObject* killer, Unit& unit) override { effectLog.push_back("kill"); }
  void onKilledByEffect(Unit& unit, const BuffEffectData& holder) override {
    effectLog.push_back("killed by " + holder.id);
  }
  void showTooltip(Unit& unit, const CustomTooltipInfo& info) override { effectLog.push_back("tooltip " + info.text); }

  std::string name(Player* player) const {
    const auto found = playerNames.find(player);
    return found == playerNames.end() ? "?" : found->second;
  }

  std::map<Player*, const FactionData*> factions;
  std::map<Player*, std::string> playerNames;
  std::set<Player*> aiPlayers;
  std::map<std::pair<std::string, int>, float> costs;
  std::set<std::string> refusedAbilities;
  bool recording = false;
  Log log;
  std::map<Player*, std::vector<Unit*>> units;
  std::map<std::string, float> formulas;
  bool inSight = true;
  std::map<const BuffEffectData*, std::function<void(PassiveModifierSet&)>> modifiers;
  std::set<const BuffEffectData*> resisted;
  std::map<const Effect*, std::function<void(const AbilityTargetInfo&)>> turnActions;
  std::set<const Effect*> hiddenEffects;
  /// Effects, achievements and the HUD.
  Log effectLog;
};

/// Logs the unit messages it is registered for: "72 kind old>new", "130 type flags amount" for
/// damage and healing, "132 buff" and "133 buff", else "type value1".
class UnitMessageLog : public IGameEventReceiver {
 public:
  UnitMessageLog(GameEventDispatcher* bus, std::vector<int> types) : m_bus(bus) {
    for (int type : types) bus->addReceiver(this, type, 0);
  }
  ~UnitMessageLog() override { m_bus->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    if (const auto* resource = messageAs(message, kMsgResourceChanged)) {
      entries.push_back("72 " + std::to_string(resource->getKind()) + " " +
                        std::to_string(static_cast<int>(resource->getOldValue())) + ">" +
                        std::to_string(static_cast<int>(resource->getNewValue())));
    } else if (const auto* damage = dynamic_cast<const AbilityDamageMessage*>(&message)) {
      const DamageRecord& record = damage->getRecord();
      entries.push_back(std::to_string(message.getType()) + " " + std::to_string(record.damageType) + " " +
                        std::to_string(record.flags) + " " + std::to_string(static_cast<int>(record.amount)));
    } else if (const auto* buff = dynamic_cast<const UnitBuffMessage*>(&message)) {
      entries.push_back(std::to_string(message.getType()) + " " + (buff->getBuffData() ? buff->getBuffData()->id : ""));
    } else {
      entries.push_back(std::to_string(message.getType()) + " " + std::to_string(message.getFirstValue()));
    }
  }

  Log entries;

 private:
  GameEventDispatcher* m_bus;
};

/// A component that logs "task <type> <a> <b>" for the task types it registered for.
class TaskRecorder : public Component {
 public:
  static TaskRecorder* attach(GameObject* object, Log* log, const std::vector<int>& types) {
    auto* recorder = new TaskRecorder();
    recorder->init(object, 0, "recorder");
    recorder->m_log = log;
    object->addComponent(recorder);
    for (int type : types) object->registerTaskHandler(type, recorder);
    recorder->release();
    return recorder;
  }
  void handleTask(const TaskData& task) override {
    m_log->push_back("task " + std::to_string(task.getType()) + " " + std::to_string(task.getFirstValue()) + " " +
                     std::to_string(task.getSecondValue()));
  }

 private:
  Log* m_log = nullptr;
};

/// A visual whose node has colour and runs its actions; logs the bone attachments it is asked
/// for and keeps the last node attached.
class FakeVisual : public BaseVisualComponent {
 public:
  static FakeVisual* attach(GameObject* object, Log* log) {
    auto* visual = new FakeVisual();
    visual->init(object, 0, "drawable");
    visual->m_log = log;
    visual->m_node = gx::GxNodeRGBA::create();
    visual->m_node->retain();
    visual->m_node->onEnter();
    object->addComponent(visual);
    object->setVisualComponent(visual);
    visual->release();
    return visual;
  }
  ~FakeVisual() override {
    m_node->onExit();
    m_node->cleanup();
    m_node->release();
    GX_SAFE_RELEASE(attached);
  }
  gx::GxNodeRGBA* getNode() override { return m_node; }
  bool containsPoint(const gx::GxPoint& point) override { return false; }
  bool attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z) override {
    m_log->push_back("attach " + boneName + " " + std::to_string(z));
    GX_SAFE_RETAIN(node);
    GX_SAFE_RELEASE(attached);
    attached = node;
    return true;
  }
  void detachNodesFromBone(const std::string& boneName) override { m_log->push_back("detach " + boneName); }

  gx::GxNode* attached = nullptr;  ///< retained

 private:
  Log* m_log = nullptr;
  gx::GxNodeRGBA* m_node = nullptr;
};

/// The headless engine with a fresh profile, the test's unit definitions, faked services and a
/// clean registry. Abilities A to F and P (by index 0 to 6). Definitions: 0 "knight" (infantry, health 40, 2 action
/// points, mana 10, 3 movement points per action point, sight 4.9, abilities A B C D, passive P), 1 "tower" (building
/// that keeps its body, health 100, sight 3), 2 "plane" (airplane, health 30, 3 action points, sight 4).
class UnitTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    servicesScope.emplace(&services);
    LevelStores& stores = levelStores();
    stores.abilities = std::vector<AbilityData>(7);
    const char* abilityIds[] = {"A", "B", "C", "D", "E", "F", "P"};
    for (size_t i = 0; i < stores.abilities.size(); ++i) stores.abilities[i].id = abilityIds[i];
    stores.units = std::vector<UnitData>(3);
    UnitData& knight = stores.units[0];
    knight.id = "knight";
    knight.nameKey = "T_UNIT_KNIGHT";
    knight.skeletonPath = "units/human/knight.json";
    knight.unitClass = 6;
    knight.moveSpeed = 120.0f;
    knight.defaultFaction = "north";
    setStats(knight, {{0, "40"}, {1, "2"}, {2, "10"}, {5, "3"}, {6, "4.9"}});
    knight.abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2], &stores.abilities[3]};
    knight.passiveAbilityData = {&stores.abilities[6]};
    UnitData& tower = stores.units[1];
    tower.id = "tower";
    tower.unitClass = 0;
    tower.keepsBody = true;
    setStats(tower, {{0, "100"}, {6, "3"}});
    UnitData& plane = stores.units[2];
    plane.id = "plane";
    plane.unitClass = 1;
    setStats(plane, {{0, "30"}, {1, "3"}, {6, "4"}});
    getTextTable()["T_UNIT_KNIGHT"] = "Knight";
  }
  void TearDown() override {
    for (Unit* unit : m_units) {
      unit->teardown();
      unit->release();
    }
    m_units.clear();
    for (Player* player : m_players) player->release();
    m_players.clear();
    if (map) map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
    Unit::clearRegistry();
    ActorObject::resetRegistry();
    servicesScope.reset();
    levelStores().units.clear();
    levelStores().buffs.clear();
    levelStores().auras.clear();
    levelStores().abilities.clear();
    levelStores().tileTypes.clear();
    getTextTable().erase("T_UNIT_KNIGHT");
    Utility::resetBlackboard();
    ProfileTest::TearDown();
  }

  static void setStats(UnitData& definition, const std::map<int32_t, std::string>& stats) {
    for (const auto& entry : stats) definition.statFormulas[entry.first] = AbilityFormula(entry.second);
  }
  static const AbilityData* ability(size_t index) { return &levelStores().abilities[index]; }
  /// A resolved cast of no ability: hit or missed, of a kind.
  static AbilityTargetInfo targetInfo(int isHit = 1, uint8_t castKind = kCastChosen) {
    return AbilityTargetInfo(AbilityCastingInfo(nullptr, AbilityProgress(), Coordinate{0, 0}, castKind, 0), isHit);
  }
  /// Buff records "b0", "b1", ... of category 0 and duration 2; made once per test, before any
  /// pointer to them is taken.
  static std::vector<BuffData>& makeBuffs(size_t count) {
    levelStores().buffs = std::vector<BuffData>(count);
    for (size_t i = 0; i < count; ++i) {
      levelStores().buffs[i].id = "b" + std::to_string(i);
      levelStores().buffs[i].duration = 2;
    }
    return levelStores().buffs;
  }
  /// A registered map unit with an owner; the owner's list (as the services answer it) holds it.
  Unit* makeOwnedUnit(int dataIndex, Player* owner) {
    Unit* unit = makeUnit(dataIndex);
    unit->setActorId(Unit::nextUnitId());
    Unit::registerUnit(unit, unit->getActorId());
    unit->setPlayer(owner, 0);
    services.units[owner].push_back(unit);
    return unit;
  }
  /// "player.list" on the global blackboard.
  static void listPlayers(const std::vector<Player*>& players) {
    gx::GxArray* list = gx::GxArray::create();
    for (Player* player : players) list->addObject(player);
    Utility::getBlackboard()->setObject(kKeyPlayerList, list);
  }

  /// A map unit of the definition at full resources, kept until the test ends.
  Unit* makeUnit(int dataIndex) {
    Unit* unit = Unit::create(false);
    unit->retain();
    m_units.push_back(unit);
    unit->setDataIndex(dataIndex);
    unit->recalculateStats();
    unit->resetResources(unit);
    return unit;
  }
  /// A player kept until the test ends; the services know it by name.
  Player* makePlayer(const std::string& name) {
    Player* player = new TestPlayer();
    m_players.push_back(player);
    services.playerNames[player] = name;
    return player;
  }
  /// A width x height map of plain tiles that new units take as theirs.
  HexMap* makeMap(int width, int height, FlagHandler* flags = nullptr) {
    level.width = width;
    level.height = height;
    level.tileWidth = 64;
    level.tileHeight = 20;
    level.tileGrid.assign(static_cast<size_t>(width * height), 0);
    levelStores().tileTypes.resize(1);
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, flags);
    GX_SAFE_RETAIN(map);
    // Unturned, so that map points are GL points.
    if (map) map->setRotation(0);
    // The map's first frame delivers the condition check it posted.
    GameEventDispatcher::getInstance()->update(0);
    return map;
  }

  FakeUnitServices services;
  std::optional<ServiceScope<UnitServices>> servicesScope;
  LevelData level;
  HexMap* map = nullptr;

 private:
  std::vector<Unit*> m_units;
  std::vector<Player*> m_players;
};

/// Stands in for the map's answer to message 25: the new unit's representation joins the map
/// on its tile and a living unit occupies its tiles, then task 21.
class MapSpawnHandler : public IGameEventReceiver {
 public:
  explicit MapSpawnHandler(GameEventDispatcher* bus) : m_bus(bus) { bus->addReceiver(this, kMsgUnitCreated, 0); }
  ~MapSpawnHandler() override { m_bus->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    const auto* created = messageAs(message, kMsgUnitCreated);
    HexMap* map = HexMap::getCurrent();
    Unit* unit = created ? created->getUnit() : nullptr;
    if (!unit || !map) return;
    const int x = created->getFirstValue();
    const int y = created->getSecondValue();
    if (map->getTile(x, y)) {
      UnitMapRepresentation* representation = unit->getMapRepresentation();
      const gx::GxPoint at = map->getObjectPosition(x, y, representation);
      map->addMapObject(representation, at.x, at.y, 0);
      if (unit->isAlive()) map->occupyTiles(unit);
    }
    unit->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  }

 private:
  GameEventDispatcher* m_bus;
};

/// Revive offers the test can allow, noted as "offer <unit name> <price>"; each offer is a token
/// that stands for its tooltip node.
class RecordingReviveOffers : public ReviveOfferServices {
 public:
  bool canBuyRevives(Player* player) override { return allowed; }
  PointingTooltip* showReviveOffer(Unit* unit, Player* player, int price) override {
    offers.push_back("offer " + unit->getName() + " " + std::to_string(price));
    return reinterpret_cast<PointingTooltip*>(&tokens[offers.size() % 2]);
  }

  bool allowed = true;
  Log offers;
  int tokens[2] = {};
};

/// Stores the path under "unit.path", as the map selection does.
inline void storePath(Unit* unit, std::shared_ptr<Path> path) {
  unit->getContext()->setObject(kKeyUnitPath, Context::ContextWrapper<std::shared_ptr<Path>>::create(std::move(path)));
}

/// Definitions of the battles of the unit factory and its components, by data index.
enum BattleUnitKind { kSoldierUnit = 0, kTowerUnit = 1, kPlaneUnit = 2, kMageUnit = 3 };
/// The supply base of the unit battles' tile types.
constexpr int32_t kSupplyBase = 5;

/// A headless battle on a running map whose units come from the unit factory. Definitions:
/// 0 "soldier" (infantry of "red", health 40, 2 action points, 3 movement points per action
/// point, sight 3, speed 2, abilities A and B), 1 "tower" (a supplying building of "blue" that
/// keeps its body, health 100, sight 2), 2 "plane" (airplane, health 30, 3 action points, 2
/// movement points per action point), 3 "mage" (infantry that spends mana, 2 mana). "animation.speed"
/// is 0, so every animation and step ends at once.
class UnitBattleTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    runningMap = true;
    LevelStores& stores = levelStores();
    stores.abilities = std::vector<AbilityData>(2);
    stores.abilities[0].id = "A";
    stores.abilities[1].id = "B";
    stores.units = std::vector<UnitData>(4);
    UnitData& soldier = stores.units[kSoldierUnit];
    soldier.id = "soldier";
    soldier.unitClass = 6;
    soldier.moveSpeed = 2.0f;
    soldier.defaultFaction = "red";
    soldier.abilities = {&stores.abilities[0], &stores.abilities[1]};
    setStats(soldier, {{0, "40"}, {1, "2"}, {5, "3"}, {6, "3"}});
    UnitData& tower = stores.units[kTowerUnit];
    tower.id = "tower";
    tower.keepsBody = true;
    tower.supplyCapacity = 5;
    tower.defaultFaction = "blue";
    setStats(tower, {{0, "100"}, {6, "2"}});
    UnitData& plane = stores.units[kPlaneUnit];
    plane.id = "plane";
    plane.unitClass = 1;
    plane.moveSpeed = 2.0f;
    setStats(plane, {{0, "30"}, {1, "3"}, {5, "2"}, {6, "4"}});
    UnitData& mage = stores.units[kMageUnit];
    mage.id = "mage";
    mage.unitClass = 6;
    mage.usesMana = true;
    mage.moveSpeed = 2.0f;
    setStats(mage, {{0, "20"}, {1, "2"}, {2, "2"}, {5, "3"}, {6, "3"}});
    Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 0.0f);
    spawnHandler = std::make_unique<MapSpawnHandler>(bus);
  }
  void TearDown() override {
    spawnHandler.reset();
    BattleTest::TearDown();
    levelStores().abilities.clear();
  }

  /// The battle's tile types and a supply base (5).
  std::vector<TileTypeData> tileTable() override {
    std::vector<TileTypeData> types = battleTileTypes();
    types.emplace_back();
    types.back().allowsSupply = true;
    return types;
  }
  static void setStats(UnitData& definition, const std::map<int32_t, std::string>& stats) {
    for (const auto& entry : stats) definition.statFormulas[entry.first] = AbilityFormula(entry.second);
  }
  /// A battle unit from the factory, named after its actor id; the factory and its owner hold it.
  Unit* spawn(int kind, int x, int y, int playerIndex = -1, const std::string& faction = "",
              const std::string& skin = "") {
    const int id = Unit::nextUnitId();
    return UnitFactory::getInstance()->spawnUnit(id, kind, "u" + std::to_string(id), faction, x, y, playerIndex, skin,
                                                 1);
  }
  /// Frames until nothing is left to run: every zero-length step and wait takes one.
  void settle(int frames = 40) {
    for (int i = 0; i < frames; ++i) frame();
  }
  /// A 10 x 8 map (of the types given) with the side "red", human and on turn, and unless
  /// `alone`, "blue", a computer. A computer side hides the other side's new units from the
  /// start until a sight change or a turn start shows them.
  void seatSides(std::vector<int32_t> types = {}, bool alone = false) {
    makeMap(10, 8, std::move(types));
    red = addPlayer("red", false);
    if (!alone) blue = addPlayer("blue", true);
    setActive(red);
  }

  std::unique_ptr<MapSpawnHandler> spawnHandler;
  Player* red = nullptr;
  Player* blue = nullptr;
};

}  // namespace vorrak::test

#endif
