#ifndef VORRAK_CORE_BLACKBOARD_H
#define VORRAK_CORE_BLACKBOARD_H

#include "core/Context.h"

namespace vorrak {

namespace Utility {

/// The global blackboard: battle-wide state, no parent. Made on first use.
Context* getBlackboard();
/// Nulls every value of the global blackboard and lets it go; the next getBlackboard makes a
/// new, empty one. Holders of the old one keep it, with null values.
void resetBlackboard();
/// A key as readers look it up: along the context's chain when the chain has it, else in the
/// global blackboard (the chains of units and players end without it).
gx::GxObject* lookUp(Context* context, const std::string& key);
int lookUpInt(Context* context, const std::string& key);
float lookUpFloat(Context* context, const std::string& key);
/// Stores where lookUp finds the key: in the chain's nearest holder, else in the global
/// blackboard.
void assignValue(Context* context, const std::string& key, gx::GxObject* value);

}  // namespace Utility

// The keys in use. "Global" keys live in the global blackboard, "object" keys in the context of
// the unit or object they describe; readers look them up from their own context or globally.

/// Global; GxArray of Player: the sides of the battle in turn order. Written by GameScene.
constexpr char kKeyPlayerList[] = "player.list";
/// Global; Player or null: whose turn it is. Written by GameScene (null) and TurnHandler (assign).
constexpr char kKeyActivePlayer[] = "active.player";
/// Global; Unit or null: the selected unit. Written by GameScene (null) and UnitSelection (assign).
constexpr char kKeyActiveSelection[] = "active.selection";
/// Global; GxInteger: 0 set-up, 1 running, 2 ended. Written by GameScene, LoadingSceneGame, GameEndHandler.
constexpr char kKeyGameState[] = "gamestate";
/// Global; GxInteger: 1 against the computer, 0 two players on one device. Written by GameScene.
constexpr char kKeyAiVersus[] = "ai.vs";
/// Global; GxInteger: read by the computer player's turn. Written by GameScene.
constexpr char kKeyAiShow[] = "ai.show";
/// Global; GxInteger: a tutorial battle. Written by GameScene.
constexpr char kKeyGameTutorial[] = "game.tutorial";
/// Global; GxFloat: factor on animation and delay durations (1.0 at set-up).
constexpr char kKeyAnimationSpeed[] = "animation.speed";
/// Global; GxInteger: damage percentage (100 at set-up); nobody reads it.
constexpr char kKeyDamageModifier[] = "damage.modifier";
/// Global; GxInteger: a cut-scene runs. Nobody writes it, so reads give 0.
constexpr char kKeyCutsceneMode[] = "cutscene.mode";
/// Global; HexTile: the last tile the player touched. Written by HandleNewMapSelection.
constexpr char kKeyGameLastTile[] = "game.last.tile";
/// Object; GxInteger: a map selection was already consumed.
constexpr char kKeySelectionHandled[] = "selection.handled";
/// Object; ContextWrapper of a shared Path, or null: the unit's planned movement path.
constexpr char kKeyUnitPath[] = "unit.path";
/// Object; GxArray of HexTile: the tiles the unit sees. Written by CalculateSightRange.
constexpr char kKeyUnitSightRange[] = "unit.sightrange";
/// Object; GxInteger: interaction mode set at spawn by UnitFactory; nobody reads it.
constexpr char kKeyUnitInteractionMode[] = "unit.interactionmode";
/// Object; the unit's current movement range. Written by UnitMovement.
constexpr char kKeyMovementRange[] = "movement.range";
/// Object; the unit's movement ranges. Written by UnitMovement.
constexpr char kKeyMovementRanges[] = "movement.ranges";
/// Object; the tiles of the movement range. Written by UnitMovement; nobody reads it.
constexpr char kKeyMovementTiles[] = "movement.tiles";
/// Object; GxArray: tiles in range of the chosen ability. Written by AbilityCastingComponent.
constexpr char kKeyAbilityRange[] = "ability.range";
/// Object; the tiles the ability would hit. Written by AbilityComponent.
constexpr char kKeyAbilityImpactPreview[] = "ability.impact.preview";
/// Object; fire range. Nobody writes it, so reads give null.
constexpr char kKeyFireRange[] = "fire.range";
/// Object; GxFloat: duration of an impact animation. Written by AirplaneAnimation.
constexpr char kKeyImpactDuration[] = "impact.duration";
/// Object; the sound to play on death. Nobody writes it; DeathSound reads it.
constexpr char kKeyDeathSound[] = "death.sound";

// Defined with the blackboard but neither read nor written.
constexpr char kKeyMovementSound[] = "movement.sound";
constexpr char kKeyAttackSound[] = "attack.sound";
constexpr char kKeyImpactSound[] = "impact.sound";
constexpr char kKeyInfantryImpactSound[] = "infantry.impact.sound";
constexpr char kKeyAttackAnimation[] = "attack.animation";
constexpr char kKeyAttackDuration[] = "attack.duration";
constexpr char kKeyDeathDuration[] = "death.duration";

}  // namespace vorrak

#endif
