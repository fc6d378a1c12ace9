/*
 * Reports achievement progress to the local game network and answers through the static callbacks
 * of SocialGamingManager. Requests and reports first make sure the percentage cache is loaded, and
 * a report then compares itself with the cache to decide whether the network must be asked at all.
 * The achievements screen instead loads fresh figures from the network and leaves the cache alone.
 * The backend is held weakly, so it is looked up again each time its module id is needed.
 */
#include "framework/services/social/platform/AchievementHelper.h"

#include <vector>

#include "GxDirector.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "framework/services/social/platform/SocialGamingBackendGameCenter.h"

namespace zqplatform {

std::unique_ptr<AchievementHelper> AchievementHelper::createWithBackend(
    std::weak_ptr<SocialGamingBackendGameCenter> backend, bool enableDebug) {
  return std::unique_ptr<AchievementHelper>(new AchievementHelper(std::move(backend), enableDebug));
}

// Empty once the backend is gone; the callbacks are then still fired, with an empty module id.
std::string AchievementHelper::moduleId() const {
  std::shared_ptr<SocialGamingBackendGameCenter> backend = m_backend.lock();
  return backend ? backend->moduleIdentifier() : std::string();
}

bool AchievementHelper::isAuthenticated() const { return LocalGameNetwork::shared().isAuthenticated(); }

void AchievementHelper::log(const char* operation, const std::optional<std::string>& errorLine) const {
  if (m_enableDebugLogs)
    writeGameCenterLines("SocialGamingBackendGameCenter(" + moduleId() + "): " + operation + ":", errorLine);
}

// Answers from memory without starting a load, so none can mean either that nothing is loaded yet
// or that the achievement is not in the cache.
std::optional<double> AchievementHelper::cachedPercentage(const std::string& achievementId) const {
  if (!m_achievementCache) return std::nullopt;
  auto found = m_achievementCache->find(achievementId);
  if (found == m_achievementCache->end()) return std::nullopt;
  return found->second;
}

bool AchievementHelper::prepareAchievementCache() {
  if (m_achievementCache) return true;
  // Loading goes into a local map, so a load that fails halfway cannot leave a partial cache that
  // later calls would take for complete. A value returned by loadAchievements is an error text;
  // none means success.
  std::map<std::string, double> loaded;
  if (std::optional<std::string> error = LocalGameNetwork::shared().loadAchievements(loaded)) {
    // No cache: the next use loads again.
    log("prepareAchievementCache", "    Error loading achievement cache: " + *error);
    return false;
  }
  m_achievementCache = std::move(loaded);
  return true;
}

void AchievementHelper::requestAchievements() {
  log("requestAchievements");
  const std::string module = moduleId();
  if (!prepareAchievementCache()) {
    SocialGamingManager::fireOnFailedToReceiveAchievements(module);
    return;
  }
  std::vector<SocialGamingAchievement> achievements;
  for (const auto& [identifier, percent] : *m_achievementCache) {
    // Both figures come from the same float, so they agree: 99.9 percent is cut to 99 and stays
    // locked, and a whole figure of 100 goes with unlocked.
    const float progress = static_cast<float>(percent);
    achievements.emplace_back(identifier, static_cast<int32_t>(progress), progress >= 100.0f);
  }
  SocialGamingManager::fireOnAchievementsReceived(module, achievements);
}

void AchievementHelper::unlockAchievement(const std::string& achievementId, bool resubmit) {
  log("unlockAchievement");
  if (!isAuthenticated()) {
    SocialGamingManager::fireOnFailedToSubmitAchievement(moduleId(), achievementId);
    return;
  }
  setAchievementProgress(achievementId, 1, 1, resubmit);
}

void AchievementHelper::setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                                               bool resubmit) {
  // Read once at the start, so all answers of this call carry the same module id even if the
  // backend goes away meanwhile.
  const std::string module = moduleId();
  if (!isAuthenticated()) {
    log("setAchievementProgress");
    SocialGamingManager::fireOnFailedToSubmitAchievement(module, achievementId);
    return;
  }
  // Nothing of 0 steps has a percentage; it would be infinite or no number.
  if (target <= 0) {
    log("setAchievementProgress", std::string("    Error submitting achievement: the target must be above 0"));
    SocialGamingManager::fireOnFailedToSubmitAchievement(module, achievementId);
    return;
  }
  // The division is done in float, as integers would cut 3 of 8 to 0 instead of giving 37.5. The
  // result is not capped: 5 of 4 gives 125.
  const float percent = static_cast<float>(current) / static_cast<float>(target) * 100.0f;
  if (!prepareAchievementCache()) {
    log("setAchievementProgress");
    SocialGamingManager::fireOnFailedToSubmitAchievement(module, achievementId);
    return;
  }
  auto cached = m_achievementCache->find(achievementId);
  // With 50 cached, 1 of 4 makes 25 and is answered as submitted without a report, while 3 of 4
  // makes 75 and goes on. With resubmit set, both go on.
  if (cached != m_achievementCache->end() && (cached->second >= 100 || cached->second >= percent) && !resubmit) {
    log("setAchievementProgress");
    SocialGamingManager::fireOnAchievementSubmitted(module, achievementId);
    return;
  }
  // Must be read before the write below, which overwrites the very entry that the iterator points
  // to. An achievement not in the cache counts as 0.
  const double before = cached == m_achievementCache->end() ? 0 : cached->second;
  // The cache keeps the new percentage whatever the report's outcome.
  (*m_achievementCache)[achievementId] = percent;
  if (std::optional<std::string> error = LocalGameNetwork::shared().reportAchievements({{achievementId, percent}})) {
    log("setAchievementProgress", "    Error submitting achievement: " + *error);
    SocialGamingManager::fireOnFailedToSubmitAchievement(module, achievementId);
    return;
  }
  log("setAchievementProgress");
  SocialGamingManager::fireOnAchievementSubmitted(module, achievementId);
  // Comes after the submitted answer and only when this report crosses the mark: from 60 to 100 it
  // fires, from 100 to 100 by a resubmit it does not.
  if (percent >= 100 && before < 100) SocialGamingManager::fireOnAchievementUnlocked(module, achievementId);
}

void AchievementHelper::showAchievements() {
  log("showAchievements");
  LocalGameNetwork& network = LocalGameNetwork::shared();
  AchievementsScreen* screen = nullptr;
  std::map<std::string, double> achievements;
  // The director is checked first, so without one the network is not asked. The screen stays null
  // then, as it does after a failed load.
  if (gx::GxDirector::sharedDirectorHasScheduler() && !network.loadAchievements(achievements)) {
    std::vector<AchievementRow> rows;
    for (const auto& [identifier, percent] : achievements) {
      const float shown = static_cast<float>(percent);
      // The texts are looked up under the identifier plus a suffix. A missing title falls back to
      // the identifier itself, a missing description to an empty line.
      rows.push_back({gameNetworkText(identifier + ".title", identifier),
                      gameNetworkText(identifier + ".description", ""), static_cast<int>(shown), shown >= 100.0f});
    }
    screen = AchievementsScreen::create(rows);
  }
  // Answering closed here gives the caller an end to wait for even though no screen ever appeared.
  if (!screen) {
    SocialGamingManager::fireOnSocialGamingUIClosed(moduleId());
    return;
  }
  SocialGamingBackendGameCenter::presentScreen(screen, m_backend);
}

}  // namespace zqplatform
