/*
 * Exercises the player profile through its getters and setters: starting values, stored options,
 * bonus bits, arena markers and the choice of loading hints. The tests run on the ProfileTest
 * fixture, so the singleton starts without a stored profile and its files go to a temporary
 * folder. Changes are mostly read back from the same instance; persistence is checked by saving
 * and then building a second profile with create(nullptr). Where another object reacts to the
 * profile, such as the message bus or the notification center, the test looks at what arrived
 * there.
 */
#include <cstring>
#include <filesystem>
#include <set>

#include "ProfileTestSupport.h"
#include "battle/ArenaLocationData.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/LocalNotification.h"
#include "data/Localization.h"
#include "ScopedTexts.h"
#include "files/GxFileUtils.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"

namespace vorrak::test {
namespace {

// Copies the float's bytes so that a test can compare its exact bit pattern; memcpy does this
// without breaking the aliasing rules that a pointer cast would.
uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

using PlayerProfileTest = ProfileTest;

TEST_F(PlayerProfileTest, ANewProfileHasTheDefaults) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  EXPECT_TRUE(profile->isFreshProfile());
  EXPECT_EQ(profile->getPlayerLevel(), 1);
  EXPECT_TRUE(profile->isSoundOptionOn());
  EXPECT_TRUE(profile->isEffectsOptionOn());
  EXPECT_TRUE(profile->isNotificationOptionOn());
  EXPECT_EQ(profile->getDetailLevel(), 2);
  EXPECT_EQ(profile->getMusicVolume(), 0.5f);
  EXPECT_EQ(profile->getSoundVolume(), 0.75f);
  EXPECT_FALSE(profile->isVibrationOn());
  EXPECT_EQ(profile->getVibrationIntensity(), 0.5f);
  // The pattern is about 0.49995, just under 0.5, so a plain comparison with 0.5f would fail here.
  EXPECT_EQ(bitsOf(profile->getAnimationSpeedOption()), 0x3EFFF972u);
  EXPECT_EQ(profile->getWorldMapMode(), -1);
  EXPECT_EQ(profile->getWorldMapMarker(), (Coordinate{-1, -1}));
  EXPECT_EQ(profile->getInventory()->getTotalCount(kItemGold), 0u);
  EXPECT_TRUE(profile->isAdsEnabled());
  EXPECT_FALSE(profile->hasAds());
  EXPECT_TRUE(profile->isFirstPlayPending());
  EXPECT_EQ(profile->getInterstitialRefresh(), 600);
  EXPECT_EQ(profile->getInterstitialWeights().at("DefaultInterstitials.AdColonyInterstitials.weight"), 6);
  EXPECT_EQ(profile->getRateMeTimeouts().at("RateMe.rateme.timeout.1"), 120);
  EXPECT_EQ(profile->getOfferwallWeights().size(), 2u);
  EXPECT_TRUE(profile->getOfferWeights().empty());
}

// The phone's default name was the placeholder "XXX: USED???" when no game-network player
// was signed in; here there is no game-network player at all.
TEST_F(PlayerProfileTest, WithoutANameThePlayerTakesTheLocalisedDefaultName) {
  {
    // The text is in place only inside this block, so the name checked after saving cannot come
    // from it.
    ScopedTexts texts{{"T_GAME_DEFAULT_PLAYER_NAME", "Wanderer"}};
    EXPECT_EQ(PlayerProfile::getInstance()->getPlayerName(), "Wanderer");
  }
  PlayerProfile::getInstance()->setPlayerName("Ayla");
  PlayerProfile::getInstance()->save();
  // A second profile built from the save must carry the name, which shows that it was written to
  // disk and not just held by the singleton.
  EXPECT_EQ(PlayerProfile::create(nullptr)->getPlayerName(), "Ayla");
}

TEST_F(PlayerProfileTest, OptionsStoreTheirValues) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setAnimationSpeedOption(1.0f);
  // Setting 1.0 reads back as about 0.9999, so the full value is not kept as given, while 0.5
  // below comes back exactly.
  EXPECT_EQ(bitsOf(profile->getAnimationSpeedOption()), 0x3F7FF972u);
  profile->setAnimationSpeedOption(0.5f);
  EXPECT_EQ(profile->getAnimationSpeedOption(), 0.5f);

  Log log;
  RecordingReceiver receiver(&log, "r");
  // The receiver is a local object, so it has to leave the bus before the test returns; the
  // removal below also ends the recording before the log is compared.
  bus->addReceiver(&receiver, kMsgProfileOptionChanged, 0);
  profile->setEffectsOption(false);
  profile->setDetailLevel(0);
  profile->setFifthSlotUnlockShown(true);
  profile->setSoundOption(false);
  bus->removeReceiver(&receiver);
  // Four setters ran but three messages arrived: one of them stores its value without announcing a
  // changed option.
  EXPECT_EQ(log, (Log{"r:270", "r:270", "r:270"}));
  EXPECT_FALSE(profile->isEffectsOptionOn());
  EXPECT_EQ(profile->getDetailLevel(), 0);
}

TEST_F(PlayerProfileTest, RemindersAreScheduledOnlyWhileTheProfileAllowsThem) {
  auto& center = zqplatform::LocalNotificationCenter::shared();
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setNotificationOption(false);
  // The option is consulted when a notification is scheduled. The refused one is not kept for
  // later, since the count after switching the option on is 1 and not 2.
  LocalNotification(60, "Vorrak", "healed", "", 1).schedule();
  EXPECT_TRUE(center.scheduled().empty());
  profile->setNotificationOption(true);
  LocalNotification(60, "Vorrak", "healed", "", 1).schedule();
  EXPECT_EQ(center.scheduled().size(), 1u);
  // The center is shared by the whole process, so a reminder left here would show up in other
  // tests.
  center.removeAll();
}

TEST_F(PlayerProfileTest, TheAnalyticsQuestionWaitsForTheIntervalAfterARefusal) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  EXPECT_TRUE(profile->isAnalyticsPopupDue());
  profile->setAnalyticsAccepted(false);
  // A refusal starts the wait, and with the interval a new profile has, the question is not due
  // again at once.
  EXPECT_FALSE(profile->isAnalyticsPopupDue());
  // With an interval of 0 the next refusal has no wait, so the question is due immediately.
  // Accepting ends it even though the interval is still 0.
  profile->setAnalyticsPopupInterval(0);
  profile->setAnalyticsAccepted(false);
  EXPECT_TRUE(profile->isAnalyticsPopupDue());
  profile->setAnalyticsAccepted(true);
  EXPECT_FALSE(profile->isAnalyticsPopupDue());
}

TEST_F(PlayerProfileTest, PotionBonusLevelsCountTheBitsSetInARow) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setBonus(4);
  profile->setBonus(6);
  // Counting starts at bit 4 and stops at the first gap: bits 4 and 6 give 1, because 5 is
  // missing. Setting 5 closes the gap and the level jumps to 3.
  EXPECT_EQ(profile->getHealthPotionBonusLevel(), 1);
  profile->setBonus(5);
  EXPECT_EQ(profile->getHealthPotionBonusLevel(), 3);
  EXPECT_EQ(profile->getManaPotionBonusLevel(), 0);
  profile->setBonus(7);
  profile->setBonus(8);
  // The mana run starts at bit 7, so the health bits 4 to 6 added nothing to it; bits 7 and 8 give
  // 2.
  EXPECT_EQ(profile->getManaPotionBonusLevel(), 2);
}

TEST_F(PlayerProfileTest, TheArenaUnlocksWithACampaignAndMarksTheArenasOfThePlayersLevel) {
  const std::string resources = m_folder.file("resources/");
  m_folder.write("resources/data/arena/arena_table.csv",
                 "# id;text;level text;level;start;difficulty;quest;encounters\n"
                 "easy;;;arena_1;0;3;;waves_easy\n"
                 "hard;;;arena_2;0;12;;waves_hard\n"
                 "tutorial;;;arena_3;0;20;;waves_tutorial;tutorial.properties\n");
  m_folder.write("resources/data/rules/tutorial.properties", "IsTutorialArena = 1\n");
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  // The temporary folder is on the search path only while the table loads. Removing it and purging
  // the cached entries keeps later file lookups from resolving into it.
  files->addSearchPath(resources.c_str());
  ASSERT_TRUE(ArenaLocationData::loadTable());
  files->removeSearchPath(resources.c_str());
  files->purgeCachedEntries();

  PlayerProfile* profile = PlayerProfile::getInstance();
  // Level 5 lies between the difficulties 3 of "easy" and 12 of "hard", so one is within reach and
  // the other is not.
  profile->setPlayerLevel(5);
  EXPECT_FALSE(ArenaLocationData::isArenaUnlocked());
  EXPECT_FALSE(profile->hasNewArenaLocations());

  // A world map record in the save folder is what counts as a campaign; before it exists the arena
  // stays locked and no location is marked.
  DataChunk::saveToFile(DataChunk::create(kWorldMapChunk, 2), savePath("worldmap.sav"));
  EXPECT_TRUE(ArenaLocationData::isArenaUnlocked());
  EXPECT_TRUE(profile->isArenaLocationNew("easy"));
  EXPECT_FALSE(profile->isArenaLocationNew("hard"));
  // The tutorial arena is marked although its difficulty of 20 is far above level 5; its
  // properties file declares it a tutorial.
  EXPECT_TRUE(profile->isArenaLocationNew("tutorial"));
  EXPECT_TRUE(ArenaLocationData::isArenaUnlocked());
  profile->save();
  EXPECT_TRUE(PlayerProfile::create(nullptr)->getArenaUnlocked());
}

TEST_F(PlayerProfileTest, NewArenaNamesAreKeptOnce) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setArenaLocationNew("x", true);
  profile->setArenaLocationNew("y", true);
  profile->setArenaLocationNew("x", true);
  EXPECT_TRUE(profile->isArenaLocationNew("x"));
  // "x" was added twice, so a list that kept duplicates would still hold it after this single
  // removal.
  profile->setArenaLocationNew("x", false);
  EXPECT_FALSE(profile->isArenaLocationNew("x"));
  EXPECT_TRUE(profile->hasNewArenaLocations());
  profile->setArenaLocationNew("y", false);
  EXPECT_FALSE(profile->hasNewArenaLocations());
}

TEST_F(PlayerProfileTest, LoadingHintsComeInOrderThenAmongTheShopHintsOfBonusesNotOwned) {
  ScopedTexts texts{{"T_LOADING_HINT_01", "one"}, {"T_LOADING_HINT_02", "two"}};
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setBonus(4);
  profile->setBonus(3);
  // The first calls walk the numbered hints in order, and random choice begins once they have all
  // been shown.
  EXPECT_EQ(profile->getLoadingHintKey(), "T_LOADING_HINT_01");
  EXPECT_EQ(profile->getLoadingHintKey(), "T_LOADING_HINT_02");

  // Bonuses 3 and 4 are owned, so their shop hints are left out, and the three for bonuses not
  // owned join the two numbered ones.
  const std::set<std::string> possible{"T_LOADING_HINT_01", "T_LOADING_HINT_02", "T_LOADING_HINT_FASTER_RECOVERY",
                                       "T_LOADING_HINT_2X_POTION_MANA", "T_LOADING_HINT_FIFTH_SLOT"};
  std::set<std::string> drawn;
  // With five candidates drawn evenly, 400 draws leave practically no chance of missing one, so
  // the exact set comparison is stable.
  for (int i = 0; i < 400; ++i) drawn.insert(profile->getLoadingHintKey());
  EXPECT_EQ(drawn, possible);
  // The count covers the numbered hints, not the shop hints or the number of calls made.
  EXPECT_EQ(profile->getLoadingHintCount(), 2);
}

TEST_F(PlayerProfileTest, ArenaLoadingHintsAreNumberedFromOneToTen) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setGameMode(1);
  std::set<std::string> drawn;
  for (int i = 0; i < 400; ++i) drawn.insert(profile->getLoadingHintKey());
  std::set<std::string> expected;
  // Numbers are padded to two digits, giving "01" for 1 and "10" for 10.
  for (int n = 1; n <= 10; ++n)
    expected.insert("T_LOADING_HINT_ARENA_" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  EXPECT_EQ(drawn, expected);
}

TEST_F(PlayerProfileTest, WithNoHintTextAndEveryBonusOwnedThereIsNoHint) {
  ScopedTexts noTexts({});
  PlayerProfile* profile = PlayerProfile::getInstance();
  // These are the five bonuses that have a shop hint; owning them all while no numbered text
  // exists leaves nothing to draw from.
  for (int bit : {2, 3, 4, 7, 10}) profile->setBonus(bit);
  EXPECT_EQ(profile->getLoadingHintKey(), "");
}

}  // namespace
}  // namespace vorrak::test
