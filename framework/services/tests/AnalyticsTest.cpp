/*
 * Follows analytics reports from the manager through the "google" backend into a file with one
 * JSON hit on each line. The fixture points the service settings at a temporary file and at a
 * clock the tests can move, and hits() reads the file back. Reports wait on the main queue, so a
 * tick must pass before they can be read. When the backend is not chosen or cannot be set up, the
 * dummy takes its place and records nothing.
 */
#include <fstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/analytics/AnalyticsManager.h"

namespace {

using zqutil::AnalyticsManager;
using Lines = std::vector<std::string>;

class AnalyticsTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zqplatform::serviceSettings().analyticsHitFile = dir.file("hits.jsonl");
    // The clock reads the fixture's own field, so a test moves time by changing wallTime.
    zqplatform::serviceSettings().wallClock = [this] { return wallTime; };
  }
  // The order matters: purging leaves the backend's dispose on the main queue, and the tick runs
  // it while the file and clock are still set. The clock must then be removed because it refers to
  // this fixture.
  void TearDown() override {
    AnalyticsManager::purgeInstance();
    tick();
    zqplatform::serviceSettings().analyticsHitFile.clear();
    zqplatform::serviceSettings().wallClock = nullptr;
    ServiceTest::TearDown();
  }
  // Backend items carry the module id as a prefix, here "Analytics.", and have to be set before
  // initialize().
  AnalyticsManager* configure(const std::string& backend, bool withId = true, bool debugLogs = false) {
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    manager->setItemData("module.Analytics", backend);
    if (withId) manager->setItemData("Analytics.google.application.identifier", "UA-12345678-1");
    if (debugLogs) manager->setItemData("Analytics.google.debug.logs", "1");
    manager->initialize();
    tick();  // the backend's setup
    return manager;
  }
  // Reads the whole file each time and removes nothing, so later calls also return earlier hits. A
  // file that does not exist yet gives an empty list.
  Lines hits() {
    Lines lines;
    std::ifstream file(dir.file("hits.jsonl"));
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  gxtest::TempDir dir;
  double wallTime = 1700000000.7;
};

TEST_F(AnalyticsTest, EveryParameterIsOneEventHitInNameOrder) {
  AnalyticsManager* manager = configure("google");
  const std::string log = captureLogs([&] {
    // Three parameters give three hits, sorted by name: Amount, PlayerLevel, Reason. The event
    // name is the category, the parameter name the action and its text the label.
    manager->logEventWithParameters("GoldEarned", {{"Reason", "MapLoot"}, {"Amount", "25"}, {"PlayerLevel", "3"}});
    // Without parameters there is nothing to make a hit from, so "Nothing" does not appear in the
    // file. An empty view name, in contrast, is still sent.
    manager->logEventWithParameters("Nothing", {});
    manager->enterView("");
    manager->enterView("Shop \"Gold\"");
    EXPECT_TRUE(hits().empty()) << "the backend works on the main queue";
    tick();
  });
  EXPECT_EQ(log, "") << "no debug lines unless asked for";
  EXPECT_EQ(hits(), (Lines{
                        R"({"hit":"event","category":"GoldEarned","action":"Amount","label":"25","value":0})",
                        R"({"hit":"event","category":"GoldEarned","action":"PlayerLevel","label":"3","value":0})",
                        R"({"hit":"event","category":"GoldEarned","action":"Reason","label":"MapLoot","value":0})",
                        R"({"hit":"screenview","screen":""})",
                        R"({"hit":"screenview","screen":"Shop \"Gold\""})",
                    }));
}

TEST_F(AnalyticsTest, ConnectorReportsCarryValuesAndTimings) {
  AnalyticsManager* manager = configure("google");
  zqinternal::AnalyticsConnector* connector = manager->getConnector("Analytics");
  // Unlike the manager's call with an empty list, this sends a hit, with the event's name as both
  // category and action.
  connector->logEvent("Started");
  connector->logEvent("Wave", 4);
  connector->logEventWithParameters("Shop", {{"Item", "gold"}}, 9);
  connector->logTimedEvent("Battle");
  // Two parameters still give one timing hit, which carries the last one by name: "b" with the
  // label "2".
  connector->logTimedEventWithParameters("Turn", {{"a", "1"}, {"b", "2"}});
  connector->endTimedEvent("Never");
  tick();
  // The clock goes from ...000.7 to ...002.2. Cut to whole seconds that is 0 and 2, so the
  // interval is reported as 2.0.
  wallTime += 1.5;  // 1.5 s on a clock of whole seconds
  connector->endTimedEvent("Battle");
  connector->endTimedEvent("Turn");
  connector->endTimedEvent("Turn");
  tick();
  EXPECT_EQ(hits(), (Lines{
                        R"({"hit":"event","category":"Started","action":"Started","value":0})",
                        R"({"hit":"event","category":"Wave","action":"Wave","value":4})",
                        R"({"hit":"event","category":"Shop","action":"Item","label":"gold","value":9})",
                        R"({"hit":"timing","category":"Battle","interval":2.0,"name":"Battle"})",
                        R"({"hit":"timing","category":"Turn","interval":2.0,"name":"b","label":"2"})",
                    }))
      << "an event never started, or ended twice, sends nothing";
}

TEST_F(AnalyticsTest, NothingIsRecordedWithoutTheGoogleModule) {
  std::string log = captureLogs([&] {
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    // A view entered before initialize() is dropped without a log line.
    manager->enterView("BeforeInitialize");
    configure("none");
    manager->logEventWithParameters("GoldEarned", {{"Amount", "25"}});
    manager->enterView("MainMenu");
    tick();
  });
  EXPECT_EQ(log, "");
  EXPECT_EQ(AnalyticsManager::getInstance()->getBackendName(""), "dummy");
  EXPECT_TRUE(hits().empty());

  // The second half needs a new instance, as the first one is already initialized with another
  // backend.
  AnalyticsManager::purgeInstance();
  log = captureLogs([&] {
    AnalyticsManager* manager = configure("google", false);
    manager->enterView("MainMenu");
    tick();
  });
  // The error is logged although debug lines are off. It names the key without the module prefix.
  EXPECT_EQ(log,
            "AnalyticsBackendGoogle(Analytics): init:\n"
            "    ERROR initializing the plugin\n"
            "    Missing application identifier, use google.application.identifier to set a valid identifier\n"
            "Failed to create backend AnalyticsBackendGoogle\n");
  EXPECT_EQ(AnalyticsManager::getInstance()->getBackendName(""), "dummy");
  EXPECT_TRUE(hits().empty());
}

TEST_F(AnalyticsTest, PurgingEndsRecordingAndDropsRunningTimedEvents) {
  AnalyticsManager* manager = configure("google");
  manager->getConnector("")->logTimedEvent("Battle");
  manager->enterView("WorldMap");
  AnalyticsManager::purgeInstance();
  tick();
  tick();
  EXPECT_EQ(hits(), (Lines{R"({"hit":"screenview","screen":"WorldMap"})"}))
      << "reports made before the purge still go out";
  // The new manager runs on the dummy, so the file can only hold what was sent before the purge:
  // one hit.
  manager = configure("none");
  manager->enterView("MainMenu");
  manager->getConnector("")->endTimedEvent("Battle");
  tick();
  EXPECT_EQ(hits().size(), 1u);
}

TEST_F(AnalyticsTest, DebugLinesAndAnUnwritableSinkGoToTheLog) {
  // The folder does not exist, so the file cannot be opened and hits have to go elsewhere.
  zqplatform::serviceSettings().analyticsHitFile = dir.file("no-such-folder/hits.jsonl");
  std::string log = captureLogs([&] { configure("google", true, true); });
  EXPECT_EQ(log,
            "AnalyticsBackendGoogle(Analytics): init:\n"
            "    Application Identifier: UA-12345678-1\n"
            "    Thread: UI Thread\n");
  log = captureLogs([&] {
    AnalyticsManager::getInstance()->enterView("MainMenu");
    tick();
  });
  EXPECT_EQ(log,
            "AnalyticsBackendGoogle(Analytics): enterView()\n"
            "    View Name: MainMenu\n"
            "    Thread: UI Thread\n"
            "AnalyticsTracker: {\"hit\":\"screenview\",\"screen\":\"MainMenu\"}\n");
  AnalyticsManager::purgeInstance();
  captureLogs([&] { tick(); });  // the old backend's dispose
  // Debug lines are off this time, and the hit is still logged: the fallback does not depend on
  // that setting.
  log = captureLogs([&] {
    configure("google");
    AnalyticsManager::getInstance()->enterView("Shop");
    tick();
  });
  EXPECT_EQ(log, "AnalyticsTracker: {\"hit\":\"screenview\",\"screen\":\"Shop\"}\n")
      << "without the file the hit goes to the log";
}

}  // namespace
