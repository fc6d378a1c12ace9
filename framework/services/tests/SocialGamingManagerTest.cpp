/*
 * Feeds the engine-side social gaming manager numbered native messages and direct calls, and
 * compares what comes out as plain text. Delegate callbacks and connector operations write to one
 * shared log, so a single expectation checks both content and order. Most tests get a fresh
 * manager from configure(), push messages through deliver() and empty the log with takeLog(). One
 * test follows the longer path, where connector calls reach a platform backend and its answers
 * come back over later frames. The manager is a singleton, so it has to be purged before each new
 * setup and after each test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "MoreGamesTestSupport.h"
#include "ServiceTest.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/social/SocialGamingManager.h"
#include "framework/services/social/platform/LocalGameNetwork.h"
#include "framework/services/social/platform/SocialGamingManager.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"

namespace social_gaming_manager_test {

namespace {

using zqutil::SocialGamingManager;
using zqutil::SocialGamingPlayer;
using zqutil::SocialGamingQuest;
using zqutil::SocialGamingRequest;
using Log = std::vector<std::string>;

// The setting "module.Net" ties this id to a backend, and deliver() sends its messages under the
// same id so that they meet that module's connector.
const std::string kModule = "Net";

// What the delegates heard and the recording connectors were asked, in one order.
Log& socialLog() {
  // Built on first use, so the log exists whenever something records, whatever the initialisation
  // order of the namespace-scope objects.
  static Log log;
  return log;
}

// The swap hands out the collected lines and empties the log in one step, so each expectation sees
// only what was recorded since the last take. Calling it and ignoring the result discards the
// lines of a setup phase.
Log takeLog() {
  Log taken;
  taken.swap(socialLog());
  return taken;
}

void record(const std::string& line) { socialLog().push_back(line); }

// A null pointer turns into the text "null", which lets an expectation tell a callback without a
// known player from a callback that was not made.
std::string nameOf(SocialGamingPlayer* player) { return player ? player->getName() : "null"; }
std::string idOf(SocialGamingRequest* request) { return request ? request->getIdentifier() : "null"; }

// Null entries keep their place in the text: r1 followed by null gives "[r1,null]", and an empty
// list gives "[]".
std::string requestIds(const std::vector<SocialGamingRequest*>& requests) {
  std::string text;
  for (SocialGamingRequest* request : requests) text += (text.empty() ? "" : ",") + idOf(request);
  return "[" + text + "]";
}

// Turns each callback into one log line and keeps no state of its own. Only the closed-screen line
// includes the module id; the others show content and order.
class RecordingDelegate : public zqutil::SocialGamingDelegate {
 public:
  void onLogin(const std::string& m, SocialGamingPlayer* player) override { record("login " + nameOf(player)); }
  void onLoginFailed(const std::string& m) override { record("login failed"); }
  void onLogout(const std::string& m) override { record("logout"); }
  void onScoreSubmitted(const std::string& m, const std::string& board, uint64_t score) override {
    record("score submitted " + board + " " + std::to_string(score));
  }
  void onFailedToSubmitScore(const std::string& m, const std::string& board, uint64_t score) override {
    record("score failed " + board + " " + std::to_string(score));
  }
  void onScoresReceived(const std::string& m, const std::string& board,
                        const std::vector<zqutil::SocialGamingScoreEntry>& scores) override {
    std::string text;
    // Each entry adds its own leading space, so a board without entries logs just "scores kills",
    // while one with an unknown player logs "scores kills null:7".
    for (const auto& entry : scores) text += " " + nameOf(entry.player) + ":" + std::to_string(entry.score);
    record("scores " + board + text);
  }
  void onFailedToReceiveScores(const std::string& m, const std::string& board) override {
    record("scores failed " + board);
  }
  void onAchievementsReceived(const std::string& m,
                              const std::vector<zqutil::SocialGamingAchievementEntry>& achievements) override {
    std::string text;
    // A trailing "+" marks an unlocked entry: b at 100 and unlocked adds " b:100+", a at 50 and
    // locked adds " a:50".
    for (const auto& entry : achievements)
      text += " " + entry.achievementIdentifier + ":" + std::to_string(entry.currentProgress) +
              (entry.isUnlocked ? "+" : "");
    record("achievements" + text);
  }
  void onFailedToReceiveAchievements(const std::string& m) override { record("achievements failed"); }
  void onAchievementUnlocked(const std::string& m, const std::string& id) override { record("unlocked " + id); }
  void onAchievementSubmitted(const std::string& m, const std::string& id) override { record("submitted " + id); }
  void onFailedToSubmitAchievement(const std::string& m, const std::string& id) override {
    record("submit failed " + id);
  }
  void onSocialGamingUIClosed(const std::string& m) override { record("closed " + m); }
  void onRequestSent(const std::string& m) override { record("request sent"); }
  void onFailedToSendRequest(const std::string& m, bool flag) override {
    record(std::string("request send failed ") + (flag ? "1" : "0"));
  }
  void onRequestAccepted(const std::string& m, SocialGamingRequest* r) override { record("accepted " + idOf(r)); }
  void onFailedToAcceptRequest(const std::string& m, SocialGamingRequest* r) override {
    record("accept failed " + idOf(r));
  }
  void onRequestDismissed(const std::string& m, SocialGamingRequest* r) override { record("dismissed " + idOf(r)); }
  void onFailedToDismissRequest(const std::string& m, SocialGamingRequest* r) override {
    record("dismiss failed " + idOf(r));
  }
  void onReceivedRequests(const std::string& m, const std::vector<SocialGamingRequest*>& requests) override {
    record("received " + requestIds(requests));
  }
  void onFailedToReceiveRequests(const std::string& m) override { record("receive failed"); }
  void onRequestReceived(const std::string& m, SocialGamingRequest* r) override { record("request " + idOf(r)); }
  void onRequestRemoved(const std::string& m, SocialGamingRequest* r) override { record("removed " + idOf(r)); }
  void onRequestsSelected(const std::string& m, const std::vector<SocialGamingRequest*>& requests) override {
    record("selected " + requestIds(requests));
  }
  void onQuestsLoaded(const std::string& m, const std::vector<SocialGamingQuest*>& quests) override {
    std::string text;
    // Quests are dereferenced directly, unlike players and requests, so neither this list nor the
    // quest callbacks below may carry a null quest.
    for (SocialGamingQuest* quest : quests) text += " " + quest->getQuestId();
    record("quests" + text);
  }
  void onFailedToLoadQuests(const std::string& m) override { record("quests failed"); }
  void onQuestAccepted(const std::string& m, SocialGamingQuest* quest) override {
    record("quest accepted " + quest->getQuestId());
  }
  void onFailedToAcceptQuest(const std::string& m, const std::string& id) override {
    record("quest accept failed " + id);
  }
  void onQuestCompleted(const std::string& m, SocialGamingQuest* quest) override {
    record("quest completed " + quest->getQuestId());
  }
  void onQuestClaimed(const std::string& m, SocialGamingQuest* quest) override {
    record("quest claimed " + quest->getQuestId());
  }
  void onFailedToClaimQuest(const std::string& m, const std::string& id) override { record("claim failed " + id); }
};

// An engine-side backend that writes what it is asked into the shared log.
class RecordingConnector : public zqinternal::SocialGamingConnector {
 public:
  // The empty text and the default bridge are enough for the base class here, because the
  // overrides below write to the log or do nothing and forward no call.
  RecordingConnector(const std::string& moduleId, const std::string& backendId)
      : SocialGamingConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void login() override { ask("login"); }
  void logout() override { ask("logout"); }
  void requestImage(const std::string& id, int32_t kind, const std::string& extra) override {
    ask("image " + id + " " + std::to_string(kind));
  }
  void sendScore(const std::string& board, int64_t score) override {
    ask("send score " + board + " " + std::to_string(score));
  }
  // Only the board reaches the log, so a test cannot tell from this line which player group, time
  // span or local flag was asked for.
  void requestScores(const std::string& board, int32_t players, int32_t time, bool local) override {
    ask("scores " + board);
  }
  void showLeaderboard(const std::string& board, int32_t option, int32_t time) override {
    // The quotes make an empty board visible: a call with "", 0 and 4 logs "show leaderboard '' 0
    // 4".
    ask("show leaderboard '" + board + "' " + std::to_string(option) + " " + std::to_string(time));
  }
  void unlockAchievement(const std::string& id, bool resubmit) override {
    // The suffix appears only when the resubmit flag is set, so "unlock a again" shows that the
    // flag travelled through the manager.
    ask("unlock " + id + (resubmit ? " again" : ""));
  }
  void setAchievementProgress(const std::string& id, int32_t current, int32_t target, bool resubmit) override {
    ask("progress " + id + " " + std::to_string(current) + "/" + std::to_string(target) + (resubmit ? " again" : ""));
  }
  void showAchievements() override { ask("show achievements"); }
  void requestAchievements() override { ask("request achievements"); }
  // Request and quest operations leave no trace in the log. Tests of those features deliver the
  // answers as messages or go through ScriptedBackend instead.
  void showRequests() override {}
  void sendRequest(int32_t, const unsigned char*, int32_t, const unsigned char*, int32_t, const std::string&) override {}
  void getRequests(bool) override {}
  void acceptRequest(const std::string&) override {}
  void dismissRequest(const std::string&) override {}
  void showQuests(const std::string&) override {}
  void showQuests() override {}
  void loadQuests() override {}
  void acceptQuest(const std::string&) override {}
  void claimQuest(const std::string&, const std::string&) override {}
  void sendQuestEvent(const std::string&, int32_t) override {}

 private:
  // The module prefix separates what a connector was asked, "Net: login", from what a delegate
  // heard, "login Ann", as both share one log.
  void ask(const std::string& what) { record(m_moduleId + ": " + what); }
};

// Being at namespace scope, this registers the factory before the tests run. configure() then
// selects it by the name "recording", so the two strings have to match.
const zqinternal::BackendRegistration<zqinternal::SocialGamingConnector> kRecording(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::SocialGamingConnector>(
          std::make_unique<RecordingConnector>(moduleId, backendName));
    });

// A platform-side backend that answers requests and quests as a network that has some would.
class ScriptedBackend : public zqplatform::SocialGamingBackend {
 public:
  using Platform = zqplatform::SocialGamingManager;
  explicit ScriptedBackend(std::string moduleId) : m_moduleId(std::move(moduleId)) {}
  // Answers with one request of type 2 that has five data bytes and one consumed recipient. The
  // test later looks for those five bytes and for p2 on the engine side, so the values belong
  // together.
  void getRequests(bool) override {
    zqplatform::SocialGamingRequest request(m_moduleId, "r1", "p1", 2, std::vector<unsigned char>(5, 1));
    request.addRecipient("p2", 1, true);
    Platform::fireOnReceivedRequests(m_moduleId, {request});
  }
  void acceptRequest(const std::string& id) override { Platform::fireOnRequestAccepted(m_moduleId, id); }
  void sendRequest(int32_t type, const zqplatform::SocialGamingBytes& first, const zqplatform::SocialGamingBytes& second,
                   const std::string& text) override {
    // An absent block logs as "none" and a present one as its size. The test passes lengths 4 and
    // 0 and expects "4 none", so a zero-length block has to arrive here as absent.
    record("sent " + std::to_string(type) + " " + (first ? std::to_string(first->size()) : "none") + " " +
           (second ? std::to_string(second->size()) : "none") + " " + text);
  }
  // The quest is reported before the end of loading is announced, because the final message
  // carries no quests itself; the delegates get the ones that the connector holds by then.
  void loadQuests() override {
    zqutil::SocialGamingQuestValues values;
    values.text1 = "Slay";
    const std::vector<unsigned char> data(3, 9);
    Platform::fireOnQuestReceived(m_moduleId, "q1", values, &data);
    Platform::fireOnQuestsLoaded(m_moduleId);
  }
  void acceptQuest(const std::string& id) override { Platform::fireOnQuestAccepted(m_moduleId, id); }
  void requestImage(const std::string& id, int32_t kind, const std::string&) override {
    // A 4 x 4 picture at four bytes per pixel takes 64 bytes, matching the width and height sent
    // with it. A shorter block would not become a picture.
    const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    Platform::fireOnImageLoaded(m_moduleId, id, static_cast<uint32_t>(kind), 4, 4, &pixels);
  }
  // The remaining operations are empty because the test that installs this backend does not call
  // them.
  void login() override {}
  void logout() override {}
  void sendScore(const std::string&, int64_t) override {}
  void requestScores(const std::string&, int32_t, int32_t, bool) override {}
  void showLeaderboard(const std::string&, int32_t, int32_t) override {}
  void requestAchievements() override {}
  void unlockAchievement(const std::string&, bool) override {}
  void setAchievementProgress(const std::string&, int32_t, int32_t, bool) override {}
  void showAchievements() override {}
  void dismissRequest(const std::string&) override {}
  void showRequests() override {}
  void showQuests(const std::string&) override {}
  void claimQuest(const std::string&, const std::string&) override {}
  void sendQuestEvent(const std::string&, int32_t) override {}

 private:
  std::string m_moduleId;
};

// A new[] block of `size` bytes, each holding its index.
unsigned char* block(size_t size) {
  // The caller owns the result and must release it with delete[] or pass it to deliver(), which
  // does so unless the manager takes it. A size of 0 still gives a non-null pointer that has to be
  // released.
  auto* bytes = new unsigned char[size];
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i);
  return bytes;
}

// Gives each test an empty log and its own delegate, and makes sure that no manager outlives that
// delegate.
class SocialGamingManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The log is shared by the whole process, so lines left by an earlier test are dropped here.
    takeLog();
  }
  void TearDown() override {
    // The manager was given the address of `delegate`, which dies with the fixture, so it has to
    // go first.
    SocialGamingManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // A fresh manager with the module on the recording backend and the delegate for all modules.
  SocialGamingManager* configure(bool initialise = true) {
    // Table tests call this once per row. Without the purge, players and requests filed by one row
    // would still be known in the next.
    SocialGamingManager::purgeInstance();
    SocialGamingManager* manager = SocialGamingManager::getInstance();
    // The backend has to be chosen before initialize(), since the module has no connector until
    // that call.
    manager->setItemData("module." + kModule, "recording");
    manager->addDelegate(&delegate);
    if (initialise) manager->initialize();
    return manager;
  }
  // Delivers one message as the router does; frees the block unless the manager kept it.
  bool deliver(int kind, const std::vector<std::string>& args, unsigned char* data = nullptr, uint64_t length = 0) {
    // A result of true means that the manager has taken over the block. Note that the manager
    // takes the length before the pointer, the reverse of this helper's parameters.
    const bool kept = SocialGamingManager::getInstance()->receiveNativeMessage(kind, kModule, args, length, data);
    // Deleting a null pointer does nothing, so messages without data need no case of their own.
    if (!kept) delete[] data;
    return kept;
  }
  RecordingDelegate delegate;
};

TEST_F(SocialGamingManagerTest, NativeKindsAnswerAsTheirTableSays) {
  // `bytes` is only a size; the loop below allocates the block, because ownership is settled anew
  // for each delivery.
  struct Message {
    int kind;
    std::vector<std::string> args;
    size_t bytes = 0;
  };
  // Each row sends the `before` messages, then `message`, and checks the callbacks, the ownership
  // result and the engine's log text. In the row with r1 filed twice, the first block is kept and
  // the second, of 8 bytes, is refused with false, so deliver() frees it.
  const struct {
    const char* name;
    std::vector<Message> before;
    Message message;
    Log expected;
    bool kept;
    std::string logged;
  } rows[] = {
      {"a login for a player never reported", {}, {0, {"p1"}}, {"login null"}, false, ""},
      {"a login for a reported player", {{3, {"p1", "Ann", "GC"}}}, {0, {"p1"}}, {"login Ann"}, false, ""},
      {"the first report of a player stays",
       {{3, {"p1", "Ann", "GC"}}, {3, {"p1", "Bob", "GC"}}},
       {0, {"p1"}},
       {"login Ann"},
       false,
       ""},
      {"scores with only the leaderboard", {}, {8, {"kills"}}, {"scores kills"}, false, ""},
      {"scores name their players",
       {{3, {"p1", "Ann", "GC"}}},
       {8, {"kills", "p1", "12", "p2", "7"}},
       {"scores kills Ann:12 null:7"},
       false,
       ""},
      {"a score with trailing letters reads as 0", {}, {6, {"kills", "12abc"}}, {"score submitted kills 0"}, false, ""},
      {"a score failure", {}, {7, {"kills", "30"}}, {"score failed kills 30"}, false, ""},
      {"a request filed twice is made once",
       {{15, {"r1", "p1", "2"}, 4}},
       {15, {"r1", "p1", "3"}, 8},
       {},
       false,
       ""},
      {"a new request keeps its data", {}, {15, {"r1", "", "2"}, 8}, {}, true, ""},
      {"requests selected with flag 1: no callback",
       {{15, {"r1", "", "0"}}},
       {27, {"1", "r1", "r9"}},
       {},
       false,
       ""},
      {"requests selected with flag 0", {{15, {"r1", "", "0"}}}, {27, {"0", "r1", "r9"}}, {"selected [r1,null]"}, false,
       ""},
      {"an image of kind 3", {}, {4, {"p1", "3", "1", "1"}, 4}, {}, false, "Gx: Invalid image request type: 3\n"},
      {"an unknown kind", {}, {36, {"x"}}, {}, false, "Gx: ##### Invalid Callback: 36 #####\n"},
      {"a negative kind", {}, {-1, {}}, {}, false, "Gx: ##### Invalid Callback: -1 #####\n"},
      {"a quest the connector does not know", {}, {28, {"q1"}}, {}, false, ""},
      {"a quest failure keeps only the identifier", {}, {31, {"q1", "text"}}, {"claim failed q1"}, false, ""},
      {"a failed send reads its flag", {}, {18, {"1"}}, {"request send failed 1"}, false, ""},
      {"a flag of 2 is not set", {}, {18, {"2"}}, {"request send failed 0"}, false, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh manager for each row keeps "p1" unknown in the rows that expect a null player, even
    // after a row that reported Ann.
    configure();
    // Setup messages without bytes still carry a zero-length allocation, while the message under
    // test carries null in that case.
    for (const Message& message : row.before) deliver(message.kind, message.args, block(message.bytes), message.bytes);
    // Drops callbacks caused by the setup messages, so that the expected lines belong to the
    // message under test alone.
    takeLog();
    const Message& message = row.message;
    unsigned char* data = message.bytes ? block(message.bytes) : nullptr;
    bool kept = false;
    // The ownership result leaves the lambda through the reference capture, while captureLogs()
    // returns the text logged during the call.
    const std::string logged = captureLogs([&] { kept = deliver(message.kind, message.args, data, message.bytes); });
    EXPECT_EQ(takeLog(), row.expected);
    EXPECT_EQ(kept, row.kept);
    EXPECT_EQ(logged, row.logged);
  }
}

TEST_F(SocialGamingManagerTest, TheLocalPlayerFollowsLoginsAndIsGoneAfterAFailureOrLogout) {
  SocialGamingManager* manager = configure();
  // A login message names only an identifier, so the player has to be reported with kind 3 before
  // kind 0 can find it.
  deliver(3, {"p1", "Ann", "GC"});
  deliver(0, {"p1"});
  ASSERT_NE(manager->getLocalPlayer(), nullptr);
  EXPECT_EQ(manager->getLocalPlayer()->getIdentifier(), "p1");
  EXPECT_EQ(manager->getLocalPlayer()->getTag(), "GC");
  // Kind 1 is a failed login and kind 2 a logout. Logging in again at the start of each pass
  // ensures that the null player results from the kind being tested and not from the pass before.
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    deliver(0, {"p1"});
    deliver(kind, {});
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
  }
  // An identifier that was not reported still produces a login callback, but with a null player,
  // and it leaves no local player behind.
  deliver(0, {"nobody"});
  EXPECT_EQ(manager->getLocalPlayer(), nullptr);
  // The log covers the whole test: one login before the loop, two passes of login plus failure or
  // logout, and the unknown player last.
  EXPECT_EQ(takeLog(), (Log{"login Ann", "login Ann", "login failed", "login Ann", "logout", "login null"}));
}

TEST_F(SocialGamingManagerTest, BeforeInitializeOnlyTheKindsThatNeedAConnectorDoNothing) {
  configure(false);
  // Kinds 3, 4, 15 and 16 carry players, pictures, requests and recipients, and the other five
  // concern quests. All nine need the module's connector to store or look up something, so without
  // one they stay silent.
  const std::vector<int> silent = {3, 4, 15, 16, 28, 30, 32, 33, 35};
  // 0 to 35 is the full range of known kinds; the table test above shows -1 and 36 being logged as
  // invalid.
  for (int kind = 0; kind <= 35; ++kind) {
    SCOPED_TRACE(kind);
    // One argument list serves all kinds. Kind 27, for example, reads "x" as its flag, and since
    // that is not "1" it tells the delegates and yields its one line.
    const bool kept = deliver(kind, {"x", "0", "1", "1"}, block(8), 8);
    EXPECT_FALSE(kept) << "no request or quest is made";
    const size_t heard = takeLog().size();
    const bool isSilent = std::find(silent.begin(), silent.end(), kind) != silent.end();
    EXPECT_EQ(heard, isSilent ? 0u : 1u);
  }
}

TEST_F(SocialGamingManagerTest, ListsTakeWholeGroupsOnlyAndShortMessagesReadNothingPastTheirEnd) {
  configure();
  deliver(3, {"p1", "Ann", "GC"});
  // Scores come in pairs after the board name. "p1", "5" is a whole pair, while the last "p1" has
  // no score and is dropped, which leaves "Ann:5".
  deliver(8, {"kills", "p1", "5", "p1"});
  // Achievements come in groups of three, so eight texts make two groups, and the left-over "c",
  // "7" is ignored.
  deliver(10, {"a", "50", "0", "b", "100", "1", "c", "7"});
  // "12.5" is not a whole number and reads as 0, and "yes" is not "1", so the entry comes out as
  // "a:0" without the unlocked mark.
  deliver(10, {"a", "12.5", "yes"});
  deliver(10, {});
  EXPECT_EQ(takeLog(), (Log{"scores kills Ann:5", "achievements a:50 b:100+", "achievements a:0", "achievements"}));
  // No result is compared here. The loop runs each handler against an empty argument list, where
  // reading any text by position would go past the end.
  for (int kind = 0; kind <= 35; ++kind) deliver(kind, {});
  // An identifier alone is enough to file a request, and a recipient message with nothing but the
  // request's identifier still adds one recipient.
  deliver(15, {"r1"});
  deliver(16, {"r1"});
  ASSERT_NE(SocialGamingManager::getInstance()->getRequest("r1"), nullptr);
  EXPECT_EQ(SocialGamingManager::getInstance()->getRequest("r1")->getRecipients().size(), 1u);
}

TEST_F(SocialGamingManagerTest, ASelectionWithFlagOneReplacesTheOldOneAndAnyOtherFlagOnlyTellsTheDelegates) {
  SocialGamingManager* manager = configure();
  EXPECT_TRUE(deliver(15, {"r1", "", "2"}, block(2), 2));
  // Accepted without any data, so true here means that the request was made, not that a block was
  // handed over.
  EXPECT_TRUE(deliver(15, {"r2", "", "2"}));
  // r1 already exists, so this one is refused whole: type 2 and the two bytes stay, and deliver()
  // frees the nine new bytes.
  EXPECT_FALSE(deliver(15, {"r1", "", "7"}, block(9), 9));
  EXPECT_EQ(manager->getRequest("r1")->getType(), 2) << "a second request under one identifier changes nothing";
  EXPECT_EQ(manager->getRequest("r1")->getDataLength(), 2u);
  // The unknown r9 stays in the list as null, so positions in the selection match the identifiers
  // that were sent.
  deliver(27, {"1", "r1", "r9"});
  EXPECT_EQ(requestIds(manager->getSelectedRequests()), "[r1,null]");
  // Both "0" and "2" count as not set. The delegates hear about r2 each time, and the stored
  // selection remains as it was.
  deliver(27, {"0", "r2"});
  deliver(27, {"2", "r2"});
  EXPECT_EQ(requestIds(manager->getSelectedRequests()), "[r1,null]");
  // Flag 1 without identifiers is still a selection, an empty one, so it clears the stored list.
  deliver(27, {"1"});
  EXPECT_EQ(requestIds(manager->getSelectedRequests()), "[]");
  EXPECT_EQ(takeLog(), (Log{"selected [r2]", "selected [r2]"}));
}

TEST_F(SocialGamingManagerTest, RecipientsKeepOneEntryEachWithTheLastValues) {
  SocialGamingManager* manager = configure();
  deliver(3, {"p1", "Ann", "GC"});
  EXPECT_TRUE(deliver(15, {"r1", "p1", "4"}, block(3), 3));
  // p2 is filed twice and keeps its last values, status 5 and consumed. p0 arrives last yet sorts
  // first, and the message for r9 is ignored because no such request exists, which leaves two
  // recipients.
  deliver(16, {"r1", "p2", "1", "0"});
  deliver(16, {"r1", "p2", "5", "1"});
  deliver(16, {"r1", "p0", "2", "0"});
  deliver(16, {"r9", "p2", "5", "1"});
  SocialGamingRequest* request = manager->getRequest("r1");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->getType(), 4);
  EXPECT_EQ(nameOf(request->getSender()), "Ann");
  ASSERT_EQ(request->getDataLength(), 3u);
  // block(3) holds the bytes 0, 1 and 2, so a 2 at index 2 shows that the contents arrived and not
  // just the length.
  EXPECT_EQ(request->getData()[2], 2);
  const auto& recipients = request->getRecipients();
  ASSERT_EQ(recipients.size(), 2u);
  EXPECT_EQ(recipients.begin()->first, "p0") << "in identifier order";
  EXPECT_EQ(recipients.at("p2").status, 5);
  EXPECT_TRUE(recipients.at("p2").consumed);
}

TEST_F(SocialGamingManagerTest, OnlyAWholeBlockOfPixelsMakesAPicture) {
  // A picture needs width x height x 4 bytes, so 2 x 3 takes 24; 40 is accepted and 23 is not. For
  // 65536 x 65536 the product is 2^32, which wraps to 0 in 32 bits, so this row checks that the
  // size is not computed that way.
  const struct {
    const char* name;
    std::string width;
    std::string height;
    size_t bytes;
    bool shown;
  } rows[] = {
      {"2 x 3 in 24 bytes", "2", "3", 24, true},
      {"more bytes than needed", "2", "3", 40, true},
      {"one byte short", "2", "3", 23, false},
      {"no bytes", "2", "3", 0, false},
      {"a width of 0", "0", "3", 24, false},
      {"a negative height", "2", "-3", 24, false},
      {"a size past the block", "65536", "65536", 24, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    configure();
    deliver(3, {"p1", "Ann", "GC"});
    gx::GxNode* holder = gx::GxNode::create();
    holder->setContentSize(gx::GxSize(10, 10));
    // The holder has to be added before setImage(), because a player without holders does not keep
    // a picture.
    SocialGamingManager::getInstance()->getPlayer("p1")->addImageHolder(holder);
    gx::GxTexture2D* old = new gx::GxTexture2D();
    // Gives up the reference created by new, so no explicit release is needed at the end of the
    // row.
    old->autorelease();
    SocialGamingManager::getInstance()->getPlayer("p1")->setImage(old);
    // Confirms that an old picture is showing under tag 1. Otherwise the rows that expect none
    // would pass without anything having been removed.
    ASSERT_NE(holder->getChildByTag(1), nullptr);
    // Pixel data is not kept even when the picture is shown, so the result is false in each row
    // and deliver() frees the block.
    EXPECT_FALSE(deliver(4, {"p1", "0", row.width, row.height}, row.bytes ? block(row.bytes) : nullptr, row.bytes));
    // The cast gives null both for a missing child and for a child that is not a sprite, so one
    // check covers the two.
    auto* shown = dynamic_cast<gx::GxSprite*>(holder->getChildByTag(1));
    if (!row.shown) {
      EXPECT_EQ(shown, nullptr) << "a message without a picture takes the old one away";
      continue;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTexture()->getPixelsWide(), 2u);
    EXPECT_EQ(shown->getTexture()->getPixelsHigh(), 3u);
  }
}

TEST_F(SocialGamingManagerTest, ASecondPlayerPictureReplacesTheFirstInEveryHolderFittedAndCentred) {
  SocialGamingPlayer* player = SocialGamingPlayer::create("p1", "Ann", "GC");
  gx::GxTexture2D* first = new gx::GxTexture2D();
  first->autorelease();
  player->setImage(first);
  EXPECT_EQ(player->getImage(), nullptr) << "no holder: not kept";

  gx::GxNode* wide = gx::GxNode::create();
  // The holders have opposite shapes so that a different side limits the fit. For the 20 x 5
  // picture, the tall 10 x 40 holder allows 10/20 = 0.5 across and 40/5 = 8 upwards, and the
  // smaller value wins; the wide 40 x 10 one gives 2 both ways.
  wide->setContentSize(gx::GxSize(40, 10));
  gx::GxNode* tall = gx::GxNode::create();
  tall->setContentSize(gx::GxSize(10, 40));
  player->addImageHolder(wide);
  player->addImageHolder(tall);
  // 20 x 5 pixels at four bytes each. Only the dimensions matter to this test, so the pixels are
  // left at zero.
  unsigned char pixels[20 * 5 * 4] = {};
  gx::GxTexture2D* second = new gx::GxTexture2D();
  second->initWithData(pixels, gx::kGxTexture2DPixelFormat_RGBA8888, 20, 5, gx::GxSize(20, 5));
  second->autorelease();
  // An unrelated child in the holder shows that setting a picture clears all children, not just
  // the earlier picture; the count below has to be 1.
  gx::GxNode* stray = gx::GxNode::create();
  wide->addChild(stray);
  // Now that holders exist, the first picture is shown in them, which gives the second one
  // something to replace.
  player->setImage(first);
  player->setImage(second);
  EXPECT_EQ(player->getImage(), second);
  const struct {
    gx::GxNode* holder;
    float scale;
    gx::GxPoint centre;
  } expected[] = {{wide, 2.0f, gx::GxPoint(20, 5)}, {tall, 0.5f, gx::GxPoint(5, 20)}};
  for (const auto& row : expected) {
    SCOPED_TRACE(row.holder == wide ? "wide" : "tall");
    ASSERT_EQ(row.holder->getChildrenCount(), 1u) << "only the new picture";
    auto* sprite = dynamic_cast<gx::GxSprite*>(row.holder->getChildByTag(1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), second);
    EXPECT_FLOAT_EQ(sprite->getScale(), row.scale);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, row.centre.x);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, row.centre.y);
  }
  // A null picture empties the holders without resetting the kept one, so getImage() does not tell
  // whether anything is on display.
  player->setImage(nullptr);
  EXPECT_EQ(wide->getChildrenCount(), 0u);
  EXPECT_EQ(player->getImage(), second) << "the kept picture stays";
}

TEST_F(SocialGamingManagerTest, AQuestPictureIsKeptAndServesItsWaitingHoldersOnce) {
  SocialGamingManager* manager = configure();
  // The quest has to be filed before its pictures arrive, since a picture message finds its target
  // by identifier.
  EXPECT_TRUE(deliver(32, {"q1", "t1", "t2", "t3", "1", "2", "t4", "t5", "3", "4", "5"}, block(4), 4));
  SocialGamingQuest* quest = manager->getConnector(kModule)->getQuest("q1");
  ASSERT_NE(quest, nullptr);
  // The second text picks the target: "0" is a player's picture, "1" a quest's first and "2" its
  // second. 2 x 2 pixels take the 16 bytes sent.
  deliver(4, {"q1", "1", "2", "2"}, block(16), 16);
  gx::GxTexture2D* first = quest->getFirstImage();
  ASSERT_NE(first, nullptr) << "kept without a holder";
  EXPECT_EQ(quest->getSecondImage(), nullptr);

  gx::GxNode* holder = gx::GxNode::create();
  holder->setContentSize(gx::GxSize(4, 4));
  quest->addSecondImageHolder(holder);
  // The quest retains a waiting holder, which adds one to the count of 1. The reference is given
  // back once the picture has been served.
  EXPECT_EQ(holder->retainCount(), 2u);
  deliver(4, {"q1", "2", "2", "2"}, block(16), 16);
  auto* sprite = dynamic_cast<gx::GxSprite*>(holder->getChildByTag(1));
  ASSERT_NE(sprite, nullptr);
  gx::GxTexture2D* served = sprite->getTexture();
  EXPECT_EQ(served, quest->getSecondImage());
  EXPECT_EQ(holder->retainCount(), 1u) << "served and let go";
  // No holder is waiting any more, so this picture only replaces the kept one. To show a later
  // picture, a holder has to be added again.
  deliver(4, {"q1", "2", "2", "2"}, block(16), 16);
  EXPECT_NE(quest->getSecondImage(), served) << "a later picture replaces the kept one";
  EXPECT_EQ(sprite->getTexture(), served) << "and no longer reaches the holder";
  EXPECT_EQ(holder->getChildrenCount(), 1u);
  // The holder still shows the second picture while it waits for the first, so there is a child
  // for the empty message to take away.
  quest->addFirstImageHolder(holder);
  deliver(4, {"q1", "1", "0", "0"});
  EXPECT_EQ(holder->getChildrenCount(), 0u) << "no picture: the waiting holder loses its own";
  EXPECT_EQ(quest->getFirstImage(), first) << "and the kept picture stays";
}

TEST_F(SocialGamingManagerTest, AQuestUpdateChangesTheFirstValuesAndKeepsTheLaterOnes) {
  SocialGamingManager* manager = configure();
  // The texts after the identifier fill text1 to text3, number1, number2, text4, text5, number3,
  // number4 and value, in that order. The update below depends on these positions.
  deliver(32, {"q2", "a1", "a2", "a3", "10", "20", "a4", "a5", "30", "40", "50"}, block(4), 4);
  // q1 is filed after q2 so that the later "quests q1 q2" shows identifier order and not order of
  // arrival. Its empty texts do not stop it being filed.
  deliver(32, {"q1", "", "", "", "", "", "", "", "", "", ""});
  // An update replaces the first five values, the last one and the data block, which grows from 4
  // to 6 bytes. text4, text5, number3 and number4 keep what the first message gave them.
  EXPECT_TRUE(deliver(32, {"q2", "b1", "b2", "b3", "11", "x", "b4", "b5", "31", "41", "51"}, block(6), 6));
  SocialGamingQuest* quest = manager->getConnector(kModule)->getQuest("q2");
  ASSERT_NE(quest, nullptr);
  const zqutil::SocialGamingQuestValues& values = quest->getValues();
  EXPECT_EQ(values.text1, "b1");
  EXPECT_EQ(values.text3, "b3");
  EXPECT_EQ(values.number1, 11);
  EXPECT_EQ(values.number2, 0) << "no number";
  EXPECT_EQ(values.value, 51);
  EXPECT_EQ(values.text4, "a4");
  EXPECT_EQ(values.text5, "a5");
  EXPECT_EQ(values.number3, 30);
  EXPECT_EQ(values.number4, 40);
  EXPECT_EQ(quest->getDataLength(), 6u);
  EXPECT_EQ(quest->getModuleId(), kModule);

  // The message has no arguments; the delegates receive the quests that the connector has
  // collected so far.
  deliver(33, {});
  deliver(28, {"q2"});
  deliver(30, {"q1"});
  // The completed quest is looked up by its identifier, and the second text does not reach the
  // delegates.
  deliver(35, {"q2", "text"});
  // q9 was not filed, so no callback follows and the expected log has no line for it.
  deliver(28, {"q9"});
  EXPECT_EQ(takeLog(), (Log{"quests q1 q2", "quest accepted q2", "quest claimed q1", "quest completed q2"}));
}

TEST_F(SocialGamingManagerTest, OperationsReachTheModulesConnectorOnceInitialised) {
  SocialGamingManager* manager = configure(false);
  // Without a connector these calls are dropped and not saved up: after initialize() the log
  // begins with the new login, and the earlier showAchievements() does not reappear.
  manager->login();
  manager->showAchievements();
  EXPECT_TRUE(takeLog().empty()) << "nothing before initialize";
  manager->initialize();
  manager->login();
  manager->sendScore("kills", -5);
  manager->showLeaderboard("", 0, 4);
  manager->unlockAchievement("a", true);
  manager->setAchievementProgress("b", 3, 4, false);
  // Naming the module, passing an empty name and leaving it out all reach the one configured
  // module.
  manager->showAchievements(kModule);
  manager->requestAchievements("");
  EXPECT_EQ(takeLog(), (Log{"Net: login", "Net: send score kills -5", "Net: show leaderboard '' 0 4",
                            "Net: unlock a again", "Net: progress b 3/4", "Net: show achievements",
                            "Net: request achievements"}));
  // An unknown module gets no fallback to the configured one; the call only leaves a line in the
  // engine log.
  const std::string logged = captureLogs([&] { manager->login("Other"); });
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(logged, "Gx: Module Other\n");
}

TEST_F(SocialGamingManagerTest, RequestsAndQuestsTravelFromAScriptedBackendToTheDelegates) {
  // The game network's own backend starts first and files the installation id there.
  zqtest::WritableFolder folder;
  // Both singletons are cleared first, so that the network and the manager start without state
  // from an earlier test.
  zqplatform::LocalGameNetwork::reset();
  SocialGamingManager::purgeInstance();
  SocialGamingManager* manager = SocialGamingManager::getInstance();
  manager->setItemData("module." + kModule, "gamecenter");
  manager->setItemData(kModule + ".gamecenter.debug.logs", "0");
  manager->addDelegate(&delegate);
  manager->initialize();
  // Lets the module's own backend finish starting, then drops whatever it reported, so the final
  // log holds only the scripted answers.
  zqplatform::MainDispatchQueue::drain();
  for (int i = 0; i < 3; ++i) tick();
  takeLog();
  // The platform connector now reaches the scripted backend in place of the game network's.
  zqplatform::SocialGamingManager::addBackend(kModule, std::make_shared<ScriptedBackend>(kModule));
  zqinternal::SocialGamingConnector* connector = manager->getConnector(kModule);
  // Operations reach the backend through the main queue and answers are handed over on a later
  // frame. Three ticks cover that round trip.
  auto settle = [this] {
    for (int i = 0; i < 3; ++i) tick();
  };

  const unsigned char bytes[] = {1, 2, 3, 4};
  connector->sendRequest(3, bytes, 4, bytes, 0, "hi");
  connector->getRequests(true);
  // r1 has to arrive on the engine side before it is accepted, because the answer carries only the
  // identifier and the delegate line needs the request itself. The quest below is loaded before it
  // is accepted for the same reason.
  settle();
  connector->acceptRequest("r1");
  connector->loadQuests();
  settle();
  connector->acceptQuest("q1");
  connector->requestImage("q1", 2, "");
  settle();
  // The picture has no callback and therefore no line here; the checks on the second image below
  // cover it.
  EXPECT_EQ(takeLog(), (Log{"sent 3 4 none hi", "received [r1]", "accepted r1", "quests q1", "quest accepted q1"}));
  SocialGamingRequest* request = manager->getRequest("r1");
  ASSERT_NE(request, nullptr);
  // Five bytes, a consumed p2 and the text "Slay" are the values ScriptedBackend sent, so these
  // checks show that contents survive the trip and not just identifiers.
  EXPECT_EQ(request->getDataLength(), 5u);
  EXPECT_TRUE(request->getRecipients().at("p2").consumed);
  SocialGamingQuest* quest = connector->getQuest("q1");
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->getValues().text1, "Slay");
  EXPECT_EQ(quest->getDataLength(), 3u);
  ASSERT_NE(quest->getSecondImage(), nullptr);
  EXPECT_EQ(quest->getSecondImage()->getPixelsWide(), 4u);
  // The purge comes before the drain, so that any work it queues runs here and not during a later
  // test.
  SocialGamingManager::purgeInstance();
  zqplatform::MainDispatchQueue::drain();
  zqplatform::LocalGameNetwork::reset();
}

TEST_F(SocialGamingManagerTest, AnotherBackendLeavesTheDummyWhichNeverAnswers) {
  SocialGamingManager::purgeInstance();
  SocialGamingManager* manager = SocialGamingManager::getInstance();
  // This backend name yields no connector of its own here, so the module falls back to "dummy",
  // which accepts calls without answering.
  manager->setItemData("module.SocialGamingPlugin", "playservices");
  manager->addDelegate(&delegate);
  manager->initialize();
  EXPECT_EQ(manager->getBackendName("SocialGamingPlugin"), "dummy");
  manager->login();
  manager->showAchievements();
  // Answers come on later frames, so an empty log means something only after a few ticks.
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(manager->getLocalPlayer(), nullptr);
}

}  // namespace

}  // namespace social_gaming_manager_test
