/*
 * Connects the engine's social calls to the platform's game network for one module. setup() makes
 * the two helpers and starts login(), which either answers at once or leaves the answer to
 * onAuthenticate(). A successful login files the player in m_knownPlayers, where requestImage()
 * later looks. Scores and achievements go on to the helpers, while requests and quests are
 * answered straight away with a failure or a closed screen. Answers leave through
 * SocialGamingManager under m_moduleIdentifier, so emptying that id in dispose() also keeps late
 * screen callbacks quiet.
 */
#include "framework/services/social/platform/SocialGamingBackendGameCenter.h"

#include "framework/core/SystemLog.h"
#include "framework/services/ServiceLog.h"
#include "framework/services/social/platform/AchievementHelper.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "framework/services/social/platform/ScoreHelper.h"

namespace zqplatform {

namespace {

constexpr const char* kDebugLogsKey = "gamecenter.debug.logs";
constexpr const char* kGameCenterTag = "GC";

}  // namespace

// Both texts go through "%s", so a percent sign in a module id or a network error is printed and
// not read as a format.
void writeGameCenterLines(const std::string& firstLine, const std::optional<std::string>& errorLine) {
  systemLog("%s", firstLine.c_str());
  if (errorLine) systemLog("%s", errorLine->c_str());
  logThreadLine();
}

std::shared_ptr<PlatformBackend> SocialGamingBackendGameCenter::create(const std::string& moduleId,
                                                                       const ItemDictionary& items) {
  return std::make_shared<SocialGamingBackendGameCenter>(moduleId, items);
}

SocialGamingBackendGameCenter::SocialGamingBackendGameCenter(std::string moduleId, const ItemDictionary& items)
    : m_moduleIdentifier(std::move(moduleId)), m_enableDebugLogs(getBooleanProperty(kDebugLogsKey, items, true)) {
  // Uses the member, because the moduleId parameter has already been moved from here.
  if (m_enableDebugLogs) writeGameCenterLines("SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): init:");
}

// Defined here and not in the header, where the helpers are only declared: unique_ptr needs their
// full types to delete them.
SocialGamingBackendGameCenter::~SocialGamingBackendGameCenter() = default;

// Must run on a backend already owned by a shared_ptr, as create() makes it; in the constructor
// weak_from_this() would still be empty. The helpers come before login(), which may answer at once
// when the network is already signed in.
void SocialGamingBackendGameCenter::setup() {
  m_achievementHelper = AchievementHelper::createWithBackend(weak_from_this(), m_enableDebugLogs);
  m_scoreHelper = ScoreHelper::createWithBackend(weak_from_this(), m_enableDebugLogs);
  login();
}

void SocialGamingBackendGameCenter::dispose() {
  // Logged before the id is cleared, or the line would name no module.
  if (m_enableDebugLogs) writeGameCenterLines("SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): dispose:");
  // An empty id marks the backend as disposed: the finish handler in presentScreen() checks it, as
  // a shared_ptr elsewhere may keep this object alive.
  m_moduleIdentifier.clear();
  m_achievementHelper.reset();
  m_scoreHelper.reset();
  LocalGameNetwork::shared().setAuthenticateHandler(nullptr);
}

bool SocialGamingBackendGameCenter::isAuthenticated() const { return LocalGameNetwork::shared().isAuthenticated(); }

void SocialGamingBackendGameCenter::login() {
  const std::string first = "SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): login:";
  if (m_enableDebugLogs) writeGameCenterLines(first);
  LocalGameNetwork& network = LocalGameNetwork::shared();
  // Already signed in: there is nothing to wait for, so no handler is set and the answer goes out
  // within this call.
  if (network.isAuthenticated()) {
    answerLogin();
    return;
  }
  // The network keeps the handler beyond this backend's life.
  std::weak_ptr<SocialGamingBackendGameCenter> self = weak_from_this();
  network.setAuthenticateHandler([self](GameNetworkScreen* signInScreen, const std::optional<std::string>& error) {
    // The locked pointer also keeps the backend alive until onAuthenticate() returns.
    if (std::shared_ptr<SocialGamingBackendGameCenter> backend = self.lock())
      backend->onAuthenticate(signInScreen, error);
  });
}

// Sorts the network's answer in a fixed order: an error wins over a screen, and a screen over the
// signed-in state. When a screen is handed over, the outcome is left to a later call of the same
// handler.
void SocialGamingBackendGameCenter::onAuthenticate(GameNetworkScreen* signInScreen,
                                                   const std::optional<std::string>& error) {
  if (error) {
    if (m_enableDebugLogs)
      writeGameCenterLines("SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): login:",
                           "    Error at gamecenter auth: " + *error);
    SocialGamingManager::fireOnLoginFailed(m_moduleIdentifier);
    return;
  }
  // Shown directly and not through presentScreen(), so no closed-screen message is sent for the
  // sign-in prompt.
  if (signInScreen) {
    // The player answers there; this call answers nothing.
    signInScreen->show();
    return;
  }
  // Neither an error nor a screen proves a login, so the network's own state decides.
  if (isAuthenticated())
    answerLogin();
  else
    SocialGamingManager::fireOnLoginFailed(m_moduleIdentifier);
}

void SocialGamingBackendGameCenter::answerLogin() {
  const GameNetworkPlayer& player = LocalGameNetwork::shared().getLocalPlayer();
  // Filed before the messages go out, so that a picture request made in reply to them finds the
  // player. A repeated login overwrites the entry for the same id.
  m_knownPlayers[player.playerId] = player;
  // The player goes first because the login message carries only the id, which the receiver must
  // already be able to place.
  SocialGamingManager::fireOnCreatePlayer(m_moduleIdentifier, player.playerId, player.alias, kGameCenterTag);
  SocialGamingManager::fireOnLogin(m_moduleIdentifier, player.playerId);
}

// Leaves m_knownPlayers and the network's session alone, so a later login() takes the short path
// if the network is still signed in.
void SocialGamingBackendGameCenter::logout() {
  if (m_enableDebugLogs) writeGameCenterLines("SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): logout:");
  SocialGamingManager::fireOnLogout(m_moduleIdentifier);
}

void SocialGamingBackendGameCenter::requestImage(const std::string& identifier, int32_t imageKind,
                                                 const std::string& extra) {
  if (m_enableDebugLogs)
    writeGameCenterLines("SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): requestImage:");
  // The kind is echoed in the refusal. A negative one survives the trip: -1 becomes 4294967295
  // here and is written as "-1" again by fireOnImageLoaded().
  const uint32_t kind = static_cast<uint32_t>(imageKind);
  auto known = m_knownPlayers.find(identifier);
  if (imageKind != 0 || known == m_knownPlayers.end()) {
    SocialGamingManager::fireOnImageLoaded(m_moduleIdentifier, identifier, kind, -1, -1, nullptr);
    return;
  }
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
  // An empty optional means success, with the pixels and both sizes filled in; a value is the
  // error text.
  if (std::optional<std::string> error = LocalGameNetwork::shared().loadPhoto(identifier, pixels, width, height)) {
    if (m_enableDebugLogs)
      writeGameCenterLines("SocialGamingBackendGamecenter(" + m_moduleIdentifier + "): loadPhotoForSize:",
                           "    Error at gamecenter auth: " + *error);
    SocialGamingManager::fireOnImageLoaded(m_moduleIdentifier, identifier, 0, -1, -1, nullptr);
    return;
  }
  // The buffer is a local, so the pointer is good only until this call returns.
  SocialGamingManager::fireOnImageLoaded(m_moduleIdentifier, identifier, 0, width, height, &pixels);
}

// The helper exists only between setup() and dispose(); outside that time the call does nothing
// and sends no answer. The same holds for the score and achievement calls below.
void SocialGamingBackendGameCenter::sendScore(const std::string& leaderboardId, int64_t score) {
  if (m_scoreHelper) m_scoreHelper->sendScore(leaderboardId, score);
}

void SocialGamingBackendGameCenter::requestScores(const std::string& leaderboardId, int32_t playerScope,
                                                  int32_t timeScope, bool includeLocalPlayer) {
  if (m_scoreHelper) m_scoreHelper->requestScores(leaderboardId, playerScope, timeScope, includeLocalPlayer);
}

void SocialGamingBackendGameCenter::showLeaderboard(const std::string& leaderboardId, int32_t option,
                                                    int32_t timeScope) {
  if (m_scoreHelper) m_scoreHelper->showLeaderboard(leaderboardId, option, timeScope);
}

void SocialGamingBackendGameCenter::requestAchievements() {
  if (m_achievementHelper) m_achievementHelper->requestAchievements();
}

void SocialGamingBackendGameCenter::unlockAchievement(const std::string& achievementId, bool resubmit) {
  if (m_achievementHelper) m_achievementHelper->unlockAchievement(achievementId, resubmit);
}

void SocialGamingBackendGameCenter::setAchievementProgress(const std::string& achievementId, int32_t current,
                                                           int32_t target, bool resubmit) {
  if (m_achievementHelper) m_achievementHelper->setAchievementProgress(achievementId, current, target, resubmit);
}

void SocialGamingBackendGameCenter::showAchievements() {
  if (m_achievementHelper) m_achievementHelper->showAchievements();
}

// Refused at once with the same id, so the caller can match the failure to its request.
void SocialGamingBackendGameCenter::acceptRequest(const std::string& requestId) {
  SocialGamingManager::fireOnFailedToAcceptRequest(m_moduleIdentifier, requestId);
}

void SocialGamingBackendGameCenter::dismissRequest(const std::string& requestId) {
  SocialGamingManager::fireOnFailedToDismissRequest(m_moduleIdentifier, requestId);
}

void SocialGamingBackendGameCenter::sendRequest(int32_t type, const SocialGamingBytes& first,
                                                const SocialGamingBytes& second, const std::string& text) {
  SocialGamingManager::fireOnFailedToSendRequest(m_moduleIdentifier, false);
}

void SocialGamingBackendGameCenter::getRequests(bool flag) {
  SocialGamingManager::fireOnFailedToReceiveRequests(m_moduleIdentifier);
}

void SocialGamingBackendGameCenter::showRequests() {
  SocialGamingManager::fireOnSocialGamingUIClosed(m_moduleIdentifier);
}

void SocialGamingBackendGameCenter::showQuests(const std::string& questId) {
  SocialGamingManager::fireOnSocialGamingUIClosed(m_moduleIdentifier);
}

void SocialGamingBackendGameCenter::loadQuests() { SocialGamingManager::fireOnFailedToLoadQuests(m_moduleIdentifier); }

void SocialGamingBackendGameCenter::acceptQuest(const std::string& questId) {
  SocialGamingManager::fireOnFailedToAcceptQuest(m_moduleIdentifier, questId);
}

void SocialGamingBackendGameCenter::claimQuest(const std::string& questId, const std::string& text) {
  SocialGamingManager::fireOnFailedToClaimQuest(m_moduleIdentifier, questId, text);
}

// Takes a raw pointer that the finish handler uses again, so the screen must stay alive until the
// player has finished it.
void SocialGamingBackendGameCenter::presentScreen(GameNetworkScreen* screen,
                                                  std::weak_ptr<SocialGamingBackendGameCenter> backend) {
  // Set before show(), so that a finish cannot come while no handler is there.
  screen->setFinishHandler([screen, backend] {
    screen->dismiss();
    // The screen is dismissed first, whatever became of the backend; only the message depends on
    // it being alive and not disposed.
    std::shared_ptr<SocialGamingBackendGameCenter> owner = backend.lock();
    if (owner && !owner->moduleIdentifier().empty())
      SocialGamingManager::fireOnSocialGamingUIClosed(owner->moduleIdentifier());
  });
  screen->show();
}

}  // namespace zqplatform
