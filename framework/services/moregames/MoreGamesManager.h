#ifndef ZQUTIL_MOREGAMESMANAGER_H
#define ZQUTIL_MOREGAMESMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/moregames/MoreGamesConnector.h"
#include "framework/services/moregames/MoreGamesDelegate.h"

namespace zqutil {

/// The page of further games, which is also the gate of the game's start: the game asks for
/// it before any scene exists and starts when the delegates hear onPlayButtonClicked.
/// The backend "moregames" shows the downloaded page; any other leaves the dummy, which
/// answers at once.
class MoreGamesManager
    : public zqinternal::AbstractManager<MoreGamesManager, zqinternal::MoreGamesConnector, MoreGamesDelegate> {
 public:
  /// The one native message kind: the page was closed, or there was none.
  static constexpr int kPlayButtonClicked = 0;

  MoreGamesManager();

  /// Nothing until initialised; an empty id is the default module.
  void displayMoreGames(const std::string& moduleId = "");

  /// Never keeps the data.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::MoreGamesConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;
};

}  // namespace zqutil

#endif
