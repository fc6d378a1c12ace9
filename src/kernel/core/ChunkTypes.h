#ifndef VORRAK_CORE_CHUNKTYPES_H
#define VORRAK_CORE_CHUNKTYPES_H

#include <cstdint>

namespace vorrak {

/// The type id of every saved chunk of the game; numbers not listed are unused. Each owner
/// writes its newest version and gates later-added fields on the version it reads.
enum ChunkType : uint16_t {
  kBattleChunk = 0,           ///< a saved battle; root of a battle slot file
  kComponentStatesChunk = 1,  ///< empty payload; children are component states
  kHumanPlayerChunk = 2,
  kAiPlayerChunk = 3,
  kUnitChunk = 4,
  kHexMapChunk = 5,
  kActionRecorderChunk = 6,
  kMissionsChunk = 7,
  kTriggersChunk = 8,
  kScriptGlobalFlagsChunk = 9,
  kTurnHandlerChunk = 10,
  kUnitInfluenceMapChunk = 11,
  kUnitSecondInfluenceMapChunk = 12,
  kPlayerInfluenceMapChunk = 13,
  kEmpathyChunk = 14,
  kQuestTrackerChunk = 15,
  kQuestHandlerChunk = 16,
  kQuestListsChunk = 17,
  kWorldMapChunk = 18,  ///< root of "worldmap.sav"
  kLocationChunk = 19,
  kLocationOverrideChunk = 20,
  kLocationQuestStampChunk = 21,
  kMarkersChunk = 22,
  kNeutralPlayerChunk = 23,
  kInteractableObjectChunk = 24,
  kGlobalKeysChunk = 25,
  kInteractableScriptsChunk = 26,
  kInteractableStateChunk = 27,
  kGroupChunk = 28,  ///< root of "group.sav"
  kCharacterChunk = 29,
  kAbilityProgressChunk = 30,
  kInventoryChunk = 31,
  kWorldEventsChunk = 32,
  kRuleFlagsChunk = 33,
  kAchievementProgressChunk = 34,  ///< root of "ach.progress"; the one compressed chunk
  kPlayerProfileChunk = 35,        ///< root of "user.sav"
  kOnlineConfigChunk = 36,         ///< root of "onlinecfg.sav"
  kWorldmapPositionChunk = 37,
  kGameStartParametersChunk = 38,
  kDeviceIdChunk = 40,   ///< root of "device.sav"
  kGameRulesChunk = 43,  ///< the whole rules text as payload
  kArenaChunk = 44,
  kAbilityCastChunk = 45,
  kSaveBundleChunk = 1000,
  kBundleCampaignLevelChunk = 1001,
  kBundleCampaignRestartChunk = 1002,
  kBundleArenaLevelChunk = 1003,
  kSaveSetChunk = 1100,  ///< a set member's generation and members, child of its root
};

}  // namespace vorrak

#endif
