// A save interrupted at any byte, by a failing write or by the process dying, must leave a
// file that loads as the state before the save or the state after it, never neither.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GxTestSupport.h"
#include "SaveFolder.h"
#include "core/DataChunk.h"
#include "files/GxAtomicFile.h"

namespace {

using vorrak::DataChunk;

class InterruptedSaveTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.valid());

    // Before the interrupted save: "older" in the backup, "old" in the file.
    ASSERT_TRUE(DataChunk::saveToFile(tree("older"), m_path));
    ASSERT_TRUE(DataChunk::saveToFile(tree("old"), m_path));
    m_main = read(m_path);
    m_backup = read(m_path + ".bak");
    std::ostringstream record;
    DataChunk::write(tree("new"), record);
    m_newSize = record.str().size() + 4;
  }

  // Small on purpose: every byte of the file is one interruption.
  static DataChunk* tree(const std::string& state) {
    DataChunk* root = DataChunk::create(vorrak::kGroupChunk, 1);
    root->getOutputStream()->writeString(state);
    return root;
  }

  static std::string read(const std::string& path) { return vorraktest::SaveFolder::read(path); }

  static std::string stateOf(DataChunk* root) { return root ? root->getInputStream()->readString() : "neither"; }

  // Puts the files back as they were before the interrupted save, leftovers removed.
  void restore() {
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.file(""))) {
      std::filesystem::remove(entry.path());
    }
    std::ofstream(m_path, std::ios::binary) << m_main;
    std::ofstream(m_path + ".bak", std::ios::binary) << m_backup;
  }

  // The bytes the save writes in its first call (the new file) or second (the backup).
  size_t sizeOfCall(int call) const { return call == 1 ? m_newSize : m_main.size(); }

  vorraktest::SaveFolder m_folder;
  const std::string m_path = m_folder.file("group.sav");
  std::string m_main;
  std::string m_backup;
  size_t m_newSize = 0;
};

TEST_F(InterruptedSaveTest, AWriteFailingAtAnyByteKeepsTheOldState) {
  for (int failingCall : {1, 2}) {
    for (size_t failAfter = 0; failAfter <= sizeOfCall(failingCall); ++failAfter) {
      SCOPED_TRACE(testing::Message() << "call " << failingCall << ", byte " << failAfter);
      restore();
      int call = 0;
      const auto writer = [&](const std::string& path, const void* data, size_t length) {
        if (++call != failingCall) return gx::gxWriteFileAtomically(path, data, length);
        std::ofstream(path + ".partial", std::ios::binary).write(static_cast<const char*>(data), failAfter);
        return false;
      };
      bool saved = false;
      gxtest::captureStdout([&] { saved = DataChunk::saveToFile(tree("new"), m_path, writer); });
      // A failed backup refresh still leaves the new state saved.
      EXPECT_EQ(saved, failingCall == 2);
      if (failingCall == 1) {
        EXPECT_EQ(read(m_path), m_main);
      }
      EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), failingCall == 1 ? "old" : "new");
      EXPECT_EQ(read(m_path + ".bak"), m_backup);
    }
  }
}

TEST_F(InterruptedSaveTest, AProcessKilledAtAnyByteLeavesTheOldOrTheNewState) {
  // The kernel stops the child with SIGXFSZ once the file being written would grow past the
  // limit: a real death inside the real writer, at every byte of the new file and of the backup.
  for (int killedCall : {1, 2, 0}) {
    const size_t last = killedCall == 0 ? 0 : sizeOfCall(killedCall) - 1;
    for (size_t limit = 0; limit <= last; ++limit) {
      SCOPED_TRACE(testing::Message() << "call " << killedCall << ", byte " << limit);
      restore();
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        int call = 0;
        const auto writer = [&](const std::string& path, const void* data, size_t length) {
          if (++call == killedCall) {
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
          }
          return gx::gxWriteFileAtomically(path, data, length);
        };
        _exit(DataChunk::saveToFile(tree("new"), m_path, writer) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (killedCall != 0) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      }

      EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), killedCall == 1 ? "old" : "new");
      EXPECT_EQ(stateOf(DataChunk::readFile(m_path + ".bak")), killedCall == 0 ? "old" : "older");
      // Leftovers of the dead writer do not stop the next save.
      ASSERT_TRUE(DataChunk::saveToFile(tree("after"), m_path));
      EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), "after");
    }
  }
}

// The default save writes only the new file's bytes; the backup is the previous file under a
// second name. Killed at any byte of the new file, it leaves the old state with its backup, and
// neither its leftovers nor a stale second name stop the next save.
TEST_F(InterruptedSaveTest, TheDefaultSaveKilledAtAnyByteLeavesTheOldState) {
  for (size_t limit = 0; limit < m_newSize; ++limit) {
    SCOPED_TRACE(testing::Message() << "byte " << limit);
    restore();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      const rlimit fileSize{limit, limit};
      setrlimit(RLIMIT_FSIZE, &fileSize);
      _exit(DataChunk::saveToFile(tree("new"), m_path) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    EXPECT_EQ(read(m_path), m_main);
    EXPECT_EQ(read(m_path + ".bak"), m_backup);
  }
  std::ofstream(m_path + ".bak.link", std::ios::binary) << "stale";
  ASSERT_TRUE(DataChunk::saveToFile(tree("new"), m_path));
  EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), "new");
  EXPECT_EQ(read(m_path + ".bak"), m_main);
  ASSERT_TRUE(DataChunk::saveToFile(tree("after"), m_path));
  EXPECT_EQ(stateOf(DataChunk::readFile(m_path)), "after");
  EXPECT_EQ(stateOf(DataChunk::readFile(m_path + ".bak")), "new");
}

}  // namespace
