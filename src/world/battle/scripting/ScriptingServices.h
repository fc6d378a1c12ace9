#ifndef VORRAK_BATTLE_SCRIPTING_SCRIPTINGSERVICES_H
#define VORRAK_BATTLE_SCRIPTING_SCRIPTINGSERVICES_H

#include <string>

#include "core/Coordinate.h"
#include "core/ServiceSlot.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class Component;
class GameScene;
class HexMap;
class InteractableObject;
class LevelData;
class PointingTooltip;
struct CustomTooltipInfo;

/// What the scripts of map objects ask of battle parts that are built apart: the running
/// battle scene, the action recorder, the achievements, the ability component an object casts
/// with and the map's placing of a new object. The defaults answer as a battle without those
/// parts would; a battle installs the full services, tests install doubles.
class ScriptingServices : public ServiceSlot<ScriptingServices> {
 public:
  virtual ~ScriptingServices() = default;

  // The running battle; the scene may be null.
  /// A flag not held yet is false.
  virtual bool getGlobalFlag(GameScene* scene, const std::string& key) { return false; }
  /// At least 1; 1 without a battle.
  virtual int getMapDifficultyLevel(GameScene* scene) { return 1; }
  /// The battle's rule "OverridePlayerLevel"; false when the rules do not set it.
  virtual bool getPlayerLevelOverride(GameScene* scene, int& level) { return false; }
  /// The battle's level; null without one.
  virtual const LevelData* getLevel(GameScene* scene) { return nullptr; }

  // The action recorder.
  /// The battle's actions are being recorded; the units' answer by default.
  virtual bool isRecording();
  /// Procs are queued or running, so an object must wait before it disappears; by default the
  /// current map's proc handler answers.
  virtual bool hasPendingProcs();

  // Achievements.
  /// A unit interacted with an object of that script.
  virtual void onObjectInteraction(const std::string& scriptName) {}
  /// Gold a script granted directly.
  virtual void onGoldCollected(int amount) {}

  /// A new autoreleased ability component for the object, which adds it under
  /// "ability_component"; null when none can be made.
  virtual Component* createAbilityComponent(InteractableObject* object);
  // The HUD.
  /// A new autoreleased tooltip for the info, aimed at the target and handed to the HUD (205);
  /// null when there is no HUD to show it.
  virtual PointingTooltip* showTooltip(const CustomTooltipInfo& info, gx::GxNode* target) { return nullptr; }
  /// Announces the new object (213 with the flag), puts it on the tile and adds it to the map.
  virtual void placeObject(HexMap* map, const Coordinate& tile, InteractableObject* object, bool announce);
};

}  // namespace vorrak

#endif
