/*
 * Gives profile tests an isolated place to load and save, and builds stored records of older
 * versions for them to read. ProfileSandbox redirects the data and cache folders and clears the
 * singletons, so the next access creates them against the temporary folder. ProfileTest holds a
 * sandbox as a member around the engine fixture. The two record builders write fields into a
 * chunk's stream purely by position, so their order of calls is the file format.
 */
#ifndef VORRAK_TESTS_DATA_PROFILETESTSUPPORT_H
#define VORRAK_TESTS_DATA_PROFILETESTSUPPORT_H

#include <stdlib.h>

#include <optional>
#include <string>

#include "../core/CoreTestSupport.h"
#include "../core/SaveFolder.h"
#include "core/DataChunk.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "files/GxUserDefault.h"
#include "party/Group.h"
#include "services/VorrakCloudManager.h"

namespace vorrak::test {

/// For its lifetime, the writable folder in a fresh folder (in memory where the system offers
/// it) and no profile or roster; the environment and the singletons are reset afterwards.
class ProfileSandbox {
 public:
  // The folder member is constructed before this body runs, so its paths are ready. The old values
  // are read before they are overwritten, and the singletons are dropped last so that none keeps a
  // path from the previous environment.
  ProfileSandbox() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) m_oldDataHome = old;
    if (const char* old = std::getenv("XDG_CACHE_HOME")) m_oldCacheHome = old;
    setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", folder.file("cache").c_str(), 1);
    resetSingletons();
  }
  // Singletons go first, while the variables still name the sandbox. The folder itself outlives
  // this body, since members are destroyed after it.
  ~ProfileSandbox() {
    resetSingletons();
    restore("XDG_DATA_HOME", m_oldDataHome);
    restore("XDG_CACHE_HOME", m_oldCacheHome);
  }
  ProfileSandbox(const ProfileSandbox&) = delete;
  ProfileSandbox& operator=(const ProfileSandbox&) = delete;

  static void resetSingletons() {
    PlayerProfile::purgeInstance();
    // An empty writer takes out whatever a test installed, which would otherwise carry on into the
    // next test.
    PlayerProfile::setFileWriter({});
    Group::purgeInstance();
    gameDataLoaded = false;
    gx::GxUserDefault::purgeSharedUserDefault();
    // Its cloud folder lies in the writable folder.
    VorrakCloudManager::purgeInstance();
  }

  vorraktest::SaveFolder folder;

 private:
  static void restore(const char* name, const std::optional<std::string>& value) {
    // An empty optional means the variable was not set at all, and it is then removed instead of
    // being set to an empty string.
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::optional<std::string> m_oldDataHome;
  std::optional<std::string> m_oldCacheHome;
};

/// The engine's headless director in a profile sandbox.
class ProfileTest : public CoreTest {
 protected:
  void SetUp() override {
    // The sandbox is a member, so it was built with the fixture and the environment already points
    // at the temporary folder when the engine starts.
    CoreTest::SetUp();
    ASSERT_TRUE(m_folder.valid());
  }
  void TearDown() override {
    // The singletons are dropped while the engine is still up. The sandbox drops them once more
    // when the fixture is destroyed.
    resetSingletons();
    CoreTest::TearDown();
  }

  static void resetSingletons() { ProfileSandbox::resetSingletons(); }

  /// A file in the save folder or the writable folder.
  static std::string savePath(const std::string& name) { return SaveGames::getFilePath(name); }
  static std::string writablePath(const std::string& name) { return SaveGames::getWritableDir() + "/" + name; }

  ProfileSandbox m_sandbox;
  // A reference into the sandbox, so it has to be declared after m_sandbox, which is initialised
  // first.
  vorraktest::SaveFolder& m_folder = m_sandbox.folder;
};

// A user record of any stored version, written field by field from the file's table: each
// field only from the version that added it. Every value differs from a new profile's.
inline DataChunk* userRecordOfVersion(uint16_t version, int16_t socialInterval = 7) {
  DataChunk* record = DataChunk::create(kPlayerProfileChunk, version);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString("Fixture");
  out.writeInt(17);
  out.writeInt(9);
  // Twelve ints in a row, 1, 4, 7 and so on up to 34; as they all differ, a reader that swaps or
  // skips one is noticed.
  for (int i = 0; i < 12; ++i) out.writeInt(i * 3 + 1);
  out.writeFloat(0.25f);
  out.writeFloat(0.125f);
  out.writeFloat(1.0f);
  out.writeShort(1);
  out.writeShort(1);
  // Lists are written as a count followed by their entries, so a count must be changed together
  // with the strings after it.
  out.writeInt(1);
  out.writeString("a");
  out.writeInt(2);
  out.writeString("b");
  out.writeString("c");
  out.writeInt(1);
  out.writeString("f");
  out.writeInt(1);
  out.writeString("t1");
  out.writeString("t2");
  out.writeFloat(0.3f);
  out.writeInt(4);
  out.writeShort(0);
  out.writeShort(socialInterval);
  out.writeShort(1);
  out.writeShort(-5);
  out.writeShort(300);
  out.writeString("loc_a");
  out.writeString("loc_b");
  // Flag sets of one byte each: 0x08 has bit 3 set, 0x04 bit 2 and 0x01 bit 0.
  const unsigned char hints = 0x08, bonuses = 0x04, oneTime = 0x01;
  out.writeBytes(1, &hints);
  out.writeBytes(1, &bonuses);
  out.writeBytes(1, &oneTime);
  out.writeShort(1);
  // Two inventory entries, each an int item id followed by a long amount: 3400 gold and 2 health
  // potions.
  out.writeInt(2);
  out.writeInt(kItemGold);
  out.writeLong(3400);
  out.writeInt(kItemHealthPotion);
  out.writeLong(2);
  out.writeShort(1);
  out.writeShort(7);
  out.writeString("gen_7");
  out.writeShort(2);
  out.writeShort(1);
  out.writeShort(1);
  out.writeShort(0);
  out.writeShort(0);
  if (version >= 1) out.writeLong(1234);
  if (version >= 2) {
    out.writeShort(1);
    out.writeLong(1700000000);
    out.writeInt(9);
  }
  if (version >= 3) out.writeInt(2);
  // Nothing is tied to version 4, so a record of that version has the same fields as one of
  // version 3 and differs in its version number.
  if (version >= 5) {
    out.writeString("");
    out.writeLong(111);
    out.writeLong(222);
    out.writeLong(3725);
    out.writeInt(19000);
    out.writeInt(4);
  }
  if (version >= 6) {
    out.writeString("q_intro");
    out.writeShort(1);
  }
  if (version >= 7) {
    out.writeShort(0);
    out.writeShort(1);
  }
  if (version >= 8) {
    out.writeShort(1);
    out.writeInt(31);
  }
  if (version >= 9) out.writeInt(8);
  if (version >= 10) {
    out.writeInt(6);
    out.writeShort(0);
    out.writeInt(1);
  }
  if (version >= 11) {
    out.writeShort(1);
    out.writeShort(1);
  }
  return record;
}

inline DataChunk* onlineRecordOfVersion(uint16_t version) {
  DataChunk* record = DataChunk::create(kOnlineConfigChunk, version);
  DataChunkOutputStream& out = *record->getOutputStream();
  // Each table is a count followed by key and value pairs. The first two have one entry, then come
  // two ints on their own and a table of three.
  out.writeInt(1);
  out.writeString("DefaultInterstitials.AdmobInterstitials.weight");
  out.writeInt(9);
  out.writeInt(1);
  out.writeString("Offerwall.Extra.weight");
  out.writeInt(3);
  out.writeInt(900);
  out.writeInt(12);
  out.writeInt(3);
  out.writeString("RateMe.rateme.timeout.7");
  out.writeInt(45);
  out.writeString("launches");
  out.writeInt(3);
  out.writeString("second_timeout_key");
  out.writeInt(9);
  // Version 1 appends an int and one more table at the end, leaving the earlier layout unchanged.
  if (version >= 1) {
    out.writeInt(30);
    out.writeInt(1);
    out.writeString("DoubleXP");
    out.writeInt(5);
  }
  return record;
}

}  // namespace vorrak::test

#endif
