// What the battle scene answers the rest of the battle, the parameters that start it again,
// and its keys.
#include <algorithm>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr char kIngameQuestFolder[] = "data/quests/ingame/";
constexpr char kSpawnedSuffix[] = "_spawn";
constexpr int kLastTouchedTileHighlight = 29;

// A name fits either the unit's own name or the id of its unit data. With includeSpawned, "guard"
// also finds a unit named "guard_spawn"; the suffix is tried on the unit's name only, not on the
// id.
bool matchesName(Unit* unit, const std::string& name, bool includeSpawned) {
  if (unit->getName() == name) return true;
  if (unit->getUnitData() && unit->getUnitData()->id == name) return true;
  return includeSpawned && unit->getName() == name + kSpawnedSuffix;
}

/// Counts over one list of each player: with a name the matching entries of every player, without
/// one the whole list of each later player hostile to the first.
/// With `deadOnly` only the units that are no longer alive count.
template <class ListOf>
int countMatching(const std::vector<Player*>& players, const std::string& name, bool includeSpawned, ListOf list,
                  bool deadOnly = false) {
  int count = 0;
  Player* first = players.empty() ? nullptr : players.front();
  // Without a name the first player is only the side to compare with, so counting starts at index
  // 1. If the first player has 2 units, a hostile second 3 and a non-hostile third 4, the result
  // is 3. With no players the loop body never runs, so the null first is not used.
  for (size_t i = name.empty() ? 1 : 0; i < players.size(); ++i) {
    if (name.empty() && !Player::hasFactionRelation1(players[i], first)) continue;
    const std::vector<Unit*>& units = list(players[i]);
    count += static_cast<int>(std::count_if(units.begin(), units.end(), [&](Unit* unit) {
      return (!deadOnly || !unit->isAlive()) && (name.empty() || matchesName(unit, name, includeSpawned));
    }));
  }
  return count;
}

}  // namespace

// Levels of 0 or below are reported as 1, so callers can rely on at least 1.
int GameScene::getMapDifficultyLevel() const { return std::max(m_difficulty.getLevel(), 1); }

// Replaces the whole difficulty value and carries over only the offset index from the old one.
void GameScene::setFixedDifficultyLevel(int level) {
  m_difficulty = DifficultyData(level, m_difficulty.getOffsetIndex());
}

// Entries that are not a Player are left out, so an index into this list can differ from the index
// in m_players. A missing array gives an empty list.
std::vector<Player*> GameScene::getPlayers() const {
  std::vector<Player*> players;
  for (unsigned int i = 0; m_players && i < m_players->count(); ++i) {
    if (auto* player = dynamic_cast<Player*>(m_players->objectAtIndex(i))) players.push_back(player);
  }
  return players;
}

Player* GameScene::getFirstHumanPlayer() const {
  for (Player* player : getPlayers()) {
    if (!player->isAi()) return player;
  }
  return nullptr;
}

bool GameScene::getGlobalFlag(const std::string& key) { return m_globalKeys.getKey(key); }

// True only while a unit of the first player is among the tile's spotters; a position without a
// tile counts as undiscovered.
bool GameScene::isTileDiscovered(const Coordinate& position) const {
  HexTile* tile = m_map ? m_map->getTile(position) : nullptr;
  Player* first = getFirstPlayer();
  if (!tile || !first) return false;
  const std::vector<Unit*>& spotters = tile->getSpotters();
  return std::any_of(spotters.begin(), spotters.end(), [first](Unit* unit) { return unit->getPlayer() == first; });
}

// Walks the list from Player::getPlayerList() and not m_players, which getPlayers uses. The
// predicate must hold a callable, since calling an empty std::function throws.
std::vector<Unit*> GameScene::findUnits(const std::function<bool(Unit*)>& predicate) const {
  std::vector<Unit*> found;
  gx::GxArray* players = Player::getPlayerList();
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    for (Unit* unit : player->getUnitList()) {
      if (predicate(unit)) found.push_back(unit);
    }
  }
  return found;
}

// Stops at the first match. Positions without a tile are skipped, and an empty set gives false.
bool GameScene::hasFirstPlayerUnitOnTiles(const std::set<Coordinate>& tiles) const {
  Player* first = getFirstPlayer();
  if (!m_map || !first) return false;
  for (const Coordinate& position : tiles) {
    HexTile* tile = m_map->getTile(position);
    if (!tile) continue;
    const std::vector<Unit*>& units = tile->getUnits();
    if (std::any_of(units.begin(), units.end(), [first](Unit* unit) { return unit->getPlayer() == first; })) {
      return true;
    }
  }
  return false;
}

int GameScene::countMatchingUnits(const std::string& name, bool includeSpawned) const {
  // The written return type makes the lambda hand back a reference; a deduced one would copy the
  // list for every player.
  return countMatching(getPlayers(), name, includeSpawned,
                       [](Player* player) -> const std::vector<Unit*>& { return player->getUnitList(); });
}

// Objects are counted from the players' inactive units, a different list from the one
// countMatchingUnits reads.
int GameScene::countMatchingObjects(const std::string& name, bool includeSpawned) const {
  return countMatching(getPlayers(), name, includeSpawned,
                       [](Player* player) -> const std::vector<Unit*>& { return player->getInactiveUnits(); });
}

// The owned list, not the filtered copy: a fallen unit of the human side still took part.
int GameScene::countUnits(const std::string& name, bool includeSpawned) const {
  return countMatching(getPlayers(), name, includeSpawned,
                       [](Player* player) -> const std::vector<Unit*>& { return player->getOwnedUnits(); });
}

// Reads the same owned list as countUnits and adds the test for being dead. With 5 matching owned
// units of which 2 are no longer alive, countUnits gives 5 and this gives 2.
int GameScene::countDeadUnits(const std::string& name, bool includeSpawned) const {
  return countMatching(
      getPlayers(), name, includeSpawned,
      [](Player* player) -> const std::vector<Unit*>& { return player->getOwnedUnits(); }, true);
}

GameStartParameters::Handle GameScene::createGameStartParameters() const {
  GameStartParameters::Handle parameters = GameStartParameters::create(m_levelData);
  parameters->questFile = m_questFile;
  parameters->characters = m_characters;
  parameters->difficulty = m_difficulty;
  parameters->rules = m_rules;
  // Before a turn handler exists, index 0 is used as the start.
  parameters->startIndex = m_turnHandler ? m_turnHandler->getStartIndex() : 0;
  parameters->freeSurrender = m_freeSurrender;
  parameters->extraValue = 0;
  parameters->versusAi = true;
  parameters->showAi = false;
  return parameters;
}

// Starts from this battle's own parameters, so characters, difficulty and rules carry over, and
// then swaps the level and quest file. A text2 of "abc" gives "data/quests/ingame/abc"; a null
// level leaves just the folder.
GameStartParameters::Handle GameScene::createNextGameStartParameters(const LevelData::Handle& level) const {
  GameStartParameters::Handle parameters = createGameStartParameters();
  parameters->level = level;
  // The level database keeps a level's quest file name in its second text.
  parameters->questFile = std::string(kIngameQuestFolder) + (level ? level->text2 : std::string());
  return parameters;
}

std::shared_ptr<BookmarkSavegame> GameScene::createBookmarkSavegame() const {
  return std::make_shared<BookmarkSavegame>(createGameStartParameters());
}

void GameScene::saveGame(int slot, int variant) { GameSceneServices::get().saveBattle(this, slot, variant); }

// The order decides who gets the key: notifications come first and can take it even while input is
// blocked. Only after both checks does the battle hear of it through a message.
void GameScene::keyBackClicked() {
  if (!isRunning()) return;
  if (NotificationManager::getInstance()->handleBackKey()) return;
  if (Utility::isInputBlocked()) return;
  const Message back(kMsgBattleBackKey);
  GameEventDispatcher::getInstance()->dispatch(&back);
}

void GameScene::onControllerKey(int key) {
  Unit* selected = m_map ? dynamic_cast<Unit*>(m_map->getContext()->getObject(kKeyActiveSelection)) : nullptr;
  Player* first = getFirstPlayer();
  HexTile* lastTile = first ? dynamic_cast<HexTile*>(first->getContext()->getObject(kKeyGameLastTile)) : nullptr;
  switch (key) {
    case kKeyPauseMenu:
      if (m_hud) GameSceneServices::get().pressPauseButton(m_hud);
      return;
    case kKeyConfirm:
    case kKeyConfirmSecond:
    case kKeyConfirmThird:
      // Confirm acts on the last touched tile, and only in controller state 0. A unit standing
      // there is tapped, even when another one is selected; only an empty tile is passed to the
      // selected unit as its target.
      if (m_paused || m_controllerState != 0 || !lastTile) return;
      if (Unit* standing = lastTile->getUnit()) {
        standing->executeTask(TaskData(OBJECT_TASK_TAP));
      } else if (selected) {
        selected->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, lastTile->getTileX(), lastTile->getTileY()));
      }
      return;
    case kKeyMenuState:
      // Toggles between 1 for the menu and 0 for the game. The highlight on the last touched tile
      // is taken away for the menu and put back on return.
      if (m_controllerState == 1) {
        m_controllerState = 0;
        gx::engineLog("CONTROLLER STATE INGAME");
        if (lastTile) lastTile->addHighlight(kLastTouchedTileHighlight);
      } else {
        m_controllerState = 1;
        gx::engineLog("CONTROLLER STATE MENU");
        --m_controllerMenuCount;
        if (lastTile) lastTile->removeHighlight(kLastTouchedTileHighlight);
      }
      return;
    case kKeyActInPlace:
      // Sends the task without tile coordinates, unlike confirm, and does not look at the
      // controller state.
      if (!m_paused && selected) selected->executeTask(TaskData(OBJECT_TASK_SELECT_TILE));
      return;
    default:
      return;
  }
}

}  // namespace vorrak
