/*
 * Checks the platform-side social gaming manager in both directions. Operations called on it are
 * queued and reach the module's backend when the main queue is drained. Answers fired by a backend
 * become numbered messages with text arguments, handed to the registered receiver on a later
 * frame. The fixture places a recording object at each end, so the tests compare the backend's log
 * with the operations and the heard messages with the answers.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTest.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/services/social/platform/SocialGamingManager.h"

namespace social_gaming_platform_test {

namespace {

using zqplatform::SocialGamingManager;
using Log = std::vector<std::string>;

// Absent and empty differ: no value gives "none", while an empty vector would give "0 bytes".
std::string bytesText(const zqplatform::SocialGamingBytes& bytes) {
  return bytes ? std::to_string(bytes->size()) + " bytes" : "none";
}

// A backend that writes each operation it runs, with its arguments.
class RecordingBackend : public zqplatform::SocialGamingBackend {
 public:
  // Logged although no test expects it. A backend handed over with addBackend() is not set up, and
  // a stray "setup" would break the expected logs.
  void setup() override { log.push_back("setup"); }
  void dispose() override { log.push_back("dispose"); }
  void login() override { log.push_back("login"); }
  void logout() override { log.push_back("logout"); }
  void requestImage(const std::string& id, int32_t kind, const std::string& extra) override {
    log.push_back("requestImage " + id + " " + std::to_string(kind) + " " + extra);
  }
  void sendScore(const std::string& board, int64_t score) override {
    log.push_back("sendScore " + board + " " + std::to_string(score));
  }
  void requestScores(const std::string& board, int32_t players, int32_t time, bool local) override {
    log.push_back("requestScores " + board + " " + std::to_string(players) + " " + std::to_string(time) + " " +
                  (local ? "1" : "0"));
  }
  void showLeaderboard(const std::string& board, int32_t option, int32_t time) override {
    log.push_back("showLeaderboard " + board + " " + std::to_string(option) + " " + std::to_string(time));
  }
  void requestAchievements() override { log.push_back("requestAchievements"); }
  void unlockAchievement(const std::string& id, bool resubmit) override {
    log.push_back("unlockAchievement " + id + " " + (resubmit ? "1" : "0"));
  }
  void setAchievementProgress(const std::string& id, int32_t current, int32_t target, bool resubmit) override {
    log.push_back("setAchievementProgress " + id + " " + std::to_string(current) + " " + std::to_string(target) + " " +
                  (resubmit ? "1" : "0"));
  }
  void showAchievements() override { log.push_back("showAchievements"); }
  void acceptRequest(const std::string& id) override { log.push_back("acceptRequest " + id); }
  void dismissRequest(const std::string& id) override { log.push_back("dismissRequest " + id); }
  void sendRequest(int32_t type, const zqplatform::SocialGamingBytes& first, const zqplatform::SocialGamingBytes& second,
                   const std::string& text) override {
    log.push_back("sendRequest " + std::to_string(type) + " " + bytesText(first) + " " + bytesText(second) + " " + text);
  }
  void getRequests(bool flag) override { log.push_back(std::string("getRequests ") + (flag ? "1" : "0")); }
  void showRequests() override { log.push_back("showRequests"); }
  // The quotes keep an empty identifier visible as "showQuests ''".
  void showQuests(const std::string& id) override { log.push_back("showQuests '" + id + "'"); }
  void loadQuests() override { log.push_back("loadQuests"); }
  void acceptQuest(const std::string& id) override { log.push_back("acceptQuest " + id); }
  void claimQuest(const std::string& id, const std::string& text) override {
    log.push_back("claimQuest " + id + " " + text);
  }
  void sendQuestEvent(const std::string& id, int32_t value) override {
    log.push_back("sendQuestEvent " + id + " " + std::to_string(value));
  }
  // Filled when an operation runs, not when it is requested, which is how the tests tell queued
  // work from finished work.
  Log log;
};

// One native message as the engine side receives it.
struct Heard {
  int kind = 0;
  std::string moduleId;
  std::vector<std::string> args;
  // Defaults to 0 so that expected messages without data can leave it out.
  size_t bytes = 0;
};

// Stands in for the engine side. It stores what it hears and compares nothing itself.
class Recorder : public zqinternal::NativeMessageReceiverInterface {
 public:
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    // Only the length is noted. The pointer is not stored, because returning false leaves the
    // block with the caller, who may free it straight after.
    heard.push_back({kind, moduleId, args, static_cast<size_t>(dataLength)});
    return false;
  }
  std::vector<Heard> heard;
};

class SocialGamingPlatformTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Registration comes first because it yields the id that configure() needs; answers are
    // addressed to the receiver with that id.
    receiverId = zqinternal::NativeMessageHandler::registerReceiver(&recorder);
    SocialGamingManager::configure(receiverId);
    // Places the recording backend under "M" directly, without going through a configured backend
    // name.
    SocialGamingManager::addBackend("M", backend);
  }
  void TearDown() override {
    // The order matters: disposal queues work for the backend, and the drain runs it while the
    // fixture still exists. The receiver is then unregistered, as the handler was given the
    // address of a member that is about to be destroyed.
    SocialGamingManager::disposeModule("M");
    zqplatform::MainDispatchQueue::drain();
    zqinternal::NativeMessageHandler::unregisterReceiver(receiverId);
    SocialGamingManager::configure(0);
    ServiceTest::TearDown();
  }
  // Returns the messages heard since the last call and leaves the recorder empty for the next
  // table row.
  std::vector<Heard> take() {
    std::vector<Heard> taken;
    taken.swap(recorder.heard);
    return taken;
  }

  Recorder recorder;
  int receiverId = 0;
  // Shared with the manager, so the log can still be read after the module has been disposed of.
  std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

TEST_F(SocialGamingPlatformTest, EveryForwardingOperationReachesTheBackendOnTheMainQueueInOrder) {
  const unsigned char bytes[] = {1, 2, 3};
  // A block is optional: this one holds three bytes and logs as "3 bytes", while std::nullopt in
  // the sendRequest() call logs as "none".
  const zqplatform::SocialGamingBytes three = std::vector<unsigned char>(bytes, bytes + 3);
  SocialGamingManager::login("M");
  SocialGamingManager::logout("M");
  SocialGamingManager::requestImage("M", "p1", 2, "small");
  SocialGamingManager::sendScore("M", "kills", -7);
  SocialGamingManager::requestScores("M", "kills", 2, 4, true);
  SocialGamingManager::showLeaderboard("M", "waves", 1, 0);
  SocialGamingManager::unlockAchievement("M", "a", true);
  SocialGamingManager::setAchievementProgress("M", "b", 3, 4, false);
  SocialGamingManager::showAchievements("M");
  SocialGamingManager::requestAchievements("M");
  SocialGamingManager::showRequests("M");
  SocialGamingManager::sendRequest("M", 5, three, std::nullopt, "hello");
  SocialGamingManager::getRequests("M", true);
  SocialGamingManager::acceptRequest("M", "r1");
  SocialGamingManager::dismissRequest("M", "r2");
  SocialGamingManager::showQuests("M", "q1");
  // The empty identifier has to arrive as an empty text and not be dropped, so it gets a line of
  // its own in the expected log.
  SocialGamingManager::showQuests("M", "");
  SocialGamingManager::loadQuests("M");
  SocialGamingManager::acceptQuest("M", "q2");
  SocialGamingManager::claimQuest("M", "q3", "second");
  SocialGamingManager::sendQuestEvent("M", "event", 9);
  EXPECT_TRUE(backend->log.empty()) << "nothing runs inside the call";
  // Runs the queued operations. The comparison below covers their order as well as their
  // arguments.
  zqplatform::MainDispatchQueue::drain();
  EXPECT_EQ(backend->log,
            (Log{"login", "logout", "requestImage p1 2 small", "sendScore kills -7", "requestScores kills 2 4 1",
                 "showLeaderboard waves 1 0", "unlockAchievement a 1", "setAchievementProgress b 3 4 0",
                 "showAchievements", "requestAchievements", "showRequests", "sendRequest 5 3 bytes none hello",
                 "getRequests 1", "acceptRequest r1", "dismissRequest r2", "showQuests 'q1'", "showQuests ''",
                 "loadQuests", "acceptQuest q2", "claimQuest q3 second", "sendQuestEvent event 9"}));
}

TEST_F(SocialGamingPlatformTest, AModuleNeverCreatedGetsNothingAndADisposedOneItsScheduledCalls) {
  // No backend was added for this module, so the call has nowhere to go and is dropped.
  SocialGamingManager::requestAchievements("Other");
  SocialGamingManager::login("M");
  // The module is gone for new calls at once, while work already queued still runs. The login
  // before this line is therefore logged, then the backend's dispose, and the login after it is
  // not.
  SocialGamingManager::disposeModule("M");
  SocialGamingManager::login("M");
  zqplatform::MainDispatchQueue::drain();
  // Lets a frame pass so that a message sent by mistake would have reached the recorder before it
  // is checked.
  tick();
  EXPECT_EQ(backend->log, (Log{"login", "dispose"}));
  EXPECT_TRUE(take().empty());
}

TEST_F(SocialGamingPlatformTest, EachAnswerSendsItsKindAndTexts) {
  using zqplatform::SocialGamingAchievement;
  using zqplatform::SocialGamingRequest;
  using zqplatform::SocialGamingScore;
  const std::vector<unsigned char> four(4, 7);
  // The type is wider than 32 bits on purpose. Its low 32 bits are 2, and that is the text
  // expected in the message.
  SocialGamingRequest request("M", "r1", "p1", 0x100000002ull, four);
  request.addRecipient("p3", 1, false);
  // Read as a signed 32-bit number, 0xFFFFFFFF is -1, so that is the expected status text.
  request.addRecipient("p2", 0xFFFFFFFFull, true);
  // Adding p3 again replaces status 1 with 4 and sets the consumed flag, without a second entry.
  // The messages then go out in identifier order, p2 before p3.
  request.addRecipient("p3", 4, true);
  zqutil::SocialGamingQuestValues quest;
  quest.text1 = "a";
  // Lies outside the 32-bit range, so the expected text "-5000000000" shows that this number
  // travels at full width.
  quest.number1 = -5000000000;
  quest.value = -2;
  // Each row fires one answer and lists the messages it must cause, in order. Most cause one, but
  // the request row needs four: the request, its two recipients, then the notice naming r1. The
  // receiver thus knows the request before being told of it. Fields left unset in the quest are
  // sent as empty texts or "0", so positions stay fixed.
  const struct {
    const char* name;
    std::function<void()> fire;
    std::vector<Heard> expected;
  } rows[] = {
      {"login", [] { SocialGamingManager::fireOnLogin("M", "p1"); }, {{0, "M", {"p1"}}}},
      {"login failed", [] { SocialGamingManager::fireOnLoginFailed("M"); }, {{1, "M", {}}}},
      {"player", [] { SocialGamingManager::fireOnCreatePlayer("M", "p1", "Ann", "GC"); },
       {{3, "M", {"p1", "Ann", "GC"}}}},
      {"picture", [&] { SocialGamingManager::fireOnImageLoaded("M", "p1", 0, 1, 1, &four); },
       {{4, "M", {"p1", "0", "1", "1"}, 4}}},
      {"no picture", [] { SocialGamingManager::fireOnImageLoaded("M", "p1", 0xFFFFFFFFu, -1, -1, nullptr); },
       {{4, "M", {"p1", "-1", "-1", "-1"}}}},
      {"screen closed", [] { SocialGamingManager::fireOnSocialGamingUIClosed("M"); }, {{5, "M", {}}}},
      {"score", [] { SocialGamingManager::fireOnScoreSubmitted("M", "kills", -3); }, {{6, "M", {"kills", "-3"}}}},
      {"no scores", [] { SocialGamingManager::fireOnScoresReceived("M", "kills", {}); }, {{8, "M", {"kills"}}}},
      {"scores",
       [] {
         SocialGamingManager::fireOnScoresReceived("M", "kills", {SocialGamingScore("p1", "Ann", 12),
                                                                  SocialGamingScore("p2", "Bob", 9)});
       },
       {{8, "M", {"kills", "p1", "12", "p2", "9"}}}},
      {"achievements",
       [] {
         SocialGamingManager::fireOnAchievementsReceived(
             "M", {SocialGamingAchievement("a", 75, false), SocialGamingAchievement("b", 100, true)});
       },
       {{10, "M", {"a", "75", "0", "b", "100", "1"}}}},
      {"unlocked", [] { SocialGamingManager::fireOnAchievementUnlocked("M", "a"); }, {{12, "M", {"a"}}}},
      {"submit failed", [] { SocialGamingManager::fireOnFailedToSubmitAchievement("M", "a"); }, {{14, "M", {"a"}}}},
      {"a request sends itself and its recipients in order first",
       [&] { SocialGamingManager::fireOnRequestReceived("M", request); },
       {{15, "M", {"r1", "p1", "2"}, 4},
        {16, "M", {"r1", "p2", "-1", "1"}},
        {16, "M", {"r1", "p3", "4", "1"}},
        {25, "M", {"r1"}}}},
      {"no requests selected", [] { SocialGamingManager::fireOnRequestsSelected("M", {}, true); },
       {{27, "M", {"1"}}}},
      {"send failed", [] { SocialGamingManager::fireOnFailedToSendRequest("M", false); }, {{18, "M", {"0"}}}},
      {"claim failed", [] { SocialGamingManager::fireOnFailedToClaimQuest("M", "q1", "t"); },
       {{31, "M", {"q1", "t"}}}},
      {"quest",
       [&] { SocialGamingManager::fireOnQuestReceived("M", "q1", quest, nullptr); },
       {{32, "M", {"q1", "a", "", "", "-5000000000", "0", "", "", "0", "0", "-2"}}}},
      {"quests loaded", [] { SocialGamingManager::fireOnQuestsLoaded("M"); }, {{33, "M", {}}}},
      {"quest completed", [] { SocialGamingManager::fireOnQuestCompleted("M", "q1", "t"); },
       {{35, "M", {"q1", "t"}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.fire();
    EXPECT_TRUE(recorder.heard.empty()) << "handed over on a later frame";
    // One frame is enough to hand over all the messages of a single answer, including the four of
    // the request row.
    tick();
    const std::vector<Heard> heard = take();
    // Stops the test on a different count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(heard.size(), row.expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].kind, row.expected[i].kind);
      EXPECT_EQ(heard[i].moduleId, row.expected[i].moduleId);
      EXPECT_EQ(heard[i].args, row.expected[i].args);
      EXPECT_EQ(heard[i].bytes, row.expected[i].bytes);
    }
  }
}

}  // namespace

}  // namespace social_gaming_platform_test
