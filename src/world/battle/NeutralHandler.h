#ifndef VORRAK_CORE_NEUTRALHANDLER_H
#define VORRAK_CORE_NEUTRALHANDLER_H

#include "base/GxObject.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

/// Looks after units that belong to no player: a new one reads its blackboard through the
/// battle map's, a removed one leaves the scene.
class NeutralHandler : public gx::GxObject, public IGameEventReceiver {
 public:
  /// Autoreleased, registered for 25 and 26.
  static NeutralHandler* create();
  ~NeutralHandler() override;

  void handleEvent(const Message& message) override;
};

}  // namespace vorrak

#endif
