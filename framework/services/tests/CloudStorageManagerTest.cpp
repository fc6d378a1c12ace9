/*
 * Drives the cloud storage manager with messages sent the way the platform side sends them and
 * compares the results as lines of text. Two delegates and a fake connector write into one shared
 * log, so answers heard by the game and requests made to the cloud are read in the order they
 * happened. The fixture names a backend for each module and adds the delegates, then initialises
 * the manager. After that a test fires a message, lets one frame pass and takes the log, which
 * also empties it for the next step.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GxConfiguration.h"
#include "GxTempDir.h"
#include "ServiceTest.h"
#include "files/GxFileUtils.h"
#include "framework/core/GxData.h"
#include "framework/services/cloudstorage/CloudStorageManager.h"
#include "images/GxImage.h"
#include "platform/linux/GxGLSurface.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTexture2D.h"

namespace cloud_storage_manager_test {

namespace {

using zqutil::CloudStorageManager;
using zqutil::CloudStorageSnapshot;
using Log = std::vector<std::string>;

// One log for the whole process, so lines outlive the test that wrote them; SetUp takes the log
// once to start empty.
Log& cloudLog() {
  static Log log;
  return log;
}

// The swap leaves the shared log empty, so each call returns just the lines written since the call
// before it.
Log takeLog() {
  Log taken;
  taken.swap(cloudLog());
  return taken;
}

// The length is passed explicitly because the bytes need not end in a zero. A missing object reads
// "(null)" and an empty one reads "", so a test can tell the two apart.
std::string textOf(const zqutil::GxData* data) {
  if (!data) return "(null)";
  return std::string(reinterpret_cast<const char*>(data->getBytes()), static_cast<size_t>(data->getLength()));
}

// Writes every callback as "<tag> <callback> <arguments>"; snapshots by name.
class RecordingDelegate : public zqutil::CloudStorageDelegate {
 public:
  explicit RecordingDelegate(std::string tag) : m_tag(std::move(tag)) {}
  void onLogin(const std::string& moduleId) override { add("login", moduleId); }
  void onLoginFailed(const std::string& moduleId) override { add("loginFailed", moduleId); }
  void onLogout(const std::string& moduleId) override { add("logout", moduleId); }
  void onReceivedSnapshots(const std::string& moduleId, const std::vector<CloudStorageSnapshot*>& snapshots) override {
    std::string names;
    // Each name brings its own leading space: snapshots a and b give "list Cloud a b", an empty
    // list just "list Cloud".
    for (CloudStorageSnapshot* snapshot : snapshots) names += " " + snapshot->getName();
    add("list", moduleId + names);
  }
  void onFailedToReceiveSnapshots(const std::string& moduleId) override { add("listFailed", moduleId); }
  void onSnapshotOpened(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) override {
    add("opened", moduleId + " " + snapshot->getName() + (isNew ? " new" : ""));
  }
  void onFailedToOpenSnapshot(const std::string& moduleId, const std::string& name) override {
    add("openFailed", moduleId + " " + name);
  }
  void onSnapshotOpenConflict(const std::string& moduleId, CloudStorageSnapshot* snapshot) override {
    add("conflict", moduleId + " " + snapshot->getName());
  }
  void onSnapshotSaved(const std::string& moduleId, CloudStorageSnapshot* snapshot) override {
    add("saved", moduleId + " " + snapshot->getName());
  }
  void onFailedToSaveSnapshot(const std::string& moduleId, const std::string& name) override {
    add("saveFailed", moduleId + " " + name);
  }
  // Reads the description, value and bytes during the callback, so the expected line "deleted
  // Cloud save about save 7 bytes" holds only if the snapshot is still complete while the
  // delegates are told.
  void onSnapshotDeleted(const std::string& moduleId, CloudStorageSnapshot* snapshot) override {
    add("deleted", moduleId + " " + snapshot->getName() + " " + snapshot->getDescription() + " " +
                       std::to_string(snapshot->getValue()) + " " + textOf(snapshot->getData()));
  }
  void onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& name) override {
    add("deleteFailed", moduleId + " " + name);
  }
  void onSnapshotSelected(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) override {
    add("selected", moduleId + " " + snapshot->getName() + (isNew ? " new" : ""));
  }
  void onUIClosed(const std::string& moduleId) override { add("uiClosed", moduleId); }

 private:
  void add(const char* callback, const std::string& text) { cloudLog().push_back(m_tag + " " + callback + " " + text); }
  std::string m_tag;
};

// An engine-side cloud that writes what it is asked into the shared log.
class RecordingConnector : public zqinternal::CloudStorageConnector {
 public:
  RecordingConnector(const std::string& moduleId, const std::string& backendId)
      : CloudStorageConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  // This and the other empty overrides leave no line, so a test cannot see from the log whether
  // the manager called them.
  void login() override {}
  void logout() override {}
  // Constantly true, so a false answer for "Cloud" from the manager means the question did not
  // reach this connector.
  bool isCloudStorageAvailable() override { return true; }
  void showSnapshots(const std::string&, bool, bool) override {}
  // An unforced load would be logged as "load " with the trailing space.
  void loadSnapshots(bool force) override { cloudLog().push_back(std::string("load ") + (force ? "force" : "")); }
  void openSnapshot(const std::string& name, bool create) override {
    cloudLog().push_back("open " + name + (create ? " create" : ""));
  }
  void saveSnapshot(const std::string& name, const std::string& description, int64_t value, uint64_t length,
                    const unsigned char* bytes) override {
    // The bytes are copied into the line during the call, with the given length because they carry
    // no terminator that could be relied on.
    cloudLog().push_back("save " + name + " " + description + " " + std::to_string(value) + " " +
                         std::string(reinterpret_cast<const char*>(bytes), length));
  }
  void deleteSnapshot(const std::string& name) override { cloudLog().push_back("delete " + name); }
  void resolveSnapshotConflict(CloudStorageSnapshot* snapshot) override {
    cloudLog().push_back("resolve " + snapshot->getName());
  }
  void requestCoverImage(const std::string&) override {}
};

// A namespace-scope object, so the factory is registered before the first test runs. SetUp selects
// it by writing the same name, "recording", into "module.Cloud".
const zqinternal::BackendRegistration<zqinternal::CloudStorageConnector> kRecording(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::CloudStorageConnector>(
          std::make_unique<RecordingConnector>(moduleId, backendName));
    });

// An environment variable set for the scope, then restored.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again rather than left as an empty string,
    // which a reader of the environment could take for a value.
    if (m_old)
      setenv(m_name.c_str(), m_old->c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// A module "Cloud" on the recording cloud heard by delegates A and B, and a module "Quiet"
// on the dummy. Snapshots delete their cover image files in a writable folder of the test.
class CloudStorageManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Drops whatever an earlier test left in the shared log.
    takeLog();
    manager = CloudStorageManager::getInstance();
    // Backends and delegates are set before initialize(). The last part of the operations test
    // shows that a manager with a backend configured but not initialised passes no request on.
    manager->setItemData("module.Cloud", "recording");
    manager->setItemData("module.Quiet", "dummy");
    manager->addDelegate(&delegateA, "Cloud");
    // B listens to "Cloud" alone while A hears both modules, and A is added first, which is why
    // A's line comes before B's in the expected logs.
    manager->addDelegate(&delegateB, "Cloud");
    manager->addDelegate(&delegateA, "Quiet");
    manager->initialize();
  }
  // The manager goes first because it was given pointers to delegateA and delegateB, which are
  // members of this fixture and are destroyed after TearDown.
  void TearDown() override {
    CloudStorageManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // One message as the platform side sends it, delivered on the next frame.
  void fire(int kind, const std::vector<std::string>& args, const std::string& data = "") {
    zqplatform::NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), kind, "Cloud", args, data.data(),
                                                         data.size());
    tick();
  }
  void describe(const std::string& name, const std::string& data = "") {
    // The arguments of kind 15 are name, description, value and timestamp, in that order. So
    // describe("save") yields the description "about save" and the value 7, which the deletion
    // test reads back.
    fire(15, {name, "about " + name, "7", "1700000000000"}, data);
  }
  zqinternal::CloudStorageConnector* connector() { return manager->getConnector("Cloud"); }

  gxtest::TempDir folder;
  // Must stay declared after folder, whose path it reads while being constructed. Members are
  // destroyed in reverse, so the variable is restored before the folder goes.
  ScopedEnv dataHome{"XDG_DATA_HOME", folder.path()};
  CloudStorageManager* manager = nullptr;
  RecordingDelegate delegateA{"A"};
  RecordingDelegate delegateB{"B"};
};

TEST_F(CloudStorageManagerTest, AListHoldsTheDescribedSnapshotsByNameLessTheConflictCopies) {
  for (const char* name : {"b", "conflict://a", "xconflict://a", "a"}) describe(name);
  takeLog();
  fire(4, {});
  EXPECT_EQ(takeLog(), (Log{"A list Cloud a b xconflict://a", "B list Cloud a b xconflict://a"}));
  // Three of the four described snapshots: getSnapshots() follows the list, while findSnapshot()
  // below also reaches the conflict copy.
  EXPECT_EQ(connector()->getSnapshots().size(), 3u);
  EXPECT_NE(connector()->findSnapshot("conflict://a"), nullptr) << "stored, only not listed";
}

TEST_F(CloudStorageManagerTest, ASecondDescriptionUpdatesTheSameSnapshotAndClearsItsConflict) {
  describe("save", "first bytes");
  CloudStorageSnapshot* snapshot = connector()->findSnapshot("save");
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(textOf(snapshot->getData()), "first bytes");
  // Gives the snapshot a conflict first, so that the description sent next has something to clear.
  // Kind 17 puts the conflict id before the name, then description, value and timestamp.
  fire(17, {"c1", "save", "mine", "1", "2"}, "local");
  ASSERT_NE(snapshot->getConflictData(), nullptr);

  fire(15, {"save", "second", "42", "1700000000999"}, "second bytes");
  // The same object is updated in place, so a pointer the game took earlier shows the new values.
  EXPECT_EQ(connector()->findSnapshot("save"), snapshot);
  EXPECT_EQ(snapshot->getDescription(), "second");
  EXPECT_EQ(snapshot->getValue(), 42);
  // Larger than 32 bits can hold, so a narrowed timestamp would fail here.
  EXPECT_EQ(snapshot->getTimestamp(), 1700000000999);
  EXPECT_EQ(textOf(snapshot->getData()), "second bytes");
  EXPECT_EQ(snapshot->getConflictData(), nullptr);
  EXPECT_EQ(snapshot->getModuleId(), "Cloud");

  // Without bytes: an empty data object, and the message does not keep the buffer.
  EXPECT_FALSE(manager->receiveNativeMessage(15, "Cloud", {"save", "third", "x", "y"}, 0, nullptr));
  ASSERT_NE(snapshot->getData(), nullptr);
  EXPECT_EQ(snapshot->getData()->getLength(), 0u);
  EXPECT_EQ(snapshot->getValue(), 0) << "no number reads as 0";
  // Passed straight to the manager instead of through fire(), so the test knows the buffer's
  // address and sees the return value. True means the manager has taken ownership, which is why
  // the test does not delete the array.
  auto* bytes = new unsigned char[3]{'a', 'b', 'c'};
  EXPECT_TRUE(manager->receiveNativeMessage(15, "Cloud", {"save", "fourth", "1", "2"}, 3, bytes));
  EXPECT_EQ(snapshot->getData()->getBytes(), bytes) << "adopted, not copied";
}

// Kinds 17 and 18 bring the local and the remote side, and kind 8 then announces the conflict. The
// delegates hear of it only when the id in kind 8 equals the id of the stored sides.
TEST_F(CloudStorageManagerTest, BothSidesOfAConflictArriveBeforeTheConflictWithTheSameId) {
  describe("save", "stored");
  takeLog();
  fire(17, {"c1", "save", "local copy", "10", "1000"}, "LOCAL");
  fire(18, {"c1", "save", "remote copy", "20", "2000"}, "REMOTE");
  CloudStorageSnapshot* snapshot = connector()->findSnapshot("save");
  const zqutil::CloudStorageConflictData* conflict = snapshot->getConflictData();
  ASSERT_NE(conflict, nullptr);
  EXPECT_EQ(conflict->getConflictId(), "c1");
  EXPECT_EQ(conflict->getLocalDescription(), "local copy");
  EXPECT_EQ(conflict->getLocalValue(), 10);
  EXPECT_EQ(conflict->getLocalTimestamp(), 1000);
  EXPECT_EQ(textOf(conflict->getLocalData()), "LOCAL");
  EXPECT_EQ(conflict->getRemoteDescription(), "remote copy");
  EXPECT_EQ(conflict->getRemoteValue(), 20);
  EXPECT_EQ(conflict->getRemoteTimestamp(), 2000);
  EXPECT_EQ(textOf(conflict->getRemoteData()), "REMOTE");

  // Kind 8 has the name first and the id second, the reverse of kinds 17 and 18. The log was last
  // taken before both sides arrived, so the empty log here also shows that a side alone is not
  // announced.
  fire(8, {"save", "c2"});
  EXPECT_EQ(takeLog(), Log{}) << "another conflict id";
  fire(8, {"save", "c1"});
  EXPECT_EQ(takeLog(), (Log{"A conflict Cloud save", "B conflict Cloud save"}));

  // A side with a new id starts a new conflict: the remote half of c1 must not be paired with the
  // local half of c3. The data is fetched again afterwards because the earlier pointer belongs to
  // the replaced conflict.
  fire(17, {"c3", "save", "newer", "11", "3000"});
  conflict = snapshot->getConflictData();
  EXPECT_EQ(conflict->getConflictId(), "c3");
  EXPECT_EQ(conflict->getLocalDescription(), "newer");
  EXPECT_EQ(conflict->getLocalData(), nullptr) << "sent without bytes";
  EXPECT_EQ(conflict->getRemoteDescription(), "");
  EXPECT_EQ(conflict->getRemoteData(), nullptr);
  // The id matches the stored conflict but the name does not. The name picks the snapshot, so
  // these bytes must not end up in "save".
  fire(18, {"c3", "unknown", "x", "1", "2"}, "dropped");
  EXPECT_EQ(snapshot->getConflictData()->getRemoteData(), nullptr);
}

TEST_F(CloudStorageManagerTest, EachAnswerReachesTheDelegatesOfItsModule) {
  describe("save", "bytes");
  takeLog();
  // Each row sends one message and lists what both delegates should write. Kinds 6 and 9 hand over
  // a snapshot, so an unknown name yields nothing; kinds 7, 10 and 12 hand over only the name, so
  // an undescribed one still gets through. The second argument "1" arrives as isNew. Kind 14 is
  // silent but has an effect checked after the loop, and 99 is a kind without a meaning here.
  const struct {
    int kind;
    std::vector<std::string> args;
    Log heard;
  } rows[] = {
      {0, {}, {"A login Cloud", "B login Cloud"}},
      {1, {}, {"A loginFailed Cloud", "B loginFailed Cloud"}},
      {2, {}, {"A logout Cloud", "B logout Cloud"}},
      {3, {}, {"A uiClosed Cloud", "B uiClosed Cloud"}},
      {5, {}, {"A listFailed Cloud", "B listFailed Cloud"}},
      {6, {"save", "1"}, {"A opened Cloud save new", "B opened Cloud save new"}},
      {6, {"save", "0"}, {"A opened Cloud save", "B opened Cloud save"}},
      {6, {"unknown", "1"}, {}},
      {7, {"never described"}, {"A openFailed Cloud never described", "B openFailed Cloud never described"}},
      {9, {"save"}, {"A saved Cloud save", "B saved Cloud save"}},
      {9, {"unknown"}, {}},
      {10, {"x"}, {"A saveFailed Cloud x", "B saveFailed Cloud x"}},
      {12, {"x"}, {"A deleteFailed Cloud x", "B deleteFailed Cloud x"}},
      {13, {"save", "1"}, {"A selected Cloud save new", "B selected Cloud save new"}},
      {14, {"save", "1"}, {}},
      {99, {"save"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    fire(row.kind, row.args);
    EXPECT_EQ(takeLog(), row.heard);
  }
  // Left behind by the kind 14 row, the only trace that message has.
  EXPECT_EQ(manager->getPendingSnapshot(), connector()->findSnapshot("save"));
  // An unknown name clears the pending snapshot instead of leaving the earlier one in place.
  fire(14, {"unknown", "0"});
  EXPECT_EQ(manager->getPendingSnapshot(), nullptr);

  // Deleted: the delegates see it whole, then it is gone from the store and the list.
  fire(4, {});
  // Drops the lines of the list message just sent. That message put "save" into getSnapshots(), so
  // the empty list at the end is the deletion's doing.
  takeLog();
  fire(11, {"save"});
  EXPECT_EQ(takeLog(), (Log{"A deleted Cloud save about save 7 bytes", "B deleted Cloud save about save 7 bytes"}));
  EXPECT_EQ(connector()->findSnapshot("save"), nullptr);
  EXPECT_TRUE(connector()->getSnapshots().empty());
}

// The handler frees what a message carries when the manager does not keep it; ASan reports a
// leak or a double free if either side gets it wrong.
TEST_F(CloudStorageManagerTest, MessagesWithTooFewArgumentsAreIgnoredAndTheirBytesFreed) {
  describe("save", "stored");
  takeLog();
  // Nearly all rows stop one argument short: kind 15 needs four and gets three, kind 17 needs five
  // and gets four. Kind 18 gets just one of its five.
  const struct {
    int kind;
    std::vector<std::string> args;
  } rows[] = {{6, {"save"}},
              {7, {}},
              {8, {"save"}},
              {9, {}},
              {11, {}},
              {13, {"save"}},
              {15, {"save", "d", "1"}},
              {16, {}},
              {17, {"c", "save", "d", "1"}},
              {18, {"c"}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    // Bytes go along even with kinds that have no use for them, so each early return has a buffer
    // to account for.
    fire(row.kind, row.args, "some bytes");
    EXPECT_EQ(takeLog(), Log{});
  }
  CloudStorageSnapshot* snapshot = connector()->findSnapshot("save");
  // The short messages of kinds 15 and 17 also named "save"; neither may have changed it halfway.
  EXPECT_EQ(textOf(snapshot->getData()), "stored");
  EXPECT_EQ(snapshot->getConflictData(), nullptr);
  // Bytes for a module without a connector, or for an unknown snapshot, are dropped too.
  zqplatform::NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), 15, "Nobody", {"save", "d", "1", "2"},
                                                       "xyz", 3);
  // The frame that fire() runs also delivers the message for "Nobody", which was sent without a
  // tick of its own.
  fire(17, {"c", "unknown", "d", "1", "2"}, "xyz");
  // A description creates a snapshot for a new name, a conflict side does not.
  EXPECT_EQ(connector()->findSnapshot("unknown"), nullptr);
}

TEST_F(CloudStorageManagerTest, OperationsReachTheModulesConnectorOnlyOnceInitialised) {
  describe("save", "stored");
  CloudStorageSnapshot* snapshot = connector()->findSnapshot("save");
  takeLog();
  manager->loadSnapshots(true, "Cloud");
  // Opening by name asks the cloud to create the snapshot if needed, opening an existing snapshot
  // object does not: "open new one create" against "open save".
  manager->openSnapshot("new one", "Cloud");
  manager->openSnapshot(snapshot, "Cloud");
  // Changed after the description arrived, so the expected line "save save changed 99 stored"
  // shows that saving reads the snapshot's present values.
  snapshot->setDescription("changed");
  snapshot->setValue(99);
  manager->saveSnapshot(snapshot, "Cloud");
  // Made before there is a conflict, so it must leave no line. The same call after kind 17 does,
  // and the expected log therefore holds a single "resolve save". One side of the conflict is
  // enough.
  manager->resolveSnapshotConflict(snapshot, "Cloud");
  fire(17, {"c", "save", "d", "1", "2"});
  manager->resolveSnapshotConflict(snapshot, "Cloud");
  manager->deleteSnapshot(snapshot, "Cloud");
  EXPECT_EQ(takeLog(), (Log{"load force", "open new one create", "open save", "save save changed 99 stored",
                            "resolve save", "delete save"}))
      << "a resolution needs conflict data";
  EXPECT_TRUE(manager->isCloudStorageAvailable("Cloud"));

  // The dummy takes every request and never answers.
  manager->loadSnapshots(true, "Quiet");
  manager->openSnapshot("x", "Quiet");
  // Gives a late answer three frames to show up before the log is found empty.
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(takeLog(), Log{});
  EXPECT_FALSE(manager->isCloudStorageAvailable("Quiet"));
  EXPECT_EQ(manager->getBackendName("Quiet"), "dummy");

  // The new instance has the backend set but is not initialised. The connector would answer true,
  // so the false below shows that none was asked. TearDown purges this instance in turn.
  CloudStorageManager::purgeInstance();
  manager = CloudStorageManager::getInstance();
  manager->setItemData("module.Cloud", "recording");
  manager->loadSnapshots(true, "Cloud");
  EXPECT_FALSE(manager->isCloudStorageAvailable("Cloud"));
  EXPECT_EQ(takeLog(), Log{}) << "not initialised";
}

TEST_F(CloudStorageManagerTest, ACoverImageIsKeptOnlyWhenItDecodes) {
  // The texture's size is checked against the GPU's limit; no view has read it here.
  gx::GxSurfaceOptions options;
  options.headless = true;
  gx::GxGLSurface* surface = gx::GxGLSurface::openShared(options);
  ASSERT_NE(surface, nullptr) << "no headless GL ES context";
  // The context must be current before the GPU's limits are read, and the cached GL state is
  // dropped because it may describe a different context.
  surface->makeCurrent();
  gx::glStateInvalidateCache();
  gx::GxConfiguration::sharedConfiguration()->gatherGPUInfo();
  gxtest::TempDir dir;
  // Two by two pixels of four bytes each, 16 bytes: red, green, blue and white, opaque.
  const unsigned char pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto* image = new gx::GxImage();
  ASSERT_TRUE(image->initWithImageData(pixels, sizeof(pixels), gx::GxImage::kFmtRawData, 2, 2));
  // Written as a file and read back so that the message carries encoded PNG bytes, the form a
  // cover has to be decoded from.
  ASSERT_TRUE(image->saveToFile(dir.file("cover.png").c_str(), false));
  image->release();
  std::ifstream file(dir.file("cover.png"), std::ios::binary);
  // The {} is the end-of-stream iterator, so the string takes the whole file, zero bytes included.
  const std::string png((std::istreambuf_iterator<char>(file)), {});

  describe("save");
  CloudStorageSnapshot* snapshot = connector()->findSnapshot("save");
  fire(16, {"save"}, png);
  gx::GxTexture2D* cover = snapshot->getCoverImage();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getPixelsWide(), 2u);
  // Neither undecodable nor missing bytes may cost the snapshot the cover it already has.
  fire(16, {"save"}, "no picture");
  EXPECT_EQ(snapshot->getCoverImage(), cover) << "the old one stays";
  fire(16, {"save"});
  EXPECT_EQ(snapshot->getCoverImage(), cover);
}

TEST_F(CloudStorageManagerTest, ASnapshotTakesItsCoverImageFileWithIt) {
  // Both kinds of slash become underscores, so a snapshot's name cannot lead into another folder.
  EXPECT_EQ(CloudStorageSnapshot::coverImageFileName("a/b\\c"), "_snapshot_a_b_c.png");
  const std::string path =
      gx::GxFileUtils::sharedFileUtils()->getWritablePath() + CloudStorageSnapshot::coverImageFileName("cover/test");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // snapshot exists.
  std::ofstream(path) << "png";
  CloudStorageSnapshot* snapshot = CloudStorageSnapshot::create("Cloud", "cover/test");
  // Holds the snapshot over the frame. The file must survive that tick, and go only when release()
  // gives up this last reference.
  snapshot->retain();
  tick();
  EXPECT_TRUE(std::filesystem::exists(path));
  snapshot->release();
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

}  // namespace cloud_storage_manager_test
