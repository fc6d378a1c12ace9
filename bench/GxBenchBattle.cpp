/*
 * Plays a real battle under the benchmark's control. Loading a level reads the game's data on the
 * first call; a BattleRun then sets up the director, start() builds the session, and the caller
 * pumps frames. Much of the game's state is global, so the destructor empties it, and runs must
 * follow one another rather than overlap.
 */
#include "GxBenchBattle.h"

#include <stdlib.h>

#include <filesystem>

#include "BattleStart.h"
#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "battle/BattleSession.h"
#include "battle/GameScene.h"
#include "battle/GameStartParameters.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/ai/AiPlayer.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "ui/DailyRewards.h"
#include "units/Unit.h"

namespace gxbench {

namespace {

// The game's settings of the director (its application object sets the same).
constexpr float kContentScale = 2;
constexpr double kFramePeriod = 1.0 / 60;

// The purge comes before the search paths are set, since it discards the paths along with the file
// utilities.
void pointAtBuiltResources() {
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtils::sharedFileUtils()->setSearchPaths({"shared/images-hd", "images-hd", "shared"});
}

}  // namespace

vorrak::LevelData::Handle loadGameLevel(const std::string& levelId) {
  // The static initializer runs this block on the first call only; later calls go straight to the
  // lookup.
  static const bool loaded = [] {
    // Saves and caches of the battle stay out of the user's folders.
    std::string folder = (std::filesystem::temp_directory_path() / "vorrak-battle-bench-XXXXXX").string();
    // mkdtemp writes the unique name into the string itself, so folder then holds the real path.
    // The variables are set before the game data loads, so that loading already sees them.
    if (mkdtemp(folder.data())) {
      setenv("XDG_DATA_HOME", folder.c_str(), 1);
      setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    pointAtBuiltResources();
    vorrak::BattleStart::loadGameData();
    vorrak::BattleStart::planOnWorker(true);
    vorrak::GameScene::setComputerPlayerMaker([]() -> vorrak::Player* { return new vorrak::AiPlayer(); });
    return true;
  }();
  return loaded ? vorrak::LevelData::findLevel(levelId) : nullptr;
}

BattleRun::BattleRun(benchmark::State& state, bool drawing)
    : m_state(&state), m_engine(std::make_unique<Engine>(state)) {
  // Without a GL context the director is left alone; the caller checks ready() before it goes on.
  if (!ready()) return;
  // The end of the previous run's director purged the file utilities and their search paths
  // with them; without "images-hd" the pictures below it (the world map's) are not found.
  pointAtBuiltResources();
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->setContentScaleFactor(kContentScale);
  director->setAnimationInterval(kFramePeriod);
  director->setDepthTest(false);
  gx::GxFrameDriverOptions options;
  options.fixedStep = true;
  options.skipDrawing = !drawing;
  gx::GxDirectorCaller::sharedDirectorCaller()->setOptions(options);
}

BattleRun::~BattleRun() {
  // The empty scene takes the battle's place during one more frame, while the session and the
  // engine still exist; only then are they let go.
  if (m_session) {
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
    frame();
  }
  GX_SAFE_RELEASE_NULL(m_session);
  m_engine.reset();
  // What the battle leaves for the next one to start clean.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  vorrak::NotificationManager::purgeInstance();
  vorrak::DailyRewards::purgeInstance();
  vorrak::ResourceManager::purgeInstance();
  vorrak::Unit::clearRegistry();
  vorrak::ActorObject::resetRegistry();
  vorrak::Utility::resetBlackboard();
  // Back to the default options, so that a later benchmark does not inherit the fixed step or the
  // skipped drawing.
  gx::GxDirectorCaller::sharedDirectorCaller()->setOptions({});
}

// Call it once per BattleRun, after ready() has returned true.
bool BattleRun::start(const vorrak::LevelData::Handle& level, uint32_t seed, const std::vector<bool>& human) {
  if (!level) {
    fail(*m_state, "the level is not in the built level database");
    return false;
  }
  pointAtBuiltResources();
  vorrak::BattleStart::loadBattleSheets(*level);
  vorrak::GameStartParameters::Handle parameters = vorrak::GameStartParameters::create(level);
  std::vector<int> controllers;
  bool anyPerson = false;
  // Controller 0 is a person and 2 the computer: {true, false} gives {0, 2} with versusAi set,
  // while {false, false} gives {2, 2} and leaves it false.
  for (bool person : human) {
    controllers.push_back(person ? 0 : 2);
    anyPerson = anyPerson || person;
  }
  parameters->versusAi = anyPerson;
  m_session = vorrak::BattleSession::create();
  // Retained before the start is tried, so the destructor also cleans up after a battle that could
  // not be set up.
  m_session->retain();
  if (!m_session->start(parameters, seed, controllers)) {
    fail(*m_state, "the battle could not be set up");
    return false;
  }
  return true;
}

bool BattleRun::runUntilTurnOf(const vorrak::Player* player, int limit) {
  for (int i = 0; i < limit; ++i) {
    frame();
    // The scene may still be null in the first frames, so it is asked for again after each one.
    const vorrak::TurnHandler* turns = scene() ? scene()->getTurnHandler() : nullptr;
    if (m_session->hasBegun() && turns && turns->getCurrentPlayer() == player) return true;
  }
  return false;
}

vorrak::GameScene* BattleRun::scene() const { return m_session ? m_session->getScene() : nullptr; }

// Needs a scene, so call it only once the battle has one; a seat beyond the last player counts 0
// units.
int BattleRun::aliveUnits(size_t seat) const {
  const std::vector<vorrak::Player*> players = scene()->getPlayers();
  if (seat >= players.size()) return 0;
  int count = 0;
  for (const vorrak::Unit* unit : players[seat]->getUnitList()) count += unit->isAlive() ? 1 : 0;
  return count;
}

}  // namespace gxbench
