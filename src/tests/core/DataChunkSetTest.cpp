// Files written as one set must load as one save, whatever cut the save short.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "SaveFolder.h"
#include "core/DataChunk.h"
#include "core/DataChunkSet.h"
#include "core/FileHelpers.h"
#include "files/GxAtomicFile.h"

namespace {

using vorrak::DataChunk;
using vorrak::DataChunkSet;

namespace fs = std::filesystem;

class DataChunkSetTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.valid()); }

  static DataChunk* record(uint16_t type, int value) {
    DataChunk* root = DataChunk::create(type, 1);
    root->getOutputStream()->writeInt(value);
    return root;
  }
  DataChunkSet set(DataChunk::FileWriter writer = {}) const {
    return DataChunkSet(m_folder.file("saves"), {"group.sav", "user.sav"}, std::move(writer));
  }
  /// Saves `value` into both files as one set.
  bool save(int value, DataChunk::FileWriter writer = {}) const {
    return set(std::move(writer))
        .write({{"group.sav", record(vorrak::kGroupChunk, value)}, {"user.sav", record(vorrak::kPlayerProfileChunk, value)}});
  }
  int load(const char* name) const {
    DataChunk* root = DataChunk::loadFromFile(m_folder.file(std::string("saves/") + name));
    return root ? root->getInputStream()->readInt() : -1;
  }
  /// The value both files load, or -2 when they differ.
  int loadPair() const {
    const int group = load("group.sav");
    return group == load("user.sav") ? group : -2;
  }
  int temporaryFiles() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(m_folder.file("saves"))) {
      count += entry.path().filename().string().find(".tmp-") != std::string::npos;
    }
    return count;
  }

  vorraktest::SaveFolder m_folder;
};

TEST_F(DataChunkSetTest, TheFilesOfOneSaveLoadTogetherAndKeepTheLastCompleteSave) {
  ASSERT_TRUE(save(1));
  ASSERT_TRUE(save(2));
  EXPECT_EQ(loadPair(), 2);
  // The roster's file of a third save is in place, the profile's is not: the second save loads,
  // also for the roster.
  const DataChunk::FileWriter profileFails = [](const std::string& path, const void* data, size_t size) {
    return path.find("user.sav") == std::string::npos && gx::gxWriteFileAtomically(path, data, size);
  };
  gxtest::captureStdout([&] { EXPECT_FALSE(save(3, profileFails)); });
  EXPECT_EQ(loadPair(), 2);
  // A second cut save: the orphaned roster copy of the third is never taken for a later one.
  gxtest::captureStdout([&] { EXPECT_FALSE(save(4, profileFails)); });
  EXPECT_EQ(loadPair(), 2);
  ASSERT_TRUE(save(5));
  EXPECT_EQ(loadPair(), 5);
}

// A copy of a member that no longer reads is kept aside when it is loaded; the set still loads
// as one whole save, and the saves after it go on from there.
TEST_F(DataChunkSetTest, ADamagedCopyIsKeptAsideAndTheSetLoadsAsOneSave) {
  const auto damage = [this](const std::string& name) {
    std::string bytes = vorraktest::SaveFolder::read(m_folder.file("saves/" + name));
    bytes[bytes.size() / 2] ^= 0x08;
    m_folder.write("saves/" + name, bytes);
    return bytes;
  };
  ASSERT_TRUE(save(1));
  ASSERT_TRUE(save(2));
  const std::string user = damage("user.sav");
  gxtest::captureStdout([&] { EXPECT_EQ(loadPair(), 1) << "the roster goes back with the profile"; });
  EXPECT_EQ(vorraktest::SaveFolder::read(m_folder.file("saves/user.sav.damaged")), user);
  ASSERT_TRUE(save(3));
  EXPECT_EQ(loadPair(), 3);

  const std::string backup = damage("group.sav.bak");
  const std::string log = gxtest::captureStdout([&] { EXPECT_EQ(loadPair(), 3); });
  EXPECT_NE(log.find("the file itself was loaded"), std::string::npos) << log;
  EXPECT_EQ(vorraktest::SaveFolder::read(m_folder.file("saves/group.sav.bak.damaged")), backup);
  ASSERT_TRUE(save(4));
  ASSERT_TRUE(save(5));
  EXPECT_EQ(loadPair(), 5);
  EXPECT_EQ(vorraktest::SaveFolder::read(m_folder.file("saves/user.sav.damaged")), user);
}

TEST_F(DataChunkSetTest, SomeMembersWrittenAloneStayInTheCurrentSave) {
  ASSERT_TRUE(save(1));
  // The profile alone (the roster was never loaded, so it did not change).
  ASSERT_TRUE(set().write({{"user.sav", record(vorrak::kPlayerProfileChunk, 7)}}));
  EXPECT_EQ(load("user.sav"), 7);
  EXPECT_EQ(load("group.sav"), 1);
  ASSERT_TRUE(save(8));
  EXPECT_EQ(loadPair(), 8);
}

TEST_F(DataChunkSetTest, FilesFromBeforeSetsStillLoad) {
  const std::string user = m_folder.file("saves/user.sav");
  ASSERT_TRUE(vorrak::createDirectories(user));
  ASSERT_TRUE(DataChunk::saveToFile(record(vorrak::kPlayerProfileChunk, 3), user));
  ASSERT_TRUE(DataChunk::saveToFile(record(vorrak::kGroupChunk, 3), m_folder.file("saves/group.sav")));
  EXPECT_EQ(loadPair(), 3);
  ASSERT_TRUE(save(4));
  EXPECT_EQ(loadPair(), 4);
  // The old files are the last complete save behind the new one.
  fs::remove(user);
  EXPECT_EQ(load("user.sav"), 3);
}

// A real death inside the real writer: SIGXFSZ at chosen bytes of each write of a save, and a
// plain exit right after each write (before the files swap places).
TEST_F(DataChunkSetTest, AProcessKilledAnywhereInASaveLoadsOneWholeSave) {
  ASSERT_TRUE(save(1));
  int expected = 1;
  for (int killedCall = 1; killedCall <= 2; ++killedCall) {
    for (const long limit : {0L, 1L, 20L, 40L, -1L}) {  // -1: after the whole write
      SCOPED_TRACE(testing::Message() << "write " << killedCall << ", byte " << limit);
      const int value = expected + 1;
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        int call = 0;
        const auto writer = [&](const std::string& path, const void* data, size_t length) {
          if (++call == killedCall && limit >= 0) {
            const rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &fileSize);
          }
          const bool written = gx::gxWriteFileAtomically(path, data, length);
          if (call == killedCall && limit < 0) _exit(3);
          return written;
        };
        save(value, writer);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const int loaded = loadPair();
      EXPECT_TRUE(loaded == expected || loaded == value) << loaded;
      expected = loaded;
    }
  }
}

// Random kills of a process that saves without pause. CI runs a few rounds; the campaign by
// hand sets VORRAK_KILL_ROUNDS (and reads the figures it prints).
TEST_F(DataChunkSetTest, RandomKillsWhileSavingAlwaysLeaveOneWholeSave) {
  const char* rounds = std::getenv("VORRAK_KILL_ROUNDS");
  const int count = rounds ? std::atoi(rounds) : 25;
  std::mt19937 draw(20240611);
  ASSERT_TRUE(save(0));
  int last = 0;
  int advanced = 0;
  int leftovers = 0;
  for (int round = 0; round < count; ++round) {
    SCOPED_TRACE(round);
    const int from = last;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      for (int value = from + 1;; ++value) {
        gx::GxAutoreleasePoolStack::sharedStack()->push();
        save(value);
        gx::GxAutoreleasePoolStack::sharedStack()->pop();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + draw() % 4000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    leftovers += temporaryFiles();
    const int loaded = loadPair();
    ASSERT_GE(loaded, from) << "the files of one save, never older than before";
    advanced += loaded > from;
    last = loaded;
    vorrak::removeStaleTemporaryFiles(m_folder.file("saves"));
    EXPECT_EQ(temporaryFiles(), 0);
  }
  std::printf("%d kills: every load was one whole save; %d moved on, %d temporary files left and removed\n", count,
              advanced, leftovers);
}

TEST_F(DataChunkSetTest, OnlyTheWritersTemporaryFilesAreTakenForStale) {
  const std::string folder = m_folder.file("saves");
  ASSERT_TRUE(save(1));
  for (const char* name : {"user.sav.tmp-a1B2c3", "user.sav.bak.tmp-ZZZZZZ", "notes.tmp-12", "x.tmp-1234567"}) {
    m_folder.write(std::string("saves/") + name, "left");
  }
  EXPECT_EQ(vorrak::removeStaleTemporaryFiles(folder), 2);
  EXPECT_TRUE(fs::exists(folder + "/notes.tmp-12"));
  EXPECT_TRUE(fs::exists(folder + "/x.tmp-1234567"));
  EXPECT_EQ(loadPair(), 1);
}

}  // namespace
