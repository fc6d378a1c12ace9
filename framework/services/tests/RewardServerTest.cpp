/*
 * Drives the shared currency manager's polling against a scripted HTTP server on the loopback
 * interface, and checks what the server was asked and what the listeners received. A test
 * registers a listener or configures the modules, sets the script and asks for an update; the
 * check's coins go to the listener and then a claim carries their timestamp back. The server's
 * handlers run on threads of their own, so the script and the recorded requests are shared under
 * one mutex. The polling clock moves only through tick, so the script has to be in place before
 * the update is asked for, and waitForExchange comes before the results are read.
 */
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OfferwallTestSupport.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/virtualcurrency/platform/RewardServer.h"
#include "framework/services/virtualcurrency/platform/SupersonicManager.h"

namespace {

using zqplatform::SupersonicManager;
using Heard = std::vector<std::string>;
namespace rewardserver = zqplatform::rewardserver;

// A listener of its own user and application that counts the checks made for it (each asks
// for its user once) and keeps the coins it was given.
class RecordingListener : public zqplatform::SupersonicCurrencyUpdateListener {
 public:
  explicit RecordingListener(std::string user) : m_user(std::move(user)) {}
  std::string getUserIdentifier() override {
    ++userAsked;
    return m_user;
  }
  std::string getApplicationName() override { return "vorrak"; }
  void onReceivedCurrency(int amount) override { received.push_back(amount); }

  // Counts attempts even when no request can reach a server, which the recorded targets cannot
  // show.
  int userAsked = 0;
  std::vector<int> received;

 private:
  std::string m_user;
};

// One answer of the reward server's check.
struct CheckAnswer {
  // Coins and timestamp joined by one @, so "25@T" is 25 coins issued at T.
  std::string body;
  // A usable answer needs this type: the same body sent as text/plain counts as unusable.
  std::string mimeType = "text/html";
  int status = 200;
};

// The reward server on the loopback interface: checks answer from a script (the last entry
// stays), claims answer `claimStatus` and may be held back; it keeps the raw request lines.
class RewardServerTest : public zqtest::OfferwallTest {
 protected:
  void SetUp() override {
    // The base clears the reward server's address, so the loopback address has to be set after
    // this call.
    OfferwallTest::SetUp();
    server.server.Get("/check.php", [this](const httplib::Request& request, httplib::Response& response) {
      // Runs on a thread of the HTTP server while the test thread may be reading the targets or
      // replacing the script.
      std::lock_guard<std::mutex> lock(mutex);
      targets.push_back(request.target);
      const CheckAnswer answer = script.empty() ? CheckAnswer{"0@0"} : script.front();
      // With {"5@T1"}, {"0@T1"} the first check gets 5 coins and each later one gets 0. A script
      // of one entry gives that answer to each check.
      if (script.size() > 1) script.pop_front();
      response.status = answer.status;
      response.set_content(answer.body, answer.mimeType);
    });
    server.server.Get("/claim.php", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock<std::mutex> lock(mutex);
      // Recorded before the wait, so a test can see that a claim has arrived while its answer is
      // still held back.
      targets.push_back(request.target);
      // The wait gives up the mutex, so the test can still read the targets and release() can
      // change the flag.
      released.wait(lock, [this] { return !holdClaims; });
      response.status = claimStatus;
      response.set_content("ok", "text/plain");
    });
    server.start();
    zqplatform::offerwallSettings().rewardServerUrl = server.url("/");
  }
  void TearDown() override {
    // A claim still held back would keep the exchange open until the wait below gives up after 20
    // seconds.
    release();
    // The manager is shared by all tests, so a listener left behind would be served in the next
    // one. Listeners that a test has already taken out are passed here again.
    for (const auto& listener : listeners) manager().unregisterCurrencyUpdateListener(listener.get());
    waitForExchange();
    OfferwallTest::TearDown();
    // Checked after the base has purged the currency services, because their modules can have
    // listeners here too.
    EXPECT_EQ(manager().getListenerCount(), 0u);
    EXPECT_FALSE(manager().hasCurrencyTimer());
  }
  static SupersonicManager& manager() { return SupersonicManager::sharedInstance(); }
  std::shared_ptr<RecordingListener> listen(const std::string& user) {
    auto listener = std::make_shared<RecordingListener>(user);
    // The fixture's reference keeps the listener alive until the end of the test, so the raw
    // pointer used to unregister it stays valid.
    listeners.push_back(listener);
    manager().registerCurrencyUpdateListener(listener);
    return listener;
  }
  void answerChecks(std::deque<CheckAnswer> answers) {
    // Replaces what is left of the former script, so the next check gets the first of the new
    // answers.
    std::lock_guard<std::mutex> lock(mutex);
    script = std::move(answers);
  }
  // The requests the server saw since the last call.
  std::vector<std::string> takeTargets() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> taken;
    taken.swap(targets);
    return taken;
  }
  void release() {
    {
      // Changing the flag under the mutex means a handler cannot miss the wake-up between testing
      // the flag and going to sleep.
      std::lock_guard<std::mutex> lock(mutex);
      holdClaims = false;
    }
    released.notify_all();
  }
  // Runs the main queue, on a still clock, until no check or claim is under way.
  void waitForExchange() {
    // Real time, since the test's own clock stands still here and could never end a hung wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The body runs at least once, so work queued just before the call gets a frame before the
    // state is judged.
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // A frame of zero seconds delivers queued answers without bringing the next check closer.
      // The capture keeps the log lines out of the test's output.
      captureLogs([&] { tick(0); });
    } while ((manager().isExchanging() || zqplatform::MainDispatchQueue::pendingCount() > 0) &&
             std::chrono::steady_clock::now() < deadline);
    // A fatal failure leaves only this function; the calling test goes on.
    ASSERT_FALSE(manager().isExchanging());
  }
  // Moves the clock by whole seconds, letting each check that falls due finish.
  void pass(int seconds) {
    // Steps of one second let a check finish at the second it fell due, so the following delay
    // counts from there. One long step could not show several checks in a row.
    for (int i = 0; i < seconds; ++i) {
      captureLogs([&] { tick(1.0); });
      if (manager().isExchanging()) waitForExchange();
    }
  }
  size_t targetCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return targets.size();
  }
  // Runs the main queue, on a still clock, until the server has seen `count` requests.
  void waitForTargets(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Counts requests that have arrived, not ones that were answered, so a claim that is held back
    // counts as well. takeTargets() starts the count again from zero.
    while (targetCount() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      captureLogs([&] { tick(0); });
    }
    ASSERT_GE(targetCount(), count);
  }
  // The delay before the next check: none starts a moment before it, one starts at it.
  void expectNextCheckAfter(int seconds) {
    SCOPED_TRACE("next check after " + std::to_string(seconds) + " s");
    ASSERT_TRUE(manager().hasCurrencyTimer());
    const size_t seen = targetCount();
    // For 10 seconds the clock first moves 9.5, where nothing may start, and then 0.5, where the
    // check must start.
    captureLogs([&] { tick(seconds - 0.5); });
    EXPECT_FALSE(manager().isExchanging());
    EXPECT_EQ(targetCount(), seen);
    captureLogs([&] { tick(0.5); });
    EXPECT_TRUE(manager().isExchanging());
    // Finishing the check here sets the timer for the next delay, so calls can follow one another.
    waitForExchange();
  }
  // The values go in unescaped, as the check address itself is built, so this fits users without
  // special characters.
  std::string check(const std::string& user) const { return "/check.php?user=" + user + "&app=vorrak"; }

  zqtest::LoopbackServer server;
  std::mutex mutex;
  std::condition_variable released;
  std::deque<CheckAnswer> script;
  std::vector<std::string> targets;
  bool holdClaims = false;
  int claimStatus = 200;
  std::vector<std::shared_ptr<RecordingListener>> listeners;
};

// Needs no request: the address builders and the answer parser are called directly. A missing
// slash after the base is added, and an empty base gives an empty address.
TEST_F(RewardServerTest, AddressesAndAnswersTable) {
  EXPECT_EQ(rewardserver::checkUrl("http://h/r/", "u 1", "a&b"), "http://h/r/check.php?user=u 1&app=a&b")
      << "the check inserts the values as they are";
  EXPECT_EQ(rewardserver::checkUrl("http://h/r", "u", "a"), "http://h/r/check.php?user=u&app=a");
  EXPECT_EQ(rewardserver::checkUrl("", "u", "a"), "");
  EXPECT_EQ(rewardserver::claimUrl("http://h/r/", "u 1", "vorrak", "17:00 +1%\"é"),
            "http://h/r/claim.php?user=u%201&app=vorrak&issued=17:00%20+1%25%22%C3%A9")
      << "the claim is escaped as a whole";
  EXPECT_EQ(rewardserver::claimUrl("", "u", "a", "t"), "");

  // Exactly one @ makes an answer usable. The coins are the number the first part begins with, so
  // " 7 coins" is 7 and "x" is 0, and a negative number passes through unchanged.
  const struct {
    const char* body;
    bool usable;
    int coins;
    const char* issued;
  } rows[] = {
      {"25@1700000000.25", true, 25, "1700000000.25"},
      {"0@T", true, 0, "T"},
      {" 7 coins@T", true, 7, "T"},
      {"-3@T", true, -3, "T"},
      {"x@T", true, 0, "T"},
      {"@", true, 0, ""},
      {"25", false, 0, ""},
      {"1@2@3", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    int coins = 0;
    std::string issued;
    EXPECT_EQ(rewardserver::parseCheckAnswer(row.body, coins, issued), row.usable);
    // The outputs of a refused answer are not looked at, so the last two columns mean nothing in
    // those rows.
    if (!row.usable) continue;
    EXPECT_EQ(coins, row.coins);
    EXPECT_EQ(issued, row.issued);
  }
}

TEST_F(RewardServerTest, CoinsAreReportedThenClaimedWithTheirTimestampAsReceived) {
  auto listener = listen("user-1");
  // The second answer has no coins, so the later check makes no claim and the listener still holds
  // one entry at the end.
  answerChecks({{"25@2024-05-01 10:00"}, {"0@0"}});
  manager().requestCurrencyUpdate();
  waitForExchange();
  EXPECT_EQ(listener->received, std::vector<int>{25});
  EXPECT_EQ(takeTargets(),
            (std::vector<std::string>{check("user-1"), "/claim.php?user=user-1&app=vorrak&issued=2024-05-01%2010:00"}));
  expectNextCheckAfter(10);
  EXPECT_EQ(takeTargets(), std::vector<std::string>{check("user-1")});
  EXPECT_EQ(listener->received.size(), 1u);
}

TEST_F(RewardServerTest, WithoutCoinsNothingIsClaimedAndTheDelaysClimb) {
  auto listener = listen("user-1");
  answerChecks({{"0@1700000000"}});
  manager().requestCurrencyUpdate();
  waitForExchange();
  // The delay climbs while checks bring no coins and stays at 600 once it gets there, which the
  // repeated last value shows.
  for (int delay : {10, 60, 300, 600, 600}) expectNextCheckAfter(delay);
  EXPECT_TRUE(listener->received.empty());
  // The first check and the five timed ones all asked only for the user's coins.
  for (const std::string& target : takeTargets()) EXPECT_EQ(target, check("user-1"));
}

TEST_F(RewardServerTest, UnusableAnswersKeepTheDelay) {
  const struct {
    const char* name;
    CheckAnswer answer;
  } rows[] = {
      {"no @", {"25 coins"}},
      {"two @", {"25@T@U"}},
      {"another type", {"25@T", "text/plain"}},
      {"an error page", {"25@T", "text/html", 500}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto listener = listen("user-1");
    // The usable "0@T" sets the delay to 10 seconds. The second check gets the bad answer, and the
    // third must again come after 10 seconds, where another "0@T" would have moved the delay on to
    // 60.
    answerChecks({{"0@T"}, row.answer});
    manager().requestCurrencyUpdate();
    waitForExchange();
    expectNextCheckAfter(10);  // the unusable answer
    expectNextCheckAfter(10);
    EXPECT_TRUE(listener->received.empty());
    EXPECT_EQ(takeTargets(), std::vector<std::string>(3, check("user-1"))) << "no claim";
    manager().unregisterCurrencyUpdateListener(listener.get());
    // The last listener leaving sets the delay back to 0, so each row starts from the same state.
    EXPECT_EQ(manager().getCurrencyTimeout(), 0);
  }
}

TEST_F(RewardServerTest, AServerThatCannotBeReachedIsAskedOnceInTenSeconds) {
  for (const std::string& base : {zqtest::RawServer::closedUrl(), std::string()}) {
    SCOPED_TRACE(base.empty() ? "no address" : "nothing listens");
    // Takes the place of the fixture's server, so no target is recorded and the attempts are
    // counted by how often the user was asked for.
    zqplatform::offerwallSettings().rewardServerUrl = base;
    auto listener = listen("user-1");
    manager().requestCurrencyUpdate();
    waitForExchange();
    EXPECT_EQ(listener->userAsked, 1);
    pass(35);
    EXPECT_EQ(listener->userAsked, 4) << "at 0, 10, 20 and 30 s";
    // Without a usable answer the delay never starts to climb, yet the attempts still keep ten
    // seconds apart.
    EXPECT_EQ(manager().getCurrencyTimeout(), 0);
    manager().unregisterCurrencyUpdateListener(listener.get());
  }
}

TEST_F(RewardServerTest, OnlyTheFirstListenerIsServedUntilItLeaves) {
  auto first = listen("first");
  auto second = listen("second");
  answerChecks({{"5@T1"}, {"0@T1"}});
  manager().requestCurrencyUpdate();
  waitForExchange();
  EXPECT_EQ(takeTargets(), (std::vector<std::string>{check("first"), "/claim.php?user=first&app=vorrak&issued=T1"}));
  EXPECT_EQ(first->received, std::vector<int>{5});

  manager().unregisterCurrencyUpdateListener(first.get());
  EXPECT_TRUE(manager().hasCurrencyTimer()) << "one listener is left";
  // The first listener's script is dropped, so the check due in 10 seconds brings the second
  // listener its own coins.
  answerChecks({{"8@T2"}, {"0@T2"}});
  expectNextCheckAfter(10);
  EXPECT_EQ(second->received, std::vector<int>{8});
  // Only the front is compared, as the claim for the 8 coins follows it.
  EXPECT_EQ(takeTargets().front(), check("second"));

  manager().unregisterCurrencyUpdateListener(second.get());
  EXPECT_FALSE(manager().hasCurrencyTimer()) << "the last one leaving stops the polling";
  EXPECT_EQ(manager().getCurrencyTimeout(), 0);
}

TEST_F(RewardServerTest, AFailedClaimIsNotRetriedAndTheNextCheckReportsTheCoinsAgain) {
  auto listener = listen("user-1");
  claimStatus = 500;
  // One entry that stays plays a server that still holds the coins, because the claim failed.
  answerChecks({{"25@T"}});
  manager().requestCurrencyUpdate();
  waitForExchange();
  expectNextCheckAfter(10);
  // The listener gets the coins again: they are reported before the claim's outcome is known, and
  // a failed claim takes nothing back.
  EXPECT_EQ(listener->received, (std::vector<int>{25, 25}));
  const std::string claim = "/claim.php?user=user-1&app=vorrak&issued=T";
  EXPECT_EQ(takeTargets(), (std::vector<std::string>{check("user-1"), claim, check("user-1"), claim}));
}

TEST_F(RewardServerTest, CoinsForAListenerThatLeftMeanwhileStayOnTheServer) {
  auto listener = listen("user-1");
  answerChecks({{"25@T"}});
  manager().requestCurrencyUpdate();
  // The answer needs the main queue, which has not run since the request, so it finds the listener
  // gone.
  manager().unregisterCurrencyUpdateListener(listener.get());  // its module was disposed
  waitForExchange();
  EXPECT_TRUE(listener->received.empty());
  EXPECT_EQ(takeTargets(), std::vector<std::string>{check("user-1")}) << "nothing claimed";
  EXPECT_FALSE(manager().hasCurrencyTimer());
}

TEST_F(RewardServerTest, ClosingTheOfferwallChecksAtOnce) {
  const std::string key = zqplatform::offerwallSettings().supersonicApplicationKey;
  // Here the module registers the listener itself. The application name given here is the app
  // value in the requests.
  zqutil::VirtualCurrencyManager* services = configure({{"module.SuperSonicOfferwall", "supersonic"},
                                                        {"SuperSonicOfferwall.supersonic.application.identifier", key},
                                                        {"SuperSonicOfferwall.supersonic.application.name", "vorrak"}});
  answerChecks({{"3@T"}, {"0@T"}});
  services->requestOffers("SuperSonicOfferwall");
  settle();
  ASSERT_NE(zqplatform::OfferwallScreen::shownScreen(), nullptr);
  // Showing the offers asks nothing of the reward server; only closing them does.
  EXPECT_EQ(targetCount(), 0u);
  tap(zqplatform::OfferwallScreen::shownScreen()->getCloseButton());
  // Waiting for the check and its claim first makes sure that the exchange has begun before its
  // end is awaited.
  waitForTargets(2);
  waitForExchange();
  settle();
  EXPECT_EQ(game.take(), (Heard{"closed SuperSonicOfferwall", "update SuperSonicOfferwall 3"}));
  // Outside test mode the module's user is the installation's identifier.
  const std::string user = zqplatform::FrameworkWrapper::getUniqueInstallationID();
  EXPECT_EQ(takeTargets(), (std::vector<std::string>{check(user), "/claim.php?user=" + user + "&app=vorrak&issued=T"}));
}

// The game's pool with Supersonic at weight 3 asks its module three times for one update:
// one check runs with its claim, the others wait and become one check after the claim.
TEST_F(RewardServerTest, UpdatesAskedForMeanwhileBecomeOneCheckAfterTheClaim) {
  const zqplatform::OfferwallSettings& settings = zqplatform::offerwallSettings();
  zqutil::VirtualCurrencyManager* services =
      configure({{"module.SuperSonicOfferwall", "supersonic"},
                 {"module.Offerwall", "metaconfig"},
                 {"SuperSonicOfferwall.supersonic.application.identifier", settings.supersonicApplicationKey},
                 {"SuperSonicOfferwall.supersonic.application.name", "vorrak"},
                 {"SuperSonicOfferwall.supersonic.debug.testmode", "1"},
                 {"Offerwall.backend.0", "SuperSonicOfferwall"},
                 {"Offerwall.SuperSonicOfferwall.weight", "3"}});
  // Test mode, switched on above, puts this fixed user in the place of the installation's
  // identifier.
  const std::string user = settings.supersonicTestUserIdentifier;
  const std::string claim = "/claim.php?user=" + user + "&app=vorrak&issued=T";
  // Set before the update is asked for, so the first claim is already held.
  holdClaims = true;
  answerChecks({{"25@T"}, {"0@T"}});
  services->requestCurrencyUpdate("Offerwall");
  waitForTargets(2);
  settle();
  // The coins are reported while the claim is still unanswered, and once only, although the pool
  // asked three times.
  EXPECT_EQ(game.take(), (Heard{"update Offerwall 25"}));
  EXPECT_EQ(takeTargets(), (std::vector<std::string>{check(user), claim})) << "no check while the claim is out";
  release();
  // The targets were taken above, so one new request is the check that had been waiting.
  waitForTargets(1);
  waitForExchange();
  settle();
  EXPECT_EQ(takeTargets(), std::vector<std::string>{check(user)}) << "the waiting requests as one check";
  EXPECT_TRUE(game.heard.empty()) << "the same coins are not reported twice";
}

}  // namespace
