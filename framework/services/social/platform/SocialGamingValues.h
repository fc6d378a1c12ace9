#ifndef ZQPLATFORM_SOCIALGAMINGVALUES_H
#define ZQPLATFORM_SOCIALGAMINGVALUES_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zqplatform {

/// One leaderboard score as a backend reports it.
class SocialGamingScore {
 public:
  SocialGamingScore(std::string playerIdentifier, std::string playerName, int64_t score)
      : m_playerIdentifier(std::move(playerIdentifier)), m_playerName(std::move(playerName)), m_score(score) {}

  const std::string& playerIdentifier() const { return m_playerIdentifier; }
  const std::string& playerName() const { return m_playerName; }
  void setPlayerName(const std::string& name) { m_playerName = name; }
  int64_t score() const { return m_score; }
  void setScore(int64_t score) { m_score = score; }

 private:
  std::string m_playerIdentifier;
  std::string m_playerName;
  int64_t m_score;
};

/// One achievement's state as a backend reports it.
class SocialGamingAchievement {
 public:
  SocialGamingAchievement(std::string achievementIdentifier, int32_t currentProgress, bool isUnlocked)
      : m_achievementIdentifier(std::move(achievementIdentifier)),
        m_currentProgress(currentProgress),
        m_isUnlocked(isUnlocked) {}

  const std::string& achievementIdentifier() const { return m_achievementIdentifier; }
  /// Whole percent.
  int32_t currentProgress() const { return m_currentProgress; }
  bool isUnlocked() const { return m_isUnlocked; }

 private:
  std::string m_achievementIdentifier;
  int32_t m_currentProgress;
  bool m_isUnlocked;
};

/// One recipient of a platform-side request.
struct RecipientData {
  std::string recipientId;
  uint64_t status = 0;
  bool consumed = false;
};

/// A request as a backend reports it; it sends itself to the engine side before any message
/// that names it.
class SocialGamingRequest {
 public:
  SocialGamingRequest(std::string moduleIdentifier, std::string requestIdentifier, std::string sender,
                      uint64_t requestType, std::optional<std::vector<unsigned char>> requestData);

  /// Creates the recipient's entry when missing, then sets all three fields.
  void addRecipient(const std::string& recipientId, uint64_t status, bool consumed);
  /// The request (native kind 15), then each recipient (kind 16) in identifier order.
  void createNativeRequest() const;
  const std::string& requestIdentifier() const { return m_requestIdentifier; }

 private:
  std::string m_moduleIdentifier;
  std::string m_requestIdentifier;
  std::string m_sender;
  uint64_t m_requestType;
  std::optional<std::vector<unsigned char>> m_requestData;
  std::map<std::string, RecipientData> m_receiverData;
};

}  // namespace zqplatform

#endif
