/*
 * Gives the pause menu a replaceable set of services that forward to the achievement functions.
 */
#include "ui/PauseMenuServices.h"

#include "data/AchievementProgress.h"

namespace vorrak {

namespace {
PauseMenuServices* g_installed = nullptr;
}  // namespace

PauseMenuServices& PauseMenuServices::get() {
  static PauseMenuServices defaults;
  return g_installed ? *g_installed : defaults;
}

// Stores the pointer without taking ownership, so the object must outlive its use; null brings
// back the defaults.
void PauseMenuServices::install(PauseMenuServices* services) { g_installed = services; }

void PauseMenuServices::submitLeaderboardScores() { submitAchievementsAndScores(); }

// The qualified name is needed: without it the method would call itself.
void PauseMenuServices::saveAchievementProgress() { vorrak::saveAchievementProgress(); }

}  // namespace vorrak
