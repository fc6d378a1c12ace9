#ifndef ZQINTERNAL_RATEMEDIALOG_H
#define ZQINTERNAL_RATEMEDIALOG_H

#include <cstdint>
#include <memory>
#include <string>

#include "framework/services/dialog/DialogConnector.h"

namespace zqinternal {

/// The rate-me dialog ("rateme"): asks the player to rate the game, again after growing
/// delays each time the player chooses later, never again once the player chose to rate.
class RateMeDialog : public DialogConnector {
 public:
  /// The state an older version kept in "rateme.cfg" in the writable folder.
  struct LegacyState {
    bool rated = false;
    /// Seconds since 1970.
    int64_t nextNotificationTime = 0;
    int32_t timeoutIndex = 0;
  };

  RateMeDialog(const std::string& moduleId, const std::string& backendId);

  /// Fills the texts the game left out; unless the game set "rateme.has.rated", carries the
  /// legacy file's state over into the items and deletes the file. Then makes the platform
  /// dialog, which refuses an incomplete configuration.
  bool init() override;
  void start() override { m_innerConnector->start(); }
  bool requestDialog(int requestType) override { return m_innerConnector->requestDialog(requestType); }
  bool checkShowDialog(int requestType) override { return m_innerConnector->checkShowDialog(requestType); }
  void sendDialogButtonPressed(int button) override { m_innerConnector->sendDialogButtonPressed(button); }

  /// The legacy file's 17 bytes (4 unused, the rated flag, the next time as 64 bits, the index
  /// as 32 bits, little-endian); missing bytes count as 0.
  static LegacyState readLegacyState(const std::string& bytes);
  static std::string legacyStatePath();

 private:
  void importLegacyState();

  std::unique_ptr<DialogConnectorPlatform> m_innerConnector;
};

}  // namespace zqinternal

#endif
