/*
 * Passes the game's calls on to a module's connector, and turns numbered messages with text
 * arguments back into records and delegate callbacks. On the way out, activeConnector picks the
 * connector, and a call without one is dropped. On the way in, both message entry points meet in
 * handleMessage, whose result tells whether the data block changed owner. Players and requests are
 * created by messages of their own and filed in maps here; later messages name them by identifier
 * alone, so the creating message has to come first. Quests work the same way but are filed in the
 * module's connector.
 */
#include "framework/services/social/SocialGamingManager.h"

#include <sstream>

#include "base/GxLog.h"
#include "framework/services/social/SocialGamingMessages.h"
#include "textures/GxTexture2D.h"

namespace zqutil {

namespace {

using namespace zqinternal;

// The desktop's game network (see platform/LocalGameNetwork.h) answers under the phone's
// backend name, so the game's configuration stays as it is.
const BackendRegistration<SocialGamingConnector> kGameCenterBackend(
    "gamecenter",
    [](const std::string& moduleId, const std::string& backendName) -> std::unique_ptr<SocialGamingConnector> {
      // The platform class is named as text, so the compiler can't notice a misspelling.
      return std::make_unique<SocialGamingConnectorPlatform>(moduleId, backendName, "SocialGamingBackendGameCenter");
    });

// handleMessage rejects kinds above this one before its switch. A message added after it in the
// enum needs this constant moved along.
constexpr int kLastMessageKind = kSocialQuestCompleted;

// A missing argument reads as an empty text, so the handlers need no count checks. The fallback is
// static because a reference to it is returned.
const std::string& argument(const std::vector<std::string>& args, size_t index) {
  static const std::string kNone;
  return index < args.size() ? args[index] : kNone;
}

// The whole text must be the number; anything else reads as 0.
template <typename Number>
Number readNumber(const std::string& text) {
  std::istringstream in(text);
  Number value{};
  // Reading the last digit also reaches the end of the text: "42" gives 42, while "42x" and "42 "
  // stop short and give 0. A number too large for the type fails too, so "3000000000" is 0 as
  // int32_t but intact as uint64_t.
  if (!(in >> value) || !in.eof()) return Number{};
  return value;
}

// A missing or unreadable argument gives 0 as well, so callers can't tell it from a real 0.
int32_t number(const std::vector<std::string>& args, size_t index) { return readNumber<int32_t>(argument(args, index)); }

// Scores need the wide type: number() would read anything above 2147483647 as 0.
uint64_t score(const std::vector<std::string>& args, size_t index) {
  return readNumber<uint64_t>(argument(args, index));
}

// Only the number 1 counts as true; "true", "2" and a missing argument are all false.
bool flag(const std::vector<std::string>& args, size_t index) { return number(args, index) == 1; }

template <typename Record>
Record* find(const std::map<std::string, Record*>& records, const std::string& identifier) {
  // Looks up without inserting. The map's index operator would file a null under an unknown
  // identifier, and the destructor calls release on every entry.
  auto found = records.find(identifier);
  return found == records.end() ? nullptr : found->second;
}

}  // namespace

SocialGamingManager::SocialGamingManager() : AbstractManager("SocialGamingManager") {}

SocialGamingManager::~SocialGamingManager() {
  // The local player is retained separately from its entry in m_players, so a logged-in player is
  // released twice here, once for each retain.
  setLocalPlayer(nullptr);
  for (auto& entry : m_players) entry.second->release();
  m_players.clear();
  for (auto& entry : m_requests) entry.second->release();
  m_requests.clear();
  // Storing an empty list makes the setter release the requests of the old one.
  setSelectedRequests({});
}

// Asked by every outgoing operation, and by the messages that need a connector. The initialize
// check comes first, so getConnector isn't called before then.
SocialGamingConnector* SocialGamingManager::activeConnector(const std::string& moduleId) {
  return isInitialized() ? getConnector(moduleId) : nullptr;
}

void SocialGamingManager::login(const std::string& moduleId) {
  // A call dropped here brings no callback, not even a failure, and the caller isn't told.
  if (SocialGamingConnector* connector = activeConnector(moduleId)) connector->login();
}

void SocialGamingManager::sendScore(const std::string& leaderboardId, int64_t score, const std::string& moduleId) {
  if (SocialGamingConnector* connector = activeConnector(moduleId)) connector->sendScore(leaderboardId, score);
}

void SocialGamingManager::showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope,
                                          const std::string& moduleId) {
  if (SocialGamingConnector* connector = activeConnector(moduleId))
    connector->showLeaderboard(leaderboardId, option, timeScope);
}

void SocialGamingManager::unlockAchievement(const std::string& achievementId, bool resubmit,
                                            const std::string& moduleId) {
  if (SocialGamingConnector* connector = activeConnector(moduleId))
    connector->unlockAchievement(achievementId, resubmit);
}

void SocialGamingManager::setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                                                 bool resubmit, const std::string& moduleId) {
  // The steps are passed on as they are, even when current exceeds target.
  if (SocialGamingConnector* connector = activeConnector(moduleId))
    connector->setAchievementProgress(achievementId, current, target, resubmit);
}

void SocialGamingManager::showAchievements(const std::string& moduleId) {
  if (SocialGamingConnector* connector = activeConnector(moduleId)) connector->showAchievements();
}

// The answer comes as one message holding the achievements in triples, or as the failure message.
void SocialGamingManager::requestAchievements(const std::string& moduleId) {
  if (SocialGamingConnector* connector = activeConnector(moduleId)) connector->requestAchievements();
}

// Players leave the map only in the destructor, so the pointer is good while the manager lives.
// Retain the player to keep it longer.
SocialGamingPlayer* SocialGamingManager::getPlayer(const std::string& playerId) const {
  return find(m_players, playerId);
}

SocialGamingRequest* SocialGamingManager::getRequest(const std::string& requestId) const {
  return find(m_requests, requestId);
}

void SocialGamingManager::addRequest(SocialGamingRequest* request) {
  // The first request under an identifier wins. Overwriting it would lose the pointer whose retain
  // the destructor has to give back.
  if (!request || m_requests.count(request->getIdentifier())) return;
  request->retain();
  m_requests[request->getIdentifier()] = request;
}

void SocialGamingManager::setSelectedRequests(const std::vector<SocialGamingRequest*>& requests) {
  // The new list is retained before the old one is released. A request in both lists and held by
  // nothing else goes from 1 to 2 and back to 1; the other way round it would reach 0 and be
  // destroyed.
  for (SocialGamingRequest* request : requests) GX_SAFE_RETAIN(request);
  for (SocialGamingRequest* request : m_selectedRequests) GX_SAFE_RELEASE(request);
  // Nulls are stored as well, which is why the loops above use the null-checking macros.
  m_selectedRequests = requests;
}

void SocialGamingManager::setLocalPlayer(SocialGamingPlayer* player) {
  // Retaining first matters when the same player is set again: releasing first could destroy it.
  GX_SAFE_RETAIN(player);
  GX_SAFE_RELEASE(m_localPlayer);
  m_localPlayer = player;
}

std::vector<SocialGamingRequest*> SocialGamingManager::requestList(const std::vector<std::string>& args,
                                                                   size_t first) const {
  std::vector<SocialGamingRequest*> list;
  // Unknown identifiers become nulls instead of being skipped, so entry 0 belongs to args[first],
  // entry 1 to the next text, and so on. A start past the end gives an empty list.
  for (size_t i = first; i < args.size(); ++i) list.push_back(getRequest(args[i]));
  return list;
}

bool SocialGamingManager::receiveNativeMessage(int kind, const std::string& moduleId,
                                               const std::vector<std::string>& args, uint64_t dataLength,
                                               unsigned char* data) {
  // The result goes back unchanged: true means the data block was taken over, false leaves it with
  // the caller.
  return handleMessage(kind, moduleId, args, dataLength, data);
}

void SocialGamingManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  // These messages carry no block, so the result, which speaks only of the block's owner, can be
  // ignored.
  handleMessage(kind, moduleId, args, 0, nullptr);
}

// With the dummy a module still has a connector: activeConnector finds it and the calls end in
// empty bodies.
std::unique_ptr<SocialGamingConnector> SocialGamingManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<SocialGamingBackendDummy>(moduleId);
}

// Only reads the block. handleMessage returns false afterwards, so the block stays with the
// caller.
void SocialGamingManager::deliverImage(const std::string& moduleId, const std::vector<std::string>& args,
                                       uint64_t dataLength, const unsigned char* data) {
  SocialGamingConnector* connector = activeConnector(moduleId);
  if (!connector) return;
  const std::string& identifier = argument(args, 0);
  // A missing or unreadable kind reads as 0 and is therefore handled as a player's picture.
  const int32_t imageKind = number(args, 1);
  const int32_t width = number(args, 2);
  const int32_t height = number(args, 3);
  // The block must hold every pixel the size names, or it would be read past its end.
  gx::GxTexture2D* texture = nullptr;
  // Four bytes per pixel: 64 by 64 needs 16384 bytes, and a longer block is accepted. The product
  // is taken in 64 bits because 40000 by 40000 needs 6400000000 bytes, more than 32 bits hold.
  // Sizes that are missing read as 0 and fail here.
  if (data && width > 0 && height > 0 &&
      dataLength >= static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4) {
    texture = new gx::GxTexture2D();
    texture->initWithData(data, gx::kGxTexture2DPixelFormat_RGBA8888, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), gx::GxSize(static_cast<float>(width), static_cast<float>(height)));
    // Gives up the reference from new, so no path below has to release the texture, even when the
    // identifier or kind is unknown.
    texture->autorelease();
  }
  // The texture may be null here: a block that is missing or too short still reaches the setter,
  // as null.
  switch (imageKind) {
    case 0:
      if (SocialGamingPlayer* player = getPlayer(identifier)) player->setImage(texture);
      break;
    case 1:
      // Quests are looked up in this module's connector, whereas the players above are shared by
      // all modules.
      if (SocialGamingQuest* quest = connector->getQuest(identifier)) quest->setFirstImage(texture);
      break;
    case 2:
      if (SocialGamingQuest* quest = connector->getQuest(identifier)) quest->setSecondImage(texture);
      break;
    default:
      gx::engineLog("Invalid image request type: %i", imageKind);
      break;
  }
}

// Returns true in just two cases, a request created and a quest received, because those records
// take over the data block.
bool SocialGamingManager::handleMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                        uint64_t dataLength, unsigned char* data) {
  // Checked before the cast, so the switch sees only numbers within the enum's range.
  if (kind < 0 || kind > kLastMessageKind) {
    gx::engineLog("##### Invalid Callback: %i #####", kind);
    return false;
  }
  // The callbacks below capture locals by reference, so they must not be kept beyond this call.
  auto notify = [&](auto&& callback) { notifyDelegates(moduleId, callback); };
  const std::string& first = argument(args, 0);
  switch (static_cast<SocialGamingMessage>(kind)) {
    case kSocialLogin: {
      // The player has to be reported by an earlier create message. An unknown identifier sets
      // null, which also drops the previous local player.
      setLocalPlayer(getPlayer(first));
      // A local copy, so every delegate gets the same player even if an earlier one causes
      // m_localPlayer to change.
      SocialGamingPlayer* player = m_localPlayer;
      notify([&](SocialGamingDelegate* delegate) { delegate->onLogin(moduleId, player); });
      break;
    }
    case kSocialLoginFailed:
      // Cleared before the delegates hear of it, so getLocalPlayer already gives null inside the
      // callback.
      setLocalPlayer(nullptr);
      notify([&](SocialGamingDelegate* delegate) { delegate->onLoginFailed(moduleId); });
      break;
    case kSocialLogout:
      setLocalPlayer(nullptr);
      notify([&](SocialGamingDelegate* delegate) { delegate->onLogout(moduleId); });
      break;
    case kSocialCreatePlayer:
      // A player already known is left as it is, so new texts for it are ignored and pointers
      // handed out earlier stay valid.
      if (!m_players.count(first)) {
        SocialGamingPlayer* player = SocialGamingPlayer::create(first, argument(args, 1), argument(args, 2));
        // This is the map's own reference, given back in the destructor.
        player->retain();
        m_players[first] = player;
      }
      break;
    case kSocialImageLoaded:
      deliverImage(moduleId, args, dataLength, data);
      break;
    case kSocialUIClosed:
      notify([&](SocialGamingDelegate* delegate) { delegate->onSocialGamingUIClosed(moduleId); });
      break;
    case kSocialScoreSubmitted: {
      const uint64_t value = score(args, 1);
      notify([&](SocialGamingDelegate* delegate) { delegate->onScoreSubmitted(moduleId, first, value); });
      break;
    }
    case kSocialFailedToSubmitScore: {
      const uint64_t value = score(args, 1);
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToSubmitScore(moduleId, first, value); });
      break;
    }
    case kSocialScoresReceived: {
      // Whole pairs only: a text left over at the end is dropped.
      std::vector<SocialGamingScoreEntry> scores;
      // The first text is the leaderboard, so pairs start at 1. Five texts give two entries, from
      // indexes 1 and 3; four give one. The player is null if it was never reported.
      for (size_t i = 1; i + 1 < args.size(); i += 2) scores.push_back({score(args, i + 1), getPlayer(args[i])});
      notify([&](SocialGamingDelegate* delegate) { delegate->onScoresReceived(moduleId, first, scores); });
      break;
    }
    case kSocialFailedToReceiveScores:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToReceiveScores(moduleId, first); });
      break;
    case kSocialAchievementsReceived: {
      // Whole triples only.
      std::vector<SocialGamingAchievementEntry> achievements;
      // Identifier, number and flag per entry: seven texts give two entries, from indexes 0 and 3,
      // and the last text is ignored.
      for (size_t i = 0; i + 2 < args.size(); i += 3) achievements.push_back({args[i], number(args, i + 1), flag(args, i + 2)});
      notify([&](SocialGamingDelegate* delegate) { delegate->onAchievementsReceived(moduleId, achievements); });
      break;
    }
    case kSocialFailedToReceiveAchievements:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToReceiveAchievements(moduleId); });
      break;
    case kSocialAchievementUnlocked:
      notify([&](SocialGamingDelegate* delegate) { delegate->onAchievementUnlocked(moduleId, first); });
      break;
    case kSocialAchievementSubmitted:
      notify([&](SocialGamingDelegate* delegate) { delegate->onAchievementSubmitted(moduleId, first); });
      break;
    case kSocialFailedToSubmitAchievement:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToSubmitAchievement(moduleId, first); });
      break;
    case kSocialCreateNativeRequest:
      // Duplicates are turned away before anything is created. addRequest would skip one silently,
      // but by then the block would already be handed over and reported as taken.
      if (!activeConnector(moduleId) || getRequest(first)) return false;
      // The sending player is null if it was never reported.
      addRequest(SocialGamingRequest::create(first, getPlayer(argument(args, 1)), number(args, 2), data, dataLength));
      return true;
    case kSocialAddNativeRequestRecipient:
      if (!activeConnector(moduleId)) break;
      // A recipient can only join a filed request, so the create message has to come before this
      // one; otherwise the recipient is dropped.
      if (SocialGamingRequest* request = getRequest(first))
        request->addRecipient(argument(args, 1), number(args, 2), flag(args, 3));
      break;
    case kSocialRequestSent:
      notify([&](SocialGamingDelegate* delegate) { delegate->onRequestSent(moduleId); });
      break;
    case kSocialFailedToSendRequest: {
      const bool value = flag(args, 0);
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToSendRequest(moduleId, value); });
      break;
    }
    case kSocialRequestAccepted: {
      // Looked up once, so all delegates get the same pointer. The request stays filed after the
      // answer.
      SocialGamingRequest* request = getRequest(first);
      notify([&](SocialGamingDelegate* delegate) { delegate->onRequestAccepted(moduleId, request); });
      break;
    }
    case kSocialFailedToAcceptRequest: {
      SocialGamingRequest* request = getRequest(first);
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToAcceptRequest(moduleId, request); });
      break;
    }
    case kSocialRequestDismissed: {
      SocialGamingRequest* request = getRequest(first);
      notify([&](SocialGamingDelegate* delegate) { delegate->onRequestDismissed(moduleId, request); });
      break;
    }
    case kSocialFailedToDismissRequest: {
      SocialGamingRequest* request = getRequest(first);
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToDismissRequest(moduleId, request); });
      break;
    }
    case kSocialReceivedRequests: {
      // The list may hold nulls for identifiers no request is filed under, so delegates have to
      // check each entry.
      const std::vector<SocialGamingRequest*> requests = requestList(args, 0);
      notify([&](SocialGamingDelegate* delegate) { delegate->onReceivedRequests(moduleId, requests); });
      break;
    }
    case kSocialFailedToReceiveRequests:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToReceiveRequests(moduleId); });
      break;
    case kSocialRequestReceived: {
      SocialGamingRequest* request = getRequest(first);
      notify([&](SocialGamingDelegate* delegate) { delegate->onRequestReceived(moduleId, request); });
      break;
    }
    // Only tells the delegates. The request remains in m_requests, so its pointer is still good
    // during the callback.
    case kSocialRequestRemoved: {
      SocialGamingRequest* request = getRequest(first);
      notify([&](SocialGamingDelegate* delegate) { delegate->onRequestRemoved(moduleId, request); });
      break;
    }
    case kSocialRequestsSelected: {
      // The first text is the flag tested below, so the identifiers start at 1.
      const std::vector<SocialGamingRequest*> requests = requestList(args, 1);
      // With the flag set, the selection is stored for getSelectedRequests and no callback is
      // made. Without it, the delegates are told and the stored selection stays as it was.
      if (flag(args, 0)) {
        setSelectedRequests(requests);
        break;
      }
      notify([&](SocialGamingDelegate* delegate) { delegate->onRequestsSelected(moduleId, requests); });
      break;
    }
    // The three kinds share one lookup and differ only in the callback. Unlike the request
    // answers, an unknown quest brings no callback at all, so delegates never get null here.
    case kSocialQuestAccepted:
    case kSocialQuestClaimed:
    case kSocialQuestCompleted: {
      SocialGamingConnector* connector = activeConnector(moduleId);
      SocialGamingQuest* quest = connector ? connector->getQuest(first) : nullptr;
      if (!quest) break;
      notify([&](SocialGamingDelegate* delegate) {
        if (kind == kSocialQuestAccepted)
          delegate->onQuestAccepted(moduleId, quest);
        else if (kind == kSocialQuestClaimed)
          delegate->onQuestClaimed(moduleId, quest);
        else
          delegate->onQuestCompleted(moduleId, quest);
      });
      break;
    }
    // Failures pass on the identifier instead of the record, so they are reported even for a quest
    // that isn't filed.
    case kSocialFailedToAcceptQuest:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToAcceptQuest(moduleId, first); });
      break;
    case kSocialFailedToClaimQuest:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToClaimQuest(moduleId, first); });
      break;
    case kSocialQuestReceived: {
      SocialGamingConnector* connector = activeConnector(moduleId);
      // Without a connector there is nowhere to file the quest, and false leaves the block with
      // the caller.
      if (!connector) return false;
      SocialGamingQuestValues values;
      // The order of the arguments is fixed by the sender: the identifier at 0, then the values at
      // 1 to 10 as read below. Missing ones become empty texts or 0.
      values.text1 = argument(args, 1);
      values.text2 = argument(args, 2);
      values.text3 = argument(args, 3);
      // Read in 64 bits, since number() would turn a value beyond the 32-bit range into 0.
      values.number1 = readNumber<int64_t>(argument(args, 4));
      values.number2 = readNumber<int64_t>(argument(args, 5));
      values.text4 = argument(args, 6);
      values.text5 = argument(args, 7);
      values.number3 = readNumber<int64_t>(argument(args, 8));
      values.number4 = readNumber<int64_t>(argument(args, 9));
      values.value = number(args, 10);
      connector->addOrUpdateQuest(first, values, data, static_cast<uint32_t>(dataLength));
      // addOrUpdateQuest takes over the block for new and known quests alike, so the caller must
      // no longer free it.
      return true;
    }
    case kSocialQuestsLoaded: {
      SocialGamingConnector* connector = activeConnector(moduleId);
      if (!connector) break;
      // Copied on purpose: getQuests refills the list it returns, so a delegate calling it from
      // the callback would otherwise change the list being passed around.
      const std::vector<SocialGamingQuest*> quests = connector->getQuests();
      notify([&](SocialGamingDelegate* delegate) { delegate->onQuestsLoaded(moduleId, quests); });
      break;
    }
    case kSocialFailedToLoadQuests:
      notify([&](SocialGamingDelegate* delegate) { delegate->onFailedToLoadQuests(moduleId); });
      break;
  }
  // Every case that ends in break arrives here, so the block, if there was one, stays with the
  // caller.
  return false;
}

}  // namespace zqutil
