#include "shop/LibraryDelegate.h"

#include <memory>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "services/GameAnalytics.h"
#include "sound/SoundSystem.h"

namespace vorrak {

namespace {

std::unique_ptr<LibraryDelegate> g_instance;

// Gold from a rewarded video, as the analytics count earnings.
constexpr int kEarnedByRewardedVideo = 3;
// The sound is muted while a video is on screen.
constexpr unsigned kMuteForVideo = 2;

/// The one human player of "player.list"; null when there is none or more than one.
Player* onlyHumanPlayer() {
  gx::GxArray* players = Player::getPlayerList();
  Player* human = nullptr;
  for (unsigned i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player || !player->isHuman()) continue;
    if (human) return nullptr;
    human = player;
  }
  return human;
}

}  // namespace

LibraryDelegate* LibraryDelegate::getInstance() {
  if (!g_instance) g_instance.reset(new LibraryDelegate());
  return g_instance.get();
}

void LibraryDelegate::purgeInstance() { g_instance.reset(); }

void LibraryDelegate::requestRewardedInterstitial(const std::string& moduleId) {
  gx::engineLog("LibraryDelegate::requestRewardedInterstitial() : moduleID=%s", moduleId.c_str());
  ++m_requests[moduleId];
}

bool LibraryDelegate::isRewardedInterstitualReady(const std::string& moduleId) {
  gx::engineLog("LibraryDelegate::isRewardedInterstitualReady() : moduleID=%s", moduleId.c_str());
  return m_readyVideos.count(moduleId) > 0;
}

void LibraryDelegate::showRewardedInterstitial(const std::string& moduleId, int rewardType) {
  gx::engineLog("LibraryDelegate::showRewardedInterstitial() : moduleID=%s, rewardType=%i", moduleId.c_str(),
                rewardType);
  m_currentRewardType = rewardType;
  auto ready = m_readyVideos.find(moduleId);
  if (ready == m_readyVideos.end()) return;
  SoundSystem::addMuteReason(kMuteForVideo);
  m_showingVideos[moduleId] = ready->second;
  m_readyVideos.erase(ready);
}

void LibraryDelegate::onRewardedInterstitialReceived(const std::string& moduleId, int amount) {
  const CustomValueMessage<std::string> ready(kMsgRewardedVideoReady, amount, 0, moduleId);
  GameEventDispatcher::getInstance()->dispatch(&ready);
}

void LibraryDelegate::onRewardedInterstitialFinished(const std::string& moduleId, int amount) {
  gx::engineLog(
      "LibraryDelegate::onRewardedInterstitialFinished() : moduleIdentifier=%s, "
      "currentInterstitialRewardType=%i",
      moduleId.c_str(), m_currentRewardType);
  if (m_currentRewardType != 1 && moduleId != kDoubleDailyModule) {
    creditGold(amount);
    return;
  }
  GameEventDispatcher::getInstance()->post(
      new CustomValueMessage<std::string>(kMsgRewardedVideoFinished, amount, 0, moduleId));
}

void LibraryDelegate::onInterstitialDismissed(const std::string& moduleId) {
  SoundSystem::removeMuteReason(kMuteForVideo);
  const CustomValueMessage<std::string> dismissed(kMsgInterstitialsFinished, moduleId);
  GameEventDispatcher::getInstance()->dispatch(&dismissed);
}

void LibraryDelegate::creditGold(int amount) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const InventoryManager::Handle& inventory = profile->getInventory();
  if (!inventory) return;
  inventory->addCount(kItemGold, amount);
  const int64_t total = static_cast<int64_t>(inventory->getTotalCount(kItemGold));
  profile->save();
  GameAnalytics::logGoldEarned(kEarnedByRewardedVideo, nullptr, amount);
  auto* tutorial = dynamic_cast<gx::GxInteger*>(Utility::getBlackboard()->getObject(kKeyGameTutorial));
  if (tutorial && tutorial->getValue() != 0) return;
  const PlayerMessage credited(kMsgGoldCredited, static_cast<int>(total), static_cast<int>(total), onlyHumanPlayer());
  GameEventDispatcher::getInstance()->dispatch(&credited);
}

void LibraryDelegate::simulateVideoReady(const std::string& moduleId, int amount) {
  m_readyVideos[moduleId] = amount;
  onRewardedInterstitialReceived(moduleId, amount);
}

void LibraryDelegate::simulateVideoFinished(const std::string& moduleId) {
  auto showing = m_showingVideos.find(moduleId);
  if (showing == m_showingVideos.end()) return;
  const int amount = showing->second;
  m_showingVideos.erase(showing);
  onRewardedInterstitialFinished(moduleId, amount);
  onInterstitialDismissed(moduleId);
}

int LibraryDelegate::getRequestCount(const std::string& moduleId) const {
  auto found = m_requests.find(moduleId);
  return found == m_requests.end() ? 0 : found->second;
}

}  // namespace vorrak
