#ifndef VORRAK_DATA_PLAYERPROFILE_H
#define VORRAK_DATA_PLAYERPROFILE_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "core/Coordinate.h"
#include "core/DataChunk.h"
#include "core/FlagBitSet.h"
#include "core/IGameEventReceiver.h"
#include "data/InventoryManager.h"

namespace vorrak {

class ArenaLocationData;

/// Set by the splash scene once the game data and the roster are loaded; from then on a profile
/// save also saves the roster.
extern bool gameDataLoaded;

/// One active generated map as the user save keeps it for the generated-map cache.
struct GeneratedMapEntry {
  int16_t number = 0;
  std::string name;
  int16_t value = 0;
};

/// Everything about the player that outlives a battle: level and name, options, the profile
/// inventory, bonuses and one-time flags, counters, consent and cloud answers, daily rewards,
/// world-map bookkeeping and the online configuration. Stored in "user.sav", "onlinecfg.sav"
/// and "device.sav". One instance at a time, main thread only.
class PlayerProfile : public gx::GxObject, public IGameEventReceiver {
 public:
  using StringIntMap = std::map<std::string, int32_t>;

  /// The instance, created (and loaded from the save files) on first use.
  static PlayerProfile* getInstance();
  /// Makes a new instance, loaded from the user record when given, else from the save files,
  /// and registers it for message 99. A previous instance is purged first.
  static PlayerProfile* create(const DataChunk* chunk);
  /// Releases the instance.
  static void purgeInstance();
  ~PlayerProfile() override;

  /// Registered for message 99; the application delegate does the saving.
  void handleEvent(const Message& message) override {}

  /// Fills the profile from a user record, or from the save files when null.
  void load(const DataChunk* chunk);
  /// Saves the roster (once the game data are loaded), the achievement progress and the three
  /// profile files; the roster and profile files are written as one set, so a failure leaves
  /// the last complete set. Answers the user record (autoreleased).
  DataChunk* save();
  /// True when the files of the last save were all written. A failed save is told to the
  /// player once (a toast) until a save succeeds again; play goes on and the next save retries.
  bool wasLastSaveWritten() const { return m_lastSaveWritten; }
  /// The text key telling the player why a save failed, from the system's error number (0 or
  /// an unknown one: no reason given).
  static const char* saveFailureTextKey(int cause);
  /// The device identifier, fixed once per process.
  std::string getDeviceId();
  /// Writes "device.sav"; false when it could not be written.
  bool saveDeviceId(const std::string& id);
  /// The identifier from "device.sav", else a new one.
  std::string loadDeviceId();
  /// Writes files through another writer (tests interrupt saves with it); empty for the default.
  static void setFileWriter(DataChunk::FileWriter writer);

  // Progression and identity.
  int32_t getPlayerLevel() const { return m_playerLevel; }
  void setPlayerLevel(int32_t level) { m_playerLevel = level; }
  const std::string& getPlayerName() const { return m_playerName; }
  void setPlayerName(const std::string& name) { m_playerName = name; }
  int32_t getCampaignDifficulty() const { return m_campaignDifficulty; }
  void setCampaignDifficulty(int32_t difficulty) { m_campaignDifficulty = difficulty; }
  int32_t getWorldMapMode() const { return m_worldMapMode; }
  void setWorldMapMode(int32_t mode) { m_worldMapMode = mode; }
  void clearWorldMapMode() { m_worldMapMode = -1; }
  Coordinate getWorldMapMarker() const { return m_worldMapMarker; }
  void setWorldMapMarker(const Coordinate& marker) { m_worldMapMarker = marker; }
  const std::string& getCurrentLocationId() const { return m_currentLocationId; }
  void setCurrentLocationId(const std::string& id) { m_currentLocationId = id; }
  const std::string& getRouteLocationId() const { return m_routeLocationId; }
  void setRouteLocationId(const std::string& id) { m_routeLocationId = id; }
  const std::string& getLastQuestId() const { return m_lastQuestId; }
  void setLastQuestId(const std::string& id) { m_lastQuestId = id; }
  const InventoryManager::Handle& getInventory() const { return m_inventory; }
  std::vector<GeneratedMapEntry>& getGeneratedMaps() { return m_generatedMaps; }

  // Options.
  float getMusicVolume() const { return m_musicVolume; }
  void setMusicVolume(float volume) { m_musicVolume = volume; }
  float getSoundVolume() const { return m_soundVolume; }
  void setSoundVolume(float volume) { m_soundVolume = volume; }
  bool isVibrationOn() const { return m_vibrationOn; }
  void setVibration(bool on) { m_vibrationOn = on; }
  float getVibrationIntensity() const { return m_vibrationIntensity; }
  void setVibrationIntensity(float intensity) { m_vibrationIntensity = intensity; }
  float getAnimationSpeedOption() const { return m_animationSpeedOption; }
  /// A value of 1 or more is stored as 0.9999.
  void setAnimationSpeedOption(float option);
  bool isFriendlyFireOn() const { return m_friendlyFire; }
  void setFriendlyFire(bool on) { m_friendlyFire = on; }
  /// Not saved: on at every start.
  bool isNotificationOptionOn() const { return m_notificationsOn; }
  void setNotificationOption(bool on) { m_notificationsOn = on; }
  bool isSoundOptionOn() const { return m_soundOn; }
  void setSoundOption(bool on) { m_soundOn = on; }
  bool isEffectsOptionOn() const { return m_effectsOn; }
  /// Then dispatches message 270.
  void setEffectsOption(bool on);
  int32_t getDetailLevel() const { return m_detailLevel; }
  /// Then dispatches message 270.
  void setDetailLevel(int32_t level);
  bool isFasterMovement() const { return m_fasterMovement; }
  void setFasterMovement(bool on) { m_fasterMovement = on; }

  // Bonuses and flags.
  bool hasBonus(int bit) const { return m_bonusFlags.test(bit); }
  void setBonus(int bit) { m_bonusFlags.set(bit, true); }
  bool isOneTimeFlagSet(int bit) const { return m_oneTimeFlags.test(bit); }
  void setOneTimeFlag(int bit) { m_oneTimeFlags.set(bit, true); }
  bool isHintShown(int bit) const { return m_hintFlags.test(bit); }
  void setHintShown(int bit) { m_hintFlags.set(bit, true); }
  /// Health-potion upgrades bought: bonus bits 4, 5, 6 set in a row (0 to 3).
  int getHealthPotionBonusLevel() const;
  /// Mana-potion upgrades bought: bonus bits 7, 8, 9 set in a row (0 to 3).
  int getManaPotionBonusLevel() const;
  bool isFifthSlotUnlockShown() const { return m_fifthSlotUnlockShown; }
  /// Then dispatches message 270.
  void setFifthSlotUnlockShown(bool shown);
  bool isAdsEnabled() const { return m_adsEnabled; }
  void setAdsEnabled(bool enabled) { m_adsEnabled = enabled; }
  bool hasAds() const { return false; }
  bool isDeviceRewardGranted() const { return m_deviceRewardGranted; }
  void setDeviceRewardGranted() { m_deviceRewardGranted = true; }

  // Counters.
  int32_t getStartCount() const { return m_startCount; }
  void incrementStartCount() { ++m_startCount; }
  void incrementMoveCounter() { ++m_statCounters[1]; }
  const std::array<int32_t, 12>& getStatCounters() const { return m_statCounters; }
  int32_t getEnemiesDefeated() const { return m_enemiesDefeated; }
  void addEnemiesDefeated(int32_t count) { m_enemiesDefeated += count; }
  int32_t getArenaBestWaves() const { return m_arenaBestWaves; }
  void setArenaBestWaves(int32_t waves) { m_arenaBestWaves = waves; }
  int32_t getArenaRewardCards() const { return m_arenaRewardCards; }
  void setArenaRewardCards(int32_t cards) { m_arenaRewardCards = cards; }
  /// Seconds, summed at every save.
  int64_t getTotalPlayTime() const { return m_totalPlayTime; }
  /// System-clock microseconds from which the running session is counted.
  void setSessionStart(int64_t time) { m_sessionStart = time; }
  int64_t getSessionStart() const { return m_sessionStart; }
  /// System-clock microseconds of the last save.
  int64_t getLastSaveTime() const { return m_lastSaveTime; }
  int32_t getLoadingHintCount() const { return m_loadingHintCount; }

  // Consent, cloud and start-up.
  bool isAnalyticsAccepted() const { return m_analyticsAccepted; }
  /// Stores the answer; a refusal schedules the next question after the popup interval.
  void setAnalyticsAccepted(bool accepted);
  bool isAnalyticsPopupDue() const;
  void setAnalyticsPopupInterval(int32_t days) { m_analyticsPopupInterval = days; }
  bool isCloudReminderOn() const { return m_cloudReminderOn; }
  void setCloudReminder(bool on) { m_cloudReminderOn = on; }
  bool isCloudFirstStartAnswered() const { return m_cloudFirstStartAnswered; }
  void setCloudFirstStartAnswered(bool answered) { m_cloudFirstStartAnswered = answered; }
  /// True from a load that found no user save until the next save.
  bool isFreshProfile() const { return m_freshProfile; }
  bool isMainMenuReached() const { return m_mainMenuReached; }
  void setMainMenuReached(bool reached) { m_mainMenuReached = reached; }
  bool isFirstPlayPending() const { return m_firstPlayPending; }
  void clearFirstPlayPending(bool value) { m_firstPlayPending = value; }
  bool isShowChangelog() const { return m_showChangelog; }
  void setShowChangelog(bool show) { m_showChangelog = show; }
  bool isRepairOldBattleSave() const { return m_repairOldBattleSave; }
  void setRepairOldBattleSave(bool repair) { m_repairOldBattleSave = repair; }
  int32_t getMigrationMarker() const { return m_migrationMarker; }

  // Daily rewards.
  int32_t getDailyRewardDay() const { return m_dailyRewardDay; }
  int32_t getDailyRewardStreak() const { return m_dailyRewardStreak; }
  void setDailyReward(int32_t day, int32_t streak);

  // Arena.
  /// The stored switch alone; the arena's rules (ArenaLocationData) decide when it goes on.
  bool getArenaUnlocked() const { return m_arenaUnlocked; }
  void setArenaUnlocked(bool unlocked) { m_arenaUnlocked = unlocked; }
  void setArenaLocationNew(const std::string& name, bool isNew);
  bool isArenaLocationNew(const std::string& name) const;
  bool hasNewArenaLocations() const { return !m_newArenaLocations.empty(); }
  int32_t getArenaSelectionIndex() const { return m_arenaSelectionIndex; }
  void setArenaSelectionIndex(int32_t index) { m_arenaSelectionIndex = index; }
  const std::shared_ptr<ArenaLocationData>& getPendingArenaSelection() const { return m_pendingArenaSelection; }
  void setPendingArenaSelection(std::shared_ptr<ArenaLocationData> arena) {
    m_pendingArenaSelection = std::move(arena);
  }
  /// 0 none, 1 arena, 2 campaign.
  int32_t getGameMode() const { return m_gameMode; }
  void setGameMode(int32_t mode) { m_gameMode = mode; }

  // Online configuration.
  void setInterstitialWeight(const std::string& key, int32_t value) { m_interstitialWeights[key] = value; }
  const StringIntMap& getInterstitialWeights() const { return m_interstitialWeights; }
  void setOfferwallWeight(const std::string& key, int32_t value) { m_offerwallWeights[key] = value; }
  const StringIntMap& getOfferwallWeights() const { return m_offerwallWeights; }
  void setOfferWeight(const std::string& key, int32_t value) { m_offerWeights[key] = value; }
  const StringIntMap& getOfferWeights() const { return m_offerWeights; }
  void clearRateMeTimeouts() { m_rateMeTimeouts.clear(); }
  void setRateMeTimeout(const std::string& key, int32_t value) { m_rateMeTimeouts[key] = value; }
  const StringIntMap& getRateMeTimeouts() const { return m_rateMeTimeouts; }
  void setInterstitialRefresh(int32_t seconds) { m_interstitialRefresh = seconds; }
  int32_t getInterstitialRefresh() const { return m_interstitialRefresh; }
  void setSupersonicTimer(int32_t value) { m_supersonicTimer = value; }
  int32_t getSupersonicTimer() const { return m_supersonicTimer; }
  void setOfferTimeout(int32_t seconds) { m_offerTimeout = seconds; }
  int32_t getOfferTimeout() const { return m_offerTimeout; }
  void setSocialPopupInterval(int32_t days) { m_socialPopupInterval = days; }
  int32_t getSocialPopupInterval() const { return m_socialPopupInterval; }
  int32_t getAnalyticsPopupInterval() const { return m_analyticsPopupInterval; }

  // Loading screens.
  /// The text key of the next loading-screen hint: the numbered hints in order the first time
  /// round, then a draw among them and the shop hints of bonuses not owned.
  std::string getLoadingHintKey();
  /// "T_LOADING_HINT_ARENA_" and a drawn two-digit number from 01 to 10.
  std::string getArenaLoadingHintKey() const;

  /// False when the campaign restart slot holds a full battle save.
  bool hasNoOldRestartSave() const;

 private:
  PlayerProfile();

  static float defaultAnimationSpeedOption();
  static bool writeFile(DataChunk* record, const std::string& path);
  void setOnlineDefaults();
  void resetBeforeLoad();
  /// Reads user.sav (the set's last complete save), else its other copy; false when no copy
  /// reads whole, the profile then being reset.
  bool loadUserFile();
  /// False when the record ends before its last field.
  bool readUserRecord(const DataChunk& record);
  void readOnlineConfig(const DataChunk& record);
  DataChunk* createUserRecord();
  DataChunk* createOnlineConfigRecord() const;
  void dispatchOptionChanged();

  bool m_lastSaveWritten = false;
  bool m_saveFailureTold = false;  ///< the player heard of the failed saves since the last good one
  bool m_deviceIdKnown = false;
  std::string m_deviceId;

  InventoryManager::Handle m_inventory;
  int32_t m_playerLevel = 1;
  std::string m_playerName;
  int32_t m_campaignDifficulty = 0;
  int32_t m_worldMapMode = -1;
  Coordinate m_worldMapMarker{-1, -1};
  std::string m_currentLocationId;
  std::string m_routeLocationId;
  std::string m_lastQuestId;
  int32_t m_loadingHintCount = 0;
  std::vector<GeneratedMapEntry> m_generatedMaps;

  float m_musicVolume = 0.5f;
  float m_soundVolume = 0.75f;
  bool m_vibrationOn = false;
  float m_vibrationIntensity = 0.5f;
  float m_animationSpeedOption;
  bool m_friendlyFire = false;
  bool m_notificationsOn = true;
  bool m_soundOn = true;
  bool m_effectsOn = true;
  int32_t m_detailLevel = 2;
  bool m_fasterMovement = false;

  FlagBitSet m_bonusFlags;
  FlagBitSet m_oneTimeFlags;
  FlagBitSet m_hintFlags;
  bool m_adsEnabled = true;
  bool m_deviceRewardGranted = false;
  bool m_fifthSlotUnlockShown = false;

  int32_t m_startCount = 0;
  std::array<int32_t, 12> m_statCounters{};
  int32_t m_enemiesDefeated = 0;
  int32_t m_arenaBestWaves = 0;
  int32_t m_arenaRewardCards = 0;
  int64_t m_totalPlayTime = 0;
  int64_t m_sessionStart;
  int64_t m_lastSaveTime;
  int64_t m_legacyTime = 0;

  bool m_analyticsAccepted = false;
  int64_t m_analyticsAskTime = 0;
  int32_t m_analyticsPopupInterval = 5;
  int32_t m_socialPopupInterval = 4;
  bool m_cloudReminderOn = true;
  bool m_cloudFirstStartAnswered = false;
  int32_t m_dailyRewardDay;
  int32_t m_dailyRewardStreak = 0;
  bool m_freshProfile = true;
  bool m_mainMenuReached = false;
  bool m_firstPlayPending = true;
  bool m_showChangelog = false;
  bool m_repairOldBattleSave = false;
  int32_t m_migrationMarker = 0;

  bool m_arenaUnlocked = false;
  std::vector<std::string> m_newArenaLocations;
  int32_t m_arenaSelectionIndex = 0;
  std::shared_ptr<ArenaLocationData> m_pendingArenaSelection;
  int32_t m_gameMode = 0;

  StringIntMap m_interstitialWeights;
  StringIntMap m_offerwallWeights;
  StringIntMap m_rateMeTimeouts;
  StringIntMap m_offerWeights;
  int32_t m_interstitialRefresh = 600;
  int32_t m_supersonicTimer = 0;
  int32_t m_offerTimeout = 0;

  // Kept in the user save; nothing reads them.
  std::string m_legacyText1;
  std::string m_legacyText2;
  std::vector<std::string> m_legacyList1;
  std::vector<std::string> m_legacyList2;
  std::map<std::string, bool> m_legacyFlags;
};

}  // namespace vorrak

#endif
