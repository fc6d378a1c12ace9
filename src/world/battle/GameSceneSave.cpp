// The battle scene as the host of its save: what it writes into a battle save and how it builds
// the battle again from one.
#include <memory>
#include <utility>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "battle/ArenaHandler.h"
#include "battle/BattleSave.h"
#include "battle/GameEndHandler.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/HumanPlayer.h"
#include "battle/MPDestroyAllHandler.h"
#include "battle/NeutralHandler.h"
#include "battle/NeutralPlayer.h"
#include "battle/TriggerManager.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "data/SaveGames.h"
#include "data/WorldData.h"
#include "map/HexMap.h"
#include "quests/ScriptMission.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// The value beginRestore puts under kKeyGameState before players and handlers are restored.
constexpr int kGameSceneSaveGameSettingUp = 0;

// The blackboard holds objects, so a plain number has to be wrapped in a GxInteger first.
void setIntGameSceneSave(const char* key, int value) { Utility::getBlackboard()->setObject(key, gx::GxInteger::create(value)); }

}  // namespace

/// Connects the battle save to the scene's members. Restoring needs the info of the
/// preparation (theme, map layers); saving does not.
class GameSceneSaveHost : public IBattleSaveHost {
 public:
  // The host keeps a reference to the scene and a plain pointer to the info and owns neither, so
  // it must not outlive them; its users create it on the stack for one call. A null info is enough
  // for saving, but makes beginRestore refuse.
  explicit GameSceneSaveHost(GameScene& scene, const BattleLoadInfo* info = nullptr) : m_scene(scene), m_info(info) {}

  void describe(BattleSaveRecord& record) override {
    GameScene& s = m_scene;
    // Without a level the record is left exactly as it came in.
    if (!s.m_levelData) return;
    record.levelId = s.m_levelData->getLevelId();
    record.versusAi = s.m_versusAi;
    record.difficulty = s.m_difficulty;
    record.characters = s.m_characters;
    // The theme is read from the map rather than from the level, because switchTheme changes it
    // there during the battle. It is saved by name, and prepareFromSaveFile looks it up by that
    // name.
    const ThemeData* theme = s.m_map ? s.m_map->getTheme() : nullptr;
    record.themeName = theme ? theme->name : std::string();
    record.variantChoices = s.m_variantChoices;
    record.questFile = s.m_questFile;
    record.hudMarks = s.m_hudMarks;
    record.tooltipInfos = s.m_tooltipInfos;
    record.freeSurrender = s.m_freeSurrender;
    // A computer's unit is never handed back as the person's selection.
    Unit* selected = GameSceneServices::get().getSelectedUnit(s.m_hud);
    const Player* owner = selected ? selected->getPlayer() : nullptr;
    // -1 stands for no selection. A selected unit with actor id 12 is saved as 12 if its owner is
    // a person or it has no owner, and as -1 if its owner is a computer player.
    record.selectedUnit = selected && !(owner && owner->isAi()) ? selected->getActorId() : -1;
    record.questPanelShown = s.m_questPanelShown;
    record.hasTurnSeed = s.m_hasTurnSeed;
    record.turnSeed = s.m_turnSeed;
  }

  // The chunks follow the order of getPlayers(), and restorePlayer appends players in the order it
  // receives them, so the order of the chunks decides the order of the restored list.
  std::vector<DataChunk*> savePlayers() override {
    std::vector<DataChunk*> chunks;
    for (Player* player : m_scene.getPlayers()) chunks.push_back(player->save());
    return chunks;
  }

  // Gives the chunk for one part of the battle. Null means that the battle has no such part, for
  // example no arena handler, or that the type is not known here. A part added here needs its
  // counterpart in restorePart.
  DataChunk* savePart(uint16_t type) override {
    GameScene& s = m_scene;
    switch (type) {
      case kTurnHandlerChunk:
        return s.m_turnHandler ? s.m_turnHandler->toDataChunk() : nullptr;
      case kHexMapChunk:
        return s.m_map ? s.m_map->save() : nullptr;
      case kGameRulesChunk:
        return s.m_rules.toDataChunk();
      case kArenaChunk:
        return s.m_arenaHandler ? s.m_arenaHandler->toDataChunk() : nullptr;
      case kTriggersChunk:
        return TriggerManager::getInstance()->toDataChunk();
      case kActionRecorderChunk:
        return GameSceneServices::get().saveRecorder();
      case kRuleFlagsChunk:
        return s.m_flags.save();
      case kGlobalKeysChunk:
        return s.m_globalKeys.save();
      case kInteractableScriptsChunk: {
        InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance();
        return scripts ? scripts->toDataChunk() : nullptr;
      }
      case kQuestHandlerChunk:
        return s.m_questHandler->save();
      case kMarkersChunk:
        return s.m_markers.toDataChunk();
      case kMissionsChunk:
        return MissionManager::getInstance()->save();
      default:
        return nullptr;
    }
  }

  // Prepares the scene until the saved chunks can be loaded into it: player list, script manager,
  // map and blackboard keys. It relies on prepareFromSaveFile having filled the scene's members
  // already, since m_versusAi is read from the scene and not from the record.
  bool beginRestore(const BattleSaveRecord& record) override {
    GameScene& s = m_scene;
    // An existing player list means the scene has been set up before, and a second setup is
    // refused. The base init comes last in the condition, so it does not run when one of the other
    // checks fails.
    if (!m_info || s.m_players || !s.gx::GxScene::init()) return false;
    s.resetBlackboard();
    s.m_players = gx::GxArray::create();
    s.m_players->retain();
    GameSceneServices::get().createScriptManager(&s);
    // This builds the map from the prepared theme and layers only; what was saved of it is loaded
    // later, in the kHexMapChunk case of restorePart.
    s.buildMap(*m_info, false);
    if (!s.m_map) {
      gx::engineLog("GameScene: the map of the saved battle on %s could not be built", record.levelId.c_str());
      return false;
    }
    setIntGameSceneSave(kKeyAiVersus, s.m_versusAi ? 1 : 0);
    setIntGameSceneSave(kKeyAiShow, 0);
    // The level's tutorial flag is not part of a save.
    setIntGameSceneSave(kKeyGameTutorial, 0);
    setIntGameSceneSave(kKeyGameState, kGameSceneSaveGameSettingUp);
    // The list is still empty here. The blackboard gets the same array the scene holds, so players
    // added by restorePlayer show up in both.
    Utility::getBlackboard()->setObject(kKeyPlayerList, s.m_players);
    return true;
  }

  // The chunk type decides the class of the player; a chunk of another type is ignored and adds
  // nobody to the list.
  void restorePlayer(DataChunk* chunk) override {
    Player* player = nullptr;
    switch (chunk->getType()) {
      case kNeutralPlayerChunk:
        player = NeutralPlayer::createFromChunk(chunk);
        break;
      case kHumanPlayerChunk:
        player = HumanPlayer::createFromChunk(chunk);
        break;
      case kAiPlayerChunk:
        // A computer player is created empty, so it is filled from the chunk here and then given
        // to the autorelease pool. The array's own reference keeps it alive after the pool lets
        // go.
        player = GameScene::createComputerPlayer();
        player->initFromChunk(chunk);
        gx::gxAutorelease(player);
        break;
      default:
        return;
    }
    if (player) m_scene.m_players->addObject(player);
  }

  // The handlers are created on the player list and the HUD on the first player, so the players
  // have to be restored before those parts. A null chunk does not always mean nothing to do: the
  // rules fall back to their defaults, and the HUD is created all the same.
  void restorePart(uint16_t type, DataChunk* chunk) override {
    GameScene& s = m_scene;
    GameSceneServices& services = GameSceneServices::get();
    switch (type) {
      case kGameRulesChunk:
        s.m_rules = chunk ? GameRules::fromDataChunk(chunk) : GameRules::loadDefault();
        return;
      case kTurnHandlerChunk:
        restoreHandlers(chunk);
        return;
      case kArenaChunk:
        s.startArena(chunk);
        services.restoreArena(&s, chunk);
        return;
      case kHexMapChunk:
        if (chunk) s.m_map->load(*chunk);
        s.m_hud = services.createHud(&s, s.getFirstPlayer());
        if (s.m_hud) {
          // m_hud holds its own reference besides the one from addChild, so the pointer stays
          // valid even if the HUD is taken out of the scene.
          s.m_hud->retain();
          s.addChild(s.m_hud);
        }
        for (Player* player : s.getPlayers()) player->getContext()->setParent(Utility::getBlackboard());
        return;
      case kInteractableScriptsChunk:
        if (InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance()) {
          if (chunk) scripts->loadFromDataChunk(*chunk);
        }
        return;
      case kTriggersChunk:
        if (chunk) TriggerManager::getInstance()->fromDataChunk(chunk);
        return;
      case kMissionsChunk:
        if (chunk) MissionManager::getInstance()->load(chunk);
        return;
      case kActionRecorderChunk:
        // No check is needed here, because restoreRecorder ignores a null chunk itself.
        services.restoreRecorder(chunk);
        return;
      case kRuleFlagsChunk:
        s.m_flags.load(chunk);
        return;
      case kGlobalKeysChunk:
        s.m_globalKeys.load(chunk);
        return;
      case kQuestHandlerChunk:
        // Quests are judged on a person's turn: among computer players the running battle judges
        // them only when they start, so a resumed one may not judge them on loading either.
        if (chunk) s.m_questHandler->load(chunk, s.getFirstHumanPlayer() != nullptr);
        return;
      case kMarkersChunk:
        // The battle start and the first human turn put them on the map.
        if (chunk) s.m_markers.fromDataChunk(chunk);
        return;
      default:
        return;
    }
  }

  // The last step of a restore: selecting a unit needs the HUD made in the kHexMapChunk case, and
  // finishSetup comes after all saved values are back in the scene.
  void finishRestore(const BattleSaveRecord& record, Unit* selected) override {
    GameScene& s = m_scene;
    // Saved marks are appended, not assigned, so marks the scene already holds survive: one
    // present and two saved make three. The tooltips below work the same way.
    s.m_hudMarks.insert(s.m_hudMarks.end(), record.hudMarks.begin(), record.hudMarks.end());
    s.m_tooltipInfos.insert(s.m_tooltipInfos.end(), record.tooltipInfos.begin(), record.tooltipInfos.end());
    s.m_freeSurrender = record.freeSurrender;
    if (selected) GameSceneServices::get().setSelectedUnit(s.m_hud, selected);
    // questStarted can raise this flag, so the saved value is written this late to win over
    // whatever the earlier steps left.
    s.m_questPanelShown = record.questPanelShown;
    s.finishSetup();
  }

 private:
  // Creates the handlers anew on the restored player list; only the turn handler reads saved
  // state. Each one is retained because the scene keeps it in a plain pointer. The destroy-all
  // handler exists only in battles that are not against the computer.
  void restoreHandlers(DataChunk* turns) {
    GameScene& s = m_scene;
    if (!s.m_versusAi) {
      s.m_destroyAllHandler = MPDestroyAllHandler::create(&s, s.m_players);
      GX_SAFE_RETAIN(s.m_destroyAllHandler);
    }
    s.m_gameEndHandler = GameEndHandler::create(&s, s.m_players);
    s.m_gameEndHandler->retain();
    s.m_turnHandler = TurnHandler::create(&s, s.m_players, -1);
    s.m_turnHandler->retain();
    s.m_turnHandler->fromDataChunk(turns);
    s.m_neutralHandler = NeutralHandler::create();
    s.m_neutralHandler->retain();
  }

  GameScene& m_scene;
  const BattleLoadInfo* m_info;
};

bool GameScene::writeSave(int slot, int variant) {
  GameSceneSaveHost host(*this);
  BattleSave save(host);
  return save.save(slot, variant, m_levelData.get());
}

// Writes the same chunk tree as a slot save, but to a path of the caller's choice. If no tree
// could be built, it returns false without touching the file.
bool GameScene::writeSaveFile(const std::string& path) {
  GameSceneSaveHost host(*this);
  BattleSave save(host);
  DataChunk* root = save.buildRoot();
  return root && DataChunk::saveToFile(root, path);
}

// The slot is set before the file is read, so it stays set even when loading fails and the
// returned info is empty.
BattleLoadInfo GameScene::loadSavegame(int slot, const LevelData::Handle& level, int variant) {
  setSavegameSlot(slot, variant);
  return prepareFromSaveFile(BattleSave::loadFile(SaveGames::getSlotFileName(slot, level.get(), variant)));
}

// Turns a loaded save into the info the battle is built from, and has to run before
// initFromSavegame. There are three outcomes: an empty info if there is no root or the level is
// unknown, a fresh start from the parameters of a bookmark, or a battle to resume with resumeState
// set.
BattleLoadInfo GameScene::prepareFromSaveFile(const BattleSaveFile& file) {
  if (!file.root) return BattleLoadInfo();
  if (file.isBookmark) {
    BattleLoadInfo info = prepareFromStartParameters(file.bookmarkParameters);
    info.saveFile = std::make_shared<BattleSaveFile>(file);
    return info;
  }
  const BattleSaveRecord& record = file.record;
  // The level is looked up before any member changes, so an unknown level leaves the scene as it
  // was.
  LevelData::Handle level = LevelData::findLevel(record.levelId);
  if (!level) {
    gx::engineLog("GameScene: the saved level %s is not in the database", record.levelId.c_str());
    return BattleLoadInfo();
  }
  BattleLoadInfo info;
  info.resumeState = true;
  info.rootChunk = file.root;
  info.saveFile = std::make_shared<BattleSaveFile>(file);
  m_levelData = std::move(level);
  // A save does not carry the tutorial flag, so it is cleared here, matching the 0 that
  // beginRestore puts on the blackboard.
  m_tutorial = false;
  m_versusAi = record.versusAi;
  m_difficulty = record.difficulty;
  m_characters = record.characters;
  info.contentTags = m_characters;
  info.theme = ThemeData::getByName(record.themeName);
  // A theme name that is no longer known falls back to the first theme. If there is none either,
  // the content tags stay at the characters alone.
  if (!info.theme) info.theme = ThemeData::getByIndex(0);
  if (info.theme) info.contentTags.insert(info.theme->altName);
  // The saved choices have to be in place before chooseMapVariants runs, so that a resumed battle
  // does not start from the choices of an earlier one.
  m_variantChoices = record.variantChoices;
  chooseMapVariants(info);
  if (!record.questFile.empty()) loadQuestFile(record.questFile);
  return info;
}

// Accepts only an info that resumes a battle and still carries its file; an empty one gives false.
// The host gets the info this time, because beginRestore needs it to build the map.
bool GameScene::initFromSavegame(BattleLoadInfo& info) {
  if (!info.resumeState || !info.saveFile) return false;
  GameSceneSaveHost host(*this, &info);
  BattleSave save(host);
  return save.restore(*info.saveFile);
}

}  // namespace vorrak
