#ifndef VORRAK_BATTLE_BATTLERECORDERSERVICES_H
#define VORRAK_BATTLE_BATTLERECORDERSERVICES_H

namespace vorrak {

class BattleServices;

/// While a battle runs, the questions that units, their visuals, abilities and the map ask of
/// the action recorder are answered by the battle's recorder (the HUD's are the screens'
/// affair); every other answer stays the default one. Installed by the battle scene at the end
/// of its set-up, into the services it holds.
void installBattleRecorderServices(BattleServices& services);

}  // namespace vorrak

#endif
