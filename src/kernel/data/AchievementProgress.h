#ifndef VORRAK_DATA_ACHIEVEMENTPROGRESS_H
#define VORRAK_DATA_ACHIEVEMENTPROGRESS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "core/DataChunk.h"
#include "framework/services/social/SocialGamingDelegate.h"

namespace vorrak {

enum AchievementKind : int {
  kAchievementSingleStep = 0,
  kAchievementStepped = 1,
};

/// The game's own count of one achievement, and how much of it the game network confirmed.
struct AchievementRecord {
  int kind = kAchievementSingleStep;
  std::string identifier;
  uint32_t progress = 0;   ///< never above target; only grows
  uint32_t confirmed = 0;  ///< what the network acknowledged; 0 again after a logout
  uint32_t target = 1;
};

/// Prefix of every achievement and leaderboard identifier.
extern const char* const kAchievementPrefix;
extern const char* const kKillsLeaderboard;
extern const char* const kArenaWavesLeaderboard;

/// Registers every achievement, attaches the network listener and loads "ach.progress".
void initAchievements();
/// Single step, target 1; an identifier already registered keeps its record.
void registerAchievement(const std::string& identifier);
void registerSteppedAchievement(const std::string& identifier, uint32_t target);
/// One listener for every module of the game network.
void registerAchievementListener();
/// Null for an identifier not registered.
AchievementRecord* findAchievement(const std::string& identifier);
/// The table, ordered by identifier bytes.
const std::map<std::string, AchievementRecord>& getAchievements();

/// Raises progress to its target.
void completeAchievement(const std::string& identifier);
/// Progress becomes min(value, target) when that is more; the call that completes an
/// achievement not yet confirmed saves and submits.
void raiseAchievementProgress(const std::string& identifier, uint32_t value);
/// Adds steps to a stepped achievement; single-step ones are left alone.
void addAchievementProgress(const std::string& identifier, uint32_t steps);
/// Completes the single-step achievement of prefix + name; nothing for a stepped one.
void grantAchievementByName(const std::string& name);

/// Writes "ach.progress" in the writable folder when progress grew since the last successful
/// write; false when the write failed (the next save tries again).
bool saveAchievementProgress();
/// Raises the table to the saved values, then submits; nothing without a readable file.
void loadAchievementProgress();
/// Both leaderboard scores, then every achievement the network has not confirmed in full.
void submitAchievementsAndScores();
/// The network forgot its state: everything is sent again at the next submission.
void resetConfirmedProgress();

/// The path of "ach.progress".
std::string getAchievementProgressPath();
/// How "ach.progress" is written (tests make writes fail); empty for the default writer.
void setAchievementFileWriter(DataChunk::FileWriter writer);
/// Empties the table and the dirty flag (tests start from a new process's state).
void clearAchievements();

/// Keeps the confirmed counts in step with the game network's answers.
class AchievementDataListener : public gx::GxObject, public zqutil::SocialGamingDelegate {
 public:
  void onLogin(const std::string& moduleId, zqutil::SocialGamingPlayer* player) override;
  void onLogout(const std::string& moduleId) override;
  void onAchievementsReceived(const std::string& moduleId,
                              const std::vector<zqutil::SocialGamingAchievementEntry>& achievements) override;
  void onAchievementUnlocked(const std::string& moduleId, const std::string& achievementId) override;
  void onAchievementSubmitted(const std::string& moduleId, const std::string& achievementId) override;
};

}  // namespace vorrak

#endif
