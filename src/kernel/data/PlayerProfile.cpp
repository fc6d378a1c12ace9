/*
 * Manages the single player profile and the rules behind its less simple options, consent, arena
 * and loading-hint calls. Creating a profile drops the old one, loads the new one and connects it
 * to notifications, analytics and the event dispatcher. Those first two reach it through functions
 * that look up the current instance at each call, so replacing the profile needs no change on
 * their side. Getting the instance can therefore load save files as a side effect.
 */
#include "data/PlayerProfile.h"

#include <algorithm>
#include <cstring>

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/LocalNotification.h"
#include "data/Localization.h"
#include "data/ProfileClock.h"
#include "data/SaveGames.h"
#include "services/AnalyticsSubjects.h"
#include "services/GameAnalytics.h"

namespace vorrak {

bool gameDataLoaded = false;

namespace {

PlayerProfile* s_instance = nullptr;

// Copies the bits instead of casting the pointer, which the aliasing rules forbid, so the float is
// exactly the one given.
float floatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// "T_LOADING_HINT_" and the number with at least two digits.
std::string numberedHintKey(int number) {
  const std::string digits = std::to_string(number);
  return "T_LOADING_HINT_" + (digits.size() < 2 ? "0" + digits : digits);
}

// A lookup without a text returns the key, so a text equal to its own key also counts as missing.
bool hasText(const std::string& key) { return key != getLocalizedText(key.c_str()); }

// Notifications are allowed until a profile says otherwise.
bool profileAllowsNotifications() { return !s_instance || s_instance->isNotificationOptionOn(); }

// What the analytics reads of the profile: always the current instance, which a restored save
// bundle replaces.
class AnalyticsProfile : public IAnalyticsProfile {
 public:
  int getPlayerLevel() const override { return s_instance ? s_instance->getPlayerLevel() : 0; }
  bool isAnalyticsEnabled() const override { return s_instance && s_instance->isAnalyticsAccepted(); }
  int getGameMode() const override { return s_instance ? s_instance->getGameMode() : 0; }
};

const AnalyticsProfile s_analyticsProfile;

// Counts the bits set in a row from the first one.
int countBitsInRow(const FlagBitSet& flags, int first) {
  // A gap ends the count: with first 4, bits 4 and 6 set but 5 clear give level 1.
  int level = 0;
  while (level < 3 && flags.test(first + level)) ++level;
  return level;
}

}  // namespace

PlayerProfile* PlayerProfile::getInstance() { return s_instance ? s_instance : create(nullptr); }

PlayerProfile* PlayerProfile::create(const DataChunk* chunk) {
  purgeInstance();
  // Set before load, so anything reached from loading that asks for the instance gets this object
  // instead of starting another create.
  s_instance = new PlayerProfile();
  s_instance->load(chunk);
  LocalNotification::setOptionSource(profileAllowsNotifications);
  GameAnalytics::setProfile(&s_analyticsProfile);
  GameEventDispatcher::getInstance()->addReceiver(s_instance, kMsgAppBackground, 0);
  return s_instance;
}

void PlayerProfile::purgeInstance() {
  if (!s_instance) return;
  PlayerProfile* profile = s_instance;
  // Cleared before the release, so code run by the destructor cannot reach the dying profile
  // through s_instance.
  s_instance = nullptr;
  profile->release();
}

// Members are initialised in the order they are declared, so m_sessionStart must stay declared
// before m_lastSaveTime, which copies it.
PlayerProfile::PlayerProfile()
    : m_inventory(std::make_shared<InventoryManager>(nullptr, nullptr)),
      m_animationSpeedOption(defaultAnimationSpeedOption()),
      m_sessionStart(systemMicroseconds()),
      m_lastSaveTime(m_sessionStart),
      m_dailyRewardDay(localDayNumber(systemSeconds())),
      m_legacyText1("\xFF"),
      m_legacyText2("\xFF") {
  setOnlineDefaults();
}

// About 0.49995, exactly half of the highest value setAnimationSpeedOption stores.
float PlayerProfile::defaultAnimationSpeedOption() { return floatFromBits(0x3EFFF972); }

PlayerProfile::~PlayerProfile() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void PlayerProfile::setAnimationSpeedOption(float option) {
  // Only the upper end is limited; lower values, negative ones included, are stored as given.
  m_animationSpeedOption = option >= 1.0f ? floatFromBits(0x3F7FF972) : option;
}

// The setters store their value before calling this, so a receiver that reads the profile finds
// the new one. It is sent even when the value did not change.
void PlayerProfile::dispatchOptionChanged() {
  const Message changed(kMsgProfileOptionChanged);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

void PlayerProfile::setEffectsOption(bool on) {
  m_effectsOn = on;
  dispatchOptionChanged();
}

void PlayerProfile::setDetailLevel(int32_t level) {
  m_detailLevel = level;
  dispatchOptionChanged();
}

void PlayerProfile::setFifthSlotUnlockShown(bool shown) {
  m_fifthSlotUnlockShown = shown;
  dispatchOptionChanged();
}

int PlayerProfile::getHealthPotionBonusLevel() const { return countBitsInRow(m_bonusFlags, 4); }

int PlayerProfile::getManaPotionBonusLevel() const { return countBitsInRow(m_bonusFlags, 7); }

void PlayerProfile::setAnalyticsAccepted(bool accepted) {
  m_analyticsAccepted = accepted;
  m_analyticsAskTime = 0;
  // The interval in seconds is formed in 32 bits, as the stored files expect.
  const int32_t wait = static_cast<int32_t>(static_cast<uint32_t>(m_analyticsPopupInterval) * 86400u);
  // After an acceptance, or with a wait of 0, the ask time stays 0, which isAnalyticsPopupDue
  // reads as no waiting time.
  if (!accepted && wait != 0) m_analyticsAskTime = systemSeconds() + wait;
}

bool PlayerProfile::isAnalyticsPopupDue() const {
  if (m_analyticsAccepted) return false;
  return m_analyticsAskTime == 0 || m_analyticsAskTime < systemSeconds();
}

void PlayerProfile::setDailyReward(int32_t day, int32_t streak) {
  m_dailyRewardDay = day;
  m_dailyRewardStreak = streak;
}

void PlayerProfile::setArenaLocationNew(const std::string& name, bool isNew) {
  auto& names = m_newArenaLocations;
  if (!isNew) {
    // Adding checks for the name first, so the list holds no duplicates through this method and
    // keeps the order in which names were added.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
  } else if (std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(name);
  }
}

bool PlayerProfile::isArenaLocationNew(const std::string& name) const {
  return std::find(m_newArenaLocations.begin(), m_newArenaLocations.end(), name) != m_newArenaLocations.end();
}

std::string PlayerProfile::getArenaLoadingHintKey() const {
  // The remainder is 0 to 9, so a draw of 23 gives 3 and then the key ending in "04"; only 10
  // needs no leading zero.
  const int number = RandomGenerator::getGlobal().nextUInt16() % 10 + 1;
  return std::string("T_LOADING_HINT_ARENA_") + (number < 10 ? "0" : "") + std::to_string(number);
}

std::string PlayerProfile::getLoadingHintKey() {
  if (m_gameMode == 1) return getArenaLoadingHintKey();
  // The count is also the number of the last hint shown in order. Once the next number has no
  // text, the count stays and the draw below takes over; a text added later under that number is
  // shown first.
  const std::string next = numberedHintKey(m_loadingHintCount + 1);
  if (hasText(next)) {
    ++m_loadingHintCount;
    return next;
  }
  std::vector<const char*> shopHints;
  if (!hasBonus(10)) shopHints.push_back("T_LOADING_HINT_FASTER_RECOVERY");
  // Each potion hint looks at the first upgrade bit alone, so it leaves the draw once one level is
  // owned.
  if (!hasBonus(4)) shopHints.push_back("T_LOADING_HINT_2X_POTION_HP");
  if (!hasBonus(7)) shopHints.push_back("T_LOADING_HINT_2X_POTION_MANA");
  if (!hasBonus(2)) shopHints.push_back("T_LOADING_HINT_FIFTH_SLOT");
  if (!hasBonus(3)) shopHints.push_back("T_LOADING_HINT_2X_XP");
  const int hintCount = static_cast<int>(shopHints.size());
  // Every bonus owned and no numbered hint: there is nothing to show.
  if (m_loadingHintCount + hintCount == 0) return "";
  RandomGenerator& random = RandomGenerator::getGlobal();
  // With 12 numbered hints and 3 shop hints the draw covers 1 to 15: up to 12 picks that numbered
  // hint, 13 to 15 lead to a second draw among the shop hints. Without shop hints the draw cannot
  // exceed the count, so the empty list is never indexed.
  const int drawn = random.nextIntInRange(1, m_loadingHintCount + hintCount);
  if (drawn <= m_loadingHintCount) return numberedHintKey(drawn);
  return shopHints[hintCount == 1 ? 0 : random.nextIntInRange(0, hintCount - 1)];
}

bool PlayerProfile::hasNoOldRestartSave() const { return !SaveGames::hasOldRestartSave(); }

}  // namespace vorrak
