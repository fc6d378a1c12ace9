#ifndef ZQPLATFORM_DIALOGMANAGER_H
#define ZQPLATFORM_DIALOGMANAGER_H

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// A dialog backend of the platform side; a press goes back through
/// DialogManager::fireOnDialogButtonPressed.
class DialogBackend : public PlatformBackend {
 public:
  /// True when the dialog will be shown (from the main queue).
  virtual bool requestDialog(int requestType) = 0;
  virtual bool checkShowDialog(int requestType) = 0;
  virtual void sendDialogButtonPressed(int button) = 0;
};

/// The platform side of the dialog service. Requests and checks are answered at once on the
/// calling thread (false for an unknown module); presses sent by the game run on the main
/// queue.
class DialogManager : public PlatformManager<DialogManager, DialogBackend> {
 public:
  static bool requestDialog(const std::string& moduleId, int requestType);
  static bool checkShowDialog(const std::string& moduleId, int requestType);
  static void sendDialogButtonPressed(const std::string& moduleId, int button);

  /// A backend's answer, from any thread.
  static void fireOnDialogButtonPressed(const std::string& moduleId, int button);
};

}  // namespace zqplatform

#endif
