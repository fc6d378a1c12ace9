#ifndef ZQPLATFORM_MOREGAMESMANAGER_H
#define ZQPLATFORM_MOREGAMESMANAGER_H

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// A more-games backend of the platform side.
class MoreGamesBackend : public PlatformBackend {
 public:
  virtual void displayMoreGames() = 0;
};

/// The platform side of the more-games service.
class MoreGamesManager : public PlatformManager<MoreGamesManager, MoreGamesBackend> {
 public:
  /// Runs the module's displayMoreGames on the main queue; nothing without a backend.
  static void displayMoreGames(const std::string& moduleId);
  /// Any thread: the module is done.
  static void fireOnPlayButtonClicked(const std::string& moduleId);
};

}  // namespace zqplatform

#endif
