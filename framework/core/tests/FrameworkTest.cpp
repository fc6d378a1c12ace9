/*
 * Exercises the framework's platform side through its public calls, from device identity and
 * start-up to news counts and the opening of addresses. The bridge tests run on a fixture with a
 * fresh data folder and a registered lambda receiver, and wait for asynchronous answers by running
 * frames with runUntil. Start-up and module registration change process-wide state, so their tests
 * use a child process that reports through its exit code.
 */
#include <sys/utsname.h>

#include <cctype>
#include <ctime>
#include <regex>
#include <string>

#include "FrameworkTestSupport.h"
#include "LoopbackServer.h"
#include "files/GxUserDefault.h"
#include "framework/core/Framework.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/core/ModuleRegistry.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/NewsCounts.h"

namespace {

using zqplatform::FrameworkWrapper;
using zqutil::Framework::getPlatform;

class FrameworkBridgeTest : public zqtest::FrameworkTest {};

TEST_F(FrameworkBridgeTest, DeviceAndIdentity) {
  EXPECT_EQ(getPlatform(), 5);
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(zqutil::Framework::getDeviceName(), names.machine);
  EXPECT_GT(FrameworkWrapper::getMemorySize(), 0);
  EXPECT_FALSE(zqutil::Framework::getVendorName().empty());
  EXPECT_FALSE(zqutil::Framework::isVibraSupported());
  EXPECT_TRUE(FrameworkWrapper::isRunningOnMainThread());
  EXPECT_EQ(FrameworkWrapper::getThreadInfo(), "UI Thread");

  const std::string uuid = FrameworkWrapper::getRandomUUID();
  // regex_match needs the whole string to fit: 32 upper-case hex digits and four hyphens, with a 4
  // opening the third group and 8, 9, A or B opening the fourth, as in a random (version 4) UUID.
  EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
      << uuid;
  EXPECT_NE(FrameworkWrapper::getRandomUUID(), uuid);
}

// A plain TEST, because the fixture's SetUp registers the lambda receiver itself and would hide
// whether startup does so.
TEST(FrameworkStartupDeathTest, StartupRegistersTheLambdaReceiverFirstAndRunsOnce) {
  // The threadsafe style starts the test program anew for the child, so singletons made by earlier
  // tests are not carried into it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool ok = [] {
          // std::exit does not unwind the stack, so the work sits in a lambda whose return
          // destroys the temporary folder before the process ends.
          gxtest::TempDir folder;
          setenv("XDG_DATA_HOME", (folder.path() + "data").c_str(), 1);
          gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
          zqutil::Framework::startup();
          const std::string first = defaults->getStringForKey("framework.news.lastviewed");
          // The first stamp is overwritten here, so a second run of startup that wrote the time
          // again would show.
          defaults->setStringForKey("framework.news.lastviewed", "");
          zqutil::Framework::startup();  // a second call does nothing
          const bool once = defaults->getStringForKey("framework.news.lastviewed").empty() && !first.empty();
          const bool firstReceiver = zqinternal::LambdaReceiver::getInstance()->getReceiverId() == 1;
          zqinternal::LambdaReceiver::purgeInstance();
          gx::GxUserDefault::purgeSharedUserDefault();
          return once && firstReceiver;
        }();
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FrameworkBridgeTest, InstallationIdIsMadeOnceAndKept) {
  const std::string id = zqutil::Framework::getUniqueInstallationID();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(zqutil::Framework::getUniqueInstallationID(), id);
  gx::GxUserDefault::purgeSharedUserDefault();  // read back from the file
  EXPECT_EQ(gx::GxUserDefault::sharedUserDefault()->getStringForKey("userIdentifier"), id);
  EXPECT_EQ(zqutil::Framework::getUniqueInstallationID(), id);
}

// Puts the key in angle brackets, so the expected texts show which key was looked up at which
// place.
std::string testText(const char* key) { return std::string("<") + key + ">"; }

TEST_F(FrameworkBridgeTest, InfoTextIsBuiltBlockByBlock) {
  zqutil::setLocalizedTextSource(testText);
  const std::string head = "<T_INFO_COPYRIGHT>\n<T_INFO_VENDOR>\n<T_APPNAME>\n<T_INFO_SUPPORT_EMAIL>\nv." +
                           FrameworkWrapper::getVersionNumber() + "\n\n";
  EXPECT_EQ(zqutil::Framework::getInfoText(""), head);
  // Non-empty extra text adds a block of its own with a blank line after it; empty text adds
  // neither.
  EXPECT_EQ(zqutil::Framework::getInfoText("Music by us."), head + "Music by us.\n\n");
  // The text source outlives the test, so it is taken back here; without one a lookup returns the
  // key itself.
  zqutil::setLocalizedTextSource(nullptr);
  EXPECT_EQ(zqutil::localizedText("T_APPNAME"), "T_APPNAME");
}

// Runs in a child process, so the registered modules do not reach the info text of other tests.
// The sound module has an empty disclaimer and must leave no gap; the other two disclaimers are
// parted by one blank line, with no line break at the end.
TEST(FrameworkInfoDeathTest, DisclaimersOfRegisteredModulesCloseTheInfoText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static zqinternal::ModuleInfo analytics;
        static zqinternal::ModuleInfo sound;
        static zqinternal::ModuleInfo store;
        zqinternal::ModuleRegistry::registerModule(analytics, "Analytics", "1", "T_INFO_DISCLAIMER_GOOGLE");
        zqinternal::ModuleRegistry::registerModule(sound, "SoundBackend-NullSound", "1.0.0", "");
        zqinternal::ModuleRegistry::registerModule(store, "Store", "2", "T_STORE_NOTE");
        zqutil::setLocalizedTextSource(testText);
        const std::string text = zqutil::Framework::getInfoText("X");
        std::exit(text.substr(text.find("X\n\n")) == "X\n\n<T_INFO_DISCLAIMER_GOOGLE>\n\n<T_STORE_NOTE>" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FrameworkBridgeTest, NewsAddressCarriesLocaleAppVersionAndLastVisit) {
  // The encoding is cut off the locale, so de_DE.UTF-8 gives lang=de_DE in the address.
  zqtest::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  const std::string version = FrameworkWrapper::getVersionNumber();
  const std::string app = FrameworkWrapper::getPackageName();
  EXPECT_EQ(FrameworkWrapper::getNewsPageUrl("", ""), "") << "no news server unless one is set";
  zqplatform::platformSettings().newsPageUrl = "https://vorrak.example/news";
  EXPECT_EQ(
      FrameworkWrapper::getNewsPageUrl("", ""),
      "https://vorrak.example/news?webview&platform=linux&lang=de_DE&app=" + app + "&version=" + version + "&since=0");
  EXPECT_EQ(FrameworkWrapper::getNewsPageUrl("http://news.example/n", "tablet"),
            "http://news.example/n?webview&platform=tablet&lang=de_DE&app=" + app + "&version=" + version + "&since=0");

  const long long before = std::time(nullptr);
  FrameworkWrapper::startup();
  const std::string since = gx::GxUserDefault::sharedUserDefault()->getStringForKey("framework.news.lastviewed");
  EXPECT_GE(std::stoll(since), before);
  // A stored version replaces the application's own in the address, so 0.9 must come back together
  // with the stamp from the first startup.
  gx::GxUserDefault::sharedUserDefault()->setStringForKey("framework.news.lastviewed.version", "0.9");
  FrameworkWrapper::startup();  // keeps what is there
  EXPECT_EQ(FrameworkWrapper::getNewsPageUrl("", "").substr(FrameworkWrapper::getNewsPageUrl("", "").find("&version")),
            "&version=0.9&since=" + since);
}

TEST(NewsCountsTest, CountsAreQuotedNumbersOfShortAnswers) {
  // The rows pin down the parser's limits: status 404 gives zeros even with a good body, an
  // unquoted number counts as 0 without spoiling the other field, a repeated key takes the last
  // value, and 99999999999 stops at the largest int, 2147483647.
  const struct {
    const char* what;
    int status;
    std::string body;
    // The object with news 3 is 13 bytes long, so 254 - 13 = 241 spaces make a body of 254 bytes,
    // which is still read; one space more makes it too long.
    int news;
    int updates;
  } cases[] = {
      {"both", 200, R"({"news": "3", "updates": "12"})", 3, 12},
      {"tight", 200, R"({"news":"7","updates":"0"})", 7, 0},
      {"unquoted news", 200, R"({"news": 3, "updates": "12"})", 0, 12},
      {"last one wins", 200, "\"news\": \"1\"\n\"news\": \"5\"", 5, 0},
      {"not found", 404, R"({"news": "3", "updates": "12"})", 0, 0},
      {"254 bytes", 200, R"({"news": "3"})" + std::string(254 - 13, ' '), 3, 0},
      {"255 bytes", 200, R"({"news": "3"})" + std::string(255 - 13, ' '), 0, 0},
      {"too large a number", 200, R"({"news": "99999999999"})", 2147483647, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const std::vector<unsigned char> body(row.body.begin(), row.body.end());
    const zqplatform::NewsCounts counts = zqplatform::parseNewsCounts(row.status, &body);
    EXPECT_EQ(counts.news, row.news);
    EXPECT_EQ(counts.updates, row.updates);
  }
  EXPECT_EQ(zqplatform::parseNewsCounts(200, nullptr).news, 0);
}

TEST_F(FrameworkBridgeTest, NewsAreCountedAndThePageMarksThemSeen) {
  zqtest::LoopbackServer server;
  std::string target;
  server.server.Get("/news", [&target](const httplib::Request& request, httplib::Response& response) {
    target = request.target;
    response.set_content(R"({"news": "3", "updates": "12"})", "application/json");
  });
  server.start();
  zqplatform::platformSettings().newsPageUrl = server.url("/news");

  int news = -1;
  int updates = -1;
  zqutil::Framework::checkNewsItems([&](int n, int u) { news = n, updates = u; }, "", "");
  ASSERT_TRUE(runUntil([&] { return news >= 0; }));
  EXPECT_EQ(news, 3);
  EXPECT_EQ(updates, 12);
  EXPECT_NE(target.find("?webview&platform=linux&lang="), std::string::npos) << target;
  // The count request is the page address with &itemCount added. The compared tail has 8 + 10 = 18
  // characters, and since=0 means that no visit is stored yet.
  EXPECT_EQ(target.substr(target.size() - 18), "&since=0&itemCount");

  bool closed = false;
  const std::string log = zqtest::captureStderr([&] {
    zqutil::Framework::showNewsPage([&closed] { closed = true; }, "", "");
    ASSERT_TRUE(runUntil([&] { return closed; }));
  });
  EXPECT_NE(log.find("openURL: " + server.url("/news?webview")), std::string::npos) << log;
  EXPECT_NE(gx::GxUserDefault::sharedUserDefault()->getStringForKey("framework.news.lastviewed", "0"), "0");
}

// The desktop has no news server unless one is set: nothing goes to the network, the count
// is none, the page closes at once without a browser and nothing is marked seen.
TEST_F(FrameworkBridgeTest, WithoutANewsServerNothingIsAskedAndThePageClosesAtOnce) {
  int news = -1;
  int updates = -1;
  bool closed = false;
  const std::string log = zqtest::captureStderr([&] {
    zqutil::Framework::checkNewsItems([&](int n, int u) { news = n, updates = u; }, "", "");
    ASSERT_TRUE(runUntil([&] { return news >= 0; }));
    zqutil::Framework::showNewsPage([&closed] { closed = true; }, "", "");
    ASSERT_TRUE(runUntil([&] { return closed; }));
  });
  EXPECT_EQ(news, 0);
  EXPECT_EQ(updates, 0);
  // Compared whole rather than searched, so an extra line such as openURL would fail the test.
  EXPECT_EQ(log,
            "FrameworkWrapper: no news server set: no news are counted\n"
            "FrameworkWrapper: no news server set: there is no news page to show\n");
  EXPECT_EQ(gx::GxUserDefault::sharedUserDefault()->getStringForKey("framework.news.lastviewed", "0"), "0");
}

TEST_F(FrameworkBridgeTest, OnlyWebAddressesAreOpened) {
  // The scheme is matched without regard to case, and an address without one is refused rather
  // than completed.
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"https://vorrak.example/", "openURL: https://vorrak.example/"},
      {"HTTP://vorrak.example/", "openURL: HTTP://vorrak.example/"},
      {"file:///etc/passwd", "openURL refused"},
      {"javascript:alert(1)", "openURL refused"},
      {"vorrak.example", "openURL refused"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.url);
    const std::string log = zqtest::captureStderr([&] { zqutil::Framework::openURL(row.url); });
    EXPECT_NE(log.find(row.logged), std::string::npos) << log;
  }
  // The store address carries a part taken from the locale, here de, ahead of the app id.
  zqtest::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(zqtest::captureStderr([] { FrameworkWrapper::openRateMe("123"); }),
            "FrameworkWrapper: openURL: https://apps.apple.com/de/app/id123\n");
}

}  // namespace
