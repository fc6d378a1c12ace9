// The battle scene's life: preparation from start parameters, the set-up of a new battle, the
// node notifications and the destruction.
#include "battle/GameScene.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "GxDirector.h"
#include "abilities/AbilityCastingComponent.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "battle/BattlePlayerServices.h"
#include "battle/BattleRecorderServices.h"
#include "battle/BattleServices.h"
#include "battle/CameraMoveQueue.h"
#include "battle/CheatMenuManager.h"
#include "battle/GameConfig.h"
#include "battle/GameEndHandler.h"
#include "battle/GameSceneServices.h"
#include "battle/HumanPlayer.h"
#include "battle/LevelFinishMessage.h"
#include "battle/MPDestroyAllHandler.h"
#include "battle/NeutralHandler.h"
#include "battle/NeutralPlayer.h"
#include "battle/PassiveAiPlayer.h"
#include "battle/PlayerServices.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/InventoryManager.h"
#include "data/LocalNotification.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "data/WorldData.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "map/BaseInputComponent.h"
#include "map/BattleMapServices.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/LevelLayerSelection.h"
#include "map/MapServices.h"
#include "map/PlayerTouchInputComponent.h"
#include "map/RangeOverlayMakers.h"
#include "map/TouchTimer.h"
#include "party/Character.h"
#include "party/Group.h"
#include "scheduling/GxScheduler.h"
#include "services/GameAnalytics.h"
#include "sound/SoundSystem.h"
#include "units/Unit.h"
#include "units/UnitEffectComponent.h"
#include "units/UnitFactory.h"

namespace vorrak {

namespace {

// Shared by the whole process and kept from one battle to the next. While it is null, computer
// seats get a PassiveAiPlayer.
Player* (*s_computerPlayerMaker)() = nullptr;

constexpr float kMapScale = 0.75f;
constexpr int kDamageModifier = 100;
constexpr int kGameSettingUp = 0;
constexpr int kArenaMode = 1;
constexpr char kPartyUnitName[] = "player_character";

/// The players' camera answers while a battle runs.
BattlePlayerServices& battlePlayerServices() {
  static BattlePlayerServices services;
  return services;
}

/// A battle unit's HUD, which the screens make, and the effects cast on it.
class BattleUnitMakers : public UnitComponentMakers {
 public:
  Component* make(UnitComponentSlot slot, Unit* unit) override {
    switch (slot) {
      case UnitComponentSlot::kHud:
        return GameSceneServices::get().createUnitHud(unit);
      case UnitComponentSlot::kEffects:
        return UnitEffectComponent::create(unit, 0, nullptr);
    }
    return nullptr;
  }
};

BattleUnitMakers& battleUnitMakers() {
  static BattleUnitMakers makers;
  return makers;
}

void setInt(const char* key, int value) { Utility::getBlackboard()->setObject(key, gx::GxInteger::create(value)); }

/// The theme the developer menu asked for; empty when none. The map's layer choice empties it.
std::string forcedThemeName() { return CheatMenuManager::getForcedTheme(); }

}  // namespace

GameScene* GameScene::create() { return gx::gxAutorelease(new GameScene()); }

// The quest handler is made from a scene whose later members are not yet constructed, so its
// creation must not use them. The post scope opened here is entered in onEnter, left in onExit and
// dropped in the destructor, which lets it span several showings of the same scene.
GameScene::GameScene()
    : m_questHandler(GameSceneServices::get().createQuestHandler(this)),
      m_postScope(GameEventDispatcher::getInstance()->openPostScope()),
      m_services(std::make_unique<BattleServices>()) {
  m_questHandler->addListener(this);
}

GameScene::~GameScene() {
  // The waves hear the battle's messages; none reach them once it goes.
  m_arenaHandler.reset();
  // Trackers reach the handler through the scene while they stop.
  m_questHandler->stopAll();
  GameSceneServices& services = GameSceneServices::get();
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Undelivered, they would keep the battle's players and units alive into the next battle.
  GameEventDispatcher::getInstance()->dropPostScope(m_postScope);
  services.purgeBattleSingletons();
  services.destroyScriptManager(this);
  GX_SAFE_RELEASE_NULL(m_hud);
  GX_SAFE_RELEASE_NULL(m_players);
  GX_SAFE_RELEASE_NULL(m_destroyAllHandler);
  GX_SAFE_RELEASE_NULL(m_gameEndHandler);
  GX_SAFE_RELEASE_NULL(m_turnHandler);
  GX_SAFE_RELEASE_NULL(m_neutralHandler);
  // Its sequences run on the map and call back into it.
  m_cameraQueue.reset();
  // What the battle installed goes back before its map goes: the blackboard keys, the services,
  // the makers, the input block.
  m_services.reset();
  if (m_map) {
    // Queued procs hold their casters, which may hold the map.
    if (AbilityProcHandlerComponent* procs = AbilityProcHandlerComponent::getFrom(m_map)) procs->dispose();
    // The casting input holds the selected unit and the preview, which may hold the map.
    if (AbilityCastingComponent* casting = m_map->getAbilityCastingComponent()) casting->dispose();
    // A battle whose scene never ran (a loading left before the battle showed) was never cleaned
    // up by the director: the music's next-track action would hold its map, and keep it on the
    // bus, for good.
    m_map->cleanup();
    m_map->removeAllChildrenWithCleanup(true);
    GameEventDispatcher::getInstance()->removeReceiver(m_map);
    GX_SAFE_RELEASE_NULL(m_map);
  }
}

void GameScene::setComputerPlayerMaker(Player* (*maker)()) { s_computerPlayerMaker = maker; }

Player* GameScene::createComputerPlayer() { return s_computerPlayerMaker ? s_computerPlayerMaker() : new PassiveAiPlayer(); }

void GameScene::setSavegameSlot(int slot, int variant) {
  m_savegameSlot = slot;
  m_savegameVariant = variant;
}

void GameScene::setPendingLevelFinish(std::unique_ptr<LevelFinishMessage> finish) {
  m_pendingLevelFinish = std::move(finish);
}

// Copies the start parameters into the scene and makes the choices that the set-up relies on. A
// null handle returns a default info and leaves the scene without a level; the later steps that
// need a level then return early.
BattleLoadInfo GameScene::prepareFromStartParameters(const GameStartParameters::Handle& parameters) {
  BattleLoadInfo info;
  if (!parameters) return info;
  m_levelData = parameters->level;
  m_versusAi = parameters->versusAi;
  m_tutorial = m_levelData && m_levelData->isSpecialMap();
  m_characters = parameters->characters;
  m_difficulty = parameters->difficulty;
  m_freeSurrender = parameters->freeSurrender;
  m_rules = parameters->rules;
  info.contentTags = m_characters;
  info.startIndex = parameters->startIndex;
  // Needs the level and the characters assigned above. The theme's resource name then joins the
  // tags before the map layers are chosen, because a layer's requirements may name it.
  info.theme = chooseTheme();
  if (info.theme) info.contentTags.insert(info.theme->altName);
  chooseMapVariants(info);
  loadQuestFile(parameters->questFile);
  return info;
}

void GameScene::loadQuestFile(const std::string& file) {
  m_questFile = file;
  m_questHandler->loadQuestFile(file);
}

// Runs once, after the preparation, with the info it returned. The order matters: blackboard, then
// map, then players, then the handlers that take the player array, then the units. The info is
// changed on the way, since placing the party can add a tag.
bool GameScene::initNewGame(BattleLoadInfo& info, int startIndex) {
  if (!gx::GxScene::init()) return false;
  // Must come before the keys below, as the reset purges whatever the blackboard holds.
  resetBlackboard();
  setInt(kKeyAiVersus, m_versusAi ? 1 : 0);
  setInt(kKeyAiShow, 0);
  setInt(kKeyGameTutorial, m_tutorial ? 1 : 0);
  setInt(kKeyGameState, kGameSettingUp);

  m_players = gx::GxArray::create();
  m_players->retain();
  GameSceneServices& services = GameSceneServices::get();
  services.createScriptManager(this);

  buildMap(info, true);
  createPlayers();
  Context* blackboard = Utility::getBlackboard();
  blackboard->setObject(kKeyPlayerList, m_players);

  // Made only for a battle that is not against the computer; otherwise the pointer stays null,
  // which the releasing macro in the destructor accepts.
  if (!m_versusAi) {
    m_destroyAllHandler = MPDestroyAllHandler::create(this, m_players);
    GX_SAFE_RETAIN(m_destroyAllHandler);
  }
  m_gameEndHandler = GameEndHandler::create(this, m_players);
  m_gameEndHandler->retain();
  m_turnHandler = TurnHandler::create(this, m_players, startIndex);
  m_turnHandler->retain();
  m_neutralHandler = NeutralHandler::create();
  m_neutralHandler->retain();

  m_hud = services.createHud(this, getFirstPlayer());
  if (m_hud) {
    m_hud->retain();
    addChild(m_hud);
  }
  for (Player* player : getPlayers()) player->getContext()->setParent(blackboard);

  // Both registries are emptied before the first spawn. Units left over from an earlier battle
  // would otherwise make spawnLevelUnits treat a placement's own id as taken.
  ActorObject::resetRegistry();
  Unit::clearRegistry();
  spawnLevelUnits();
  placeParty(info);
  // Follows placeParty because the chosen start position's name is among the tags that the pools
  // are tested on.
  spawnStartPools(info);
  services.renumberScriptedObjects();
  startArena(nullptr);
  finishSetup();
  GameAnalytics::logMapStarted(m_levelData.get());
  return true;
}

// Tries three sources in turn: the forced theme, a theme tied to a character, then a random one.
// Theme names without data are dropped first, so a forced theme counts only if the level lists it
// and its data exists.
const ThemeData* GameScene::chooseTheme() const {
  std::vector<const ThemeData*> candidates;
  if (m_levelData) {
    for (const std::string& name : m_levelData->getThemes()) {
      if (const ThemeData* theme = ThemeData::getByName(name)) candidates.push_back(theme);
    }
  }
  const ThemeData* chosen = nullptr;
  const std::string forced = forcedThemeName();
  if (!forced.empty()) {
    for (const ThemeData* theme : candidates) {
      if (theme->name == forced) {
        chosen = theme;
        break;
      }
    }
  }
  if (!chosen) {
    for (const std::string& character : m_characters) {
      for (const ThemeData* theme : candidates) {
        // There is no break, so the last match wins, and the characters are a sorted set. With
        // themes for both "mage" and "rogue" and both characters present, the "rogue" theme is
        // taken, whatever order the level lists them in.
        if (theme->altName == character) chosen = theme;
      }
    }
  }
  if (!chosen && !candidates.empty()) {
    const int count = static_cast<int>(candidates.size());
    // A single candidate is taken without drawing, which leaves the global generator's sequence
    // untouched. With three candidates the index is drawn from 0 to 2.
    chosen = candidates[count == 1 ? 0 : RandomGenerator::getGlobal().nextIntInRange(0, count - 1)];
  }
  return chosen ? chosen : ThemeData::getByIndex(0);
}

void GameScene::chooseMapVariants(BattleLoadInfo& info) {
  if (!m_levelData) return;
  info.mapVariants = selectLevelLayers(m_levelData->getLayers(), info.contentTags, m_variantChoices);
}

// Installs the battle's makers first and creates the map afterwards, so that the map and the units
// spawned on it later find them in place. What is installed through m_services is given back in
// the destructor, before the map is released.
void GameScene::buildMap(const BattleLoadInfo& info, bool newGame) {
  // The overlay makers the battle and its HUD put in place are the battle's only.
  m_services->keepMapOverlays();
  GameSceneServices::get().installMapViews();
  // Every unit of the battle carries its bars, floating numbers and tile marks and plays the
  // effects cast on it; the factory has no maker of its own for either.
  m_services->install<UnitComponentMakers>(&battleUnitMakers());
  // The real fog, weather, way-cost markers, auras and range overlays of a battle, for this
  // map only: maps built later (tests, the world map) keep their own makers.
  installRangeOverlayMakers();
  LevelConditions conditions;
  // No choice made (a level without layers, or a set-up that skipped the choice) draws every layer.
  if (!info.mapVariants.empty()) conditions.layers = info.mapVariants;
  {
    // The map services hold for this block alone, which covers just the creation of the map.
    const ServiceScope<MapServices> mapBuild(&BattleMapServices::shared());
    // The map receives a pointer to the scene's own flags, so flag changes made through the scene
    // are seen by both. The scene therefore has to outlive the map's use of them.
    m_map = HexMap::create(this, m_levelData.get(), const_cast<ThemeData*>(info.theme), conditions,
                           Utility::getBlackboard(), newGame, &m_flags);
  }
  // Without a map the scene still goes on: m_map stays null, and the party placement, the start
  // pools, onEnter and onExit test for that.
  if (!m_map) return;
  m_map->retain();
  m_map->getContext()->setParent(Utility::getBlackboard());
  m_map->setScale(kMapScale);
  if (!AbilityProcHandlerComponent::getFrom(m_map)) m_map->addComponent(AbilityProcHandlerComponent::create(m_map));
  // A person aims abilities on the map through it.
  if (AbilityCastingComponent* casting = AbilityCastingComponent::create(m_map, 0, nullptr, 10, false, true)) {
    m_map->addComponent(casting);
    casting->enable();
  }
  addChild(m_map);
  // Its camera, the visible area that culls the scenery, the fog trail and the ambient sounds
  // follow the view each frame.
  m_map->scheduleUpdate();
}

// Spawns the placements in list order and settles each actor id before the spawn. It runs ahead of
// placeParty, whose members draw their ids from the counter that is raised at the end.
void GameScene::spawnLevelUnits() {
  if (!m_levelData) return;
  const int level = getMapDifficultyLevel();
  int largestId = 0;
  for (const UnitPlacement& entry : m_levelData->getUnitPlacements()) {
    // A placement's value is its actor id; one without (0 in most levels) takes the next free id,
    // so that no two units share a place in the registries.
    const bool ownId = entry.unitValue > 0 && !ActorObject::findActor(entry.unitValue);
    // For placements with values 12, 0 and 12, the first keeps 12, while the second and third draw
    // from the counter: the second has no id, and the third finds 12 in use by the first.
    const int actorId = ownId ? entry.unitValue : ActorObject::nextId();
    // Noted before the null check below, so the id of a unit that could not be spawned is not
    // handed out again either.
    largestId = std::max(largestId, actorId);
    Unit* unit = UnitFactory::getInstance()->spawnUnit(actorId, entry.unitDefinitionIndex, entry.unitName,
                                                       entry.factionId, entry.column, entry.row, entry.playerIndex,
                                                       std::string(), 1);
    if (!unit) continue;
    unit->autoLevel(level, 0, 0);
    unit->setHiddenByFog(true, 0.0f);
  }
  // The counter is raised and not lowered. With a largest placed id of 40 and a counter at 12 it
  // becomes 40; with the counter already at 55 it stays there.
  ActorObject::setIdCounter(std::max(largestId, ActorObject::getIdCounter()));
}

// The loss is capped at nine tenths of the maximum. With a maximum of 200 the cap is 180: 50
// missing gives 150, 190 missing gives 20, and a knocked-out member gets 20 whatever is missing.
// The cast drops fractions, so 50.5 missing gives 149. The full-health rule overrides all of this,
// knock-out included.
int GameScene::startingHealth(int maxHealth, float missingHealth, bool knockedOut, bool fullHealthRule) {
  if (fullHealthRule) return maxHealth;
  float lost = 0.9f * static_cast<float>(maxHealth);
  if (!knockedOut && missingHealth <= lost) lost = missingHealth;
  return static_cast<int>(static_cast<float>(maxHealth) - lost);
}

// Picks one start position that fits the tags and sets the selected characters around it. If no
// position is active, no party is spawned and the tags stay as they are. As with themes, a lone
// candidate uses up no random number.
void GameScene::placeParty(BattleLoadInfo& info) {
  if (!m_levelData) return;
  std::vector<const LevelVariant*> candidates;
  for (const LevelVariant& start : m_levelData->getVariants()) {
    if (start.isActive(info.contentTags)) candidates.push_back(&start);
  }
  if (candidates.empty()) return;
  const int count = static_cast<int>(candidates.size());
  const LevelVariant* start = candidates[count == 1 ? 0 : RandomGenerator::getGlobal().nextIntInRange(0, count - 1)];

  const std::vector<Character*> party = Group::getInstance()->getSelectedCharacters();
  GameAnalytics::logCharacterInParty(m_levelData.get(), std::vector<const IAnalyticsCharacter*>(party.begin(), party.end()));
  const solvane::Properties& rules = m_rules.getProperties();
  const bool fullHealth = rules.getBool(GameRules::kMaxHealthAtStartEnabled, false);
  const bool fullMana = rules.getBool(GameRules::kMaxManaAtStartEnabled, false);
  for (Character* character : party) {
    const Coordinate tile = findFreeTileNear({start->startColumn, start->startRow});
    Unit* unit = UnitFactory::getInstance()->spawnUnit(ActorObject::nextId(), UnitData::indexOf(character->getDefinition()),
                                                       kPartyUnitName, std::string(), tile.x, tile.y, -1, std::string(),
                                                       1);
    if (!unit) continue;
    // Taken at once, so that the next member looks for a tile of its own.
    if (m_map) m_map->occupyTiles(unit);
    unit->setAbilityProgressList(character->getAbilityProgressList());
    unit->addCharacterAbilities(*character);
    // The abilities and the level are applied before the maxima are read, since both may change
    // them. The resource reset also has to precede the two assignments below, or it could
    // overwrite the health and mana carried over from the character.
    unit->updateCharacterLevel();
    unit->resetResources(unit);
    unit->setHealth(startingHealth(unit->getMaxHealth(), character->getMissingHealth(), character->isKnockedOut(),
                                   fullHealth));
    const int maxMana = unit->getMaxMana();
    // Mana has no tenth rule and takes no account of a knock-out: a maximum of 80 with 30.5
    // missing starts at 49.
    unit->setResource(kResourceMana,
                      fullMana ? maxMana : static_cast<int>(static_cast<float>(maxMana) - character->getMissingMana()),
                      unit);
  }
  // Added after the choice, so it has no influence on which start position is picked. A position
  // without a name adds nothing.
  if (!start->name.empty()) info.contentTags.insert(start->name);
}

// Searches in growing rings: radius 0 is the start tile itself, and each further radius scans the
// whole level for tiles at exactly that distance. Among equally near tiles the lowest column wins,
// then the lowest row. If every tile is occupied, or there is no map or level, the start is
// returned even when it is taken.
Coordinate GameScene::findFreeTileNear(const Coordinate& start) const {
  if (!m_map) return start;
  const int width = m_levelData ? m_levelData->getWidth() : 0;
  const int height = m_levelData ? m_levelData->getHeight() : 0;
  for (int radius = 0; radius <= width + height; ++radius) {
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        if (hexDistance(start.x, start.y, x, y) != radius) continue;
        HexTile* tile = m_map->getTile(x, y);
        if (tile && !tile->hasUnits()) return {x, y};
      }
    }
  }
  return start;
}

void GameScene::spawnStartPools(const BattleLoadInfo& info) {
  if (m_map) m_map->spawnPoolsWithTags(info.contentTags, getMapDifficultyLevel());
}

void GameScene::resetBlackboard() {
  Utility::resetBlackboard();
  // Fetched after the reset, because the reset replaces the blackboard and a pointer taken earlier
  // would refer to the old one.
  Context* blackboard = Utility::getBlackboard();
  blackboard->setObject(kKeyActiveSelection, nullptr);
  Context::markKey(kKeyActiveSelection);
  blackboard->setObject(kKeyActivePlayer, nullptr);
  Context::markKey(kKeyActivePlayer);
  blackboard->setObject(kKeyAnimationSpeed, gx::GxFloat::create(1.0f));
  Context::markKey(kKeyAnimationSpeed);
  setInt(kKeyDamageModifier, kDamageModifier);
  Context::markKey(kKeyDamageModifier);
}

// Goes through the level's slots in order. A slot's number serves both as the player's name suffix
// and as the index into the seat controllers, so it has to stay in step with the slots even when
// one of them makes no player.
void GameScene::createPlayers() {
  if (!m_levelData) return;
  const int potions = m_rules.getProperties().getInt(GameRules::kPotionCountAtStart, 0);
  // Tells a rule of 0 potions from no rule at all: with the key present a human player's counts
  // are set, even to zero, and without it the inventory is left as the player's initialisation
  // made it.
  const bool hasPotions = m_rules.getProperties().hasKey(GameRules::kPotionCountAtStart);
  int index = 0;
  for (const LevelPlayerSlot& slot : m_levelData->getPlayerSlots()) {
    const FactionData* faction = findFactionData(slot.factionId);
    const std::string name = faction ? faction->getSideName() : std::string();
    const size_t seat = static_cast<size_t>(index);
    // An override list with one entry changes seat 0 of a three-seat level; seats 1 and 2 lie past
    // its end and keep the controller of their slots.
    const int controller = seat < m_seatControllers.size() ? m_seatControllers[seat] : slot.controller;
    Player* player = nullptr;
    switch (controller) {
      case kControllerPerson:
        player = new HumanPlayer();
        break;
      case kControllerNeutral:
        player = new NeutralPlayer();
        break;
      case kControllerComputer:
        player = createComputerPlayer();
        break;
      default:
        gx::engineLog("GameScene: player slot %d has controller %d, which makes no player", index, controller);
        // The number advances for a skipped slot as well. If slot 1 makes no player, the one from
        // slot 2 is still numbered 2, although it becomes the second entry of the player array.
        ++index;
        continue;
    }
    player->initWithNames(slot.factionId, name, std::to_string(index), "1000", slot.cameraX, slot.cameraY);
    if (player->isHuman() && hasPotions && player->getInventory()) {
      // A negative count is raised to 0 before the conversion; as an unsigned 64-bit number, -3
      // would turn into an enormous stock.
      player->getInventory()->setCount(kItemManaPotion, static_cast<uint64_t>(std::max(potions, 0)));
      player->getInventory()->setCount(kItemHealthPotion, static_cast<uint64_t>(std::max(potions, 0)));
    }
    m_players->addObject(player);
    // The array holds its own reference, so the one from new is given back here and the player's
    // life is tied to the array.
    player->release();
    ++index;
  }
}

void GameScene::finishSetup() {
  Utility::resetInputBlock();
  BaseInputComponent::resetTouchState();
  registerForMessages();
  TouchTimer::getInstance()->attachTo(this);
  GameSceneServices& services = GameSceneServices::get();
  if (gx::GxNode* recorder = services.createRecorderNode()) addChild(recorder);
  m_services->install<PlayerServices>(&battlePlayerServices());
  installBattleRecorderServices(*m_services);
  services.installRecorderViews(*m_services);
  // The query captures nothing and looks up the running scene at each call, so it holds no pointer
  // to this battle. It answers false while some other scene runs, and for a battle without an
  // arena handler.
  GameConfig::setArenaBattleQuery([] {
    auto* scene = dynamic_cast<GameScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
    return scene && scene->getArenaHandler();
  });
  // First of all at the end: the battle's keys leave the blackboard while its services still
  // answer.
  m_services->atEnd([] {
    Context* blackboard = Utility::getBlackboard();
    blackboard->setObject(kKeyActiveSelection, nullptr);
    blackboard->setObject(kKeyActivePlayer, nullptr);
    blackboard->setObject(kKeyPlayerList, nullptr);
    Utility::resetBlackboard();
    GameConfig::setArenaBattleQuery(nullptr);
  });
}

void GameScene::registerForMessages() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // The casts give enumerators and plain integers one common type, which a braced list in a range
  // loop requires.
  for (int type : {int(kMsgGiveUp), int(kMsgLevelFinished), int(kMsgLevelLost), int(kMsgAppBackground),
                   int(kMsgPopupPausesMap), int(kMsgPopupResumesMap), int(kMsgSaveBattleNow), int(kMsgSaveBundleBuilt),
                   int(kMsgEndTurnPressed), kMsgShowCustomTooltip, kMsgHideCustomTooltip, int(kMsgNoActiveUnitLeft),
                   int(kMsgAddQuestListener), int(kMsgRemoveQuestListener), int(kMsgLevelEndShown), kMsgHudElementUsed,
                   kMsgHighlightHudElement, kMsgSpawnListBesideObject, int(kMsgSpawnListAtTile)}) {
    bus->addReceiver(this, type, 0);
  }
  bus->addReceiver(this, kMsgLeaveBattle, 1000);
  bus->addReceiver(this, kMsgTurnStartComplete, 1000);
  m_registered = true;
}

// Runs at each showing of the scene, not just the first, so what it switches on is undone in
// onExit: the post scope, the map's touch input, the keypad delegate, the update and the input
// block.
void GameScene::onEnter() {
  gx::GxScene::onEnter();
  GameEventDispatcher::getInstance()->enterPostScope(m_postScope);
  if (m_map) {
    if (PlayerTouchInputComponent* touch = m_map->getTouchInputComponent()) touch->enable();
    const ThemeData* theme = m_map->getTheme();
    // Without a view (tests) there is no GL context to clear.
    if (theme && gx::GxDirector::sharedDirector()->getOpenGLView()) {
      // Bytes become the 0 to 1 range that GL expects: 51 gives 0.2 and 255 gives 1.
      const std::array<uint8_t, 4>& colour = theme->colours[0];
      glClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
    }
  }
  SoundSystem::stopAll();
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->getTouchDispatcher()->setMultiTouchEnabled(true);
  director->getKeypadDispatcher()->addDelegate(this);
  scheduleUpdate();
  const char* screen = "GameSceneMultiplayer";
  // The arena is tested first because an arena battle against the computer would otherwise be
  // reported as single player.
  if (PlayerProfile::getInstance()->getGameMode() == kArenaMode) {
    screen = "GameSceneArena";
  } else if (m_versusAi) {
    screen = "GameSceneSingleplayer";
  }
  GameAnalytics::enterRootScreen(screen);
  m_flags.applyFlags();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  m_resendingMarks = true;
  // Loops over a copy, as do the two loops below: a dispatch can reach this scene's own handlers,
  // and a change to the list during the loop would invalidate its iterators.
  for (const CustomHudElementInfo& mark : std::vector<CustomHudElementInfo>(m_hudMarks)) {
    const CustomValueMessage<CustomHudElementInfo> message(kMsgHighlightHudElement, mark);
    bus->dispatch(&message);
  }
  for (const CustomTooltipInfo& tooltip : std::vector<CustomTooltipInfo>(m_tooltipInfos)) {
    const CustomValueMessage<CustomTooltipInfo> message(kMsgShowCustomTooltip, tooltip);
    bus->dispatch(&message);
  }
  m_resendingMarks = false;
  if (Player* first = getFirstPlayer()) {
    for (const std::string& ability : std::vector<std::string>(first->getSavedStringsA())) {
      const CustomValueMessage<std::string> message(kMsgMarkAbilityButton, ability);
      bus->dispatch(&message);
    }
  }
  Utility::resumeInputBlock();
}

void GameScene::onEnterTransitionFinish() {
  gx::GxScene::onEnterTransitionFinish();
  // A scene that is covered and shown again gets this call again; the flag keeps the instant
  // quests from starting a second time.
  if (m_instantQuestsStarted) return;
  m_questHandler->startInstantQuests();
  m_instantQuestsStarted = true;
}

void GameScene::onExit() {
  // Paired with the resume at the end of onEnter, so that a block set by this battle does not hold
  // up input in the next scene.
  Utility::suspendInputBlock();
  gx::GxScene::onExit();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
  unscheduleUpdate();
  // Posts from here on are the next scene's.
  GameEventDispatcher::getInstance()->leavePostScope(m_postScope);
  if (m_map) {
    if (PlayerTouchInputComponent* touch = m_map->getTouchInputComponent()) touch->disable();
  }
  NotificationListener::rescheduleAll();
}

// Quests advance in whole seconds, scripts by the frame's own time. With frames of 0.4 the third
// brings the sum to 1.2, which gives one quest tick and leaves 0.2. A frame gives at most one
// tick: after a frame of 2.5 from zero, 1.5 remains and the next frame ticks again, so long frames
// are caught up gradually.
void GameScene::update(float dt) {
  m_secondsAccumulator += dt;
  if (m_secondsAccumulator >= 1.0f) {
    m_secondsAccumulator -= 1.0f;
    m_questHandler->update(1.0f);
  }
  GameSceneServices::get().updateScripts(dt);
}

}  // namespace vorrak
