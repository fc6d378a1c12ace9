#ifndef ZQINTERNAL_HAPTICSCONNECTOR_H
#define ZQINTERNAL_HAPTICSCONNECTOR_H

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class HapticsManager;
class HapticsPlayer;
}  // namespace zqutil

namespace zqinternal {

/// One module of the haptics service.
class HapticsConnector : public AbstractBackendConnector<zqutil::HapticsManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;

  virtual void play(zqutil::HapticsPlayer* player) = 0;
  virtual void stop(zqutil::HapticsPlayer* player) = 0;
};

/// The only haptics backend here: the desktop cannot vibrate.
class HapticsBackendDummy : public HapticsConnector {
 public:
  explicit HapticsBackendDummy(const std::string& moduleId)
      : HapticsConnector(moduleId, "dummy", "", BackendBridge()) {}

  void play(zqutil::HapticsPlayer* player) override;
  void stop(zqutil::HapticsPlayer* player) override {}
};

}  // namespace zqinternal

#endif
