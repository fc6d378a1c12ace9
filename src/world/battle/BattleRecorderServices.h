#ifndef VORRAK_BATTLE_BATTLERECORDERSERVICES_H
#define VORRAK_BATTLE_BATTLERECORDERSERVICES_H

namespace vorrak {

/// While a battle runs, the questions that units, their visuals, abilities, the HUD and the map
/// ask of the action recorder are answered by the battle's recorder; every other answer stays
/// the default one. Installed by the battle scene at the end of its set-up.
void installBattleRecorderServices();
/// Restores the defaults where the battle's answers are still installed.
void uninstallBattleRecorderServices();

}  // namespace vorrak

#endif
