#ifndef ZQUTIL_SOCIALGAMINGRECORDS_H
#define ZQUTIL_SOCIALGAMINGRECORDS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GxObject.h"

namespace gx {
class GxNode;
class GxTexture2D;
}  // namespace gx

namespace zqutil {

/// A player of the game network, filed by the social gaming manager.
class SocialGamingPlayer : public gx::GxObject {
 public:
  /// Autoreleased, without holders or picture.
  static SocialGamingPlayer* create(const std::string& identifier, const std::string& name, const std::string& tag);
  ~SocialGamingPlayer() override;

  const std::string& getIdentifier() const { return m_identifier; }
  /// The display name as first reported.
  const std::string& getName() const { return m_name; }
  /// The network that reported the player ("GC" for the game network).
  const std::string& getTag() const { return m_tag; }

  /// A node that shows the player's pictures from now on (retained, kept).
  void addImageHolder(gx::GxNode* holder);
  /// With a picture: each holder shows only it, fitted and centred (kept only while there are
  /// holders). Without: the holders lose their shown picture; the kept one stays.
  void setImage(gx::GxTexture2D* texture);
  gx::GxTexture2D* getImage() const { return m_image; }

 private:
  SocialGamingPlayer(std::string identifier, std::string name, std::string tag);

  std::string m_identifier;
  std::string m_name;
  std::string m_tag;
  std::vector<gx::GxNode*> m_imageHolders;  ///< retained
  gx::GxTexture2D* m_image = nullptr;       ///< retained
};

/// One recipient of a request.
struct SocialGamingRecipientEntry {
  std::string identifier;
  int32_t status = 0;
  bool consumed = false;
};

/// A player-to-player request, filed by the social gaming manager.
class SocialGamingRequest : public gx::GxObject {
 public:
  /// Autoreleased; retains the sender and takes over `data` (a new[] block or null).
  static SocialGamingRequest* create(const std::string& identifier, SocialGamingPlayer* sender, int32_t type,
                                     unsigned char* data, uint64_t dataLength);
  ~SocialGamingRequest() override;

  std::string getIdentifier() const { return m_identifier; }
  int32_t getType() const { return m_type; }
  SocialGamingPlayer* getSender() const { return m_sender; }
  const unsigned char* getData() const { return m_data.get(); }
  uint64_t getDataLength() const { return m_dataLength; }
  /// Creates or overwrites the recipient's entry.
  void addRecipient(const std::string& identifier, int32_t status, bool consumed);
  /// By recipient identifier.
  const std::map<std::string, SocialGamingRecipientEntry>& getRecipients() const { return m_recipients; }

 private:
  SocialGamingRequest(std::string identifier, SocialGamingPlayer* sender, int32_t type, unsigned char* data,
                      uint64_t dataLength);

  std::string m_identifier;
  int32_t m_type;
  SocialGamingPlayer* m_sender;  ///< retained, may be null
  std::map<std::string, SocialGamingRecipientEntry> m_recipients;
  std::unique_ptr<unsigned char[]> m_data;
  uint64_t m_dataLength;
};

/// The ten values a quest message carries after its identifier, in message order.
struct SocialGamingQuestValues {
  std::string text1;
  std::string text2;
  std::string text3;
  int64_t number1 = 0;
  int64_t number2 = 0;
  std::string text4;
  std::string text5;
  int64_t number3 = 0;
  int64_t number4 = 0;
  int32_t value = 0;
};

/// A quest of the game network, held by its module's connector.
class SocialGamingQuest : public gx::GxObject {
 public:
  /// Autoreleased; takes over `data` (a new[] block or null).
  static SocialGamingQuest* create(const std::string& moduleId, const std::string& questId,
                                   const SocialGamingQuestValues& values, unsigned char* data, uint32_t dataLength);
  ~SocialGamingQuest() override;

  /// A later message: texts 1 to 3, numbers 1 and 2, the value and the data change; the rest
  /// keeps the first message's values. The old data block is freed.
  void updateValues(const SocialGamingQuestValues& values, unsigned char* data, uint32_t dataLength);

  const std::string& getModuleId() const { return m_moduleId; }
  const std::string& getQuestId() const { return m_questId; }
  const SocialGamingQuestValues& getValues() const { return m_values; }
  const unsigned char* getData() const { return m_data.get(); }
  uint32_t getDataLength() const { return m_dataLength; }

  /// A node waiting for the next first (or second) picture; it is served once, then dropped.
  void addFirstImageHolder(gx::GxNode* holder);
  void addSecondImageHolder(gx::GxNode* holder);
  /// Keeps the picture (also without holders) and serves the waiting holders.
  void setFirstImage(gx::GxTexture2D* texture);
  void setSecondImage(gx::GxTexture2D* texture);
  gx::GxTexture2D* getFirstImage() const { return m_firstImage; }
  gx::GxTexture2D* getSecondImage() const { return m_secondImage; }

 private:
  SocialGamingQuest(std::string moduleId, std::string questId, const SocialGamingQuestValues& values,
                    unsigned char* data, uint32_t dataLength);

  std::string m_moduleId;
  std::string m_questId;
  SocialGamingQuestValues m_values;
  std::unique_ptr<unsigned char[]> m_data;
  uint32_t m_dataLength;
  std::vector<gx::GxNode*> m_firstImageHolders;   ///< retained
  std::vector<gx::GxNode*> m_secondImageHolders;  ///< retained
  gx::GxTexture2D* m_firstImage = nullptr;        ///< retained
  gx::GxTexture2D* m_secondImage = nullptr;       ///< retained
};

/// One score of a received leaderboard; lives for one callback.
struct SocialGamingScoreEntry {
  uint64_t score = 0;
  /// The filed player of the score, or null; not retained.
  SocialGamingPlayer* player = nullptr;
};

/// One achievement of a received list; lives for one callback.
struct SocialGamingAchievementEntry {
  std::string achievementIdentifier;
  /// Whole percent.
  int32_t currentProgress = 0;
  bool isUnlocked = false;
};

}  // namespace zqutil

#endif
