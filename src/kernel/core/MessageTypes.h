#ifndef VORRAK_CORE_MESSAGETYPES_H
#define VORRAK_CORE_MESSAGETYPES_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/CustomValueMessage.h"
#include "core/Message.h"

namespace gx {
class GxNode;
}

namespace vorrak {

/// How an interactable object was activated (battle/scripting/InteractableObject.h).
enum ActivationType : int;
/// The items an inventory counts (data/InventoryManager.h).
enum InventoryItem : int32_t;
class AbilityCastingMessage;
class AbilityDamageMessage;
class AbilityData;
class AbilityHudElement;
class AbilityMessage;
class AbilityTargetMessage;
class AnimatedSpineNode;
class Character;
class ClickActivationComponent;
class CoordinateMessage;
class CoordinateSoundMessage;
class EmpathyMessage;
class FlagMessage;
class GroupMemberItemBuyable;
class ILocationData;
class InteractableObject;
class InteractalbeObjectSerializable;
class InventoryMessage;
class LevelFinishMessage;
class Location;
class MapMarker;
class MapObject;
class MapObjectMessage;
class MapObjectSoundMessage;
class MissionMessage;
class PlayerMessage;
class PlayerMessageBool;
class PointingTooltip;
class QuestListener;
class ResourceMessage;
class SummonListMessage;
class TargetedUnitInteractionMessage;
class TooltipDisplayMessage;
class TooltipMessage;
class TooltipNode;
class TwoPlayerMessage;
class Unit;
class UnitBoolMessage;
class UnitBuffMessage;
class UnitInteractionMessage;
class UnitMessage;
namespace worldmap {
class Path;
}

/// A message type number together with the class its messages travel in. It converts to the
/// number wherever an int is taken (registration, case labels, message constructors).
template <typename M>
struct MessageType {
  int value;
  constexpr operator int() const { return value; }
};

/// The message as the class its type travels in; null when the message has another type or
/// another class.
template <typename M>
const M* messageAs(const Message& message, MessageType<M> type) {
  return message.getType() == type.value ? dynamic_cast<const M*>(&message) : nullptr;
}

// Every message type in use, with who sends it and who registers for it. "(post)" marks a
// sender that queues the message for a later frame, "(both)" one that also dispatches it at
// once; a number after a receiver is the priority it registers with when that is not 0.
// A type whose payload class is not declared yet, or that travels in several classes, is a
// plain number with its classes named. Types 18, 19, 32, 62, 74 to 93, 95 and 187 are not used.

/// Battle starts (the loading scene hands over to the battle). Sent by LoadingSceneGame (post); received by
/// ActionRecorder, ArenaHandler, MarkerManager, Player, TurnHandler (100), Unit (1000).
constexpr MessageType<Message> kMsgBattleStarted{1};
/// A recorded turn of the previous player is replayed to the human player (first player: the new active player;
/// second player: the player whose turn is replayed). Sent by TurnHandler (post); received by
/// AbilityProcHandlerComponent, ActionRecorder (-100), AmbientSoundComponent, HUDComponent, HexMapMusicComponent,
/// HexMap, HudLayer, PlayerTouchInputComponent, Player, SubtitleNode, Unit.
constexpr MessageType<TwoPlayerMessage> kMsgReplayTurn{2};
/// Replay finished. Sent by ActionRecorder (post); received by HUDComponent, HudLayer, PlayerInfluenceComponent,
/// PlayerTouchInputComponent, Player, TurnHandler, UnitInfluenceComponent.
constexpr MessageType<PlayerMessage> kMsgReplayFinished{3};
/// Skip the running replay (value: false). Sent by HudLayer, SkipReplayButton; received by HudLayer.
constexpr MessageType<CustomValueMessage<bool>> kMsgSkipReplay{4};
/// The player's queued units are being handled (first value 1). Sent by Player; received by HUDComponent (10), Unit
/// (-100).
constexpr MessageType<Message> kMsgQueuedUnitsHandling{5};
/// The player's turn-start handling is finished (first value 1). Sent by Player; received by HUDComponent.
constexpr MessageType<Message> kMsgTurnStartHandled{6};
/// A player's turn starts (first value 1: the turn continues a replayed state; second value: turn counter; flag set).
/// Carries PlayerMessageBool or PlayerMessage. Sent by TurnHandler (both); received by AbilityProcHandlerComponent,
/// ActionRecorder (50), AmbientSoundComponent, EmpathyComponent, EndTurnButton, GameScene, HUDComponent (100),
/// HexMapMusicComponent, HexMap, HudLayer, InteractableObjectScriptManager, PlayerInfluenceComponent, Player (99),
/// ReviveNode, SubtitleNode, TurnHandler, UnitInfluenceComponent, Unit.
constexpr MessageType<PlayerMessage> kMsgTurnStarted{7};
/// A computer-controlled player may begin to act (scheduled after its turn-start pass). Sent by Player; received by
/// AiPlayer (100).
constexpr MessageType<PlayerMessage> kMsgAiMayAct{8};
/// Computer turn overlay shown. Sent by TurnHandler; received by ActionRecorder.
constexpr MessageType<Message> kMsgAiTurnOverlayShown{9};
/// A player's turn is ended by its controller (the computer player or the battle scene). Sent by AiPlayer (post),
/// GameScene; received by Player.
constexpr MessageType<PlayerMessage> kMsgEndTurnRequested{10};
/// A player's turn ends. Sent by Player; received by AbilityCastingComponent, AbilityHudElement,
/// AbilityProcHandlerComponent, ActionRecorder, AmbientSoundComponent, EmpathyComponent, GameScene,
/// HexMapMusicComponent, HexMap, HudLayer, LoadingSceneGame, PlayerInfluenceComponent, Player, TooltipLayer,
/// TurnHandler, UnitInfluenceComponent, Unit.
constexpr MessageType<PlayerMessage> kMsgTurnEnded{11};
/// The level ends (level-end sequence starts; first value from the level-end scene). Sent by LevelEndScene; received
/// by AmbientSoundComponent, HexMapMusicComponent, HudLayer, ReviveNode.
constexpr MessageType<Message> kMsgLevelEnds{12};
/// The level-end scene starts. Sent by LevelEndScene; received by HudLayer.
constexpr MessageType<Message> kMsgLevelEndSceneStarts{13};
/// Sent by Popup; received by PlayerTouchInputComponent.
constexpr MessageType<Message> kMsgPopupShown{14};
/// Sent by Popup; received by PlayerTouchInputComponent.
constexpr MessageType<Message> kMsgPopupClosing{15};
/// The unit selection is cleared. Sent by UnitSelection; received by HUDComponent.
constexpr MessageType<UnitMessage> kMsgSelectionCleared{16};
/// A unit is selected. Sent by UnitSelection; received by AbilityHudElement (1), AbilitySelection, HUDComponent,
/// HudLayer, ResourceGlobe, SubtitleNode, UnitPortrait, battle quest objectives.
constexpr MessageType<UnitMessage> kMsgUnitSelected{17};
/// Sent by HandleNewMapSelection; received by nobody.
constexpr MessageType<Message> kMsgPathPreviewShown{20};
/// Sent by HandleNewMapSelection; received by nobody.
constexpr MessageType<Message> kMsgPathPreviewDropped{21};
/// Sent by MapControlComponent; received by nobody.
constexpr MessageType<Message> kMsgMapTouched{22};
/// Sent by PlayerTouchInputComponent, ResourceGlobe, UnitPortrait; received by HUDComponent, HudLayer.
constexpr MessageType<MapObjectMessage> kMsgMapObjectTouched{23};
/// A map object is being destroyed (the object itself). Sent by MapObject; received by AmbientSoundComponent.
constexpr MessageType<CustomValueMessage<MapObject*>> kMsgMapObjectDestroyed{24};
/// Unit created. Sent by UnitFactory; received by ActionRecorder, AiPlayer, HexMap, MarkerManager (10),
/// NeutralHandler, Player.
constexpr MessageType<UnitMessage> kMsgUnitCreated{25};
/// Unit removed. Sent by UnitFactory; received by MPDestroyAllHandler (1000), MagicalLink, NeutralHandler, Player,
/// UnitMapRepresentation, Unit.
constexpr MessageType<UnitMessage> kMsgUnitRemoved{26};
/// Sent by nobody; received by GameScene.
constexpr int kMsgBattleSceneReserved = 27;
/// Sent by UnitFactory; received by ActionRecorder (-50), EmpathyComponent, HexMapMusicComponent, MagicalLink,
/// Player, UnitMapRepresentation, Unit.
constexpr MessageType<UnitMessage> kMsgUnitWithdrawn{28};
/// A unit spots an enemy unit (source: the spotter, target: the spotted unit). Sent by Player; received by
/// EmpathyComponent, HexMapMusicComponent, battle quest objectives.
constexpr MessageType<UnitInteractionMessage> kMsgEnemySpotted{29};
/// The next player becomes active. Sent by TurnHandler; received by TurnHandler.
constexpr MessageType<PlayerMessage> kMsgNextPlayerActive{30};
/// Mission state changed. Sent by ScriptMission; received by nobody.
constexpr MessageType<MissionMessage> kMsgMissionChanged{31};
/// Game over; the message names the winner. Sent by AbstractRuleHandler; received by AiPlayer, GameEndHandler,
/// GameScene.
constexpr MessageType<PlayerMessage> kMsgGameOver{33};
/// The player gives up the battle. Sent by HudLayer, Popup; received by AiPlayer, GameEndHandler, GameScene.
constexpr MessageType<Message> kMsgGiveUp{34};
/// Leave the battle for the main menu (first value 1: save the battle first). Sent by HudLayer, Popup; received by
/// ActionRecorder, GameScene (1000), Player.
constexpr MessageType<Message> kMsgLeaveBattle{35};
/// Level finished. Sent by GameScene; received by GameScene, LoadingSceneGame.
constexpr MessageType<LevelFinishMessage> kMsgLevelFinished{36};
/// Level lost. Sent by GameScene, HudLayer; received by GameScene, LoadingSceneGame.
constexpr MessageType<Message> kMsgLevelLost{37};
/// Sent by nobody; received by ActionRecorder, HUDComponent, PlayerTouchInputComponent.
constexpr int kMsgAttackBegins = 38;
/// A unit attacks another (source: attacker, target: attacked). Sent by AbstractAttackable; received by
/// ActionRecorder, PlayerTouchInputComponent, Player, Unit (1).
constexpr MessageType<UnitInteractionMessage> kMsgUnitAttacks{39};
/// Sent by UnitDeath; received by ActionRecorder, PlayerTouchInputComponent.
constexpr MessageType<UnitMessage> kMsgUnitDying{40};
/// A unit died. Sent by UnitDeath; received by ActionRecorder (-100), PlayerTouchInputComponent, Player.
constexpr MessageType<UnitMessage> kMsgUnitDied{41};
/// A unit starts moving along its path. Sent by UnitMovement; received by AbilityProcHandlerComponent,
/// AbilitySelection, AuraDisplayComponent, HexMap, PlayerTouchInputComponent, SubtitleNode.
constexpr MessageType<UnitMessage> kMsgMovementStarted{42};
/// A unit moved one tile along its path. Sent by UnitMovement; received by ActionRecorder, AuraDisplayComponent,
/// EmpathyComponent, InteractableObjectActivationComponent, Player (100), UnitPortrait, Unit, battle quest
/// objectives.
constexpr MessageType<UnitBoolMessage> kMsgMovedOneTile{43};
/// A unit's movement has ended. Sent by UnitMovement; received by AbilityCastingComponent, AbilityHudElement (1),
/// AbilityProcHandlerComponent (100), ActionRecorder, AiPlayer, AuraDisplayComponent, EndTurnButton, HexMap,
/// InteractableObjectActivationComponent, SubtitleNode, Unit.
constexpr MessageType<UnitMessage> kMsgMovementEnded{44};
/// Sent by AbilityProcHandlerComponent (post); received by ActionRecorder, AiPlayer, PlayerTouchInputComponent, Unit,
/// battle quest objectives.
constexpr MessageType<UnitMessage> kMsgMoveSettled{45};
/// An action the action recorder keeps as record kind 2 begins; its end follows.
/// Sent by nobody; received by ActionRecorder, HUDComponent, PlayerTouchInputComponent.
constexpr int kMsgRecordedKind2Begins = 46;
/// Sent by nobody; received by ActionRecorder, PlayerTouchInputComponent.
constexpr int kMsgRecordedKind2Ends = 47;
/// An action the action recorder keeps as record kind 3 begins; its end follows.
/// Sent by nobody; received by ActionRecorder, PlayerTouchInputComponent.
constexpr int kMsgRecordedKind3Begins = 48;
/// Sent by nobody; received by ActionRecorder, MPDestroyAllHandler (1000), PlayerTouchInputComponent, Player.
constexpr int kMsgRecordedKind3Ends = 49;
/// An action the action recorder keeps as record kind 4 begins; its end follows.
/// Sent by nobody; received by ActionRecorder, PlayerTouchInputComponent.
constexpr int kMsgRecordedKind4Begins = 50;
/// Sent by nobody; received by ActionRecorder, PlayerTouchInputComponent, Player.
constexpr int kMsgRecordedKind4Ends = 51;
/// An action the action recorder keeps as record kind 5 begins; its end follows.
/// Sent by nobody; received by ActionRecorder, PlayerTouchInputComponent.
constexpr int kMsgRecordedKind5Begins = 52;
/// Sent by nobody; received by ActionRecorder, PlayerTouchInputComponent, Player.
constexpr int kMsgRecordedKind5Ends = 53;
/// An action the action recorder keeps as record kind 6 begins; its end follows.
/// Sent by nobody; received by ActionRecorder.
constexpr int kMsgRecordedKind6Begins = 54;
/// Sent by nobody; received by ActionRecorder, MPDestroyAllHandler (1000).
constexpr int kMsgRecordedKind6Ends = 55;
/// An action the action recorder keeps as record kind 7 begins; its end follows.
/// Sent by nobody; received by ActionRecorder.
constexpr int kMsgRecordedKind7Begins = 56;
/// Sent by nobody; received by ActionRecorder.
constexpr int kMsgRecordedKind7Ends = 57;
/// An action the action recorder keeps as record kind 8 begins; its end follows.
/// Sent by nobody; received by ActionRecorder.
constexpr int kMsgRecordedKind8Begins = 58;
/// Sent by nobody; received by ActionRecorder, MPDestroyAllHandler (1000), Player.
constexpr int kMsgRecordedKind8Ends = 59;
/// An action the action recorder keeps as record kind 9 begins; its end follows.
/// Sent by nobody; received by ActionRecorder.
constexpr int kMsgRecordedKind9Begins = 60;
/// Sent by nobody; received by ActionRecorder, AiPlayer, Player.
constexpr int kMsgRecordedKind9Ends = 61;
/// Sent by nobody; received by MPDestroyAllHandler (1000).
constexpr int kMsgSideMayBeEmpty = 63;
/// Sent by UnitMovement; received by MPDestroyAllHandler (1000).
constexpr MessageType<UnitMessage> kMsgManaRunOutMoving{64};
/// Sent by AbstractAttackable, Unit; received by AbilityHudElement, EmpathyComponent, HexMapMusicComponent, HexMap,
/// MagicalLink, Player, UnitMapRepresentation, battle quest objectives.
constexpr MessageType<UnitMessage> kMsgUnitLeavesPlay{65};
/// A unit died (source: the unit that caused the death). Sent by Unit; received by ArenaHandler, UnitSoundComponent.
constexpr MessageType<UnitInteractionMessage> kMsgUnitKilled{66};
/// A unit revived. Sent by Unit; received by AbilityHudElement, EndTurnButton, HexMap, HudLayer, MarkerManager,
/// UnitSoundComponent.
constexpr MessageType<UnitMessage> kMsgUnitRevived{67};
/// Sent by nobody; received by HexMap.
constexpr int kMsgSpawnUnitNear = 68;
/// Units are to be summoned. Sent by Effect; received by HexMap.
constexpr MessageType<SummonListMessage> kMsgSummonUnits{69};
/// Sent by AbilityCastingComponent, AbilityHudElement, HandleNewMapSelection; received by HUDComponent,
/// ResourceGlobe, UnitPortrait.
constexpr MessageType<ResourceMessage> kMsgResourcePreview{70};
/// Sent by AbilityCastingComponent, AbilityHudElement, HandleNewMapSelection; received by HUDComponent,
/// ResourceGlobe, UnitPortrait.
constexpr MessageType<ResourceMessage> kMsgResourcePreviewEnded{71};
/// A unit's resource value changed (the resource, its old and its new value). Sent by Unit; received by
/// AbilityHudElement, HUDComponent, HudLayer, ResourceGlobe, UnitMovement, battle quest objectives.
constexpr MessageType<ResourceMessage> kMsgResourceChanged{72};
/// Carries CustomValuesMessage<const Character*, gx::GxNode*> or CustomValuesMessage<Unit*, gx::GxNode*> or
/// CustomValuesMessage<Unit*, gx::GxRect>. Sent by GroupMemberPortrait, HUDComponent, ResourceGlobe, UnitPortrait;
/// received by GroupLayer, HudLayer, UpgradeLayer.
constexpr int kMsgShowDescription = 73;
/// Sent by LibraryDelegate; received by nobody.
constexpr MessageType<PlayerMessage> kMsgGoldCredited{94};
/// Whether some unit of a hostile player (faction relation 1) is out of the fog changed for the player. Sent by
/// Player; received by nobody.
constexpr MessageType<PlayerMessage> kMsgOpponentVisibilityChanged{96};
/// An action the action recorder keeps as record kind 13 (first value not 0) or 12.
/// Sent by nobody; received by ActionRecorder, MPDestroyAllHandler (1000).
constexpr int kMsgRecordedKind12Or13 = 97;
/// An action the action recorder keeps as record kind 11.
/// Sent by nobody; received by ActionRecorder.
constexpr int kMsgRecordedKind11 = 98;
/// The application goes to the background. Sent by AppDelegate; received by FogOfWarLayer, GameScene, IntroScene,
/// LevelEndScene, PlayerProfile, RangeBorderBackground, WorldMapLayer.
constexpr MessageType<Message> kMsgAppBackground{99};
/// The application returns to the foreground. Sent by AppDelegate, PauseOverlay; received by HudLayer, IntroScene,
/// MainMenuScene, WorldMapLayer.
constexpr MessageType<Message> kMsgAppForeground{100};
/// Sent by PurchaseDelegate; received by nobody.
constexpr MessageType<Message> kMsgPurchaseInfoReceived{101};
/// An interstitial is to be shown before the turn switch. Sent by TurnHandler; received by HexMapMusicComponent.
constexpr MessageType<Message> kMsgInterstitialBeforeTurnSwitch{102};
/// Sent by LibraryDelegate; received by HexMapMusicComponent.
constexpr MessageType<Message> kMsgInterstitialShowing{103};
/// Interstitials finished. Sent by LibraryDelegate; received by HexMapMusicComponent, MoneyBox, TurnHandler.
constexpr MessageType<CustomValueMessage<std::string>> kMsgInterstitialsFinished{104};
/// Sent by LibraryDelegate; received by ConfirmArenaPaymentLayer, DailyRewardPopup, HudLayer, MoneyBox.
constexpr MessageType<CustomValueMessage<std::string>> kMsgRewardedVideoReady{105};
/// Sent by ReviveNode; received by GameScene, HudLayer.
constexpr MessageType<Message> kMsgReviveNodeDone{106};
/// Sent by LibraryDelegate (post); received by ConfirmArenaPaymentLayer, DailyRewardPopup.
constexpr MessageType<CustomValueMessage<std::string>> kMsgRewardedVideoFinished{107};
/// Sent by PurchaseDelegate, ShopItem; received by GameScene, ShopItem.
constexpr MessageType<Message> kMsgPurchaseEnded{108};
/// Sent by LibraryDelegate; received by ShopItem.
constexpr MessageType<Message> kMsgOfferwallClosed{109};
/// A popup pauses the battle map. Sent by Popup; received by GameScene.
constexpr MessageType<Message> kMsgPopupPausesMap{110};
/// The battle map resumes after a popup. Sent by Popup; received by GameScene.
constexpr MessageType<Message> kMsgPopupResumesMap{111};
/// A removed unit has released its sight. Sent by Unit (post); received by Player, Unit.
constexpr MessageType<UnitMessage> kMsgSightReleased{112};
/// Sent by AbilityHudElement; received by AbilityCastingComponent, AbilityHudElement, AbilitySelection, HexMap
/// (-100), HudLayer, MapControlComponent, SubtitleNode.
constexpr MessageType<AbilityMessage> kMsgAbilityChosen{113};
/// Sent by AbilityCastingComponent, AbilityHudElement, HudLayer, MapControlComponent; received by
/// AbilityCastingComponent, AbilityHudElement, HexMap, HudLayer, MapControlComponent.
constexpr MessageType<AbilityMessage> kMsgAbilityTargetingEnded{114};
/// Sent by AbilityHudElement; received by UnitSoundComponent.
constexpr MessageType<AbilityMessage> kMsgAbilityRefused{115};
/// Sent by AbilityCastingComponent, AbilityHudElement, HudLayer, MapControlComponent; received by
/// AbilityCastingComponent, AbilitySelection, SubtitleNode.
constexpr MessageType<AbilityMessage> kMsgAbilityAbandoned{116};
/// Sent by AbilityHudElement; received by SubtitleNode.
constexpr MessageType<AbilityMessage> kMsgAbilityDeselected{117};
/// Sent by AbilityHudElement; received by HudLayer.
constexpr MessageType<AbilityMessage> kMsgAbilityLongPressed{118};
/// Sent by AbilitySlotPortrait; received by UpgradeLayer.
constexpr MessageType<CustomValuesMessage<const Character*, const AbilityData*>> kMsgShowAbilityDescription{119};
/// Sent by HudLayer; received by HudLayer.
constexpr MessageType<AbilityMessage> kMsgAbilityPageClosed{120};
/// Sent by AbilityCastingComponent, MapControlComponent; received by AbilityCastingComponent, HexMap (-100),
/// MapControlComponent, SubtitleNode.
constexpr MessageType<UnitMessage> kMsgAbilityTargetChosen{121};
/// Sent by AbilityCastingComponent; received by AbilityCastingComponent, HexMap.
constexpr MessageType<UnitMessage> kMsgAbilityTargetReleased{122};
/// Sent by MapControlComponent; received by AbilityCastingComponent, AbilitySelection, HexMap, SubtitleNode.
constexpr MessageType<UnitMessage> kMsgAbilityTargetConfirmed{123};
/// A recorded ability cast is replayed. Sent by ActionRecorder (post); received by SubtitleNode.
constexpr MessageType<AbilityCastingMessage> kMsgCastReplayed{124};
/// An ability cast starts (caster and target information); message 126 follows when it has ended. Sent by
/// AbilityComponent; received by AbilityProcHandlerComponent, ActionRecorder, AiPlayer, HUDComponent,
/// PlayerTouchInputComponent, SubtitleNode, UnitSoundComponent, Unit, battle quest objectives.
constexpr MessageType<AbilityTargetMessage> kMsgAbilityStarted{125};
/// An ability ended. Sent by AbilityComponent; received by AbilityCastingComponent, AbilityHudElement (1),
/// AbilityProcHandlerComponent (100), AbilitySelection, ActionRecorder, AiPlayer, EndTurnButton, HUDComponent,
/// PlayerTouchInputComponent, SubtitleNode, UnitSoundComponent, Unit.
constexpr MessageType<AbilityTargetMessage> kMsgAbilityEnded{126};
/// An ability was cast. Sent by AbilityComponent; received by Player.
constexpr MessageType<AbilityCastingMessage> kMsgAbilityCast{127};
/// Sent by AbilityProcHandlerComponent (post); received by AbilityCastingComponent, AbilityProcHandlerComponent,
/// AbilitySelection, ActionRecorder, AiPlayer, PlayerTouchInputComponent, Unit, battle quest objectives.
constexpr MessageType<AbilityTargetMessage> kMsgCastSettled{128};
/// A proc casts an ability. Sent by Proc, ScriptManager functions; received by AbilityProcHandlerComponent.
constexpr MessageType<AbilityCastingMessage> kMsgProcCast{129};
/// A unit took damage. Sent by Unit; received by battle quest objectives.
constexpr MessageType<AbilityDamageMessage> kMsgUnitDamaged{130};
/// A unit was healed. Sent by Unit; received by battle quest objectives.
constexpr MessageType<AbilityDamageMessage> kMsgUnitHealed{131};
/// Sent by Unit; received by AuraDisplayComponent, HUDComponent, Unit, battle quest objectives.
constexpr MessageType<UnitBuffMessage> kMsgBuffAdded{132};
/// Sent by Unit; received by HUDComponent.
constexpr MessageType<UnitBuffMessage> kMsgBuffResisted{133};
/// Sent by nobody; received by HUDComponent.
constexpr int kMsgBuffNotTaken = 134;
/// A player's turn-start pass begins. Sent by Player; received by PlayerTouchInputComponent, Player.
constexpr MessageType<PlayerMessage> kMsgTurnStartPassBegins{135};
/// A player's turn-start pass has ended (first of four messages). Sent by Player (post); received by
/// AbilityHudElement (1), EndTurnButton, HudLayer, PlayerTouchInputComponent, Player, SubtitleNode.
constexpr MessageType<PlayerMessage> kMsgTurnStartPassEnded{136};
/// One unit's turn-start processing begins. Sent by Player (post); received by ActionRecorder.
constexpr MessageType<UnitMessage> kMsgUnitTurnStartBegins{137};
/// One unit's turn-start processing has ended. Sent by UnitPeriodicEffects (post); received by ActionRecorder,
/// Player.
constexpr MessageType<UnitMessage> kMsgUnitTurnStartEnded{138};
/// Buffs put by the player's units count down. Sent by ActionRecorder, Player (post); received by ActionRecorder
/// (1000000), Player.
constexpr MessageType<PlayerMessage> kMsgBuffCountdown{139};
/// End of the turn-start pass (third message). Sent by ActionRecorder, Player (post); received by ActionRecorder,
/// Player, Unit.
constexpr MessageType<PlayerMessage> kMsgTurnStartPassEnd{140};
/// The player's turn-start pass is complete; the player may act. Sent by Player (post); received by
/// AbilityHudElement, ActionRecorder, ArenaHandler, EndTurnButton, GameScene (1000), HUDComponent, HudLayer,
/// InteractableObjectActivationComponent, MarkerManager, Player, TurnHandler, battle quest objectives (0 and
/// 10000000).
constexpr MessageType<PlayerMessage> kMsgTurnStartComplete{141};
/// A turn begins (posted before message 7). Sent by TurnHandler (post); received by ArenaHandler.
constexpr MessageType<Message> kMsgTurnBegins{142};
/// Save the battle now (after a human player's turn-start pass). Sent by GameScene (post); received by GameScene.
constexpr MessageType<Message> kMsgSaveBattleNow{143};
/// Sent by nobody; received by AiPlayer.
constexpr int kMsgAiStepNow = 144;
/// Computer planning progress (first value: done, second value: total). Sent by AiPlayer; received by TurnHandler.
constexpr MessageType<Message> kMsgAiPlanningProgress{145};
/// Empathy reaction between units. Sent by Effect, EmpathyComponent; received by EmpathyComponent.
constexpr MessageType<EmpathyMessage> kMsgEmpathy{146};
/// Sent by WorldMapLayer; received by WorldMapLayer.
constexpr MessageType<Message> kMsgWorldMapFirstEntry{147};
/// The world-map layer entered. Sent by WorldMapLayer; received by WorldMapMusicComponent.
constexpr MessageType<Message> kMsgWorldMapEntered{148};
/// The world-map layer begins to exit. Sent by WorldMapLayer; received by WorldMapMusicComponent.
constexpr MessageType<Message> kMsgWorldMapExiting{149};
/// Sent by WorldMapLayer; received by LocationNameScroll, QuestTarget, WorldMapLayer.
constexpr MessageType<CustomValueMessage<Location*>> kMsgEventLocationEnded{150};
/// Carries Custom3ValuesMessage<Coordinate, worldmap::PathNode::EncounterEntry, gx::GxPoint>. Sent by
/// WorldmapPosition; received by WorldMapLayer, WorldMapScene.
constexpr int kMsgCreateEncounterLocation = 151;
/// Sent by RandomEncounterPopup; received by WorldMapLayer, WorldMapMusicComponent.
constexpr MessageType<Custom3ValuesMessage<float, float, Coordinate>> kMsgRemoveEncounterLocation{152};
/// Sent by Location; received by Location.
constexpr MessageType<CustomValueMessage<Location*>> kMsgLocationPressed{153};
/// Sent by Location, WorldmapPosition; received by Location, QuestTarget, WorldMapLayer, WorldMapMusicComponent.
constexpr MessageType<CustomValuesMessage<Location*, bool>> kMsgLocationReached{154};
/// Sent by WorldmapPosition (post); received by Location, WorldMapLayer.
constexpr MessageType<CustomValueMessage<Location*>> kMsgStopReached{155};
/// Sent by WorldmapPosition; received by WorldMapLayer, WorldMapMusicComponent.
constexpr MessageType<CustomValuesMessage<Location*, bool>> kMsgDestinationChosen{156};
/// Sent by WorldMapLayer; received by Location, WorldMapLayer, WorldMapScene, world-map quest objectives.
constexpr MessageType<CustomValueMessage<bool>> kMsgWorldMapInputFree{157};
/// Sent by LevelStartPopup, LocationPopup, Location; received by WorldMapMusicComponent, WorldmapPosition.
constexpr MessageType<CustomValueMessage<bool>> kMsgLocationPopupClosed{158};
/// Sent by WorldmapPosition; received by MovementPathNode.
constexpr MessageType<CustomValuesMessage<worldmap::Path*, Coordinate>> kMsgPathTileVisited{159};
/// Sent by WorldmapPosition; received by WorldMapLayer, WorldMapMusicComponent.
constexpr MessageType<CustomValuesMessage<worldmap::Path*, Coordinate>> kMsgJourneyMoved{160};
/// A world-map coordinate (kept by the world map as its marker position). Sent by WorldmapPosition; received by
/// MovementPathNode, WorldMapLayer.
constexpr MessageType<CoordinateMessage> kMsgWorldMapCoordinate{161};
/// Carries Custom3ValuesMessage<Location*, SelectionState, bool>. Sent by Location; received by LocationNameScroll,
/// Location, QuestTarget, WorldMapLayer.
constexpr int kMsgLocationSelectionChanged = 162;
/// Carries Custom3ValuesMessage<Location*, SelectionState, bool>. Sent by Location; received by WorldMapLayer,
/// world-map quest objectives.
constexpr int kMsgLockedLocationTouched = 163;
/// Sent by WorldMapLayer; received by LocationNameScroll.
constexpr MessageType<CustomValueMessage<bool>> kMsgLocationNamesShown{164};
/// Sent by TravelPopup; received by Location.
constexpr MessageType<CustomValuesMessage<Location*, bool>> kMsgTravelConfirmed{165};
/// Sent by WorldmapPosition; received by Location, WorldMapMusicComponent.
constexpr MessageType<CustomValueMessage<Location*>> kMsgJourneyContinues{166};
/// Sent by nobody; received by WorldMapScene.
constexpr int kMsgWorldMapSceneReserved = 167;
/// Travel to a location. Sent by TravelPopup; received by Location.
constexpr MessageType<CustomValuesMessage<Location*, bool>> kMsgTravelToLocation{168};
/// Show quest targets. Sent by WorldMapLayer (both); received by QuestTarget.
constexpr MessageType<CustomValuesMessage<Location*, bool>> kMsgShowQuestTargets{169};
/// Hide quest targets. Sent by WorldMapLayer (both); received by QuestTarget.
constexpr MessageType<CustomValueMessage<Location*>> kMsgHideQuestTargets{170};
/// A location starts its level. Sent by Location; received by WorldMapLayer.
constexpr MessageType<CustomValueMessage<Location*>> kMsgLocationStartsLevel{171};
/// Sent by WorldMapLayer (post); received by world-map quest objectives.
constexpr MessageType<CustomValuesMessage<std::string, std::string>> kMsgMapCompleted{172};
/// Sent by WorldMapLayer (post); received by nobody.
constexpr MessageType<CustomValuesMessage<std::string, std::string>> kMsgMapNotCompleted{173};
/// Sent by WorldMapLayer; received by LocationNameScroll, QuestTarget.
constexpr MessageType<CustomValueMessage<Location*>> kMsgLocationRemoved{174};
/// Sent by WorldMapLayer; received by world-map quest objectives.
constexpr MessageType<Message> kMsgWorldCounterRaised{175};
/// Sent by WorldMapLayer; received by MovementPathNode, WorldmapPosition.
constexpr MessageType<CustomValueMessage<bool>> kMsgWorldMapMovesEnabled{176};
/// Sent by nobody; received by WorldMapLayer.
constexpr int kMsgRegenerateWorldEvents = 177;
/// Sent by CheatMenuManager (post); received by WorldMapLayer.
constexpr MessageType<CustomValueMessage<std::vector<std::shared_ptr<ILocationData>>>> kMsgCheatLocations{178};
/// Sent by Location; received by WorldMapLayer.
constexpr MessageType<CustomValueMessage<Location*>> kMsgRemoveEventLocation{179};
/// Sent by WorldMapLayer; received by QuestTarget, WorldMapLayer.
constexpr MessageType<CustomValueMessage<gx::GxRect>> kMsgMarkerAreaChanged{180};
/// Sent by WorldMapLayer; received by world-map quest objectives.
constexpr MessageType<Message> kMsgMaxLevelReached{181};
/// Play a sound at a map coordinate. Sent by AbilityComponent (post), HudLayer; received by AmbientSoundComponent.
constexpr MessageType<CoordinateSoundMessage> kMsgSoundAtCoordinate{182};
/// Play a unit sound at its map representation (sound pool "vocals"). Sent by UnitSoundComponent; received by
/// AmbientSoundComponent.
constexpr MessageType<MapObjectSoundMessage> kMsgUnitSound{183};
/// Play a map-object sound (sound pool "objectfx"). Sent by AbilityComponent (post), AmbientObject,
/// AnimatedSpineNode, Effect, HudLayer, SpineNodeComponent, UnitEffectComponent; received by AmbientSoundComponent.
constexpr MessageType<MapObjectSoundMessage> kMsgMapObjectSound{184};
/// Play a sound without a map position (pool, name). Sent by EffectOverlay, HudLayer; received by
/// AmbientSoundComponent.
constexpr MessageType<MapObjectSoundMessage> kMsgSoundWithoutPosition{185};
/// Play the sound entry of a spoken statement. Carries Custom3ValuesMessage<Statement::SoundEntry, Unit*, int>. Sent
/// by HudLayer; received by AmbientSoundComponent.
constexpr int kMsgStatementSound = 186;
/// An object left a tile. Sent by HexTile; received by nobody.
constexpr MessageType<CustomValueMessage<bool>> kMsgObjectLeftTile{188};
/// A map marker was added. Carries CustomValueMessage<MarkerData>. Sent by MarkerManager; received by HexMap.
constexpr int kMsgTileMarkerAdded = 189;
/// Sent by MarkerManager; received by HexMap.
constexpr MessageType<CoordinateMessage> kMsgTileMarkerRemoved{190};
/// A map marker was added. Carries CustomValueMessage<MarkerData>. Sent by MarkerManager; received by HexMap.
constexpr int kMsgTargetMarkerAdded = 191;
/// Sent by MarkerManager; received by HexMap.
constexpr MessageType<CustomValueMessage<std::string>> kMsgTargetMarkersRemoved{192};
/// Show a Signpost on the HUD for a map marker (value: the marker). Sent by HexMap; received by HudLayer.
constexpr MessageType<CustomValueMessage<MapMarker*>> kMsgShowSignpost{193};
/// Remove the HUD Signpost of a map marker (value: the marker). Sent by HexMap; received by HudLayer.
constexpr MessageType<CustomValueMessage<MapMarker*>> kMsgRemoveSignpost{194};
/// Sent by GameScene; received by HudLayer, battle quest objectives.
constexpr MessageType<CustomValueMessage<std::string>> kMsgCameraMoveStarts{195};
/// Sent by GameScene; received by HudLayer, battle quest objectives.
constexpr MessageType<CustomValueMessage<std::string>> kMsgCameraMoveReturned{196};
/// Sent by nobody; received by HudLayer.
constexpr int kMsgHudReserved = 197;
/// The end-turn button was pressed. Sent by EndTurnButton; received by AbilitySelection, ArenaHandler, GameScene.
constexpr MessageType<Message> kMsgEndTurnPressed{198};
/// Select the previous unit of the player (wrapping at the ends of the list). Sent by UnitPortrait; received by
/// AbilityCastingComponent, HudLayer.
constexpr MessageType<Message> kMsgSelectPreviousUnit{199};
/// Select the next unit of the player (wrapping at the ends of the list). Sent by UnitPortrait; received by
/// AbilityCastingComponent, HudLayer.
constexpr MessageType<Message> kMsgSelectNextUnit{200};
/// Sent by AbilityHudElement, HudLayer, UnitSelection; received by TooltipLayer.
constexpr MessageType<Message> kMsgCloseTooltipKind{201};
/// Sent by TooltipNode; received by AbilitySelection, InteractableObject, ResourceGlobe, TooltipLayer, UnitSelection.
constexpr MessageType<CustomValueMessage<PointingTooltip*>> kMsgTooltipClosed{202};
/// Sent by HexMap; received by nobody.
constexpr MessageType<TooltipMessage> kMsgMapPanelTooltip{203};
/// Sent by nobody; received by AbilitySelection, MoneyBox, ResourceGlobe, UnitPortrait.
constexpr int kMsgHintRequested = 204;
/// Show a tooltip node. Sent by AbilitySelection (both), EndTurnButton, HexMap, HudLayer (both), InteractableObject,
/// MoneyBox, PauseMenuButton, ResourceGlobe, UnitPortrait (both), Unit; received by HudLayer, TooltipLayer.
constexpr MessageType<TooltipDisplayMessage> kMsgShowTooltip{205};
/// Sent by UnitSelection; received by HudLayer.
constexpr MessageType<TooltipDisplayMessage> kMsgShowTooltipBelowHud{206};
/// Sent by TooltipNode (post); received by nobody.
constexpr MessageType<TooltipMessage> kMsgTooltipAppeared{207};
/// Show a custom tooltip. Carries CustomValueMessage<CustomTooltipInfo>. Sent by GameScene (both); received by
/// AbilitySelection, EndTurnButton, GameScene, HexMap, InteractableObject, PauseMenuButton, ResourceGlobe,
/// UnitPortrait, Unit.
constexpr int kMsgShowCustomTooltip = 208;
/// Hide the custom tooltip. Carries CustomValueMessage<HudElement>. Sent by GameScene; received by GameScene,
/// ResourceGlobe, TooltipLayer.
constexpr int kMsgHideCustomTooltip = 209;
/// A conversation starts (value: the conversation's identifier). Sent by ConversationPopup (post); received by
/// HudLayer, quest objectives.
constexpr MessageType<CustomValueMessage<std::string>> kMsgConversationStarts{210};
/// A conversation has ended (value: the conversation's identifier). Sent by ConversationPopup; received by GameScene,
/// HudLayer, quest objectives.
constexpr MessageType<CustomValueMessage<std::string>> kMsgConversationEnded{211};
/// Sent by AbilityHudElement; received by AbilitySelection, SubtitleNode.
constexpr MessageType<CustomValueMessage<AbilityHudElement*>> kMsgAbilityButtonPressed{212};
/// Interactable object created. Sent by HexMap; received by InteractableObjectScriptManager, battle quest objectives.
constexpr MessageType<CustomValuesMessage<InteractableObject*, bool>> kMsgInteractableCreated{213};
/// Interactable object removed. Sent by InteractableObject; received by InteractableObjectScriptManager.
constexpr MessageType<CustomValueMessage<InteractableObject*>> kMsgInteractableRemoved{214};
/// Sent by ScriptManager functions; received by AbilityProcHandlerComponent.
constexpr MessageType<CustomValueMessage<InteractableObject*>> kMsgHoldObjectForProcs{215};
/// Interaction with an interactable object: the object, the unit or null, how it was activated. Sent by
/// InteractableObject; received by InteractableObjectScriptManager, InteractableObject.
constexpr MessageType<Custom3ValuesMessage<InteractableObject*, Unit*, ActivationType>> kMsgInteraction{216};
/// A click-activation indicator is shown. Sent by ClickActivationComponent; received by MapControlComponent.
constexpr MessageType<CustomValueMessage<ClickActivationComponent*>> kMsgClickIndicatorShown{217};
/// A click-activation indicator is hidden. Sent by ClickActivationComponent; received by MapControlComponent.
constexpr MessageType<CustomValueMessage<ClickActivationComponent*>> kMsgClickIndicatorHidden{218};
/// Reward of an interactable object. Sent by InteractableObject; received by InteractableObjectScriptManager.
constexpr MessageType<CustomValueMessage<InteractableObject*>> kMsgInteractableReward{219};
/// Condition check of an interactable object. Sent by HexMap (post), InteractableObject (post); received by
/// InteractableObjectActivationComponent, InteractableObjectScriptManager.
constexpr MessageType<CustomValueMessage<InteractableObject*>> kMsgInteractableConditionCheck{220};
/// Gold or an item gained. Sent by HexMap, ScriptManager functions; received by HumanPlayer, MapEffectComponent.
constexpr MessageType<InventoryMessage> kMsgItemGained{221};
/// Inventory changed. Sent by InventoryManager; received by MoneyBox, ResourceGlobe, ReviveNode.
constexpr MessageType<InventoryMessage> kMsgInventoryChanged{222};
/// Inventory count capped. Sent by InventoryManager; received by ResourceGlobe.
constexpr MessageType<InventoryMessage> kMsgInventoryCapped{223};
/// A unit changed its owning player. Sent by Unit; received by EndTurnButton, HUDComponent, HudLayer.
constexpr MessageType<UnitMessage> kMsgUnitOwnerChanged{224};
/// A player has no active unit left. Sent by Player (post); received by GameScene, HudLayer.
constexpr MessageType<PlayerMessage> kMsgNoActiveUnitLeft{225};
/// Add a quest listener. Sent by SubtitleNode; received by GameScene.
constexpr MessageType<CustomValueMessage<QuestListener*>> kMsgAddQuestListener{226};
/// Remove a quest listener. Sent by SubtitleNode; received by GameScene.
constexpr MessageType<CustomValueMessage<QuestListener*>> kMsgRemoveQuestListener{227};
/// Set a global key. Sent by ScriptManager functions; received by GlobalKeyManager.
constexpr MessageType<CustomValuesMessage<std::string, bool>> kMsgSetGlobalKey{228};
/// A global key changed. Sent by GlobalKeyManager; received by InteractableObjectActivationComponent,
/// InteractableObjectScriptManager, battle quest objectives.
constexpr MessageType<CustomValuesMessage<std::string, bool>> kMsgGlobalKeyChanged{229};
/// A tile is blocked or unblocked for movement. Sent by InteractableObject; received by HexMap.
constexpr MessageType<CustomValuesMessage<Coordinate, bool>> kMsgTileBlockChanged{230};
/// A tile is unblocked. Sent by InteractableObject; received by HexMap.
constexpr MessageType<CoordinateMessage> kMsgTileUnblocked{231};
/// The active player's units look around again. Sent by HexMap; received by Player.
constexpr MessageType<Message> kMsgLookAroundAgain{232};
/// Sent by HexMap; received by HexMap.
constexpr MessageType<Message> kMsgTilePassabilityChanged{233};
/// Sent by InteractableObjectScriptManager; received by HexMap.
constexpr MessageType<CustomValueMessage<InteractalbeObjectSerializable*>> kMsgRestoreObject{234};
/// The level-end screen is shown. Sent by LevelEndScene; received by AmbientSoundComponent, GameScene, HudLayer,
/// HumanPlayer.
constexpr MessageType<Message> kMsgLevelEndShown{235};
/// Back key pressed in battle. Sent by GameScene, HudLayer, PauseMenuButton; received by HudLayer.
constexpr MessageType<Message> kMsgBattleBackKey{236};
/// Menu music starts. Sent by GroupLayer, MainMenuScene; received by MenuMusicComponent.
constexpr MessageType<Message> kMsgMenuMusicStarts{237};
/// Menu music stops. Sent by GroupLayer, MainMenuScene; received by MenuMusicComponent.
constexpr MessageType<Message> kMsgMenuMusicStops{238};
/// The upgrade or shop layer finished entering. Sent by ShopLayer, UpgradeLayer; received by UpgradeMusicComponent.
constexpr MessageType<Message> kMsgUpgradeLayerEntered{239};
/// The upgrade or shop layer begins to exit. Sent by ShopLayer, UpgradeLayer; received by UpgradeMusicComponent.
constexpr MessageType<Message> kMsgUpgradeLayerExiting{240};
/// Sent by AbilityItem; received by UpgradeLayer.
constexpr MessageType<Message> kMsgEquippedAbilitiesChanged{241};
/// Currency changed (with the reason). Carries CustomValueMessage<CurrencySpentReason>. Sent by AbilityItem,
/// ConfirmArenaPaymentLayer, GroupMemberItemBuyable, HudLayer, LevelEndScene, MoneyBox, ReviveNode, ShopItemCustom;
/// received by ArenaSelectionLayer, GroupLayer, HudLayer, LevelEndScene, ShopLayer, UpgradeLayer, WorldMapLayer.
constexpr int kMsgCurrencyChanged = 242;
/// Sent by ArenaSelectionLayer; received by ArenaSelectionLayer.
constexpr MessageType<Message> kMsgArenaChosen{243};
/// Sent by ConfirmArenaSelectionLayer; received by ArenaSelectionLayer.
constexpr MessageType<Message> kMsgArenaConfirmed{244};
/// Sent by UpgradeLayer; received by UpgradeLayer.
constexpr MessageType<Message> kMsgOpenArenaEntryFee{245};
/// Sent by ConfirmArenaPaymentLayer; received by UpgradeLayer.
constexpr MessageType<Message> kMsgArenaVisitPaid{246};
/// Sent by ArenaRulesLayer; received by ArenaSelectionLayer.
constexpr MessageType<Message> kMsgArenaRulesAccepted{247};
/// A unit is at its health floor. Sent by Unit; received by battle quest objectives.
constexpr MessageType<UnitMessage> kMsgUnitAtHealthFloor{248};
/// A unit asks to talk (quest). Sent by GameScene; received by Unit.
constexpr MessageType<CustomValueMessage<std::string>> kMsgUnitTalkRequest{249};
/// Sent by Unit; received by HUDComponent.
constexpr MessageType<UnitMessage> kMsgUnitWantsToTalk{250};
/// Sent by HUDComponent, MapControlComponent; received by HUDComponent, Unit, battle quest objectives.
constexpr MessageType<UnitMessage> kMsgConversationTaken{251};
/// Sent by ResourceGlobe; received by HudLayer.
constexpr MessageType<InventoryMessage> kMsgPotionOffer{252};
/// Sent by ResourceGlobe; received by nobody.
constexpr MessageType<Message> kMsgPotionButtonPressed{253};
/// Sent by nobody; received by HexMap.
constexpr int kMsgFogSwitched = 254;
/// Sent by GroupMemberPortrait; received by GroupLayer, UpgradeLayer.
constexpr MessageType<Message> kMsgLockedPortraitTapped{255};
/// Sent by PurchaseDelegate; received by CharacterOverview.
constexpr MessageType<Message> kMsgPartySlotBought{256};
/// A rule flag changed. Sent by FlagHandler; received by AbilityHudElement, HexMap, HudLayer, ResourceGlobe.
constexpr MessageType<FlagMessage> kMsgRuleFlagChanged{257};
/// Carries CustomValueMessage<HudElement>. Sent by AbilityHudElement, EndTurnButton, PauseMenuButton, ResourceGlobe,
/// UnitPortrait; received by GameScene, battle quest objectives.
constexpr int kMsgHudElementUsed = 258;
/// Highlight a HUD element. Carries CustomValueMessage<CustomHudElementInfo>. Sent by GameScene; received by
/// AbilityHudElement, EndTurnButton, GameScene, PauseMenuButton, ResourceGlobe, UnitPortrait.
constexpr int kMsgHighlightHudElement = 259;
/// Mark or unmark an ability button. Sent by GameScene; received by AbilityHudElement.
constexpr MessageType<CustomValueMessage<std::string>> kMsgMarkAbilityButton{260};
/// Mark or unmark an ability button. Sent by GameScene; received by AbilityHudElement.
constexpr MessageType<CustomValueMessage<std::string>> kMsgUnmarkAbilityButton{261};
/// Sent by AbilityHudElement; received by AbilitySelection.
constexpr MessageType<CustomValueMessage<int>> kMsgMarkAbilitySlot{262};
/// Carries Custom3ValuesMessage<MapObject*, std::string, MapDirection>. Sent by ScriptManager functions; received by
/// GameScene.
constexpr int kMsgSpawnListBesideObject = 263;
/// Sent by ScriptManager functions; received by GameScene.
constexpr MessageType<Custom3ValuesMessage<MapObject*, std::string, Coordinate>> kMsgSpawnListAtTile{264};
/// Party healing was updated. Sent by Group; received by GroupLayer, GroupMemberItem.
constexpr MessageType<Message> kMsgPartyHealingUpdated{265};
/// Sent by WorldMapLayer; received by nobody.
constexpr MessageType<CustomValueMessage<bool>> kMsgWorldMapReady{266};
/// Sent by HUDComponent; received by MapControlComponent.
constexpr MessageType<CustomValueMessage<AnimatedSpineNode*>> kMsgConversationIconShown{267};
/// Sent by HUDComponent; received by MapControlComponent.
constexpr MessageType<CustomValueMessage<AnimatedSpineNode*>> kMsgConversationIconRemoved{268};
/// Sent by MapControlComponent; received by HUDComponent.
constexpr MessageType<Message> kMsgConversationIconTapped{269};
/// A profile option changed (effects, detail level, fifth-slot notice). Sent by PlayerProfile; received by nobody.
constexpr MessageType<Message> kMsgProfileOptionChanged{270};
/// Remove-ads purchase completed. Sent by PurchaseDelegate; received by HexMap (-100), HudLayer.
constexpr MessageType<Message> kMsgRemoveAdsPurchased{271};
/// Loot to drop next to an object: the object, the item (the currency) and the amount. Sent by ScriptManager
/// functions; received by HexMap.
constexpr MessageType<Custom3ValuesMessage<InteractableObject*, InventoryItem, int>> kMsgGoldGainedOutsideBattle{272};
/// Continue-without-ads popup shown. Sent by TurnHandler; received by HudLayer, TurnHandler.
constexpr MessageType<Message> kMsgContinueWithoutAdsShown{273};
/// Continue without ads. Sent by ContinueWithoutAdsPopup, TurnHandler; received by TurnHandler.
constexpr MessageType<Message> kMsgContinueWithoutAds{274};
/// Save-game bundle built. Sent by SaveGameBundle; received by GameScene, WorldMapLayer.
constexpr MessageType<Message> kMsgSaveBundleBuilt{275};
/// Save-game bundle applied. Sent by SaveGameBundle; received by GeneratedMapDataCache (group progress).
constexpr MessageType<Message> kMsgSaveBundleApplied{276};
/// Sent by GroupMemberItemBuyable; received by GroupLayer.
constexpr MessageType<CustomValueMessage<GroupMemberItemBuyable*>> kMsgCharacterCardBought{277};
/// Sent by HexMap; received by MapControlComponent.
constexpr MessageType<Message> kMsgCancelDragMomentum{278};
/// An arena wave begins (value: the wave's name). Sent by ArenaHandler; received by HudLayer.
constexpr MessageType<CustomValueMessage<std::string>> kMsgArenaWaveBegins{279};
/// The arena moves on to the next wave. Sent by ArenaHandler (post); received by ArenaHandler, HudLayer.
constexpr MessageType<Message> kMsgArenaNextWave{280};
/// The current arena encounter is finished (a quest result). Sent by quest results; received by ArenaHandler.
constexpr MessageType<Message> kMsgArenaEncounterFinished{281};

}  // namespace vorrak

#endif
