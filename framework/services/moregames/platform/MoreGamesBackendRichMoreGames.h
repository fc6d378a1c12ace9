#ifndef ZQPLATFORM_MOREGAMESBACKENDRICHMOREGAMES_H
#define ZQPLATFORM_MOREGAMESBACKENDRICHMOREGAMES_H

#include "framework/services/moregames/platform/MoreGamesManager.h"

namespace zqplatform {

class MGViewController;

/// The more-games page kept in the writable folder's "mg" and refreshed in the background.
/// Without content (or without a window to show it in) it answers at once; with content it
/// shows the page, which answers when the player presses continue. Either way a download of
/// the current page starts.
class MoreGamesBackendRichMoreGames : public MoreGamesBackend {
 public:
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  explicit MoreGamesBackendRichMoreGames(std::string moduleId) : m_moduleIdentifier(std::move(moduleId)) {}

  /// A disposed module answers no more: a page still shown goes without an answer.
  void dispose() override;
  /// Nothing while a page is shown.
  void displayMoreGames() override;

  /// "index.html" of the more-games folder.
  static std::string localIndexPath();
  /// The copy of it the page shows, made afresh for each showing.
  static std::string localRenamedPath();
  /// Whether there is a page: "index.html" exists and its copy exists or could be made.
  static bool hasContent();
  /// Sends the module's answer and takes the shown page away.
  static void onPlayButtonClicked(const std::string& moduleId);
  /// The page on screen; null when none is.
  static MGViewController* shownPage();

 private:
  std::string m_moduleIdentifier;
};

}  // namespace zqplatform

#endif
