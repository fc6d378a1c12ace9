#include "BattleStart.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/BattleSave.h"
#include "battle/BattleSession.h"
#include "battle/DifficultyData.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/ai/AiCalculator.h"
#include "battle/ai/AiPlayer.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "data/AchievementProgress.h"
#include "data/LanguageParser.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/SheetPreload.h"
#include "data/TextStyles.h"
#include "data/TextureLookup.h"
#include "framework/services/social/SocialGamingManager.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "party/Group.h"
#include "platform/linux/GxDirectorCaller.h"
#include "scenes/SplashScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/SoundSystem.h"
#include "units/AnimationTable.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Above the map and the HUD.
constexpr int kResultZOrder = 1000;
constexpr float kResultFontSize = 18;
constexpr gx::gxColor4B kResultShade = {0, 0, 0, 170};
// A developer start has no party or campaign to scale the enemies from, and at the lowest level
// the level-up rule gives each unit only its first ability. At this fixed level every unit has
// several of its abilities, on both sides.
constexpr int kDeveloperStartLevel = 10;

int aliveUnits(const Player* player) {
  int count = 0;
  for (const Unit* unit : player->getUnitList()) count += unit->isAlive() ? 1 : 0;
  return count;
}

}  // namespace

void BattleStart::startGameNetwork() {
  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  if (network->isInitialized()) return;
  network->setItemData("module.SocialGamingPlugin", "gamecenter");
  network->initialize();
  initAchievements();
}

void BattleStart::loadGameData() {
  {
    zqutil::LanguageParserOSXStrings parser;
    loadLanguage(parser, "l10n");
  }
  InteractableObjectScriptManager::installRegisterHook();
  loadAnimationTable();
  NameTableSet nameTables;
  LevelData::loadAllFiles(nameTables);
}

void BattleStart::loadBattleSheets(const LevelData& level, const std::function<void()>& meanwhile) {
  SheetPreloadList sheets = getBattleSheets();
  std::vector<const LevelLayer*> layers;
  for (const std::unique_ptr<LevelLayer>& layer : level.getLayers()) layers.push_back(layer.get());
  LevelData::getSheetPaths(layers, sheets);
  // Decoded side by side on worker threads; the loop below then finds them in the cache, and the
  // units' skeletons and effects find their pages there. Each goes up to the GPU when first
  // drawn: the first frame does not wait for the sheets it does not show (the other menus', the
  // scenery out of view), which follow in the next frames.
  std::vector<std::pair<std::string, int32_t>> bases;
  for (const SheetPreloadEntry& entry : sheets) bases.emplace_back(entry.path, entry.pixelFormat);
  for (const SheetPreloadEntry& entry : getBattleImages()) bases.emplace_back(entry.path, entry.pixelFormat);
  preloadTexturesByBaseName(bases, true, meanwhile);
  for (const SheetPreloadEntry& entry : sheets) {
    gx::GxTexture2D* texture = loadTextureByBaseName(entry.path, entry.pixelFormat);
    if (!texture || !solvane::loadSpriteSheet(entry.path, texture, false))
      gx::engineLog("The battle's sheet %s could not be loaded", entry.path.c_str());
  }
}

BattleStart::~BattleStart() { GX_SAFE_RELEASE_NULL(m_session); }

void BattleStart::planOnWorker(bool fixedStep) {
  AiCalculator::setExecutorFactory(nullptr);
  AiCalculator::setPlanAwaited(fixedStep);
}

GameStartParameters::Handle BattleStart::createParameters(const LevelData::Handle& level, const BattleLaunch& launch) {
  GameStartParameters::Handle parameters = GameStartParameters::create(level);
  parameters->startIndex = launch.variantIndex;
  parameters->difficulty = DifficultyData(kDeveloperStartLevel);
  parameters->questFile = launch.questFile;
  // Against the computer only quests decide a battle; without a person the two-player rules
  // let it end when one side has lost all its units.
  parameters->versusAi = std::find(launch.human.begin(), launch.human.end(), true) != launch.human.end();
  return parameters;
}

bool BattleStart::start() {
  loadGameData();
  startGameNetwork();
  // The store, ads and offerwall, as the splash scene sets them up: the HUD's shop offers use them.
  SplashScene::startServices();
  // The level's own units fight: the roster's starting party stays out of a developer start.
  Group::getInstance()->setSelectedCharacters({});
  // The game's own copy of the level, read through the engine like every later lookup.
  LevelData::Handle level = LevelData::findLevel(m_launch.level->getLevelId());
  if (!level) {
    gx::engineLog("The level %s is not in the game's level database", m_launch.level->getLevelId().c_str());
    return false;
  }
  // The sound pools, as the splash scene makes them, while the sheets are decoded: the map
  // starts its ambience while it is built.
  loadBattleSheets(*level, [] { SoundSystem::getInstance(); });
  GameStartParameters::Handle parameters = createParameters(level, m_launch);
  std::vector<int> controllers;
  for (bool human : m_launch.human) controllers.push_back(human ? kControllerPerson : kControllerComputer);
  GameScene::setComputerPlayerMaker([]() -> Player* { return new AiPlayer(); });
  m_session = BattleSession::create();
  m_session->retain();
  m_session->setTurnStartHook([this](int turn) { onTurnStart(turn); });
  if (!m_launch.resumePath.empty()) {
    std::string problem;
    const BattleSaveFile file = BattleSave::readFile(m_launch.resumePath, &problem);
    if (!file.root || file.isBookmark) {
      gx::engineLog("The battle save %s cannot be resumed: %s", m_launch.resumePath.c_str(),
                    file.isBookmark ? "it holds no battle" : problem.c_str());
      return false;
    }
    if (!m_session->resume(file, m_launch.seed)) {
      gx::engineLog("The battle of %s could not be restored", m_launch.resumePath.c_str());
      return false;
    }
    return true;
  }
  if (!m_session->start(parameters, m_launch.seed, controllers)) {
    gx::engineLog("The battle on %s could not be set up", level->getLevelId().c_str());
    return false;
  }
  return true;
}

void BattleStart::onTurnStart(int turn) {
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  const long frame = static_cast<long>(caller->framesRun());
  if (m_beginFrame < 0) m_beginFrame = frame;
  const TurnHandler* turns = m_session->getScene() ? m_session->getScene()->getTurnHandler() : nullptr;
  // The round counts from 0, so at the first turn of round N the N rounds before it are over.
  if (m_launch.maxRounds > 0 && !hasEnded() && turns && turns->getRoundNumber() >= m_launch.maxRounds) {
    m_drawn = true;
  }
  if (m_launch.saveAtTurn <= 0 || turn != m_launch.saveAtTurn || !m_turnSaveLine.empty() || m_turnSaveFailed) return;
  GameScene* scene = m_session->getScene();
  if (!scene || !scene->writeSaveFile(m_launch.saveAtTurnPath)) {
    m_turnSaveFailed = true;
    gx::engineLog("The battle could not be saved to %s", m_launch.saveAtTurnPath.c_str());
  } else {
    std::ostringstream line;
    line << "battle " << m_launch.level->getLevelId() << " seed " << m_launch.seed << ": saved turn " << turn
         << " at battle frame " << (frame - m_beginFrame) << " to " << m_launch.saveAtTurnPath;
    m_turnSaveLine = line.str();
  }
  caller->requestQuit();
}

bool BattleStart::writeEndSave() {
  if (m_launch.endSavePath.empty()) return true;
  GameScene* scene = m_session ? m_session->getScene() : nullptr;
  if (scene && scene->writeSaveFile(m_launch.endSavePath)) return true;
  gx::engineLog("The battle could not be saved to %s", m_launch.endSavePath.c_str());
  return false;
}

bool BattleStart::hasEnded() const { return m_drawn || (m_session && m_session->getOutcome().ended); }

std::string BattleStart::resultLine(unsigned frames, bool withFrames) const {
  std::ostringstream line;
  line << "battle " << m_launch.level->getLevelId() << " seed " << m_launch.seed << ": ";
  GameScene* scene = m_session ? m_session->getScene() : nullptr;
  if (!scene) return line.str() + "not started";
  const std::vector<Player*> players = scene->getPlayers();
  auto sideName = [&](int seat) {
    const bool known = seat >= 0 && static_cast<size_t>(seat) < players.size();
    return "side " + std::to_string(seat + 1) + (known ? " (" + players[seat]->getFactionId() + ")" : "");
  };
  const BattleSession::Outcome& outcome = m_session->getOutcome();
  if (m_drawn) {
    line << "draw after " << m_launch.maxRounds << " rounds";
  } else if (!outcome.ended) {
    line << "no end within " << frames << " frames";
  } else if (outcome.winnerIndex >= 0) {
    line << sideName(outcome.winnerIndex) << " won";
  } else if (outcome.loserIndex >= 0) {
    line << sideName(outcome.loserIndex) << " lost";
  } else {
    line << "ended without a winner";
  }
  const TurnHandler* turns = scene->getTurnHandler();
  line << ", turn " << (turns ? turns->getTurnCounter() : 0) << ", units left:";
  for (size_t seat = 0; seat < players.size(); ++seat) {
    line << (seat ? ", " : " ") << sideName(static_cast<int>(seat)) << " " << aliveUnits(players[seat]);
  }
  if (hasEnded() && withFrames) line << " (" << frames << " frames)";
  return line.str();
}

void BattleStart::showResultOnce() {
  if (m_resultShown || !hasEnded()) return;
  m_resultShown = true;
  // The computer players would fight on under the word "draw".
  if (m_drawn) gx::GxDirector::sharedDirector()->pause();
  GameScene* scene = m_session->getScene();
  const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
  // The window's frames run at the display's pace, so their count says nothing here.
  const std::string text = resultLine(0, false) + "\nClose the window to quit.";
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), kResultFontSize,
                                                 {size.width * 0.9f, 0}, gx::kGxTextAlignmentCenter);
  if (!label || !scene) return;
  // The battle dims behind the result so that the text reads over any ground.
  if (gx::GxLayerColor* shade = gx::GxLayerColor::create(kResultShade, size.width, size.height)) {
    scene->addChild(shade, kResultZOrder - 1);
  }
  label->setPosition({size.width / 2, size.height / 2});
  scene->addChild(label, kResultZOrder);
}

}  // namespace vorrak
