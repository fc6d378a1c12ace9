/*
 * Runs the profile through real files: it is changed, saved, loaded into a new object and
 * compared, with files damaged or writes refused in between. The online values and the device id
 * have files beside the user record, and the roster is saved along with the profile. A second save
 * turns the previous file into the .bak copy, which is why several tests save twice before they
 * break something. A profile made by create becomes the instance; create or purgeInstance is
 * needed to see what is on disk instead of the state in memory.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "ProfileTestSupport.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/ProfileClock.h"
#include "data/UnitData.h"
#include "files/GxAtomicFile.h"
#include "framework/core/MainDispatchQueue.h"

namespace vorrak::test {
namespace {

namespace fs = std::filesystem;

using PlayerProfileFilesTest = ProfileTest;

TEST_F(PlayerProfileFilesTest, EveryVersionGateReadsExactlyTheFieldsOfItsVersion) {
  const int32_t today = localDayNumber(systemSeconds());
  for (uint16_t version = 0; version <= 12; ++version) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(DataChunk::saveToFile(userRecordOfVersion(version), savePath("user.sav")));
    PlayerProfile* p = PlayerProfile::create(nullptr);
    EXPECT_FALSE(p->isFreshProfile());
    // The fields of the first version.
    EXPECT_EQ(p->getPlayerName(), "Fixture");
    EXPECT_EQ(p->getPlayerLevel(), 17);
    EXPECT_EQ(p->getStartCount(), 9);
    EXPECT_EQ(p->getStatCounters()[11], 34);
    EXPECT_EQ(p->getMusicVolume(), 0.25f);
    EXPECT_EQ(p->getSoundVolume(), 0.125f);
    EXPECT_TRUE(p->isFriendlyFireOn());
    EXPECT_TRUE(p->isVibrationOn());
    EXPECT_EQ(p->getAnimationSpeedOption(), 0.3f);
    EXPECT_EQ(p->getLoadingHintCount(), 4);
    EXPECT_FALSE(p->isAdsEnabled());
    EXPECT_EQ(p->getSocialPopupInterval(), 7);
    EXPECT_TRUE(p->isDeviceRewardGranted());
    EXPECT_EQ(p->getWorldMapMarker(), (Coordinate{-5, 300}));
    EXPECT_EQ(p->getRouteLocationId(), "loc_b");
    EXPECT_TRUE(p->isHintShown(3));
    EXPECT_TRUE(p->hasBonus(2));
    EXPECT_TRUE(p->isOneTimeFlagSet(0));
    EXPECT_TRUE(p->isMainMenuReached());
    EXPECT_EQ(p->getInventory()->getCount(kItemGold), 3400u);
    EXPECT_EQ(p->getInventory()->getCount(kItemHealthPotion), 2u);
    ASSERT_EQ(p->getGeneratedMaps().size(), 1u);
    EXPECT_EQ(p->getGeneratedMaps()[0].name, "gen_7");
    EXPECT_TRUE(p->isFifthSlotUnlockShown());
    EXPECT_EQ(p->getDetailLevel(), 1);
    EXPECT_FALSE(p->isEffectsOptionOn());
    EXPECT_FALSE(p->isSoundOptionOn());
    // The gated fields: read from their version on, else as in a new profile.
    EXPECT_EQ(p->getEnemiesDefeated(), version >= 1 ? 1234 : 0);
    EXPECT_EQ(p->isAnalyticsAccepted(), version >= 2);
    EXPECT_EQ(p->getAnalyticsPopupInterval(), version >= 2 ? 9 : 5);
    EXPECT_EQ(p->getWorldMapMode(), version >= 3 ? 2 : -1);
    EXPECT_EQ(p->getTotalPlayTime(), version >= 5 ? 3725 : 0);
    EXPECT_EQ(p->getDailyRewardDay(), version >= 5 ? 19000 : today);
    EXPECT_EQ(p->getDailyRewardStreak(), version >= 5 ? 4 : 0);
    // Compared as two booleans: a record from version 5 on must give 111, while an older one may
    // give anything else.
    EXPECT_EQ(p->getLastSaveTime() == 111, version >= 5);
    EXPECT_EQ(p->getLastQuestId(), version >= 6 ? "q_intro" : "");
    EXPECT_EQ(p->isFirstPlayPending(), version >= 6);
    // This gate reads the other way round because the default is on and the record stores off:
    // versions 0 to 6 keep the default, 7 and later read the stored value.
    EXPECT_EQ(p->isCloudReminderOn(), version < 7);
    EXPECT_EQ(p->isCloudFirstStartAnswered(), version >= 7);
    EXPECT_EQ(p->isFasterMovement(), version >= 8);
    EXPECT_EQ(p->getArenaBestWaves(), version >= 8 ? 31 : 0);
    EXPECT_EQ(p->getCampaignDifficulty(), version >= 9 ? 8 : 0);
    EXPECT_EQ(p->getArenaRewardCards(), version >= 10 ? 6 : 0);
    EXPECT_EQ(p->getMigrationMarker(), version >= 10 ? 1 : 0);
    // A profile of a version before the marker has started before: its changes are due.
    EXPECT_EQ(p->isShowChangelog(), version < 10);
    EXPECT_EQ(p->getArenaUnlocked(), version >= 11);
    // This test writes no restart save, so the flag stays off below version 11. With an old one on
    // disk it comes on for an older profile, as a later test checks.
    EXPECT_EQ(p->isRepairOldBattleSave(), version >= 11);
  }
}

TEST_F(PlayerProfileFilesTest, NarrowFieldsKeepTheirLowBits) {
  // The interval takes 16 bits in the record, so 70000 comes back as 70000 - 65536 = 4464, whether
  // the fixture narrows it here or save does below.
  ASSERT_TRUE(DataChunk::saveToFile(userRecordOfVersion(12, static_cast<int16_t>(70000)), savePath("user.sav")));
  EXPECT_EQ(PlayerProfile::create(nullptr)->getSocialPopupInterval(), 4464);

  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setSocialPopupInterval(70000);
  profile->setWorldMapMarker({40000, -2});
  // The instance was loaded from the fixture written above, whose count is 1234, so this makes it
  // 1234 - 1235 = -1; a negative count must survive the round trip.
  profile->addEnemiesDefeated(-1235);
  profile->save();
  PlayerProfile* read = PlayerProfile::create(nullptr);
  EXPECT_EQ(read->getSocialPopupInterval(), 4464);
  EXPECT_EQ(read->getWorldMapMarker(), (Coordinate{40000 - 65536, -2}));
  EXPECT_EQ(read->getEnemiesDefeated(), -1);
}

TEST_F(PlayerProfileFilesTest, TheProfileReadsBackWhatItSaved) {
  PlayerProfile* p = PlayerProfile::getInstance();
  p->setPlayerName("Ayla");
  p->setPlayerLevel(50);
  p->incrementStartCount();
  p->incrementMoveCounter();
  p->setCampaignDifficulty(7);
  p->setWorldMapMode(1);
  p->setWorldMapMarker({12, 9});
  p->setCurrentLocationId("here");
  p->setRouteLocationId("there");
  p->setLastQuestId("q");
  // The default is 0.5, so a volume left out by save or load would show. Testing floats for
  // equality works here because the same 32 bits are written and read.
  p->setMusicVolume(0.1f);
  p->setSoundVolume(0.2f);
  p->setVibration(true);
  p->setVibrationIntensity(1.0f);
  p->setAnimationSpeedOption(0.4f);
  p->setFriendlyFire(true);
  p->setFasterMovement(true);
  p->setBonus(11);
  p->setOneTimeFlag(2);
  p->setHintShown(27);
  p->setAdsEnabled(false);
  p->setDeviceRewardGranted();
  p->setFifthSlotUnlockShown(true);
  p->setDetailLevel(1);
  p->setEffectsOption(false);
  p->addEnemiesDefeated(99);
  p->setArenaBestWaves(14);
  p->setArenaRewardCards(3);
  p->setAnalyticsPopupInterval(2);
  p->setAnalyticsAccepted(true);
  p->setCloudReminder(false);
  p->setCloudFirstStartAnswered(true);
  p->setDailyReward(20000, 6);
  p->setMainMenuReached(true);
  p->clearFirstPlayPending(false);
  p->setArenaUnlocked(true);
  p->setRepairOldBattleSave(true);
  p->getInventory()->setCount(kItemGold, 123456);
  p->getInventory()->setCount(kItemManaPotion, 4);
  p->getGeneratedMaps().push_back({3, "gen", -1});
  p->setOfferTimeout(45);
  p->setOfferWeight("HealAll", 2);
  // Clearing leaves timeout.0, set on the next line, as the one entry to save; the load below
  // brings timeout.1 back from the defaults.
  p->clearRateMeTimeouts();
  p->setRateMeTimeout("RateMe.rateme.timeout.0", 60);
  p->setSupersonicTimer(5);
  p->setInterstitialRefresh(300);
  // Play time counts whole seconds of the session, so 5.5 seconds give 5. The half second leaves
  // room for the time until save without reaching 6.
  p->setSessionStart(systemMicroseconds() - 5500000);
  DataChunk* saved = p->save();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->getType(), kPlayerProfileChunk);
  EXPECT_EQ(saved->getVersion(), 12);
  EXPECT_TRUE(p->wasLastSaveWritten());
  EXPECT_FALSE(p->isFreshProfile());
  EXPECT_EQ(p->getTotalPlayTime(), 5);
  // The save time and the device id are not fixed by this test, so they are taken from the saved
  // object. They are copied now because create below replaces the instance.
  const int64_t lastSaveTime = p->getLastSaveTime();
  const std::map<int32_t, uint64_t> counts = p->getInventory()->getCounts();
  const PlayerProfile::StringIntMap offers = p->getOfferWeights();
  const PlayerProfile::StringIntMap interstitials = p->getInterstitialWeights();
  const std::string deviceId = p->getDeviceId();

  PlayerProfile* r = PlayerProfile::create(nullptr);
  EXPECT_FALSE(r->isFreshProfile());
  EXPECT_EQ(r->getPlayerName(), "Ayla");
  EXPECT_EQ(r->getPlayerLevel(), 50);
  EXPECT_EQ(r->getStartCount(), 1);
  EXPECT_EQ(r->getStatCounters()[1], 1);
  EXPECT_EQ(r->getCampaignDifficulty(), 7);
  EXPECT_EQ(r->getWorldMapMode(), 1);
  EXPECT_EQ(r->getWorldMapMarker(), (Coordinate{12, 9}));
  EXPECT_EQ(r->getCurrentLocationId(), "here");
  EXPECT_EQ(r->getRouteLocationId(), "there");
  EXPECT_EQ(r->getLastQuestId(), "q");
  EXPECT_EQ(r->getMusicVolume(), 0.1f);
  EXPECT_EQ(r->getSoundVolume(), 0.2f);
  EXPECT_TRUE(r->isVibrationOn());
  EXPECT_EQ(r->getVibrationIntensity(), 1.0f);
  EXPECT_EQ(r->getAnimationSpeedOption(), 0.4f);
  EXPECT_TRUE(r->isFriendlyFireOn());
  EXPECT_TRUE(r->isFasterMovement());
  EXPECT_TRUE(r->hasBonus(11));
  EXPECT_FALSE(r->hasBonus(10));
  EXPECT_TRUE(r->isOneTimeFlagSet(2));
  EXPECT_TRUE(r->isHintShown(27));
  EXPECT_FALSE(r->isAdsEnabled());
  EXPECT_TRUE(r->isDeviceRewardGranted());
  EXPECT_TRUE(r->isFifthSlotUnlockShown());
  EXPECT_EQ(r->getDetailLevel(), 1);
  EXPECT_FALSE(r->isEffectsOptionOn());
  EXPECT_EQ(r->getEnemiesDefeated(), 99);
  EXPECT_EQ(r->getArenaBestWaves(), 14);
  EXPECT_EQ(r->getArenaRewardCards(), 3);
  EXPECT_TRUE(r->isAnalyticsAccepted());
  EXPECT_EQ(r->getAnalyticsPopupInterval(), 2);
  EXPECT_FALSE(r->isCloudReminderOn());
  EXPECT_TRUE(r->isCloudFirstStartAnswered());
  EXPECT_EQ(r->getDailyRewardDay(), 20000);
  EXPECT_EQ(r->getDailyRewardStreak(), 6);
  EXPECT_TRUE(r->isMainMenuReached());
  EXPECT_FALSE(r->isFirstPlayPending());
  EXPECT_TRUE(r->getArenaUnlocked());
  EXPECT_TRUE(r->isRepairOldBattleSave());
  EXPECT_FALSE(r->isShowChangelog());
  EXPECT_EQ(r->getMigrationMarker(), 1);
  EXPECT_EQ(r->getTotalPlayTime(), 5);
  EXPECT_EQ(r->getLastSaveTime(), lastSaveTime);
  EXPECT_EQ(r->getInventory()->getCounts(), counts);
  ASSERT_EQ(r->getGeneratedMaps().size(), 1u);
  EXPECT_EQ(r->getGeneratedMaps()[0].value, -1);
  EXPECT_EQ(r->getOfferTimeout(), 45);
  EXPECT_EQ(r->getOfferWeights(), offers);
  // Read values merge into the defaults: a cleared entry comes back with its default.
  EXPECT_EQ(r->getRateMeTimeouts(),
            (PlayerProfile::StringIntMap{{"RateMe.rateme.timeout.0", 60}, {"RateMe.rateme.timeout.1", 120}}));
  EXPECT_EQ(r->getInterstitialWeights(), interstitials);
  EXPECT_EQ(r->getSupersonicTimer(), 5);
  EXPECT_EQ(r->getInterstitialRefresh(), 300);
  EXPECT_EQ(r->getDeviceId(), deviceId);
  EXPECT_FALSE(deviceId.empty());
}

TEST_F(PlayerProfileFilesTest, ASecondSaveWithinTheSameSecondAddsNoPlayTime) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setSessionStart(systemMicroseconds() - 2000000);
  profile->save();
  // The first save credits 2 seconds and starts counting anew; counting from the old session start
  // again would make the second save reach 4.
  EXPECT_EQ(profile->getTotalPlayTime(), 2);
  profile->save();
  EXPECT_EQ(profile->getTotalPlayTime(), 2);
}

TEST_F(PlayerProfileFilesTest, TheOnlineValuesMergeIntoTheDefaultsAndRateMeKeysAreRenumbered) {
  for (uint16_t version : {0, 1}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(DataChunk::saveToFile(onlineRecordOfVersion(version), writablePath("onlinecfg.sav")));
    PlayerProfile* p = PlayerProfile::create(nullptr);
    EXPECT_EQ(p->getInterstitialWeights().at("DefaultInterstitials.AdmobInterstitials.weight"), 9);
    EXPECT_EQ(p->getInterstitialWeights().at("DefaultInterstitials.AdColonyInterstitials.weight"), 6);
    EXPECT_EQ(p->getOfferwallWeights().at("Offerwall.Extra.weight"), 3);
    EXPECT_EQ(p->getOfferwallWeights().size(), 3u);
    EXPECT_EQ(p->getInterstitialRefresh(), 900);
    EXPECT_EQ(p->getSupersonicTimer(), 12);
    // The default of timeout.1 is 120 as well; timeout.2 and launches have no default, so they can
    // only have come from the file.
    const PlayerProfile::StringIntMap rateMe{{"RateMe.rateme.timeout.0", 45},
                                             {"RateMe.rateme.timeout.1", 120},
                                             {"RateMe.rateme.timeout.2", 9},
                                             {"launches", 3}};
    EXPECT_EQ(p->getRateMeTimeouts(), rateMe);
    // A version 0 record brings no offer data, which then stays at a timeout of 0 and no weights.
    EXPECT_EQ(p->getOfferTimeout(), version >= 1 ? 30 : 0);
    EXPECT_EQ(p->getOfferWeights().size(), version >= 1 ? 1u : 0u);
  }
}

TEST_F(PlayerProfileFilesTest, TheDeviceIdComesFromDeviceSavAndIsWrittenAtEverySave) {
  DataChunk* device = DataChunk::create(kDeviceIdChunk, 0);
  device->getOutputStream()->writeString("device-from-file");
  const std::string path = writablePath("device.sav");
  ASSERT_TRUE(DataChunk::saveToFile(device, path));
  PlayerProfile* profile = PlayerProfile::getInstance();
  EXPECT_EQ(profile->getDeviceId(), "device-from-file");
  // With the file gone, save has to write the id from memory; finding it on disk again shows that
  // a save does not depend on the file being there.
  fs::remove(path);
  profile->save();
  EXPECT_EQ(DataChunk::readFile(path)->getInputStream()->readString(), "device-from-file");
  EXPECT_EQ(profile->getDeviceId(), "device-from-file");
}

TEST_F(PlayerProfileFilesTest, AMissingOrDamagedUserSaveFallsBackToItsCopyOrANewProfile) {
  EXPECT_TRUE(PlayerProfile::create(nullptr)->isFreshProfile());
  PlayerProfile::getInstance()->setPlayerLevel(3);
  PlayerProfile::getInstance()->save();
  // This save moves the level 3 record into the backup, so the damage below costs one save: level
  // 4 is lost and 3 loads.
  PlayerProfile::getInstance()->setPlayerLevel(4);
  PlayerProfile::getInstance()->save();
  std::ofstream(savePath("user.sav"), std::ios::binary | std::ios::trunc) << "ZQSV damaged";
  PlayerProfile* profile = PlayerProfile::create(nullptr);
  EXPECT_FALSE(profile->isFreshProfile());
  EXPECT_EQ(profile->getPlayerLevel(), 3);
  profile->save();
  EXPECT_FALSE(PlayerProfile::create(nullptr)->isFreshProfile());
}

TEST_F(PlayerProfileFilesTest, ARecordThatEndsEarlyIsDamagedAndItsOtherCopyLoads) {
  // Valid as a file (its checksum holds), but the payload stops after the name and the level.
  DataChunk* good = userRecordOfVersion(12);
  DataChunk* cut = DataChunk::create(kPlayerProfileChunk, 12);
  cut->getOutputStream()->writeString("Cut");
  cut->getOutputStream()->writeInt(40);
  ASSERT_TRUE(DataChunk::saveToFile(good, savePath("user.sav")));
  ASSERT_TRUE(DataChunk::saveToFile(cut, savePath("user.sav")));
  const std::string cutBytes = m_folder.read(savePath("user.sav"));
  PlayerProfile* profile = nullptr;
  const std::string log = gxtest::captureStdout([&] { profile = PlayerProfile::create(nullptr); });
  EXPECT_NE(log.find("ends early, kept as " + savePath("user.sav.damaged")), std::string::npos) << log;
  EXPECT_EQ(profile->getPlayerLevel(), 17) << "the copy in the backup";
  EXPECT_EQ(profile->getMusicVolume(), 0.25f);
  EXPECT_EQ(m_folder.read(savePath("user.sav.damaged")), cutBytes);
  // No copy reads whole: a new profile, not one of zeros, with both copies kept aside.
  ASSERT_TRUE(DataChunk::saveToFile(cut, savePath("user.sav")));
  ASSERT_TRUE(DataChunk::saveToFile(cut, savePath("user.sav")));
  const std::string freshLog = gxtest::captureStdout([&] { profile = PlayerProfile::create(nullptr); });
  EXPECT_NE(freshLog.find("starting a new profile"), std::string::npos) << freshLog;
  EXPECT_TRUE(profile->isFreshProfile());
  // Missing fields read as zeros would give level 0 and volume 0; 1 and 0.5 are the defaults of a
  // new profile.
  EXPECT_EQ(profile->getPlayerLevel(), 1);
  EXPECT_EQ(profile->getMusicVolume(), 0.5f);
  EXPECT_TRUE(fs::exists(savePath("user.sav.damaged")));
  EXPECT_TRUE(fs::exists(savePath("user.sav.bak.damaged")));
  EXPECT_FALSE(DataChunk::fileExists(savePath("user.sav")));
}

// A profile cut short or with a flipped bit: the backup's state loads, the damaged file is kept
// aside with one line, and the saves after it keep the backup until a new one reads whole.
TEST_F(PlayerProfileFilesTest, ADamagedProfileLoadsItsBackupAndIsKeptAside) {
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "a flipped bit" : "cut short");
    // The backup and the .damaged file of the first pass must not satisfy the checks of the
    // second.
    fs::remove_all(SaveGames::getSaveDir());
    PlayerProfile::create(nullptr)->setPlayerLevel(3);
    // The object made by create is the one getInstance now returns, so the level 3 set on it is
    // what this save writes.
    PlayerProfile::getInstance()->save();
    PlayerProfile::getInstance()->setPlayerLevel(4);
    PlayerProfile::getInstance()->save();
    std::string damaged = m_folder.read(savePath("user.sav"));
    if (flip) {
      // Flips one bit of the middle byte and keeps the length, so the content alone can give the
      // damage away; the other branch changes the length.
      damaged[damaged.size() / 2] ^= 0x10;
    } else {
      damaged.resize(damaged.size() - 9);
    }
    std::ofstream(savePath("user.sav"), std::ios::binary | std::ios::trunc) << damaged;
    const std::string backup = m_folder.read(savePath("user.sav.bak"));

    PlayerProfile::purgeInstance();
    PlayerProfile* profile = nullptr;
    const std::string log = gxtest::captureStdout([&] { profile = PlayerProfile::create(nullptr); });
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(savePath("user.sav.damaged")), std::string::npos) << log;
    EXPECT_FALSE(profile->isFreshProfile());
    EXPECT_EQ(profile->getPlayerLevel(), 3);
    EXPECT_EQ(m_folder.read(savePath("user.sav.damaged")), damaged);

    profile->setPlayerLevel(5);
    profile->save();
    // The load moved user.sav aside, so this save has no earlier record to put into the backup,
    // and the level 3 copy stays.
    EXPECT_EQ(m_folder.read(savePath("user.sav.bak")), backup) << "the next save keeps the good backup";
    PlayerProfile::purgeInstance();
    EXPECT_EQ(PlayerProfile::getInstance()->getPlayerLevel(), 5);
    EXPECT_EQ(m_folder.read(savePath("user.sav.damaged")), damaged);
  }

  // Both copies damaged: a new profile, both kept aside.
  std::ofstream(savePath("user.sav"), std::ios::binary | std::ios::trunc) << "ZQSV";
  std::ofstream(savePath("user.sav.bak"), std::ios::binary | std::ios::trunc) << "garbage";
  PlayerProfile::purgeInstance();
  gxtest::captureStdout([] { PlayerProfile::create(nullptr); });
  EXPECT_TRUE(PlayerProfile::getInstance()->isFreshProfile());
  EXPECT_EQ(PlayerProfile::getInstance()->getPlayerLevel(), 1);
  // The .damaged files hold the latest damage: the flipped copy left by the loop is replaced by
  // this one.
  EXPECT_EQ(m_folder.read(savePath("user.sav.damaged")), "ZQSV");
  EXPECT_EQ(m_folder.read(savePath("user.sav.bak.damaged")), "garbage");
}

TEST_F(PlayerProfileFilesTest, StoredVolumesThatAreNoNumbersKeepTheirDefaults) {
  DataChunk* record = userRecordOfVersion(12);
  std::string payload = record->getPayload();
  // That is 4 + 7 for the length and the letters of "Fixture", 4 for the level, 4 for the start
  // count and 48 for twelve counters: offset 67, with the two floats after it at 71 and 75.
  const size_t music = 4 + 7 + 4 + 4 + 12 * 4;  // after the name, level, start count and counters
  const struct {
    uint32_t bits;
    const char* what;
  } cases[] = {{0x7FC00000u, "not a number"}, {0x7F800000u, "infinite"}, {0xFF800000u, "minus infinite"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    for (size_t field = 0; field < 3; ++field) {
      for (int byte = 0; byte < 4; ++byte) {
        // The high byte is stored first: 0x7FC00000 becomes 7F C0 00 00, by shifts of 24, 16, 8
        // and 0.
        payload[music + field * 4 + byte] = static_cast<char>(row.bits >> (24 - 8 * byte));
      }
    }
    // The payload is changed before the file is written, so the file as such stays valid and the
    // load has to turn down single values, not the record.
    record->setPayload(payload);
    ASSERT_TRUE(DataChunk::saveToFile(record, savePath("user.sav")));
    PlayerProfile* profile = PlayerProfile::create(nullptr);
    EXPECT_EQ(profile->getMusicVolume(), 0.5f);
    EXPECT_EQ(profile->getSoundVolume(), 0.75f);
    EXPECT_EQ(profile->getPlayerLevel(), 17) << "the rest of the record still counts";
  }
}

TEST_F(PlayerProfileFilesTest, OpeningTheSaveFolderRemovesTheTemporaryFilesOfCutSaves) {
  PlayerProfile::getInstance()->save();
  // Named like the temporary file of an atomic write that was cut before its rename: the target's
  // name, ".tmp-" and six characters.
  const std::string left = savePath("user.sav.tmp-Ab12Cd");
  const std::string leftOnline = writablePath("onlinecfg.sav.tmp-Xy98Zw");
  std::ofstream(left) << "half a save";
  std::ofstream(leftOnline) << "half a save";
  PlayerProfile::create(nullptr);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(fs::exists(leftOnline));
}

TEST_F(PlayerProfileFilesTest, AProfileOfAnOlderVersionShowsTheChangesAndRepairsAnOldRestartSave) {
  // An old battle record in the restart slot is what turns the repair flag on; a profile of
  // version 9 alone does not, as the version test shows.
  DataChunk* battle = DataChunk::create(kBattleChunk, 3);
  ASSERT_TRUE(DataChunk::saveToFile(battle, SaveGames::getSlotFileName(kCampaignRestartSlot)));
  ASSERT_TRUE(DataChunk::saveToFile(userRecordOfVersion(9), savePath("user.sav")));
  PlayerProfile* profile = PlayerProfile::create(nullptr);
  EXPECT_TRUE(profile->isShowChangelog());
  EXPECT_TRUE(profile->isRepairOldBattleSave());
  EXPECT_FALSE(profile->hasNoOldRestartSave());

  profile->setShowChangelog(false);
  profile->setRepairOldBattleSave(false);
  // The profile is written at version 12, so the next load reads both flags from the record. This
  // test leaves the old battle file in place, yet it must not turn the repair on again.
  profile->save();
  profile = PlayerProfile::create(nullptr);
  EXPECT_FALSE(profile->isShowChangelog());
  EXPECT_FALSE(profile->isRepairOldBattleSave());
}

TEST_F(PlayerProfileFilesTest, AGivenUserRecordIsReadInsteadOfTheFile) {
  PlayerProfile::getInstance()->setPlayerLevel(30);
  PlayerProfile::getInstance()->save();
  PlayerProfile* profile = PlayerProfile::create(userRecordOfVersion(12));
  EXPECT_FALSE(profile->isFreshProfile());
  EXPECT_EQ(profile->getPlayerLevel(), 17);
}

// The roster and the profile are written one after the other; a failure between them used to
// leave a new roster beside an old profile (gold paid, character not unlocked, or the reverse).
class ProfileSaveFailureTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // One character is enough: saveState writes its level-end count as the roster's share of a
    // save. The list lives outside the fixture, so TearDown empties it again.
    levelStores().units = std::vector<UnitData>(1);
    levelStores().units[0].id = "knight";
    levelStores().units[0].role = 2;  // a party character, locked
    gameDataLoaded = true;
  }
  void TearDown() override {
    // The toasts of the failed saves, told to nobody here.
    testing::internal::CaptureStderr();
    // Toasts wait in the dispatch queue until it is drained; left there, they would be counted by
    // a later test that drains it.
    zqplatform::MainDispatchQueue::drain();
    testing::internal::GetCapturedStderr();
    ProfileTest::TearDown();
    levelStores().units.clear();
  }

  // Saves with the profile's gold and the knight's level-end count both set to `value`.
  void saveState(int value) {
    // The same number goes into both files, so a load that mixes two saves shows up as an unequal
    // pair.
    PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, value);
    Group::getInstance()->getCharacter("knight")->setLevelEndCount(value);
    PlayerProfile::getInstance()->save();
  }

  static std::pair<int, int> savedState() {
    // Dropping both objects forces a read from disk and loses changes that were not saved. The
    // braces evaluate from left to right, so the profile loads before the roster.
    PlayerProfile::purgeInstance();
    Group::purgeInstance();
    return {static_cast<int>(PlayerProfile::getInstance()->getInventory()->getCount(kItemGold)),
            Group::getInstance()->getCharacter("knight")->getLevelEndCount()};
  }
};

// How often each file of the folder was opened while `run` ran.
std::map<std::string, int> countOpens(const std::string& folder, const std::function<void()>& run) {
  // Non-blocking, so that the read loop below ends with an error return once the queued events are
  // used up, instead of waiting for more.
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watcher, 0);
  EXPECT_GE(inotify_add_watch(watcher, folder.c_str(), IN_OPEN), 0);
  run();
  std::map<std::string, int> opens;
  // Events of different lengths lie one after another in here; the alignment is needed for reading
  // them in place through the cast.
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t length; (length = ::read(watcher, buffer, sizeof(buffer))) > 0;) {
    for (char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // An open of the folder itself comes without a name (len 0) and is left out.
      if (event->len > 0 && (event->mask & IN_OPEN)) ++opens[event->name];
      // The length counts the name with its padding, so this lands on the next event.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watcher);
  return opens;
}

// A writer that fails for every copy of one file.
DataChunk::FileWriter failingFor(const std::string& name) {
  // Calling rfind with position 0 tests for a prefix, so "user.sav" also stops "user.sav.bak". The
  // lambda copies name because the writer is kept after this function returns.
  return [name](const std::string& path, const void* data, size_t size) {
    if (fs::path(path).filename().string().rfind(name, 0) == 0) return false;
    return gx::gxWriteFileAtomically(path, data, size);
  };
}

TEST_F(ProfileSaveFailureTest, AFailedSaveLeavesTheLastCompleteSaveAndTheNextOneSavesAgain) {
  for (const char* failing : {"group.sav", "user.sav"}) {
    SCOPED_TRACE(failing);
    saveState(1);
    saveState(2);
    ASSERT_EQ(savedState(), std::make_pair(2, 2));
    PlayerProfile::setFileWriter(failingFor(failing));
    saveState(3);
    EXPECT_FALSE(PlayerProfile::getInstance()->wasLastSaveWritten());
    PlayerProfile::setFileWriter({});
    // When user.sav fails, the roster of save 3 may already be on disk; the load must still pair
    // the profile of save 2 with the roster of save 2.
    EXPECT_EQ(savedState(), std::make_pair(2, 2));
    saveState(4);
    EXPECT_TRUE(PlayerProfile::getInstance()->wasLastSaveWritten());
    EXPECT_EQ(savedState(), std::make_pair(4, 4));
  }
}

// A save cut after any number of its writes (a write that fails changes nothing on disk, so
// the files are those a killed process leaves) loads as one whole save, also when the cut
// saves follow each other.
TEST_F(ProfileSaveFailureTest, ASaveCutAfterAnyWriteLoadsOneWholeSave) {
  saveState(1);
  int complete = 1;
  for (int value = 2; value <= 24; ++value) {
    // Saves 2 to 6 get 4, 1, 3, 0 and 2 writes, and the pattern repeats every five, so a cut save
    // follows others that were cut at different points.
    const int allowed = (value * 7) % 5;  // 0 to 4 writes of the roster, the profile and the rest
    SCOPED_TRACE(testing::Message() << "save " << value << " cut after " << allowed << " writes");
    // Shared, because copies of the writer have to go on with the same count.
    auto writes = std::make_shared<int>(0);
    PlayerProfile::setFileWriter([writes, allowed](const std::string& path, const void* data, size_t size) {
      // Refused writes are counted too, so after the first refusal every later write of this save
      // fails, as if the process had ended there.
      return ++*writes <= allowed && gx::gxWriteFileAtomically(path, data, size);
    });
    gxtest::captureStdout([&] { saveState(value); });
    PlayerProfile::setFileWriter({});
    const std::pair<int, int> loaded = savedState();
    EXPECT_EQ(loaded.first, loaded.second) << "the roster and the profile of one save";
    EXPECT_TRUE(loaded.first == complete || loaded.first == value) << loaded.first;
    // A cut save may count as done or not, but what loaded now is the floor for the next pass: an
    // older state may not come back.
    complete = loaded.first;
  }
}

// A disk that fills up: every write needs room for its temporary file beside the file it
// replaces. Tried at every size between one save and two more.
TEST_F(ProfileSaveFailureTest, AFullDiskAtAnySizeLoadsOneWholeSave) {
  saveState(1);
  const auto used = [] {
    uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SaveGames::getWritableDir())) {
      if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return bytes;
  };
  const uintmax_t start = used();
  // Steps of a fortieth of the first size, about 80 in all; the lower bound of 1 keeps the loop
  // moving if start is below 40.
  for (uintmax_t capacity = start; capacity <= start * 3; capacity += std::max<uintmax_t>(1, start / 40)) {
    SCOPED_TRACE(capacity);
    const std::pair<int, int> before = savedState();
    PlayerProfile::setFileWriter([&](const std::string& path, const void* data, size_t size) {
      // The file to be replaced still takes its space during the write, so its size is not
      // subtracted. In the first pass capacity equals start: a write of even one byte is refused
      // and the old pair must load.
      if (used() + size > capacity) return false;  // no room for the temporary file
      return gx::gxWriteFileAtomically(path, data, size);
    });
    gxtest::captureStdout([&] { saveState(before.first + 1); });
    PlayerProfile::setFileWriter({});
    const std::pair<int, int> after = savedState();
    EXPECT_EQ(after.first, after.second);
    EXPECT_TRUE(after.first == before.first || after.first == before.first + 1);
  }
}

TEST_F(ProfileSaveFailureTest, ThePlayerHearsOfFailedSavesOnceUntilOneSucceeds) {
  const auto toasts = [](const std::function<void()>& body) {
    // The capture starts before the body and ends after the drain, because the toasts are printed
    // when the queue runs and not inside save.
    testing::internal::CaptureStderr();
    gxtest::captureStdout(body);
    zqplatform::MainDispatchQueue::drain();
    const std::string log = testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = log.find("toast: "); at != std::string::npos; at = log.find("toast: ", at + 1)) ++count;
    return count;
  };
  PlayerProfile::setFileWriter(failingFor("user.sav"));
  // Both saves fail, but the player is told once; the good save below makes the next failure count
  // as new.
  EXPECT_EQ(toasts([&] {
              saveState(1);
              saveState(2);
            }),
            1u);
  PlayerProfile::setFileWriter({});
  EXPECT_EQ(toasts([&] { saveState(3); }), 0u);
  PlayerProfile::setFileWriter(failingFor("user.sav"));
  EXPECT_EQ(toasts([&] { saveState(4); }), 1u) << "told again after a good save";
}

// A damaged profile takes the roster of its backup along: the two load as one earlier save.
TEST_F(ProfileSaveFailureTest, ADamagedProfileLoadsWithTheRosterOfTheSameSave) {
  saveState(1);
  saveState(2);
  const std::string user = m_folder.read(savePath("user.sav"));
  // Only the profile is cut; the roster of save 2 is still whole on disk. It must give way to the
  // roster of save 1 all the same, because the profile falls back to save 1.
  std::ofstream(savePath("user.sav"), std::ios::binary | std::ios::trunc) << user.substr(0, user.size() / 3);
  std::pair<int, int> loaded;
  gxtest::captureStdout([&] { loaded = savedState(); });
  EXPECT_EQ(loaded, std::make_pair(1, 1));
  saveState(3);
  EXPECT_EQ(savedState(), std::make_pair(3, 3));
  EXPECT_EQ(m_folder.read(savePath("user.sav.damaged")), user.substr(0, user.size() / 3));
}

// Loading a member of the set reads the other member for its generation; the profile and the
// roster then load from what was read, each file opened once, and a file changed on disk since
// is read again.
TEST_F(ProfileSaveFailureTest, ALoadOpensEachFileOfTheProfileOnce) {
  saveState(1);
  saveState(2);
  const std::string folder = fs::path(savePath("user.sav")).parent_path().string();
  std::pair<int, int> loaded;
  std::map<std::string, int> opens = countOpens(folder, [&] { loaded = savedState(); });
  EXPECT_EQ(loaded, std::make_pair(2, 2));
  for (const char* name : {"user.sav", "user.sav.bak", "group.sav", "group.sav.bak"}) {
    EXPECT_LE(opens[name], 1) << name;
  }
  EXPECT_EQ(opens["user.sav"], 1);
  EXPECT_EQ(opens["group.sav"], 1);

  const std::string group = m_folder.read(savePath("group.sav"));
  saveState(3);
  // Written outside countOpens, so this open is not counted. Now user.sav is of save 3, but its
  // backup and group.sav are both of save 2, the newest pair that belongs together.
  std::ofstream(savePath("group.sav"), std::ios::binary | std::ios::trunc) << group;
  opens = countOpens(folder, [&] { loaded = savedState(); });
  EXPECT_EQ(opens["group.sav"], 1) << "the changed file is read again";
  // The roster put back is of the save before; the profile of that save is its ".bak".
  EXPECT_EQ(loaded, std::make_pair(2, 2));
}

// The toast names the reason the system gave for the failed write, not a guess.
TEST_F(ProfileSaveFailureTest, TheFailureToldIsTheOneTheSystemGave) {
  // A full disk and a used-up quota share a text, as do missing rights and a read-only file
  // system; EIO and 0, where no cause is given, get the general one.
  const struct {
    int cause;
    const char* key;
  } cases[] = {{ENOSPC, "T_GAME_SAVE_FAILED_DISK_FULL"},
               {EDQUOT, "T_GAME_SAVE_FAILED_DISK_FULL"},
               {EACCES, "T_GAME_SAVE_FAILED_NO_ACCESS"},
               {EROFS, "T_GAME_SAVE_FAILED_NO_ACCESS"},
               {ENOENT, "T_GAME_SAVE_FAILED_NO_FOLDER"},
               {EIO, "T_GAME_SAVE_FAILED"},
               {0, "T_GAME_SAVE_FAILED"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.key);
    EXPECT_STREQ(PlayerProfile::saveFailureTextKey(row.cause), row.key);
    saveState(1);  // a good save: the next failure is told again
    PlayerProfile::setFileWriter([cause = row.cause](const std::string& path, const void* data, size_t size) {
      if (fs::path(path).filename().string().rfind("user.sav", 0) != 0) return gx::gxWriteFileAtomically(path, data, size);
      // The cause travels in errno, so nothing may run between setting it and returning.
      errno = cause;
      return false;
    });
    testing::internal::CaptureStderr();
    gxtest::captureStdout([&] { saveState(2); });
    zqplatform::MainDispatchQueue::drain();
    const std::string log = testing::internal::GetCapturedStderr();
    PlayerProfile::setFileWriter({});
    // The line break is part of the match: where no text is loaded the key itself is shown, and
    // T_GAME_SAVE_FAILED would otherwise also be found inside T_GAME_SAVE_FAILED_DISK_FULL.
    EXPECT_NE(log.find(std::string("toast: ") + getLocalizedText(row.key) + "\n"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace vorrak::test
