/*
 * Tracks achievement counts locally and brings the game network up to date with them. A table
 * keyed by identifier holds for each achievement the local count and the part the network has
 * acknowledged; submission sends just the entries where the local count is ahead. Gameplay calls
 * raise the local count, and reaching a target triggers a save and a submission. The listener's
 * callbacks move the acknowledged count. Registration has to come before loading, because saved or
 * reported values for an unknown identifier are dropped.
 */
#include "data/AchievementProgress.h"

#include <algorithm>
#include <utility>

#include "core/ChunkTypes.h"
#include "data/PlayerProfile.h"
#include "files/GxFileUtils.h"
#include "framework/services/social/SocialGamingManager.h"

namespace vorrak {

const char* const kAchievementPrefix = "grp.com.zq.vorrakfree.";
const char* const kKillsLeaderboard = "grp.com.zq.vorrakfree.kills_leaderboard";
const char* const kArenaWavesLeaderboard = "grp.com.zq.vorrakfree.arena_waves_leaderboard";

namespace {

// Written into the chunk on save; the loader tests the chunk type but not this number.
constexpr uint16_t kAchievementProgressVersion = 0;

struct AchievementRow {
  const char* name;
  // Any nonzero target makes the row stepped, so "wellprovided" with target 1 is stepped and
  // grantAchievementByName ignores it. A row with 0 gets a record whose target is 1.
  uint32_t target;  ///< 0 for a single-step achievement
};

// In the order of registration.
constexpr AchievementRow kAchievementRows[] = {
    {"quest_nohope", 0},        {"quest_survivor", 0},       {"quest_playingfire", 0},
    {"quest_Depths", 0},        {"bodies", 0},               {"staydown", 0},
    {"debuff", 0},              {"quest_deathdoor", 0},      {"travelingarmy", 50},
    {"roadkiller", 100},        {"conflictsolver", 10},      {"friends", 8},
    {"wellprovided", 1},        {"divinipotent", 8},         {"timeofneed", 100},
    {"comfortablyoff", 100000}, {"devinehealer", 10000},     {"drinkingproblem", 1000},
    {"stunninglooks", 100},     {"cutthroat", 150},          {"exorcist", 50},
    {"poacher", 75},            {"slayer", 100},             {"dragonslayer", 10},
    {"collateralhealing", 10000}, {"findhiddenobjects", 1000}, {"playwintermaps", 50},
    {"favoritecharacter", 100}, {"extinguishedtorch", 0},    {"sixfeetunder", 0},
    {"finallyover", 0},         {"novicegladiator", 0},      {"immortals", 0},
    {"canttouchme", 0},         {"lastsurvivor", 0},         {"dominating", 0},
    {"tasteownsteel", 0},       {"burnwitch", 0},            {"itsatrap", 0},
    {"agoodrun", 25},           {"waveafterwave", 50},       {"kingofthetournament", 100},
    {"catchthemall", 6},
};

// Allocated once and never deleted, so the table stays usable while other statics are destroyed at
// exit. Map nodes do not move, so a pointer from findAchievement stays valid until
// clearAchievements.
std::map<std::string, AchievementRecord>& achievementTable() {
  static auto* records = new std::map<std::string, AchievementRecord>();
  return *records;
}

// Set when raiseAchievementProgress increases a count, cleared by a successful write. Loading
// leaves it alone, since those values came from the file.
bool s_achievementsDirty = false;

DataChunk::FileWriter& achievementFileWriter() {
  static auto* writer = new DataChunk::FileWriter();
  return *writer;
}

// emplace does nothing when the key exists, so registering an identifier twice cannot reset its
// progress or change its target.
void addAchievementRecord(const std::string& identifier, int kind, uint32_t target) {
  AchievementRecord record;
  record.kind = kind;
  record.identifier = identifier;
  record.target = target;
  achievementTable().emplace(identifier, std::move(record));
}

}  // namespace

void initAchievements() {
  for (const AchievementRow& row : kAchievementRows) {
    const std::string identifier = std::string(kAchievementPrefix) + row.name;
    if (row.target == 0) {
      registerAchievement(identifier);
    } else {
      registerSteppedAchievement(identifier, row.target);
    }
  }
  // Attached before loading because the load ends with a submission, and the network's answers to
  // it arrive through this listener.
  registerAchievementListener();
  loadAchievementProgress();
}

void registerAchievement(const std::string& identifier) {
  addAchievementRecord(identifier, kAchievementSingleStep, 1);
}

void registerSteppedAchievement(const std::string& identifier, uint32_t target) {
  addAchievementRecord(identifier, kAchievementStepped, target);
}

void registerAchievementListener() {
  auto* listener = new AchievementDataListener();
  zqutil::SocialGamingManager::getInstance()->addDelegate(listener, "");
  // Gives up the reference that came from new, so this function keeps no ownership of the
  // listener.
  listener->release();
}

AchievementRecord* findAchievement(const std::string& identifier) {
  auto found = achievementTable().find(identifier);
  return found == achievementTable().end() ? nullptr : &found->second;
}

const std::map<std::string, AchievementRecord>& getAchievements() { return achievementTable(); }

// Goes through raiseAchievementProgress, so the save and submission on completion happen here too.
void completeAchievement(const std::string& identifier) {
  if (const AchievementRecord* record = findAchievement(identifier)) raiseAchievementProgress(identifier, record->target);
}

// With target 50 and progress 48, a value of 49 just marks the table dirty, while 60 stores 50,
// then saves and submits. A later call finds old equal to the target and does neither, so
// completion is handled once.
void raiseAchievementProgress(const std::string& identifier, uint32_t value) {
  AchievementRecord* record = findAchievement(identifier);
  if (!record) return;
  const uint32_t old = record->progress;
  if (old < value) {
    record->progress = std::min(record->target, value);
    s_achievementsDirty = true;
  }
  const bool completedNow = old < record->target && record->progress >= record->target;
  // When the network already holds the full count there is nothing to send. The save is skipped as
  // well, but the dirty flag stays set for the next one.
  if (completedNow && record->confirmed < record->progress) {
    // The completed count goes to disk before the network calls. The result is not checked: a
    // failed write leaves the dirty flag set and the submission still goes ahead.
    saveAchievementProgress();
    submitAchievementsAndScores();
  }
}

void addAchievementProgress(const std::string& identifier, uint32_t steps) {
  const AchievementRecord* record = findAchievement(identifier);
  if (!record || record->kind != kAchievementStepped) return;
  raiseAchievementProgress(identifier, record->progress + steps);
}

void grantAchievementByName(const std::string& name) {
  const std::string identifier = kAchievementPrefix + name;
  const AchievementRecord* record = findAchievement(identifier);
  if (record && record->kind == kAchievementSingleStep) completeAchievement(identifier);
}

std::string getAchievementProgressPath() {
  return gx::GxFileUtils::sharedFileUtils()->getWritablePath() + "ach.progress";
}

// The layout is an entry count, then identifier and progress per entry, and
// loadAchievementProgress must read the same order. Confirmed counts are not stored, so they start
// at 0 in a new process.
bool saveAchievementProgress() {
  if (!s_achievementsDirty) return true;
  DataChunk* record = DataChunk::create(kAchievementProgressChunk, kAchievementProgressVersion);
  record->setCompressed(true);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeInt(static_cast<int32_t>(achievementTable().size()));
  for (const auto& [identifier, achievement] : achievementTable()) {
    out.writeString(identifier);
    out.writeInt(static_cast<int32_t>(achievement.progress));
  }
  // A failed write keeps the flag, so the next save tries again.
  if (!DataChunk::saveToFile(record, getAchievementProgressPath(), achievementFileWriter())) return false;
  s_achievementsDirty = false;
  return true;
}

// Merges instead of replacing: a saved value is applied only where it exceeds the current count. A
// saved 80 for a target of 50 becomes 50, which keeps progress within the target.
void loadAchievementProgress() {
  DataChunk* record = DataChunk::loadFromFile(getAchievementProgressPath());
  if (!record || record->getType() != kAchievementProgressChunk) return;
  DataChunkInputStream& in = *record->getInputStream();
  const int32_t count = in.readInt();
  for (int32_t i = 0; i < count; ++i) {
    const std::string identifier = in.readString();
    const int32_t value = in.readInt();
    // Tested after both reads, so an entry cut off in the middle is not applied; the entries
    // before it stay.
    if (in.hasFailed()) break;
    AchievementRecord* achievement = findAchievement(identifier);
    // A negative value must be dropped before the unsigned cast below, which would turn it into a
    // huge count and complete the achievement.
    if (value < 0 || !achievement) continue;
    const uint32_t saved = std::min(static_cast<uint32_t>(value), achievement->target);
    if (saved > achievement->progress) achievement->progress = saved;
  }
  submitAchievementsAndScores();
}

// Does not touch the confirmed counts; those change through the listener. Calling this again
// before the network has answered therefore sends the same entries again.
void submitAchievementsAndScores() {
  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  const PlayerProfile* profile = PlayerProfile::getInstance();
  network->sendScore(kKillsLeaderboard, profile->getEnemiesDefeated(), "");
  network->sendScore(kArenaWavesLeaderboard, profile->getArenaBestWaves(), "");
  for (const auto& [identifier, achievement] : achievementTable()) {
    // An achievement with no progress is skipped here too, as 0 >= 0. A single-step one therefore
    // reaches unlockAchievement only once its progress is 1.
    if (achievement.confirmed >= achievement.progress) continue;
    if (achievement.kind == kAchievementStepped) {
      network->setAchievementProgress(identifier, static_cast<int32_t>(achievement.progress),
                                      static_cast<int32_t>(achievement.target), false, "");
    } else {
      network->unlockAchievement(identifier, false, "");
    }
  }
}

void resetConfirmedProgress() {
  for (auto& entry : achievementTable()) entry.second.confirmed = 0;
}

void setAchievementFileWriter(DataChunk::FileWriter writer) { achievementFileWriter() = std::move(writer); }

void clearAchievements() {
  achievementTable().clear();
  s_achievementsDirty = false;
}

// First step of the sync after a login: the achievements requested here come back through
// onAchievementsReceived, which then submits whatever the network lacks.
void AchievementDataListener::onLogin(const std::string& moduleId, zqutil::SocialGamingPlayer*) {
  zqutil::SocialGamingManager::getInstance()->requestAchievements(moduleId);
}

// The next login may meet a different network state, so nothing acknowledged earlier may hold back
// a submission. Local progress is kept.
void AchievementDataListener::onLogout(const std::string&) { resetConfirmedProgress(); }

// Updates the confirmed counts but never the local progress, even when the network is ahead.
void AchievementDataListener::onAchievementsReceived(
    const std::string&, const std::vector<zqutil::SocialGamingAchievementEntry>& achievements) {
  for (const zqutil::SocialGamingAchievementEntry& entry : achievements) {
    AchievementRecord* record = findAchievement(entry.achievementIdentifier);
    if (!record) continue;
    if (entry.isUnlocked) {
      record->confirmed = record->target;
      continue;
    }
    // A percentage outside 0..100 from the network must not reach the unsigned conversion.
    const float percent = static_cast<float>(std::clamp(entry.currentProgress, 0, 100));
    // The conversion rounds down, so the confirmed count is not overstated. With target 8, a
    // reported 37 percent gives 2.96 and is stored as 2, and a local progress of 3 is sent again.
    record->confirmed = static_cast<uint32_t>(percent / 100.0f * static_cast<float>(record->target));
  }
  submitAchievementsAndScores();
}

// An unlock covers the whole target, whatever the local count is, so later local steps toward it
// are not submitted.
void AchievementDataListener::onAchievementUnlocked(const std::string&, const std::string& achievementId) {
  if (AchievementRecord* record = findAchievement(achievementId)) record->confirmed = record->target;
}

void AchievementDataListener::onAchievementSubmitted(const std::string&, const std::string& achievementId) {
  if (AchievementRecord* record = findAchievement(achievementId)) record->confirmed = record->progress;
}

}  // namespace vorrak
