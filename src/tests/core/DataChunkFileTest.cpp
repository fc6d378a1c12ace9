/*
 * Tests how a tree of DataChunks is saved to disk and read back, on real files in a folder made
 * for the test. A save replaces the main file and keeps the previous valid one as ".bak". readFile
 * is strict and looks at one file, while loadFromFile falls back to the backup and moves damaged
 * copies aside. The tests damage, remove or block these files and then check which state survives.
 */
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "GxTestSupport.h"
#include "SaveFolder.h"
#include "core/DataChunk.h"
#include "files/GxAtomicFile.h"

namespace {

using vorrak::DataChunk;

class DataChunkFileTest : public gxtest::GxPoolTest {
 protected:
  // A profile-like tree whose payload names its state.
  static DataChunk* tree(const std::string& state) {
    // The state string makes trees from different saves distinguishable after reading, and the
    // child gives the record some nesting.
    DataChunk* root = DataChunk::create(vorrak::kPlayerProfileChunk, 12);
    root->getOutputStream()->writeString(state);
    root->addChild(DataChunk::create(vorrak::kInventoryChunk, 0));
    return root;
  }

  // A failed read becomes a text, so an expectation reports it as a mismatch and does not
  // dereference null.
  static std::string stateOf(DataChunk* root) { return root ? root->getInputStream()->readString() : "(none)"; }

  static std::string contents(const std::string& path) { return vorraktest::SaveFolder::read(path); }

  // Must stay declared before m_path, whose initializer calls it; members are initialized in
  // declaration order.
  vorraktest::SaveFolder m_folder;
  const std::string m_path = m_folder.file("savegames/user.sav");
};

TEST_F(DataChunkFileTest, SavingTwiceKeepsTheFirstStateAsBackup) {
  ASSERT_TRUE(DataChunk::saveToFile(tree("first"), m_path));
  // The first save has no earlier file to keep, so no backup appears.
  EXPECT_EQ(contents(m_path + ".bak"), "(missing)");
  // An empty writer is the default one.
  ASSERT_TRUE(DataChunk::saveToFile(tree("second"), m_path, DataChunk::FileWriter()));
  EXPECT_EQ(stateOf(DataChunk::readFile(m_path)), "second");
  EXPECT_EQ(stateOf(DataChunk::readFile(m_path + ".bak")), "first");
  EXPECT_EQ(contents(m_path).substr(0, 4), "ZQSV");
  EXPECT_TRUE(DataChunk::isChunkFile(m_path));
}

// The file is the magic and the record as DataChunk::write streams it, whichever way it is
// saved, and the backup is the previous file byte for byte.
TEST_F(DataChunkFileTest, TheFileIsTheMagicAndTheStreamedRecord) {
  const auto bigTree = [](const std::string& state) {
    DataChunk* root = tree(state);
    DataChunk* packed = DataChunk::create(vorrak::kInventoryChunk, 3);
    // The payload is 5000 repeating ints, about 20000 bytes before compression, and 200 further
    // chunks follow it, so the comparison covers a compressed chunk and many siblings.
    packed->setCompressed(true);
    for (int i = 0; i < 5000; ++i) packed->getOutputStream()->writeInt(i % 17);
    root->addChild(packed);
    for (int i = 0; i < 200; ++i) root->addChild(DataChunk::create(vorrak::kInventoryChunk, static_cast<uint16_t>(i)));
    return root;
  };
  // Builds the expected bytes without going through a file, so both ways of saving are held to the
  // same reference.
  const auto streamed = [](DataChunk* root) {
    std::ostringstream record;
    DataChunk::write(root, record);
    return "ZQSV" + record.str();
  };
  const auto through = [](const std::string& path, const void* data, size_t size) {
    return gx::gxWriteFileAtomically(path, data, size);
  };
  for (const bool withWriter : {false, true}) {
    SCOPED_TRACE(withWriter ? "through a writer" : "the default save");
    DataChunk* first = bigTree("first");
    DataChunk* second = bigTree("second");
    ASSERT_TRUE(withWriter ? DataChunk::saveToFile(first, m_path, through) : DataChunk::saveToFile(first, m_path));
    ASSERT_TRUE(withWriter ? DataChunk::saveToFile(second, m_path, through) : DataChunk::saveToFile(second, m_path));
    EXPECT_EQ(contents(m_path), streamed(second));
    EXPECT_EQ(contents(m_path + ".bak"), streamed(first));
    // Removes file and backup, so the second way of saving cannot pass on what the first one left
    // behind.
    DataChunk::deleteFile(m_path);
  }
}

TEST_F(DataChunkFileTest, LoadingFallsBackToTheBackupWhenTheFileIsMissingOrDamaged) {
  ASSERT_TRUE(DataChunk::saveToFile(tree("first"), m_path));
  ASSERT_TRUE(DataChunk::saveToFile(tree("second"), m_path));
  const std::string good = contents(m_path);
  std::string flipped = good;
  // Changes a single bit and leaves the length alone, so size checks cannot notice it.
  flipped[30] ^= 0x20;
  struct Case {
    const char* name;
    std::string main;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 3)}, {"only the magic", "ZQSV"},   {"checksum fails", flipped},
      {"bytes after the record", good + "x"},         {"not a save file", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since the load below moves a damaged main file out of the way.
    m_folder.write("savegames/user.sav", c.main);
    // The strict read must refuse the file and not quietly return the backup; the fallback belongs
    // to loadFromFile.
    EXPECT_EQ(DataChunk::readFile(m_path), nullptr);
    const std::string log =
        gxtest::captureStdout([&] { EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), "first"); });
    EXPECT_NE(log.find("user.sav.bak"), std::string::npos) << log;
  }
  std::remove(m_path.c_str());
  EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), "first");
  std::remove((m_path + ".bak").c_str());
  EXPECT_EQ(DataChunk::loadFromFile(m_path), nullptr);
}

// A copy that does not read is moved to ".damaged" when a load meets it, with one log line, so
// that no later save writes over it or takes the good ".bak" for it.
TEST_F(DataChunkFileTest, ADamagedCopyIsKeptAsideAndTheGoodBackupSurvivesTheNextSaves) {
  const auto lines = [](const std::string& log) { return std::count(log.begin(), log.end(), '\n'); };
  const std::string damagedPath = m_path + ".damaged";
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "a flipped bit" : "cut short");
    DataChunk::deleteFile(m_path);
    ASSERT_TRUE(DataChunk::saveToFile(tree("first"), m_path));
    ASSERT_TRUE(DataChunk::saveToFile(tree("second"), m_path));
    std::string damaged = contents(m_path);
    if (flip) {
      damaged[damaged.size() / 2] ^= 0x04;
    } else {
      damaged.resize(damaged.size() / 2);
    }
    m_folder.write("savegames/user.sav", damaged);
    const std::string backup = contents(m_path + ".bak");

    const std::string log =
        gxtest::captureStdout([&] { EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), "first"); });
    // A damaged file is reported once, not by each step that meets it.
    EXPECT_EQ(lines(log), 1) << log;
    EXPECT_NE(log.find("kept as " + damagedPath), std::string::npos) << log;
    EXPECT_EQ(contents(damagedPath), damaged);
    EXPECT_EQ(contents(m_path), "(missing)");

    // The damaged file has been moved away, so this save finds no main file to turn into a backup
    // and ".bak" still holds "first".
    ASSERT_TRUE(DataChunk::saveToFile(tree("third"), m_path));
    EXPECT_EQ(contents(m_path + ".bak"), backup) << "the save after the damage keeps the good backup";
    // Now a valid "third" is in place, so the usual rotation resumes and it becomes the backup.
    ASSERT_TRUE(DataChunk::saveToFile(tree("fourth"), m_path));
    EXPECT_EQ(stateOf(DataChunk::loadFromFile(m_path)), "fourth");
    EXPECT_EQ(stateOf(DataChunk::readFile(m_path + ".bak")), "third");
    EXPECT_EQ(contents(damagedPath), damaged);
  }

  // Both copies damaged: nothing loads, both are kept aside, a newer damage replaces an older.
  m_folder.write("savegames/user.sav", "ZQSV cut");
  m_folder.write("savegames/user.sav.bak", "");
  const std::string log = gxtest::captureStdout([&] { EXPECT_EQ(DataChunk::loadFromFile(m_path), nullptr); });
  EXPECT_EQ(lines(log), 1) << log;
  EXPECT_NE(log.find("nothing was loaded"), std::string::npos) << log;
  EXPECT_EQ(contents(damagedPath), "ZQSV cut");
  EXPECT_EQ(contents(m_path + ".bak.damaged"), "");
  // fileExists also counts the backup, so this shows that both copies were moved and not merely
  // refused.
  EXPECT_FALSE(DataChunk::fileExists(m_path));
  EXPECT_EQ(DataChunk::loadFromFile(m_path), nullptr);

  // A damaged file without a backup.
  m_folder.write("savegames/user.sav", "not a save");
  gxtest::captureStdout([&] { EXPECT_EQ(DataChunk::loadFromFile(m_path), nullptr); });
  // The newer damaged file has replaced the "ZQSV cut" kept before it.
  EXPECT_EQ(contents(damagedPath), "not a save");
}

TEST_F(DataChunkFileTest, OnlyAValidFileBecomesTheBackup) {
  ASSERT_TRUE(DataChunk::saveToFile(tree("first"), m_path));
  ASSERT_TRUE(DataChunk::saveToFile(tree("second"), m_path));
  const std::string backup = contents(m_path + ".bak");
  const std::string good = contents(m_path);
  // One missing byte at the end makes the main file invalid. The next save may overwrite it but
  // must not rotate it into ".bak", where it would push out the last good state.
  m_folder.write("savegames/user.sav", good.substr(0, good.size() - 1));

  ASSERT_TRUE(DataChunk::saveToFile(tree("third"), m_path));
  EXPECT_EQ(contents(m_path + ".bak"), backup);
  EXPECT_EQ(stateOf(DataChunk::readFile(m_path)), "third");

  EXPECT_FALSE(DataChunk::backupFile(m_folder.write("other.sav", "ZQSV and then nothing")));
  EXPECT_EQ(contents(m_folder.file("other.sav.bak")), "(missing)");
  EXPECT_TRUE(DataChunk::backupFile(m_path));
  // backupFile moves the file and does not copy it, so the main path is empty until the next save.
  EXPECT_EQ(contents(m_path), "(missing)");
  EXPECT_EQ(stateOf(DataChunk::readFile(m_path + ".bak")), "third");
}

TEST_F(DataChunkFileTest, AFailedSaveReportsFailureAndChangesNothing) {
  ASSERT_TRUE(DataChunk::saveToFile(tree("first"), m_path));
  ASSERT_TRUE(DataChunk::saveToFile(tree("second"), m_path));
  const std::string main = contents(m_path);
  const std::string backup = contents(m_path + ".bak");

  // A folder standing where the file should go makes the rename fail.
  const std::string blocked = m_folder.file("blocked.sav");
  ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
  // The inner folder keeps the blocking folder from being empty, since an empty one could simply
  // be removed.
  ASSERT_EQ(mkdir((blocked + "/inside").c_str(), 0755), 0);
  EXPECT_FALSE(DataChunk::saveToFile(tree("x"), blocked));
  // A file standing where a folder should go.
  m_folder.write("plain", "");
  EXPECT_FALSE(DataChunk::saveToFile(tree("x"), m_folder.file("plain/user.sav")));
  EXPECT_FALSE(DataChunk::saveToFile(nullptr, m_path));

  const auto refuse = [](const std::string&, const void*, size_t) { return false; };
  // A writer that returns false stands for a failed write. The backup is compared as well: a save
  // that moved "second" to ".bak" before writing would have lost "first" by now.
  EXPECT_FALSE(DataChunk::saveToFile(tree("third"), m_path, refuse));
  EXPECT_EQ(contents(m_path), main);
  EXPECT_EQ(contents(m_path + ".bak"), backup);
}

TEST_F(DataChunkFileTest, ProbesAndDeletes) {
  EXPECT_FALSE(DataChunk::fileExists(m_path));
  ASSERT_TRUE(DataChunk::saveToFile(tree("first"), m_path));
  ASSERT_TRUE(DataChunk::saveToFile(tree("second"), m_path));
  std::remove(m_path.c_str());
  EXPECT_FALSE(DataChunk::isChunkFile(m_path));
  // With the main file gone the backup alone still counts as an existing save, while isChunkFile
  // above looks at the given path only.
  EXPECT_TRUE(DataChunk::fileExists(m_path));
  // Three bytes are fewer than the magic has, so the probe must cope with a short read.
  EXPECT_FALSE(DataChunk::isChunkFile(m_folder.write("short.sav", "ZQS")));

  DataChunk::deleteFile(m_path);
  // Deleting again with nothing left must be harmless.
  DataChunk::deleteFile(m_path);
  EXPECT_FALSE(DataChunk::fileExists(m_path));
}

TEST_F(DataChunkFileTest, ParsesAWholeFileFromMemory) {
  std::ostringstream file;
  file << "ZQSV";
  ASSERT_TRUE(DataChunk::write(tree("memory"), file));
  std::string reason;
  EXPECT_EQ(stateOf(DataChunk::parseFile(file.str().data(), file.str().size(), &reason)), "memory");
  // Passing a size of 3 cuts the buffer inside the magic, so parsing stops there and gives that as
  // the reason.
  EXPECT_EQ(DataChunk::parseFile(file.str().data(), 3, &reason), nullptr);
  EXPECT_EQ(reason, "no save file magic");
}

}  // namespace
