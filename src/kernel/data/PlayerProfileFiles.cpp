// The profile's three files: "user.sav" (type 35), "onlinecfg.sav" (type 36) and "device.sav"
// (type 40). The user record gates every field added after the first version on the stored
// version, so files of every earlier version still load.

#include <cerrno>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "base/GxLog.h"
#include "core/DataChunkSet.h"
#include "core/FileHelpers.h"
#include "data/AchievementProgress.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ProfileClock.h"
#include "data/SaveGames.h"
#include "files/GxFileUtils.h"
#include "framework/core/Framework.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "party/Group.h"

namespace vorrak {

namespace {

// createUserRecord stamps this number on a record and writes its fields without any gate. A new
// field therefore goes at the very end of the writer, this number goes up by one, and
// readUserRecord reads the field behind a gate on the new number. The highest gate in the reader
// is 11, so records of version 11 and 12 read alike.
constexpr uint16_t kUserVersion = 12;
constexpr uint16_t kOnlineConfigVersion = 1;

// Shared by the DataChunkSet in save() and by writeFile, so a writer set once serves the roster,
// the user record, the online config and the device id.
DataChunk::FileWriter s_fileWriter;

constexpr const char* kUserFile = "user.sav";
constexpr const char* kGroupFile = "group.sav";

std::string userPath() { return SaveGames::getFilePath(kUserFile); }
std::string onlineConfigPath() { return SaveGames::getWritableDir() + "/" + "onlinecfg.sav"; }
std::string devicePath() { return gx::GxFileUtils::sharedFileUtils()->getWritablePath() + "device.sav"; }

// A flag takes a full short. Some fields are read back with "== 1" instead of readFlag; both agree
// as long as nothing but 0 or 1 is written here.
void writeFlag(DataChunkOutputStream& out, bool value) { out.writeShort(value ? 1 : 0); }
bool readFlag(DataChunkInputStream& in) { return in.readShort() != 0; }

// A stored float that is not a number, or infinite, counts as absent: the value keeps its
// default instead of reaching the sound engine.
void readFinite(DataChunkInputStream& in, float& value) {
  // The float is taken from the stream before it is judged, so a rejected one still uses up its
  // place and the next field lines up.
  const float stored = in.readFloat();
  if (std::isfinite(stored)) value = stored;
}

void writeStrings(DataChunkOutputStream& out, const std::vector<std::string>& strings) {
  out.writeInt(static_cast<int32_t>(strings.size()));
  for (const std::string& text : strings) out.writeString(text);
}

// Counts come from the file: reading stops at the first failed read, so a damaged count cannot
// make the loop run on.
std::vector<std::string> readStrings(DataChunkInputStream& in) {
  std::vector<std::string> strings;
  const int32_t count = in.readInt();
  for (int32_t i = 0; i < count; ++i) {
    std::string text = in.readString();
    // The check comes before push_back, so the text of the failed read is not added. A zero or
    // negative count skips the loop and gives an empty list.
    if (in.hasFailed()) break;
    strings.push_back(std::move(text));
  }
  return strings;
}

void writeIntMap(DataChunkOutputStream& out, const PlayerProfile::StringIntMap& map) {
  out.writeInt(static_cast<int32_t>(map.size()));
  for (const auto& [key, value] : map) {
    out.writeString(key);
    out.writeInt(value);
  }
}

// Calls `entry` with each (position, key, value) read.
template <typename Entry>
void readEntries(DataChunkInputStream& in, Entry entry) {
  const int32_t count = in.readInt();
  for (int32_t i = 0; i < count; ++i) {
    std::string key = in.readString();
    const int32_t value = in.readInt();
    // Key and value are both read before this check, so `entry` never gets a key whose value is
    // missing.
    if (in.hasFailed()) break;
    entry(i, std::move(key), value);
  }
}

void mergeIntMap(DataChunkInputStream& in, PlayerProfile::StringIntMap& map) {
  // Keys the file lacks keep their present value, which is how the defaults of setOnlineDefaults
  // outlive an older file. A key that occurs twice ends with its later value.
  readEntries(in, [&map](int32_t, std::string key, int32_t value) { map[std::move(key)] = value; });
}

}  // namespace

// `cause` is an errno value. save() passes 0 when a write failed without setting errno, or when
// just the achievements failed, and that ends in the general text.
const char* PlayerProfile::saveFailureTextKey(int cause) {
  switch (cause) {
    case ENOSPC:
    case EDQUOT:
      return "T_GAME_SAVE_FAILED_DISK_FULL";
    case EACCES:
    case EPERM:
    case EROFS:
      return "T_GAME_SAVE_FAILED_NO_ACCESS";
    case ENOENT:
    case ENOTDIR:
      return "T_GAME_SAVE_FAILED_NO_FOLDER";
    default:
      return "T_GAME_SAVE_FAILED";
  }
}

void PlayerProfile::setOnlineDefaults() {
  m_interstitialWeights["DefaultInterstitials.AdmobInterstitials.weight"] = 4;
  m_interstitialWeights["DefaultInterstitials.ChartboostInterstitials.weight"] = 2;
  m_interstitialWeights["DefaultInterstitials.AdColonyInterstitials.weight"] = 6;
  m_interstitialWeights["DefaultInterstitials.SponsorpayInterstitials.weight"] = 0;
  m_offerwallWeights["Offerwall.SponsorpayOfferwall.weight"] = 1;
  m_offerwallWeights["Offerwall.SuperSonicOfferwall.weight"] = 0;
  m_rateMeTimeouts["RateMe.rateme.timeout.0"] = 30;
  m_rateMeTimeouts["RateMe.rateme.timeout.1"] = 120;
}

void PlayerProfile::setFileWriter(DataChunk::FileWriter writer) { s_fileWriter = std::move(writer); }

// Gives fields the value they keep when a record is missing or too old to hold them. It must run
// before every attempt at a record, because readUserRecord assigns members as it goes and a failed
// read leaves them half filled.
void PlayerProfile::resetBeforeLoad() {
  m_playerName.clear();
  for (int32_t item : {kItemGold, kItemManaPotion, kItemHealthPotion}) m_inventory->setCount(item, 0);
  m_playerLevel = 1;
  m_detailLevel = 2;
  m_effectsOn = true;
  m_soundOn = true;
  m_startCount = 0;
  m_socialPopupInterval = 4;
  m_statCounters.fill(0);
  m_interstitialWeights.clear();
  m_offerwallWeights.clear();
  m_rateMeTimeouts.clear();
  // Must come after the three maps are cleared, or the defaults would be wiped again.
  setOnlineDefaults();
  m_interstitialRefresh = 600;
  m_supersonicTimer = 0;
  m_deviceRewardGranted = false;
  m_legacyText1 = "\xFF";
  m_legacyText2 = "\xFF";
  m_musicVolume = 0.5f;
  m_soundVolume = 0.75f;
  m_animationSpeedOption = defaultAnimationSpeedOption();
  m_vibrationIntensity = 0.5f;
  m_vibrationOn = false;
  m_legacyList1.clear();
  m_legacyList2.clear();
  m_legacyFlags.clear();
  m_worldMapMarker = {-1, -1};
  m_campaignDifficulty = 0;
  m_currentLocationId.clear();
  m_routeLocationId.clear();
  // The point from which createUserRecord counts play time, so time before the load is not added
  // to the total.
  m_sessionStart = systemMicroseconds();
  m_lastSaveTime = m_sessionStart;
  m_dailyRewardDay = localDayNumber(m_sessionStart / 1000000);
  m_dailyRewardStreak = 0;
  m_legacyTime = 0;
  m_totalPlayTime = 0;
  m_lastQuestId.clear();
  m_arenaBestWaves = 0;
  // True suits a new profile; readUserRecord turns it off for records too old to hold the flag.
  m_firstPlayPending = true;
  m_arenaRewardCards = 0;
  m_showChangelog = false;
  m_repairOldBattleSave = false;
  m_migrationMarker = 0;
}

void PlayerProfile::load(const DataChunk* chunk) {
  // Saves a kill cut short leave their temporary files behind.
  removeStaleTemporaryFiles(SaveGames::getSaveDir());
  removeStaleTemporaryFiles(SaveGames::getWritableDir());
  resetBeforeLoad();
  // A given chunk takes the place of user.sav, which is then not read. The online config still
  // comes from its own file.
  if (chunk) {
    m_freshProfile = false;
    readUserRecord(*chunk);
  } else {
    m_freshProfile = !loadUserFile();
  }
  // Without this file the defaults from resetBeforeLoad stay in force.
  if (const DataChunk* online = DataChunk::loadFromFile(onlineConfigPath())) readOnlineConfig(*online);
  // There is no game-network player on this platform to take the name from.
  if (m_playerName.empty()) m_playerName = getLocalizedText("T_GAME_DEFAULT_PLAYER_NAME");
  // The marker stays 0 for records older than version 10, and createUserRecord always writes 1. A
  // version 9 record with a start count of 5 therefore enters here; once saved, it loads with
  // marker 1 and passes by. m_showChangelog is stored too, so what it was at the save comes back
  // by itself.
  if (m_startCount >= 1 && m_migrationMarker <= 0) {
    m_showChangelog = true;
    if (SaveGames::hasOldRestartSave()) m_repairOldBattleSave = true;
  }
}

// Returns false when there is nothing to load, which load() turns into a fresh profile. When
// user.sav is cut short but user.sav.bak is whole, the first is put aside, the second is loaded
// and the result is true.
bool PlayerProfile::loadUserFile() {
  const std::string path = userPath();
  const DataChunk* chosen = DataChunk::loadFromFile(path);
  if (!chosen) return false;
  if (readUserRecord(*chosen)) return true;
  // A record that ends before its last field is damaged, whatever its checksum says: every
  // copy holding it is kept aside, and the first other copy that reads whole loads.
  const std::string chosenPayload = chosen->getPayload();
  std::string loadedFrom;
  std::vector<std::string> damaged;
  // loadFromFile does not tell which copy it chose, so both are read again and compared by payload
  // with the one that failed.
  for (const std::string& copyPath : {path, path + ".bak"}) {
    const DataChunk* copy = DataChunk::readFile(copyPath);
    // A copy that gives no record is passed over: neither loaded nor put aside.
    if (!copy) continue;
    if (copy->getPayload() != chosenPayload) {
      // Once one copy has loaded, a further one with other content is left where it is; reading it
      // would overwrite the members just filled.
      if (!loadedFrom.empty()) continue;
      // The failed read before this one has left its values in the members.
      resetBeforeLoad();
      if (readUserRecord(*copy)) {
        loadedFrom = copyPath;
        continue;
      }
    }
    // Reached by copies that hold the failed payload and by a different copy that failed its own
    // read.
    damaged.push_back(copyPath);
  }
  std::string kept;
  for (const std::string& copyPath : damaged) {
    const std::string aside = DataChunk::keepDamagedAside(copyPath);
    kept += (kept.empty() ? "" : ", ") + (aside.empty() ? copyPath + " (could not be moved)" : aside);
  }
  if (!loadedFrom.empty()) {
    gx::engineLog("PlayerProfile: the profile in %s ends early, kept as %s; loaded %s", path.c_str(), kept.c_str(),
                  loadedFrom.c_str());
    return true;
  }
  gx::engineLog("PlayerProfile: the profile in %s ends early in every copy, kept as %s; starting a new profile",
                path.c_str(), kept.c_str());
  // Clears what the last failed read left behind, so the new profile does not start with pieces of
  // the damaged one.
  resetBeforeLoad();
  return false;
}

// The record has no field names or lengths, so order and width of the reads are the format and
// must mirror createUserRecord exactly. Failure is asked for once, at the end; by then members
// have already changed, so a caller that gets false has to reset them. Bytes after the last known
// field are not looked at.
bool PlayerProfile::readUserRecord(const DataChunk& record) {
  const int version = record.getVersion();
  // The stream works on this local buffer, so it must not be used after the method returns.
  std::stringbuf payload(record.getPayload());
  DataChunkInputStream& in = *DataChunkInputStream::create(&payload);
  m_playerName = in.readString();
  m_playerLevel = in.readInt();
  m_startCount = in.readInt();
  // The number of counters is not stored: it is the size of the array. Changing that size would
  // shift the fields behind it in existing files.
  for (int32_t& counter : m_statCounters) counter = in.readInt();
  readFinite(in, m_musicVolume);
  readFinite(in, m_soundVolume);
  readFinite(in, m_vibrationIntensity);
  m_friendlyFire = readFlag(in);
  m_vibrationOn = readFlag(in);
  m_legacyList1 = readStrings(in);
  m_legacyList2 = readStrings(in);
  m_legacyFlags.clear();
  readEntries(in, [this](int32_t, std::string key, int32_t value) { m_legacyFlags[std::move(key)] = value != 0; });
  m_legacyText1 = in.readString();
  m_legacyText2 = in.readString();
  readFinite(in, m_animationSpeedOption);
  m_loadingHintCount = in.readInt();
  m_adsEnabled = in.readShort() == 1;
  m_socialPopupInterval = in.readShort();
  m_deviceRewardGranted = in.readShort() == 1;
  m_worldMapMarker.x = in.readShort();
  m_worldMapMarker.y = in.readShort();
  m_currentLocationId = in.readString();
  m_routeLocationId = in.readString();
  // These three read their own part of the same stream, so a change to what they write moves the
  // fields that follow.
  m_hintFlags.read(&in);
  m_bonusFlags.read(&in);
  m_oneTimeFlags.read(&in);
  m_mainMenuReached = readFlag(in);
  m_inventory->readBody(in);
  // Needed because loadUserFile can read a second record after a failed one, and resetBeforeLoad
  // does not empty this list.
  m_generatedMaps.clear();
  const int16_t maps = in.readShort();
  for (int16_t i = 0; i < maps; ++i) {
    GeneratedMapEntry entry;
    entry.number = in.readShort();
    entry.name = in.readString();
    entry.value = in.readShort();
    if (in.hasFailed()) break;
    m_generatedMaps.push_back(std::move(entry));
  }
  m_fifthSlotUnlockShown = readFlag(in);
  m_detailLevel = in.readShort();
  m_effectsOn = readFlag(in);
  m_soundOn = readFlag(in);
  if (version >= 1) m_enemiesDefeated = static_cast<int32_t>(in.readLong());
  // The gates follow the order in which fields were appended. A version 2 record ends after this
  // block, and members behind higher gates keep what they held before.
  if (version >= 2) {
    m_analyticsAccepted = readFlag(in);
    m_analyticsAskTime = in.readLong();
    m_analyticsPopupInterval = in.readInt();
  }
  if (version >= 3) m_worldMapMode = in.readInt();
  if (version >= 5) {
    // This string is read and dropped to reach the fields behind it; the writer puts an empty one
    // in its place.
    in.readString();
    m_lastSaveTime = in.readLong();
    m_legacyTime = in.readLong();
    m_totalPlayTime = in.readLong();
    m_dailyRewardDay = in.readInt();
    m_dailyRewardStreak = in.readInt();
  }
  if (version >= 6) {
    m_lastQuestId = in.readString();
    m_firstPlayPending = readFlag(in);
  } else {
    // A record already exists here, so the player counts as having played, and the true set by
    // resetBeforeLoad must not stay.
    m_firstPlayPending = false;
  }
  if (version >= 7) {
    m_cloudReminderOn = readFlag(in);
    m_cloudFirstStartAnswered = readFlag(in);
  }
  if (version >= 8) {
    m_fasterMovement = readFlag(in);
    m_arenaBestWaves = in.readInt();
  }
  if (version >= 9) m_campaignDifficulty = in.readInt();
  if (version >= 10) {
    m_arenaRewardCards = in.readInt();
    m_showChangelog = readFlag(in);
    m_migrationMarker = in.readInt();
  }
  if (version >= 11) {
    m_arenaUnlocked = readFlag(in);
    m_repairOldBattleSave = readFlag(in);
  }
  // One failed read anywhere makes the record count as incomplete, including one that is shorter
  // than its version promises.
  return !in.hasFailed();
}

void PlayerProfile::readOnlineConfig(const DataChunk& record) {
  std::stringbuf payload(record.getPayload());
  DataChunkInputStream& in = *DataChunkInputStream::create(&payload);
  mergeIntMap(in, m_interstitialWeights);
  mergeIntMap(in, m_offerwallWeights);
  m_interstitialRefresh = in.readInt();
  m_supersonicTimer = in.readInt();
  // Rate-me keys are numbered by their place in the file.
  readEntries(in, [this](int32_t position, std::string key, int32_t value) {
    // The position counts entries of any key, starting at 0. A key with "timeout" in third place
    // becomes "RateMe.rateme.timeout.2", whatever number it carried; other keys stay as they are.
    if (key.find("timeout") != std::string::npos) key = "RateMe.rateme.timeout." + std::to_string(position);
    m_rateMeTimeouts[std::move(key)] = value;
  });
  // Version 0 files end before these fields.
  if (record.getVersion() >= 1) {
    m_offerTimeout = in.readInt();
    mergeIntMap(in, m_offerWeights);
  }
}

// Besides building the record this changes the profile: it stamps the save time and moves the play
// time forward. Field order and widths must match readUserRecord.
DataChunk* PlayerProfile::createUserRecord() {
  DataChunk* record = DataChunk::create(kPlayerProfileChunk, kUserVersion);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString(m_playerName);
  out.writeInt(m_playerLevel);
  out.writeInt(m_startCount);
  for (int32_t counter : m_statCounters) out.writeInt(counter);
  out.writeFloat(m_musicVolume);
  out.writeFloat(m_soundVolume);
  out.writeFloat(m_vibrationIntensity);
  writeFlag(out, m_friendlyFire);
  writeFlag(out, m_vibrationOn);
  writeStrings(out, m_legacyList1);
  writeStrings(out, m_legacyList2);
  // The same layout as writeIntMap, with the flags as 0 or 1, so readEntries can read it back.
  out.writeInt(static_cast<int32_t>(m_legacyFlags.size()));
  for (const auto& [key, value] : m_legacyFlags) {
    out.writeString(key);
    out.writeInt(value ? 1 : 0);
  }
  out.writeString(m_legacyText1);
  out.writeString(m_legacyText2);
  out.writeFloat(m_animationSpeedOption);
  out.writeInt(m_loadingHintCount);
  writeFlag(out, m_adsEnabled);
  out.writeShort(static_cast<int16_t>(m_socialPopupInterval));
  writeFlag(out, m_deviceRewardGranted);
  // The marker travels as two shorts, so its coordinates have to stay within -32768 to 32767 to
  // come back unchanged; the initial -1 does.
  out.writeShort(static_cast<int16_t>(m_worldMapMarker.x));
  out.writeShort(static_cast<int16_t>(m_worldMapMarker.y));
  out.writeString(m_currentLocationId);
  out.writeString(m_routeLocationId);
  m_hintFlags.write(&out);
  m_bonusFlags.write(&out);
  m_oneTimeFlags.write(&out);
  writeFlag(out, m_mainMenuReached);
  m_inventory->writeBody(out);
  // The count is a short, so the list must not grow beyond 32767 entries.
  out.writeShort(static_cast<int16_t>(m_generatedMaps.size()));
  for (const GeneratedMapEntry& entry : m_generatedMaps) {
    out.writeShort(entry.number);
    out.writeString(entry.name);
    out.writeShort(entry.value);
  }
  writeFlag(out, m_fifthSlotUnlockShown);
  out.writeShort(static_cast<int16_t>(m_detailLevel));
  writeFlag(out, m_effectsOn);
  writeFlag(out, m_soundOn);
  out.writeLong(m_enemiesDefeated);
  writeFlag(out, m_analyticsAccepted);
  out.writeLong(m_analyticsAskTime);
  out.writeInt(m_analyticsPopupInterval);
  out.writeInt(m_worldMapMode);
  out.writeString("");
  const int64_t now = systemMicroseconds();
  m_lastSaveTime = now;
  out.writeLong(m_lastSaveTime);
  out.writeLong(m_legacyTime);
  // Microseconds become whole seconds: 90,500,000 adds 90. Moving the session start to the same
  // clock reading keeps the next save from counting this stretch twice.
  m_totalPlayTime += (now - m_sessionStart) / 1000000;
  m_sessionStart = now;
  out.writeLong(m_totalPlayTime);
  out.writeInt(m_dailyRewardDay);
  out.writeInt(m_dailyRewardStreak);
  out.writeString(m_lastQuestId);
  writeFlag(out, m_firstPlayPending);
  writeFlag(out, m_cloudReminderOn);
  writeFlag(out, m_cloudFirstStartAnswered);
  writeFlag(out, m_fasterMovement);
  out.writeInt(m_arenaBestWaves);
  out.writeInt(m_campaignDifficulty);
  out.writeInt(m_arenaRewardCards);
  writeFlag(out, m_showChangelog);
  // Always 1, not the member, so that load() treats the next start as already migrated.
  out.writeInt(1);
  writeFlag(out, m_arenaUnlocked);
  writeFlag(out, m_repairOldBattleSave);
  return record;
}

DataChunk* PlayerProfile::createOnlineConfigRecord() const {
  DataChunk* record = DataChunk::create(kOnlineConfigChunk, kOnlineConfigVersion);
  DataChunkOutputStream& out = *record->getOutputStream();
  writeIntMap(out, m_interstitialWeights);
  writeIntMap(out, m_offerwallWeights);
  out.writeInt(m_interstitialRefresh);
  out.writeInt(m_supersonicTimer);
  writeIntMap(out, m_rateMeTimeouts);
  out.writeInt(m_offerTimeout);
  writeIntMap(out, m_offerWeights);
  return record;
}

// Tries every write even when an earlier one failed. The user record is returned in either case;
// whether the save succeeded is told by m_lastSaveWritten.
DataChunk* PlayerProfile::save() {
  // The roster and the profile change together (gold for a character, say): they are written
  // as one set, which always loads as one save, however this one ends.
  std::vector<std::pair<std::string, DataChunk*>> records;
  if (gameDataLoaded) {
    if (DataChunk* group = Group::getInstance()->createDataChunk()) records.emplace_back(kGroupFile, group);
  }
  // Its errno is not noted, so a failure here alone is told with the general text.
  const bool achievementsWritten = saveAchievementProgress();
  m_freshProfile = false;
  DataChunk* user = createUserRecord();
  records.emplace_back(kUserFile, user);
  DataChunkSet progress(SaveGames::getSaveDir(), {kGroupFile, kUserFile}, s_fileWriter);
  // The system's reason for the first write that failed: the player is told that one.
  int cause = 0;
  // errno is read straight after the write whose result comes in; a call in between could replace
  // it. The first cause that is not 0 stays.
  const auto noteFailure = [&cause](bool written) {
    if (!written && cause == 0) cause = errno;
    return written;
  };
  // Successful calls do not clear errno, so it is zeroed before each write. Otherwise an old code
  // could be shown as the reason.
  errno = 0;
  const bool progressWritten = noteFailure(progress.write(records));
  errno = 0;
  const bool onlineConfigWritten = noteFailure(writeFile(createOnlineConfigRecord(), onlineConfigPath()));
  errno = 0;
  const bool deviceWritten = noteFailure(saveDeviceId(getDeviceId()));
  m_lastSaveWritten = progressWritten && achievementsWritten && onlineConfigWritten && deviceWritten;
  if (m_lastSaveWritten) {
    // A success arms the message again. Two failures in a row show one toast, and a failure after
    // a later success shows another.
    m_saveFailureTold = false;
  } else if (!m_saveFailureTold) {
    m_saveFailureTold = true;
    zqplatform::FrameworkWrapper::displayToast(getLocalizedText(saveFailureTextKey(cause)), 1);
  }
  return user;
}

// The file is read on the first call alone. The separate flag lets even an empty id count as
// known, so later saves do not load it again.
std::string PlayerProfile::getDeviceId() {
  if (!m_deviceIdKnown) {
    m_deviceId = loadDeviceId();
    m_deviceIdKnown = true;
  }
  return m_deviceId;
}

// Leaves m_deviceId alone: once the id is known, getDeviceId keeps returning the old one after a
// different id is saved here.
bool PlayerProfile::saveDeviceId(const std::string& id) {
  DataChunk* record = DataChunk::create(kDeviceIdChunk, 0);
  record->getOutputStream()->writeString(id);
  return writeFile(record, devicePath());
}

bool PlayerProfile::writeFile(DataChunk* record, const std::string& path) {
  return DataChunk::saveToFile(record, path, s_fileWriter);
}

// A stored id wins over the installation id, so a device keeps its id after the first save even if
// the framework later reports another.
std::string PlayerProfile::loadDeviceId() {
  std::string id = zqutil::Framework::getUniqueInstallationID();
  if (DataChunk* record = DataChunk::loadFromFile(devicePath())) id = record->getInputStream()->readString();
  return id;
}

}  // namespace vorrak
