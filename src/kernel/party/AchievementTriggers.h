#ifndef VORRAK_WORLDMAP_ACHIEVEMENTTRIGGERS_H
#define VORRAK_WORLDMAP_ACHIEVEMENTTRIGGERS_H

#include <string>

namespace vorrak {

// Game events of the party, the world map, the level end and the arena that move achievements.
// Each hook decides from its arguments what moves; none keeps state or fails.

/// A character's first unlock.
void onCharacterUnlocked();
/// Recounts the unlocked characters with a total ability level of 30 or more.
void onAbilityUpgraded();
void onPotionDrunk();
/// Gold an object script granted.
void onScriptGoldGained(int gold);
/// Kind 3 a world-event battle, kind 2 a random-encounter battle; other kinds count nothing.
void onWorldMapBattleWon(int kind);
/// A unit came back to life after dying `deaths` times.
void onUnitRevived(int deaths);
void onLevelEndSurvivors(int count);
/// The highest battle count of a roster character.
void updateFavoriteCharacter();
void onWinterBattleWon();
void onArenaWaveWon();
/// Counts a character won from an arena reward card in the profile.
void onArenaCharacterWon();
void onArenaWon(bool endless, bool tutorial, bool heroLost);
/// AI-owned units killed in the arena since the end-turn button was last pressed.
void onArenaKillsInTurn(int kills);
/// A unit died after one of its buffs acted.
void onUnitDiedOfBuff(const std::string& buffId);
/// An interactable object ran its script.
void onObjectInteraction(const std::string& scriptName);

}  // namespace vorrak

#endif
