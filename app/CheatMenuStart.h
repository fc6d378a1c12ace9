#ifndef VORRAK_APP_CHEATMENUSTART_H
#define VORRAK_APP_CHEATMENUSTART_H

namespace vorrak {

/// The developer start of the cheat menu: the ordinary start-up runs, and the cheat menu's top
/// screen takes the place of the intro. Call before the application launches.
void installCheatMenuStart();
/// Back to the intro after the start-up.
void removeCheatMenuStart();

}  // namespace vorrak

#endif
