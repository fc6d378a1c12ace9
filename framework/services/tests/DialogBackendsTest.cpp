/*
 * Runs the info and the rate-me dialog through the dialog manager without a window. A test
 * configures a manager from key and value items, presses a button through the headless system
 * dialog or sends the press directly, then reads the "<module> <button>" lines its delegate
 * recorded. Time comes from the fixture's own clock, so delays of several days pass by adding
 * seconds to a member. Results arrive over later frames, so each step settles before anything is
 * checked, and stored state lives in a temporary folder that outlasts a change of manager within a
 * test.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "files/GxUserDefault.h"
#include "framework/core/Framework.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/core/platform/PlatformSettings.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/dialog/DialogManager.h"
#include "framework/services/dialog/RateMeDialog.h"
#include "framework/services/dialog/platform/DialogBackendInfo.h"
#include "framework/services/dialog/platform/DialogBackendRateMe.h"

namespace dialog_backends_test {

namespace {

using zqutil::DialogManager;
using Log = std::vector<std::string>;
using Items = std::vector<std::pair<std::string, std::string>>;

// In seconds, like the delays. A double holds whole numbers of this size exactly, so the stored
// reminder time can be compared with ==.
constexpr double kStart = 1800000000.0;
// The three request types as the rate-me dialog treats them: kDue needs an unrated game and a
// reminder time that has come, kUnlessRated ignores the time, and kAlways ignores both. The info
// dialog shows for each of them.
constexpr int kDue = 0;
constexpr int kUnlessRated = 1;
constexpr int kAlways = 2;

// Stands in for the translations. "T_INFO_OK" becomes "<T_INFO_OK>", so an expected value shows
// which key was looked up and that the text came from this source rather than from the game's
// items.
std::string textOf(const char* key) { return std::string("<") + key + ">"; }

// An environment variable set for the scope, then restored.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // The value is copied before setenv runs, since getenv's pointer may not outlast the change.
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // No stored value means the variable did not exist, so it is removed and not set to an empty
    // text.
    if (m_old)
      setenv(m_name.c_str(), m_old->c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

class RecordingDialogDelegate : public zqutil::DialogDelegate {
 public:
  void onDialogButtonPressed(const std::string& moduleId, int button) override {
    log.push_back(moduleId + " " + std::to_string(button));
  }
  // Hands over the presses heard so far and starts afresh, so an expected log covers a single
  // step.
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  Log log;
};

// Dialogs without a window: the system dialog answers with its cancel button, or with the
// other one when `pressOther` is set. User defaults and the writable folder are fresh.
class DialogBackendsTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Without this, values loaded by an earlier test could be read again here.
    gx::GxUserDefault::purgeSharedUserDefault();
    zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
    // The receiver is shared by the tests of the process; a nonzero id means one of them has
    // registered it already.
    if (receiver->getReceiverId() == 0) receiver->registerReceiver();
    zqutil::setLocalizedTextSource(textOf);
    // Reads the member at each call, so adding to now moves the clock of a running manager. The
    // lambda holds this fixture, so TearDown has to remove it.
    zqplatform::serviceSettings().wallClock = [this] { return now; };
  }
  void TearDown() override {
    // The manager is purged and its last frames run while the clock and the text source are still
    // in place; only then are those taken away.
    DialogManager::purgeInstance();
    settle();
    zqplatform::platformSettings().headlessDialogChoosesDefault = false;
    zqplatform::serviceSettings().wallClock = nullptr;
    zqutil::setLocalizedTextSource(nullptr);
    gx::GxUserDefault::purgeSharedUserDefault();
    ServiceTest::TearDown();
  }
  DialogManager* configure(const Items& items) {
    // Lets a test configure more than once: the former manager is gone and its outstanding work
    // has run before the next one is set up. The user defaults are not touched, so what was stored
    // carries over.
    DialogManager::purgeInstance();
    settle();
    DialogManager* manager = DialogManager::getInstance();
    // Items and the delegate have to be in place before initialize(), which starts the backends
    // with them.
    for (const auto& [key, value] : items) manager->setItemData(key, value);
    manager->addDelegate(&delegate);
    manager->initialize();
    settle();  // the backends' setup
    return manager;
  }
  DialogManager* configureRateMe(const Items& extra = {}) {
    // The application identifier is the address the rate-me dialog needs. Without it or a url the
    // module runs on the dummy, as a later test shows.
    Items items = {{"module.RateMe", "rateme"}, {"RateMe.rateme.application.identifier", "123456"}};
    items.insert(items.end(), extra.begin(), extra.end());
    return configure(items);
  }
  // Shows the module's dialog and lets the player press the cancel or the other button.
  std::string requestAndPress(const std::string& moduleId, int requestType, bool pressOther) {
    // Chosen before the request, because the headless dialog answers by itself while the frames
    // run. settle() is inside the capture so that lines logged by the press, such as the opened
    // address, are in the returned text.
    zqplatform::platformSettings().headlessDialogChoosesDefault = pressOther;
    return captureLogs([&] {
      EXPECT_TRUE(DialogManager::getInstance()->requestDialog(requestType, moduleId));
      settle();
    });
  }
  void settle() {
    for (int i = 0; i < 4; ++i) tick();
  }
  // Declared before the two variables, which read its path while being constructed and are
  // restored before the folder is removed.
  gxtest::TempDir dir;
  ScopedEnv dataHome{"XDG_DATA_HOME", dir.path() + "data"};
  ScopedEnv cacheHome{"XDG_CACHE_HOME", dir.path() + "cache"};
  RecordingDialogDelegate delegate;
  double now = kStart;
};

TEST_F(DialogBackendsTest, InfoDefaultsFillOnlyWhatTheGameLeftOut) {
  const std::string info = "Info.info.";
  // Items carry the module's name in front, expected keys do not: "Info.info.title" is read back
  // as "info.title". In the last row an empty title counts as set and is kept, and custom.text has
  // no effect because the game gave a whole message.
  const struct {
    const char* name;
    Items items;
    std::vector<std::pair<std::string, std::string>> expected;
  } rows[] = {
      {"nothing set",
       {},
       {{"info.title", "<T_INFO_HEADER>"},
        {"info.message", zqutil::Framework::getInfoText("")},
        {"info.back.button", "<T_INFO_OK>"},
        {"info.policy.button", "<T_INFO_PRIVACY_POLICY>"},
        {"info.policy.url", "https://vorrak.example/privacy"}}},
      {"a custom paragraph",
       {{info + "custom.text", "Fonts: Lora"}},
       {{"info.message", zqutil::Framework::getInfoText("Fonts: Lora")}}},
      {"the game's own texts",
       {{info + "title", ""},
        {info + "message", "Hello"},
        {info + "custom.text", "ignored"},
        {info + "policy.url", "https://example.org/p"}},
       {{"info.title", ""}, {"info.message", "Hello"}, {"info.policy.url", "https://example.org/p"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Items items = {{"module.Info", "info"}};
    items.insert(items.end(), row.items.begin(), row.items.end());
    DialogManager* manager = configure(items);
    const auto configured = manager->getModuleItemData("Info");
    for (const auto& [key, value] : row.expected) EXPECT_EQ(configured.at(key), value) << key;
  }
  // The custom paragraph is part of the text and is followed by an empty line.
  EXPECT_NE(zqutil::Framework::getInfoText("Fonts: Lora").find("Fonts: Lora\n\n"), std::string::npos);
}

TEST_F(DialogBackendsTest, InfoDialogShowsForEveryTypeAndReportsItsButtons) {
  DialogManager* manager = configure({{"module.InfoDialog", "info"}});
  for (int type : {kDue, kUnlessRated, kAlways}) EXPECT_TRUE(manager->checkShowDialog(type, "InfoDialog"));
  // The cancel button is "back" and is heard as 1; it must not open an address. The other button
  // is the privacy policy, heard as 0, and opens the policy's url.
  std::string log = requestAndPress("InfoDialog", kDue, false);
  EXPECT_EQ(delegate.take(), (Log{"InfoDialog 1"})) << "back";
  EXPECT_EQ(log.find("openURL"), std::string::npos) << log;
  log = requestAndPress("InfoDialog", kAlways, true);
  EXPECT_EQ(delegate.take(), (Log{"InfoDialog 0"})) << "privacy policy";
  EXPECT_NE(log.find("https://vorrak.example/privacy"), std::string::npos) << log;

  // Sent presses use the alert's numbering: 1 the policy button, 0 the back button.
  const struct {
    int sent;
    Log heard;
  } rows[] = {{1, {"InfoDialog 0"}}, {0, {"InfoDialog 1"}}, {5, {}}};
  // The numbers swap on the way, so a sent 1 is heard as 0, while 5 belongs to no button and is
  // dropped.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sent);
    captureLogs([&] {
      manager->sendDialogButtonPressed(row.sent, "InfoDialog");
      settle();
    });
    EXPECT_EQ(delegate.take(), row.heard);
  }
}

TEST_F(DialogBackendsTest, InfoBackendWithMissingTextsSaysWhichAndStillShows) {
  std::string log = captureLogs([&] {
    // Created directly, because the manager would fill in the missing texts with defaults before
    // the backend saw them. The keys have no module name in front at this level.
    auto backend = zqplatform::DialogBackendInfo::create("InfoDialog", {{"info.title", "T"}, {"info.message", "M"}});
    ASSERT_NE(backend, nullptr);
  });
  EXPECT_EQ(log,
            "DialogBackendInfo(InfoDialog): init:\n"
            "    ERROR initializing the plugin\n"
            "    Missing back button text, use info.back.button to set a back button text\n"
            "    Missing policy button text, use info.policy.button to set a policy button text\n"
            "    Missing policy url, use info.policy.url to set a policy url\n");
}

// Walks the default delays of 900, 86400, 259200 and 604800 seconds. Each time it checks one
// second before the limit and then exactly on it, where the dialog is already due.
TEST_F(DialogBackendsTest, RateMeFollowsItsTimeline) {
  DialogManager* manager = configureRateMe();
  EXPECT_FALSE(manager->requestDialog(kDue, "RateMe")) << "first start: not before 900 s";
  now += 899;
  EXPECT_FALSE(manager->checkShowDialog(kDue, "RateMe"));
  now += 1;
  EXPECT_TRUE(manager->checkShowDialog(kUnlessRated, "RateMe"));
  // One day, three days and seven days; after the last delay in the list, seven days is used
  // again.
  const double delays[] = {86400, 259200, 604800, 604800};
  for (double delay : delays) {
    SCOPED_TRACE(delay);
    requestAndPress("RateMe", kDue, false);
    EXPECT_EQ(delegate.take(), (Log{"RateMe 1"})) << "later";
    EXPECT_FALSE(manager->checkShowDialog(kDue, "RateMe"));
    // The wait counts from the press on "later". After the first one at kStart + 900 the dialog is
    // still refused 86399 s on and due at 86400 s.
    now += delay - 1;
    EXPECT_FALSE(manager->checkShowDialog(kDue, "RateMe"));
    now += 1;
    EXPECT_TRUE(manager->checkShowDialog(kDue, "RateMe"));
  }
  std::string log = requestAndPress("RateMe", kDue, true);
  EXPECT_EQ(delegate.take(), (Log{"RateMe 0"})) << "rate now";
  EXPECT_NE(log.find("id123456"), std::string::npos) << "the store's page of the game: " << log;
  // Once rated, the dialog is refused for both types that look at the rating, however much time
  // passes.
  EXPECT_FALSE(manager->requestDialog(kDue, "RateMe"));
  EXPECT_FALSE(manager->requestDialog(kUnlessRated, "RateMe"));
  EXPECT_TRUE(manager->checkShowDialog(kAlways, "RateMe"));
  EXPECT_TRUE(manager->checkShowDialog(7, "RateMe")) << "any other type is always";

  // A new manager over the same user defaults, so the refusal below can only come from what the
  // former one stored.
  manager = configureRateMe();
  EXPECT_FALSE(manager->checkShowDialog(kUnlessRated, "RateMe")) << "the choice is kept in the user defaults";
}

TEST_F(DialogBackendsTest, ConfiguredDelaysAreUsedShortestFirst) {
  // Given longest first. The 900 s wait at the start and the 86400 s wait after "later" show that
  // the delays are ordered by length and not by the number in their key.
  DialogManager* manager = configureRateMe({{"RateMe.rateme.timeout.0", "86400"}, {"RateMe.rateme.timeout.1", "900"}});
  now += 900;
  EXPECT_TRUE(manager->checkShowDialog(kDue, "RateMe"));
  captureLogs([&] {
    // No dialog is on screen; a sent press counts like a real one. For this dialog the sent number
    // is also the number heard: 1 is later, 0 is rate now.
    manager->sendDialogButtonPressed(1, "RateMe");
    settle();
  });
  EXPECT_EQ(delegate.take(), (Log{"RateMe 1"}));
  now += 86399;
  EXPECT_FALSE(manager->checkShowDialog(kDue, "RateMe"));
  now += 1;
  EXPECT_TRUE(manager->checkShowDialog(kDue, "RateMe"));
  captureLogs([&] {
    manager->sendDialogButtonPressed(0, "RateMe");
    settle();
  });
  EXPECT_EQ(delegate.take(), (Log{"RateMe 0"}));
  EXPECT_FALSE(manager->checkShowDialog(kUnlessRated, "RateMe"));
}

TEST_F(DialogBackendsTest, LegacyRateMeFileIsCarriedOverOnceAndDeleted) {
  // Builds the 17 bytes of the old file: four unused, one for the rating, eight for the time and
  // four for the index, lowest byte first. A time of 0x0102 puts 02 at offset 5 and 01 at offset
  // 6.
  auto bytes = [](bool rated, int64_t time, int32_t index) {
    std::string file(17, '\0');
    file[4] = rated ? 1 : 0;
    for (int i = 0; i < 8; ++i) file[5 + i] = static_cast<char>((static_cast<uint64_t>(time) >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i) file[13 + i] = static_cast<char>((static_cast<uint32_t>(index) >> (8 * i)) & 0xff);
    return file;
  };
  // A time of 0 means no reminder was stored, so the first start's delay applies and kDue is
  // refused. A time ten seconds in the past is due at once. In the last row the game's own rated
  // state comes first, and the file is neither used nor deleted.
  const struct {
    const char* name;
    std::string file;
    Items configured;
    bool dueAfterStart;
    bool dueUnlessRated;
    bool fileRemains;
  } rows[] = {
      {"rated", bytes(true, 0, 0), {}, false, false, false},
      {"all zeros", bytes(false, 0, 0), {}, false, true, false},
      {"a reminder already due", bytes(false, int64_t(kStart) - 10, 2), {}, true, true, false},
      {"short: the missing bytes are 0", bytes(true, 0, 0).substr(0, 5), {}, false, false, false},
      {"empty", "", {}, false, true, false},
      {"the game set the rated state", bytes(true, 0, 0), {{"RateMe.rateme.has.rated", "0"}}, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears the loaded defaults and the files on disk, or this row would start with the state the
    // row before it stored.
    gx::GxUserDefault::purgeSharedUserDefault();
    std::filesystem::remove_all(dir.path() + "data");
    const std::string path = dir.write("data/vorrak/rateme.cfg", row.file);
    // Makes sure the file lies where the dialog looks for it; otherwise rows that expect the plain
    // first-start result would pass without the file being read.
    ASSERT_EQ(path, zqinternal::RateMeDialog::legacyStatePath());
    DialogManager* manager = configureRateMe(row.configured);
    EXPECT_EQ(manager->checkShowDialog(kDue, "RateMe"), row.dueAfterStart);
    EXPECT_EQ(manager->checkShowDialog(kUnlessRated, "RateMe"), row.dueUnlessRated);
    EXPECT_EQ(std::filesystem::exists(path), row.fileRemains);
  }
}

TEST(RateMeLegacyStateTest, FieldsAreLittleEndianAfterFourUnusedBytes) {
  // Four bytes to skip, 02 for rated, then 01 02 00 00 00 00 00 80 for the time and fe ff ff ff
  // for -2. The length 17 is given because the text contains zero bytes, at which it would
  // otherwise end.
  const std::string bytes("\xff\xff\xff\xff\x02\x01\x02\x00\x00\x00\x00\x00\x80\xfe\xff\xff\xff", 17);
  const auto state = zqinternal::RateMeDialog::readLegacyState(bytes + "extra");
  EXPECT_TRUE(state.rated) << "any value but 0";
  EXPECT_EQ(state.nextNotificationTime, int64_t(0x8000000000000201ULL));
  EXPECT_EQ(state.timeoutIndex, -2);
  // Seven bytes hold the rating and two bytes of the time, 01 02, read as 0x0201. What is cut off
  // counts as 0, and the "extra" text above was ignored.
  const auto shortState = zqinternal::RateMeDialog::readLegacyState(bytes.substr(0, 7));
  EXPECT_EQ(shortState.nextNotificationTime, 0x0201);
  EXPECT_EQ(shortState.timeoutIndex, 0);
}

TEST_F(DialogBackendsTest, StoredStateWinsOverTheFirstStartValues) {
  gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
  // Written before the manager exists, as if an earlier run had left them.
  defaults->setIntegerForKey("dialog.rateme.timeout.index", 0);
  defaults->setDoubleForKey("dialog.rateme.next.notification.time", kStart + 50);
  DialogManager* manager = configureRateMe({{"RateMe.rateme.has.rated", "1"}, {"RateMe.rateme.timeout.index", "3"}});
  EXPECT_FALSE(manager->checkShowDialog(kDue, "RateMe"));
  // The items claim the game is rated, which would refuse this type. It is allowed, so the items'
  // first-start values were set aside, including the rating that the defaults do not hold.
  EXPECT_TRUE(manager->checkShowDialog(kUnlessRated, "RateMe"));
  now += 50;
  EXPECT_TRUE(manager->checkShowDialog(kDue, "RateMe"));
  EXPECT_EQ(defaults->getDoubleForKey("dialog.rateme.next.notification.time"), kStart + 50);
}

TEST_F(DialogBackendsTest, DelayIndexOutsideTheListMeansItsEnds) {
  // The index names the delay used last, and "later" moves on to the next one. So -1 leads to the
  // first delay, 900, and 2 leads to the fourth, 604800. Values further out act like the nearest
  // end, and the largest 64-bit number must not wrap around when moved on.
  const struct {
    const char* index;
    double nextDelay;
  } rows[] = {
      {"-7", 900}, {"-1", 900}, {"2", 604800}, {"40", 604800}, {"9223372036854775807", 604800},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    gx::GxUserDefault::purgeSharedUserDefault();
    std::filesystem::remove_all(dir.path() + "data");
    // The reminder lies ten seconds in the past, so the dialog is due at once and the press can
    // follow. The cast makes the text a whole number.
    DialogManager* manager =
        configureRateMe({{"RateMe.rateme.timeout.index", row.index},
                         {"RateMe.rateme.next.notification.time", std::to_string(static_cast<int64_t>(now) - 10)}});
    EXPECT_TRUE(manager->checkShowDialog(kDue, "RateMe"));
    captureLogs([&] {
      manager->sendDialogButtonPressed(1, "RateMe");
      settle();
    });
    EXPECT_EQ(delegate.take(), (Log{"RateMe 1"}));
    now += row.nextDelay - 1;
    EXPECT_FALSE(manager->checkShowDialog(kDue, "RateMe"));
    now += 1;
    EXPECT_TRUE(manager->checkShowDialog(kDue, "RateMe"));
  }
}

TEST_F(DialogBackendsTest, RateMeWithoutAnAddressRunsOnTheDummy) {
  std::string log = captureLogs([&] { configure({{"module.RateMe", "rateme"}}); });
  EXPECT_EQ(log,
            "DialogBackendRateme(RateMe): init:\n"
            "    ERROR initializing the plugin\n"
            "    Missing application identifier, use rateme.application.identifier to set an url\n"
            "Failed to create backend DialogBackendRateMe\n");
  // Unlike the info dialog, which reports missing texts and still shows, this one is not created
  // and the dummy takes its place, refusing even kAlways.
  EXPECT_EQ(DialogManager::getInstance()->getBackendName("RateMe"), "dummy");
  EXPECT_FALSE(DialogManager::getInstance()->requestDialog(kAlways, "RateMe"));
  EXPECT_EQ(gx::GxUserDefault::sharedUserDefault()->getDoubleForKey("dialog.rateme.next.notification.time", 0), 0)
      << "no reminder is stored for a dialog that was never made";
}

TEST_F(DialogBackendsTest, PressOnThePoolsRateMeIsHeardFromThePool) {
  // The pool has a single member, so its weighted choice is certain. The member is given a full
  // url here instead of an application identifier.
  DialogManager* manager = configure({{"module.RateMe", "rateme"},
                                      {"module.DialogPool", "metaconfig"},
                                      {"RateMe.rateme.url", "https://example.org/rate"},
                                      {"DialogPool.backend.0", "RateMe"},
                                      {"DialogPool.RateMe.weight", "1"}});
  // The pool follows its member's timing: refused at the first start, allowed after 900 s.
  EXPECT_FALSE(manager->requestDialog(kDue, "DialogPool"));
  now += 900;
  std::string log = requestAndPress("DialogPool", kDue, true);
  // The whole log is compared, so the press is heard once, under the pool's name, with no second
  // line for the member.
  EXPECT_EQ(delegate.take(), (Log{"DialogPool 0"})) << "not under RateMe";
  EXPECT_NE(log.find("https://example.org/rate"), std::string::npos) << log;
}

}  // namespace

}  // namespace dialog_backends_test
