#ifndef ZQUTIL_HAPTICSMANAGER_H
#define ZQUTIL_HAPTICSMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/haptics/HapticsConnector.h"

namespace zqutil {

/// Short tactile effects. No backend reaches a device here: every module runs on the dummy,
/// and the game never initialises the manager, so requests end before any connector.
class HapticsManager : public zqinternal::AbstractManager<HapticsManager, zqinternal::HapticsConnector, gx::GxObject> {
 public:
  HapticsManager();

  /// Nothing until initialised; then the module's connector plays the effect.
  void play(HapticsPlayer* player, const std::string& moduleId = "");
  void stop(HapticsPlayer* player, const std::string& moduleId = "");

  /// The service sends no messages.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    return false;
  }

 protected:
  std::unique_ptr<zqinternal::HapticsConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override {}
};

}  // namespace zqutil

#endif
