#ifndef VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECTSCRIPTMANAGER_H
#define VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECTSCRIPTMANAGER_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"

struct lua_State;

namespace gx {
class GxLuaEngine;
}

namespace vorrak {

class DataChunk;
class GameScene;
class InteractableObject;
class Unit;

/// The battle's host for the Lua scripts of interactable objects: it keeps the objects on the
/// map, loads each one's script ("lua/" + its script name) and calls the script's global
/// callbacks (<script name without ".lua">_onCreate, _onTurnBegin, _onInteraction, _onReward,
/// _checkCondition, _canInteract) when the game reports them; it tells the Lua API which object
/// and unit a running callback is about, removes the objects scripts make disappear, and saves
/// which level objects are gone and every object's state (chunk 26). One per battle.
class InteractableObjectScriptManager : public gx::GxObject, public IGameEventReceiver {
 public:
  /// Version of chunk 26 written.
  static constexpr int kVersion = 2;

  /// Makes the battle's host when there is none: it keeps the process's Lua engine, makes it
  /// the active script engine and registers for its messages. The scene is not retained.
  static InteractableObjectScriptManager* create(GameScene* scene);
  /// Null outside a battle.
  static InteractableObjectScriptManager* getInstance();
  /// Stops the host's actions, unregisters and lets it go.
  static void destroy();
  ~InteractableObjectScriptManager() override;

  /// The condition callbacks when a condition changed, then the pending removals.
  void update(float dt) override;
  /// Messages 213, 214, 216, 219, 220, 229 and 7.
  virtual void registerEvents();
  virtual void unregisterEvents();
  void handleEvent(const Message& message) override;
  /// Runs the script file, its resource root added to Lua's search path once.
  virtual void loadScript(const std::string& path, gx::GxLuaEngine* engine);
  /// The object disappears in the next update.
  virtual void addPendingRemoval(InteractableObject* object);
  virtual void processPendingRemovals();
  /// loadScript with the host's engine; a path that is not a plain name under "lua/" is not run.
  virtual void loadObjectScript(const std::string& path);
  /// Calls the object's callback of that name with the object current. True when it ran; its
  /// result is then left on the Lua stack. A missing callback is false; an error is logged (or
  /// handed to "__ERROR_HANDLER__") and false.
  virtual bool executeInteractableLuaFunction(InteractableObject* object, const char* callback);
  // Each runs its callback, ignores the result and empties the Lua stack.
  virtual void callOnCreate(InteractableObject* object);
  virtual void callOnTurnBegin(InteractableObject* object);
  /// With the unit as the trigger unit; the interaction is reported to the achievements first.
  virtual void callOnInteraction(Unit* unit, InteractableObject* object);
  virtual void callOnReward(InteractableObject* object);
  virtual void callCheckCondition(InteractableObject* object);
  /// The truth of "canInteract"; true when the script has none or it failed.
  virtual bool callCanInteract(InteractableObject* object);
  /// callCanInteract with the unit as the trigger unit.
  virtual bool callCanInteractWithUnit(Unit* unit, InteractableObject* object);

  GameScene* getScene() const { return m_scene; }
  gx::GxLuaEngine* getEngine() const { return m_engine; }
  /// In the order they came.
  const std::vector<InteractableObject*>& getObjects() const { return m_objects; }
  /// Level objects removed during the battle, by unique id.
  const std::vector<std::string>& getRemovedObjectIds() const { return m_removedObjectIds; }
  const std::vector<InteractableObject*>& getPendingRemovals() const { return m_pendingRemovals; }
  /// The object whose callback runs innermost; null when none runs.
  InteractableObject* getCurrentObject() const { return m_currentObjects.empty() ? nullptr : m_currentObjects.back(); }
  /// The unit of the running interaction; null outside one.
  Unit* getCurrentTriggerUnit() const { return m_triggerUnit; }
  bool areConditionsDirty() const { return m_conditionsDirty; }

  /// In list order.
  std::vector<InteractableObject*> findObjectsByName(const std::string& name) const;
  InteractableObject* findFirstObjectByName(const std::string& name) const;
  /// The last registered object of that id; null when none.
  InteractableObject* findObjectByUniqueId(const std::string& id) const;
  std::vector<InteractableObject*> findObjectsOnTile(const std::function<bool(InteractableObject*)>& predicate) const;
  /// The first registered object covering the tile; null when none.
  InteractableObject* findObjectAtTile(const Coordinate& tile) const;
  /// An object about to be destroyed leaves every list.
  void forgetObject(InteractableObject* object);

  /// Chunk 26 with one child per registered object: chunk 27 for one made at run time, 24 for
  /// a level object.
  DataChunk* toDataChunk() const;
  /// Restores a saved battle over the map's level objects: removes the removed ones again, has
  /// the map make the run-time objects again (234) and gives the level objects their state.
  /// False, with one log line and nothing changed, when the removal list is damaged.
  bool loadFromDataChunk(DataChunk& chunk);
  /// The action recorder's return to a recorded state: the run-time objects go first.
  bool restoreFromDataChunk(DataChunk& chunk);

  /// Lua loader: registers the Lua API tables in the state and returns its argument, so that
  /// require goes on to the next loader.
  static int registerLuaApi(lua_State* L);
  /// Puts registerLuaApi into Lua's loaders, so that the API exists from the first require on.
  static void installRegisterHook();

 private:
  InteractableObjectScriptManager() = default;
  bool init(GameScene* scene);
  /// Runs a callback whose result is not used, then empties the stack.
  void callAndClean(InteractableObject* object, const char* callback);
  /// Runs `call` for each object of the list as it stands now; each is kept alive meanwhile.
  void forEachRegistered(const std::function<void(InteractableObject*)>& call);
  void onObjectCreated(InteractableObject* object, bool runCreate);
  void onObjectRemoved(InteractableObject* object);
  void onTurnStarted(const Message& message);

  GameScene* m_scene = nullptr;                ///< not retained
  gx::GxLuaEngine* m_engine = nullptr;         ///< retained
  std::vector<InteractableObject*> m_objects;  ///< not retained
  std::vector<std::string> m_removedObjectIds;
  std::deque<InteractableObject*> m_currentObjects;  ///< retained while their callback runs
  std::vector<InteractableObject*> m_pendingRemovals;
  bool m_conditionsDirty = true;
  Unit* m_triggerUnit = nullptr;
};

}  // namespace vorrak

#endif
