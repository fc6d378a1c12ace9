/*
 * Connects the social-gaming service to its platform side and keeps the module's quests. The base
 * class owns a map from quest id to quest object, with one reference held for each entry until the
 * destructor gives it back. The platform connector adds no state: its methods pass their arguments
 * on to the platform manager together with m_moduleId, which tells the manager whose call it is.
 * The dummy connector is set up with a default-constructed bridge instead.
 */
#include "framework/services/social/SocialGamingConnector.h"


#include "framework/services/social/SocialGamingManager.h"
#include "framework/services/social/platform/SocialGamingManager.h"

namespace zqinternal {

namespace {

using Platform = zqplatform::SocialGamingManager;

// A null pointer and a length of zero or less both become nullopt, so the receiver cannot tell an
// empty block from an absent one. Otherwise the bytes are copied, and the caller may reuse its
// buffer once the call returns.
zqplatform::SocialGamingBytes copyBlock(const unsigned char* data, int32_t length) {
  if (!data || length <= 0) return std::nullopt;
  return std::vector<unsigned char>(data, data + length);
}

}  // namespace

SocialGamingConnector::~SocialGamingConnector() {
  // Gives back the references taken in addOrUpdateQuest. m_questList holds the same pointers
  // without references of its own, so it is only cleared.
  for (auto& entry : m_quests) entry.second->release();
  m_quests.clear();
  m_questList.clear();
}

zqutil::SocialGamingQuest* SocialGamingConnector::getQuest(const std::string& questId) const {
  // find leaves the map alone, whereas operator[] would insert a null quest for an unknown id,
  // which the destructor would then call release on. The returned pointer is borrowed; a caller
  // that keeps it beyond the connector's life must retain it.
  auto found = m_quests.find(questId);
  return found == m_quests.end() ? nullptr : found->second;
}

const std::vector<zqutil::SocialGamingQuest*>& SocialGamingConnector::getQuests() {
  // Rebuilt on each call. The returned reference is to the member itself, so the next call changes
  // a list obtained earlier; copy it to keep it.
  m_questList.clear();
  for (const auto& entry : m_quests) m_questList.push_back(entry.second);
  return m_questList;
}

void SocialGamingConnector::addOrUpdateQuest(const std::string& questId, const zqutil::SocialGamingQuestValues& values,
                                             unsigned char* data, uint32_t dataLength) {
  // A known quest is updated in place, so pointers handed out earlier stay valid and show the new
  // values.
  if (zqutil::SocialGamingQuest* quest = getQuest(questId)) {
    quest->updateValues(values, data, dataLength);
    return;
  }
  zqutil::SocialGamingQuest* quest = zqutil::SocialGamingQuest::create(m_moduleId, questId, values, data, dataLength);
  // Makes the map an owner of the quest; the matching release is in the destructor.
  quest->retain();
  // Reached only for an id not yet in the map, so no older quest is overwritten without its
  // release.
  m_quests[questId] = quest;
}

// The bridge to the platform manager is made here and handed to the base class.
SocialGamingConnectorPlatform::SocialGamingConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                             const std::string& backendClass)
    : SocialGamingConnector(moduleId, backendId, backendClass, platformBridge<Platform>()) {}

// This and the forwards below return nothing, so the call itself tells the caller no outcome.
void SocialGamingConnectorPlatform::login() { Platform::login(m_moduleId); }

void SocialGamingConnectorPlatform::logout() { Platform::logout(m_moduleId); }

void SocialGamingConnectorPlatform::requestImage(const std::string& identifier, int32_t imageKind,
                                                 const std::string& extra) {
  Platform::requestImage(m_moduleId, identifier, imageKind, extra);
}

void SocialGamingConnectorPlatform::sendScore(const std::string& leaderboardId, int64_t score) {
  Platform::sendScore(m_moduleId, leaderboardId, score);
}

void SocialGamingConnectorPlatform::requestScores(const std::string& leaderboardId, int32_t playerScope,
                                                  int32_t timeScope, bool includeLocalPlayer) {
  Platform::requestScores(m_moduleId, leaderboardId, playerScope, timeScope, includeLocalPlayer);
}

void SocialGamingConnectorPlatform::showLeaderboard(const std::string& leaderboardId, int32_t option,
                                                    int32_t timeScope) {
  Platform::showLeaderboard(m_moduleId, leaderboardId, option, timeScope);
}

void SocialGamingConnectorPlatform::unlockAchievement(const std::string& achievementId, bool resubmit) {
  Platform::unlockAchievement(m_moduleId, achievementId, resubmit);
}

// Both numbers go on as given, without a check of their range or of current against target.
void SocialGamingConnectorPlatform::setAchievementProgress(const std::string& achievementId, int32_t current,
                                                           int32_t target, bool resubmit) {
  Platform::setAchievementProgress(m_moduleId, achievementId, current, target, resubmit);
}

void SocialGamingConnectorPlatform::showAchievements() { Platform::showAchievements(m_moduleId); }

void SocialGamingConnectorPlatform::requestAchievements() { Platform::requestAchievements(m_moduleId); }

void SocialGamingConnectorPlatform::showRequests() { Platform::showRequests(m_moduleId); }

void SocialGamingConnectorPlatform::sendRequest(int32_t type, const unsigned char* firstData, int32_t firstLength,
                                                const unsigned char* secondData, int32_t secondLength,
                                                const std::string& text) {
  // Each block is checked on its own, so one may be absent while the other is sent. Example: a
  // firstLength of 0 with a secondLength of 4 passes nullopt and a copy of four bytes.
  Platform::sendRequest(m_moduleId, type, copyBlock(firstData, firstLength), copyBlock(secondData, secondLength), text);
}

void SocialGamingConnectorPlatform::getRequests(bool flag) { Platform::getRequests(m_moduleId, flag); }

void SocialGamingConnectorPlatform::acceptRequest(const std::string& requestId) {
  Platform::acceptRequest(m_moduleId, requestId);
}

void SocialGamingConnectorPlatform::dismissRequest(const std::string& requestId) {
  Platform::dismissRequest(m_moduleId, requestId);
}

void SocialGamingConnectorPlatform::showQuests(const std::string& questId) {
  Platform::showQuests(m_moduleId, questId);
}

// Having no quest id is expressed as an empty one, so calling the other overload with "" does the
// same.
void SocialGamingConnectorPlatform::showQuests() { Platform::showQuests(m_moduleId, ""); }

void SocialGamingConnectorPlatform::loadQuests() { Platform::loadQuests(m_moduleId); }

void SocialGamingConnectorPlatform::acceptQuest(const std::string& questId) {
  Platform::acceptQuest(m_moduleId, questId);
}

void SocialGamingConnectorPlatform::claimQuest(const std::string& questId, const std::string& text) {
  Platform::claimQuest(m_moduleId, questId, text);
}

void SocialGamingConnectorPlatform::sendQuestEvent(const std::string& identifier, int32_t value) {
  Platform::sendQuestEvent(m_moduleId, identifier, value);
}

// Takes no backend class. The quest map of the base class works here as well, since it does not
// use the bridge.
SocialGamingBackendDummy::SocialGamingBackendDummy(const std::string& moduleId)
    : SocialGamingConnector(moduleId, "dummy", "", BackendBridge()) {}

}  // namespace zqinternal
