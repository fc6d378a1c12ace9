/*
 * Forwards both calls to free functions of the achievement data.
 */
#include "ui/PauseMenuServices.h"

#include "data/AchievementProgress.h"

namespace vorrak {

void PauseMenuServices::submitLeaderboardScores() { submitAchievementsAndScores(); }

// The qualifier selects the free function; unqualified, the method would call itself.
void PauseMenuServices::saveAchievementProgress() { vorrak::saveAchievementProgress(); }

}  // namespace vorrak
