#ifndef ZQINTERNAL_MOREGAMESCONNECTOR_H
#define ZQINTERNAL_MOREGAMESCONNECTOR_H

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class MoreGamesManager;
}

namespace zqinternal {

/// One module of the more-games service.
class MoreGamesConnector : public AbstractBackendConnector<zqutil::MoreGamesManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;

  /// Shows the module's page, or answers at once when there is none.
  virtual void displayMoreGames() = 0;
};

/// Passes the request to the platform-side more-games manager.
class MoreGamesConnectorPlatform : public MoreGamesConnector {
 public:
  MoreGamesConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                             const std::string& backendClass);

  void displayMoreGames() override;
};

/// No page: answers at once, so the answer arrives in the next frame.
class MoreGamesBackendDummy : public MoreGamesConnector {
 public:
  explicit MoreGamesBackendDummy(const std::string& moduleId);

  void displayMoreGames() override;
};

}  // namespace zqinternal

#endif
