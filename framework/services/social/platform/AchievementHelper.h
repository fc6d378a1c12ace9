#ifndef ZQPLATFORM_ACHIEVEMENTHELPER_H
#define ZQPLATFORM_ACHIEVEMENTHELPER_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zqplatform {

class SocialGamingBackendGameCenter;

/// The game network backend's achievements. It keeps a cache of every achievement's percentage,
/// loaded from the network on first use (again after a failed load) and from then on changed
/// only by its own reports, also by those that failed.
class AchievementHelper {
 public:
  static std::unique_ptr<AchievementHelper> createWithBackend(std::weak_ptr<SocialGamingBackendGameCenter> backend,
                                                              bool enableDebug);

  /// The cache's achievements: whole percent, unlocked at 100.
  void requestAchievements();
  /// Progress 1 of 1.
  void unlockAchievement(const std::string& achievementId, bool resubmit);
  /// Reports current ÷ target as a percentage unless the cache already holds as much (or 100)
  /// and `resubmit` is not set; then it answers submitted at once. Crossing 100 also answers
  /// the unlock. A target of 0 or less fails without a report.
  void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target, bool resubmit);
  /// The achievements screen; signed out or without a window it answers at once that the
  /// screen closed.
  void showAchievements();

  /// The cached percentage of the achievement; none while not cached.
  std::optional<double> cachedPercentage(const std::string& achievementId) const;

 private:
  AchievementHelper(std::weak_ptr<SocialGamingBackendGameCenter> backend, bool enableDebug)
      : m_backend(std::move(backend)), m_enableDebugLogs(enableDebug) {}
  /// True once the cache is there.
  bool prepareAchievementCache();
  std::string moduleId() const;
  bool isAuthenticated() const;
  void log(const char* operation, const std::optional<std::string>& errorLine = std::nullopt) const;

  std::weak_ptr<SocialGamingBackendGameCenter> m_backend;
  bool m_enableDebugLogs;
  /// Achievement id to percent; absent until loaded.
  std::optional<std::map<std::string, double>> m_achievementCache;
};

}  // namespace zqplatform

#endif
