/*
 * Exercises the cloud storage backend that keeps its snapshots as files in a folder. Two backends
 * with different installation ids share one temporary folder, which plays the part of two devices
 * on one cloud. Their answers go through the native message handler to one recording receiver as
 * text lines that begin with the message kind; answers() runs a frame and takes them. The clock is
 * a fixture member, so the times in the expected lines are exact.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "ServiceTest.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/cloudstorage/platform/CloudStorageBackendFolder.h"

namespace {

namespace fs = std::filesystem;
using zqplatform::CloudStorageBackendFolder;
using zqplatform::SnapshotBytes;
using Log = std::vector<std::string>;

// Every answer of the platform side as "kind arguments... [n bytes]".
class RecordingReceiver : public zqinternal::NativeMessageReceiverInterface {
 public:
  // Arguments are joined by single spaces, so an empty one shows up as two spaces in a row: "15
  // game  0 ..." is a snapshot with an empty description.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    std::string line = std::to_string(kind);
    for (const std::string& arg : args) line += " " + arg;
    if (data) {
      line += " [" + std::to_string(dataLength) + " bytes]";
      // Copied so that a test can look at the bytes after the call. Only the latest ones are kept,
      // and answers() does not clear them.
      lastData.assign(data, data + dataLength);
    }
    log.push_back(line);
    return false;
  }
  Log log;
  std::vector<unsigned char> lastData;
};

SnapshotBytes bytesOf(const std::string& text) {
  return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

// Maps each file name to its bytes. Comparing two such maps reveals added, removed and changed
// files alike.
std::map<std::string, std::string> folderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    contents[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
  }
  return contents;
}

// Two installations, A and B, on one folder, answering to one recording receiver.
class CloudStorageBackendFolderTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The receiver has to be registered first, because the id this returns is what configure()
    // needs to send the answers here.
    receiverId = zqinternal::NativeMessageHandler::registerReceiver(&receiver);
    zqplatform::CloudStorageManager::configure(receiverId);
    zqplatform::serviceSettings().wallClock = [this] { return now; };
  }
  void TearDown() override {
    // The clock's lambda captures this fixture, so it must be gone before the fixture is
    // destroyed.
    zqplatform::serviceSettings().wallClock = nullptr;
    zqinternal::NativeMessageHandler::unregisterReceiver(receiverId);
    ServiceTest::TearDown();
  }
  // What the backends answered since the last call.
  Log answers() {
    tick();
    Log taken;
    taken.swap(receiver.log);
    return taken;
  }
  std::string file(const std::string& name) const { return folder.file(name); }

  // Must stay above the two backends: members are built in the order of declaration, and both take
  // folder.path() in their initialisers.
  gxtest::TempDir folder;
  RecordingReceiver receiver;
  int receiverId = 0;
  // In seconds, while snapshots report milliseconds: 1800000000.0 appears as 1800000000000. The
  // clock reads it on each call, so a test moves time by adding to it.
  double now = 1800000000.0;
  CloudStorageBackendFolder a{"Cloud", folder.path(), "install-A"};
  CloudStorageBackendFolder b{"Cloud", folder.path(), "install-B"};
};

// Follows one snapshot through its life. Opening answers kind 15 with description, played time and
// time stamp, then kind 6 with 1 for a newly made snapshot and 0 for an existing one. Adding 60
// seconds to the clock turns the stamp into 1800000060000. A second delete finds nothing and
// answers 12 where the first gave 11.
TEST_F(CloudStorageBackendFolderTest, ASnapshotIsMadeListedOpenedSavedAndDeleted) {
  a.setup();
  EXPECT_EQ(answers(), Log{"0"}) << "a usable folder logs in";
  a.openSnapshot("game", false);
  EXPECT_EQ(answers(), Log{"7 game"}) << "no such snapshot and no creation";
  a.openSnapshot("game", true);
  EXPECT_EQ(answers(), (Log{"15 game  0 1800000000000", "6 game 1"})) << "made empty, reported new";
  EXPECT_TRUE(fs::exists(file("game.snap")));

  a.saveSnapshot("game", "Level: 3", 3600, bytesOf("progress"));
  EXPECT_EQ(answers(), Log{"9 game"});
  now += 60;
  a.saveSnapshot("game", "Level: 4", 3700, bytesOf("more progress"));
  EXPECT_EQ(answers(), Log{"9 game"}) << "its own writes keep the revision it knows";

  b.loadSnapshots(true);
  EXPECT_EQ(answers(), (Log{"15 game Level: 4 3700 1800000060000", "4"})) << "a list carries no bytes";
  b.openSnapshot("game", false);
  EXPECT_EQ(answers(), (Log{"15 game Level: 4 3700 1800000060000 [13 bytes]", "6 game 0"}));
  EXPECT_EQ(std::string(receiver.lastData.begin(), receiver.lastData.end()), "more progress");

  b.deleteSnapshot("game");
  EXPECT_EQ(answers(), Log{"11 game"});
  b.deleteSnapshot("game");
  EXPECT_EQ(answers(), Log{"12 game"});
  b.loadSnapshots(true);
  EXPECT_EQ(answers(), Log{"4"});
  b.showSnapshots("", false, false);
  EXPECT_EQ(answers(), Log{"3"}) << "no picker: the UI closes at once";
}

// Both start from revision 1 and B's save makes it 2, so A's save is refused with 10 and its data
// goes into a conflict file. The next open hands A both versions, kind 17 with its own copy and
// kind 18 with the stored one, and then the conflict id in kind 8. Resolving writes one version
// and removes the conflict file.
TEST_F(CloudStorageBackendFolderTest, ASaveOverAnotherInstallationsWriteBecomesAConflictThatResolves) {
  a.openSnapshot("game", true);
  b.openSnapshot("game", false);
  b.saveSnapshot("game", "B's game", 20, bytesOf("bbb"));
  answers();

  now += 5;
  a.saveSnapshot("game", "A's game", 10, bytesOf("aaaa"));
  EXPECT_EQ(answers(), Log{"10 game"}) << "A opened revision 1, the file has 2";
  EXPECT_TRUE(fs::exists(file("game.conflict"))) << "A's copy is kept beside it";

  a.loadSnapshots(true);
  EXPECT_EQ(answers(), (Log{"15 game B's game 20 1800000000000", "4"})) << "the conflict copy is not listed";
  a.openSnapshot("game", false);
  // Made of the installation that wrote the copy, the revision it had opened, and the time of its
  // save: five seconds after the start.
  const std::string id = "install-A:1:1800000005000";
  EXPECT_EQ(answers(), (Log{"15 game B's game 20 1800000000000 [3 bytes]",
                            "17 " + id + " game A's game 10 1800000005000 [4 bytes]",
                            "18 " + id + " game B's game 20 1800000000000 [3 bytes]", "8 game " + id}));

  a.resolveSnapshotConflict("someone else's", "game", "A's game", 10, bytesOf("aaaa"));
  EXPECT_EQ(answers(), Log{"7 game"}) << "another conflict id";
  a.resolveSnapshotConflict(id, "game", "A's game", 10, bytesOf("aaaa"));
  EXPECT_EQ(answers(), (Log{"15 game A's game 10 1800000005000 [4 bytes]", "6 game 0"}));
  EXPECT_EQ(folderContents(folder.path()).size(), 1u) << "one file left";
  a.saveSnapshot("game", "A again", 11, bytesOf("a"));
  EXPECT_EQ(answers(), Log{"9 game"}) << "the resolution counts as this installation's write";
  // B still knows only its own revision 2, and the file has moved on since, so B is now the one in
  // conflict.
  b.saveSnapshot("game", "B again", 21, bytesOf("b"));
  EXPECT_EQ(answers(), Log{"10 game"});
}

// A sees the conflict, but B writes once more before A resolves it. Accepting the resolution would
// overwrite a version that A was never shown, so it is refused and both files stay.
TEST_F(CloudStorageBackendFolderTest, AResolutionAfterAnotherWriteIsRefused) {
  a.openSnapshot("game", true);
  b.openSnapshot("game", false);
  b.saveSnapshot("game", "B", 2, bytesOf("b"));
  a.saveSnapshot("game", "A", 1, bytesOf("a"));
  a.openSnapshot("game", false);
  answers();
  b.openSnapshot("game", false);
  b.saveSnapshot("game", "B later", 3, bytesOf("bb"));
  answers();
  // Rebuilds the id from the fields of A's conflict copy, so the refusal comes from B's later
  // write and not from an unknown id.
  a.resolveSnapshotConflict(CloudStorageBackendFolder::conflictIdOf({"A", 1, 1800000000000, 1, "install-A", {}}),
                            "game", "A", 1, bytesOf("a"));
  EXPECT_EQ(answers(), Log{"7 game"});
  const auto contents = folderContents(folder.path());
  EXPECT_EQ(contents.size(), 2u) << "both copies stay";
}

// Three kinds of damage: a file cut short, one changed byte, and a file that never was a snapshot.
// None is listed and each gives one log line. Opening with creation allowed must not replace a
// damaged file, nor may a save or a delete touch it; the comparison of the whole folder at the end
// proves that, including that no conflict file appears.
TEST_F(CloudStorageBackendFolderTest, DamagedFilesAreRefusedAndNeverChanged) {
  a.openSnapshot("intact", true);
  a.saveSnapshot("intact", "fine", 1, bytesOf("intact bytes"));
  a.openSnapshot("truncated", true);
  a.saveSnapshot("truncated", "cut", 2, bytesOf(std::string(1000, 't')));
  a.openSnapshot("flipped", true);
  // Larger than one piece of a streamed check, the flip far inside.
  a.saveSnapshot("flipped", "flip", 3, bytesOf(std::string(200000, 'f')));
  answers();
  fs::resize_file(file("truncated.snap"), fs::file_size(file("truncated.snap")) - 10);
  {
    // Opening for both input and output keeps the content, where output alone would truncate it.
    // One byte is overwritten in place, so the file size gives nothing away and only a check of
    // the content can notice.
    std::fstream flip(file("flipped.snap"), std::ios::in | std::ios::out | std::ios::binary);
    flip.seekp(150000);
    flip.put('\x01');
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // folder is read below.
  std::ofstream(file("garbage.snap")) << "not a snapshot";
  const auto before = folderContents(folder.path());

  const std::string log = captureLogs([&] { b.loadSnapshots(true); });
  EXPECT_EQ(answers(), (Log{"15 intact fine 1 1800000000000", "4"}));
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  EXPECT_EQ(lines, 3u) << log;
  for (const char* name : {"truncated", "flipped", "garbage"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(log.find(std::string(name) + ".snap is damaged"), std::string::npos) << log;
    captureLogs([&] {
      b.openSnapshot(name, true);
      b.saveSnapshot(name, "over it", 9, bytesOf("new"));
      b.deleteSnapshot(name);
    });
    EXPECT_EQ(answers(), (Log{"7 " + std::string(name), "10 " + std::string(name), "12 " + std::string(name)}));
  }
  EXPECT_EQ(folderContents(folder.path()), before);
}

// Names with separators, a leading dot or a percent sign must stay inside the folder and come back
// unchanged in answers and lists. The two copied files hold intact snapshot bytes and are still
// not listed, so the file name alone must rule them out.
TEST_F(CloudStorageBackendFolderTest, NamesBecomeSafeFileNamesAndForeignFilesAreNotListed) {
  for (const char* name : {"../escape", "a/b", ".hidden", "vorrak.bundle", "50%"}) {
    SCOPED_TRACE(name);
    a.openSnapshot(name, true);
    EXPECT_EQ(answers().back(), std::string("6 ") + name + " 1");
    // For a path that ends in a slash, parent_path() is the folder itself, so this holds only if
    // the name added no folder level of its own.
    EXPECT_EQ(fs::path(a.snapshotPath(name)).parent_path(), fs::path(folder.path()).parent_path());
  }
  EXPECT_TRUE(fs::exists(file("vorrak.bundle.snap")));
  fs::copy_file(file("vorrak.bundle.snap"), file("vorrak.bundle (conflicted copy).snap"));
  fs::copy_file(file("vorrak.bundle.snap"), file("vorrak.bundle.snap.tmp-abcdef"));
  a.loadSnapshots(true);
  EXPECT_EQ(answers(), (Log{"15 ../escape  0 1800000000000", "15 .hidden  0 1800000000000", "15 50%  0 1800000000000",
                            "15 a/b  0 1800000000000", "15 vorrak.bundle  0 1800000000000", "4"}));
  // File systems commonly limit one name to 255 bytes, so 300 characters cannot be created and the
  // open fails with 7.
  captureLogs([&] { a.openSnapshot(std::string(300, 'x'), true); });
  EXPECT_EQ(answers(), Log{"7 " + std::string(300, 'x')}) << "too long for a file name";
}

// A plain file in the folder's place makes setup answer 1 and the list answer 5, the refusals to
// the 0 and 4 of a usable folder. A folder that merely does not exist yet is made, including its
// parents.
TEST_F(CloudStorageBackendFolderTest, AFolderThatCannotBeUsedRefusesTheLoginAndTheList) {
  std::ofstream(file("occupied")) << "a file, not a folder";
  CloudStorageBackendFolder blocked("Cloud", file("occupied") + "/", "install-A");
  EXPECT_FALSE(blocked.isCloudStorageAvailable());
  captureLogs([&] {
    blocked.setup();
    blocked.loadSnapshots(true);
  });
  EXPECT_EQ(answers(), (Log{"1", "5"}));

  CloudStorageBackendFolder fresh("Cloud", file("made/on/demand/"), "install-A");
  EXPECT_TRUE(fresh.isCloudStorageAvailable());
  EXPECT_TRUE(fs::is_directory(file("made/on/demand")));
}

// Covers both sources of the folder. The configured "shared" comes back with a slash added, and
// once the setting is cleared the folder lies below the writable one, which is moved into the
// temporary folder for this test.
TEST_F(CloudStorageBackendFolderTest, TheFolderComesFromTheSettingsElseTheWritableFolder) {
  // The installation id is made and stored in the writable folder.
  const char* oldDataHome = std::getenv("XDG_DATA_HOME");
  // Copied because setenv() may invalidate the pointer that getenv() returned. Later that pointer
  // is only compared with null, to tell a variable that was unset from one that was empty.
  const std::string restore = oldDataHome ? oldDataHome : "";
  setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
  // Drops the shared instance so that the next use starts with the new data folder. The purge at
  // the end does the same for the tests that follow, which must not keep one tied to the temporary
  // folder.
  gx::GxUserDefault::purgeSharedUserDefault();
  zqplatform::serviceSettings().cloudFolder = folder.file("shared");
  auto made = std::dynamic_pointer_cast<CloudStorageBackendFolder>(CloudStorageBackendFolder::create("Cloud", {}));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getFolder(), folder.file("shared/"));
  zqplatform::serviceSettings().cloudFolder.clear();
  made = std::dynamic_pointer_cast<CloudStorageBackendFolder>(CloudStorageBackendFolder::create("Cloud", {}));
  EXPECT_EQ(made->getFolder(), folder.file("data/") + "vorrak/cloud/");
  gx::GxUserDefault::purgeSharedUserDefault();
  if (oldDataHome)
    setenv("XDG_DATA_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
