#ifndef VORRAK_TESTS_BATTLE_SCRIPTINGTESTSUPPORT_H
#define VORRAK_TESTS_BATTLE_SCRIPTINGTESTSUPPORT_H

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/ScriptingServices.h"
#include "core/Component.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/UiClock.h"
#include "data/LevelLayer.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "lua/GxLuaEngine.h"
#include "script/GxScriptSupport.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {

using gxtest::captureStdout;

/// Records the tasks it is registered for as "<type>"; a cast (108) as "108 <ability> <level>
/// <kind> <flags> <x>,<y>".
class CastRecorder : public Component {
 public:
  static CastRecorder* create(GameObject* owner) {
    auto* recorder = new CastRecorder();
    recorder->init(owner, 0, "ability_component");
    recorder->autorelease();
    owner->registerTaskHandler(108, recorder);
    owner->registerTaskHandler(78, recorder);
    return recorder;
  }
  void handleTask(const TaskData& task) override {
    const auto* cast = dynamic_cast<const AbilityTaskData*>(&task);
    if (!cast || !cast->getCast()) {
      log.push_back(std::to_string(task.getType()));
      return;
    }
    const AbilityCastingInfo& info = *cast->getCast();
    const Coordinate tile = info.targetTiles.empty() ? Coordinate{-1, -1} : *info.targetTiles.begin();
    log.push_back("108 " + info.progress.getAbilityId() + " " + std::to_string(info.progress.getLevel()) + " " +
                  std::to_string(info.castKind) + " " + std::to_string(info.flags) + " " + std::to_string(tile.x) +
                  "," + std::to_string(tile.y));
  }
  Log log;
};

/// The battle parts the scripts reach, as a test sets them: global flags, difficulty, the
/// player level rule, pending procs, recording; it writes down interactions and gold, and
/// shows tooltips as the battle's HUD makes them.
class TestScriptingServices : public ScriptingServices {
 public:
  bool getGlobalFlag(GameScene*, const std::string& key) override { return flags[key]; }
  int getMapDifficultyLevel(GameScene*) override { return difficulty; }
  bool getPlayerLevelOverride(GameScene*, int& level) override {
    if (playerLevel < 0) return false;
    level = playerLevel;
    return true;
  }
  bool isRecording() override { return recording; }
  bool hasPendingProcs() override { return pendingProcs; }
  void onObjectInteraction(const std::string& script) override { interactions.push_back(script); }
  void onGoldCollected(int amount) override { goldCollected += amount; }
  Component* createAbilityComponent(InteractableObject* object) override {
    caster = CastRecorder::create(object);
    return caster;
  }
  PointingTooltip* showTooltip(const CustomTooltipInfo& info, gx::GxNode* target) override {
    TooltipNode* tooltip = TooltipNode::createFromInfo(info);
    if (!tooltip) return nullptr;
    tooltip->setTarget(target);
    const TooltipDisplayMessage shown(kMsgShowTooltip, 0, tooltip);
    GameEventDispatcher::getInstance()->dispatch(&shown);
    return tooltip;
  }

  std::map<std::string, bool> flags;
  int difficulty = 1;
  int playerLevel = -1;  ///< no override
  bool recording = false;
  bool pendingProcs = false;
  Log interactions;
  int goldCollected = 0;
  CastRecorder* caster = nullptr;
};

/// A battle with the game's Lua engine and the script host, the API registered, the game's
/// resources (its object scripts and pictures) and a folder for the tests' own scripts; the UI
/// clock is the test's.
class ScriptingTest : public BattleTest {
 protected:
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    BattleTest::SetUp();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(m_folder.file("scripts/").c_str());
    engine = gx::GxLuaEngine::sharedEngine();
    engine->retain();
    L = engine->getLuaState();
    servicesScope.emplace(&services);
    setUiClock([this] { return uiTime; });
    host = InteractableObjectScriptManager::create(nullptr);
    std::lock_guard<std::recursive_mutex> lock(engine->getMutex());
    lua_pushstring(L, "module");
    InteractableObjectScriptManager::registerLuaApi(L);
    lua_settop(L, 0);
  }
  void TearDown() override {
    InteractableObjectScriptManager::destroy();
    for (InteractableObject* object : objects) object->release();
    objects.clear();
    setUiClock(nullptr);
    servicesScope.reset();
    gx::GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
    engine->release();
    gx::GxLuaEngine::purgeSharedEngine();
    BattleTest::TearDown();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }

  /// Writes "lua/<name>" into the tests' script folder.
  void writeScript(const std::string& name, const std::string& text) { m_folder.write("scripts/lua/" + name, text); }

  /// A level object's record.
  static InteractableObjectData record(const std::string& script, const std::string& name = "", int activation = 0,
                                       int state = 0, int rewardMode = 0, int radius = 0) {
    InteractableObjectData data;
    data.scriptFile = script;
    data.objectName = name;
    data.activationKind = activation;
    data.initialState = state;
    data.rewardMode = rewardMode;
    data.activationRadius = radius;
    return data;
  }
  /// The object of the record, kept until the end of the test.
  InteractableObject* makeObject(const InteractableObjectData& data, bool runTime = false) {
    InteractableObject* object = InteractableObject::create(data, runTime);
    object->retain();
    objects.push_back(object);
    return object;
  }
  /// Announces the object to the host as the map does (213).
  void announce(InteractableObject* object, bool create = true) {
    const CustomValuesMessage<InteractableObject*, bool> created(kMsgInteractableCreated, object, create);
    bus->dispatch(&created);
  }
  /// A record's object, announced.
  InteractableObject* addObject(const InteractableObjectData& data, bool create = true) {
    InteractableObject* object = makeObject(data);
    announce(object, create);
    return object;
  }

  /// Runs Lua code; its error message, or "" when it ran.
  std::string run(const std::string& code) {
    std::lock_guard<std::recursive_mutex> lock(engine->getMutex());
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) error = lua_tostring(L, -1);
    lua_settop(L, 0);
    return error;
  }
  /// The expression's value as Lua's tostring gives it.
  std::string eval(const std::string& expression) {
    std::lock_guard<std::recursive_mutex> lock(engine->getMutex());
    std::string value;
    if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      value = std::string("error: ") + lua_tostring(L, -1);
    } else {
      value = lua_tostring(L, -1);
    }
    lua_settop(L, 0);
    return value;
  }
  /// package.path as it stands.
  std::string packagePath() { return eval("package.path"); }
  void advanceUiClock(double seconds) {
    uiTime += std::chrono::round<UiTimePoint::duration>(std::chrono::duration<double>(seconds));
  }

  gx::GxLuaEngine* engine = nullptr;
  lua_State* L = nullptr;
  InteractableObjectScriptManager* host = nullptr;
  TestScriptingServices services;
  std::optional<ServiceScope<ScriptingServices>> servicesScope;
  UiTimePoint uiTime = UiTimePoint() + std::chrono::hours(1);
  std::vector<InteractableObject*> objects;  ///< retained
};

}  // namespace vorrak::test

#endif
