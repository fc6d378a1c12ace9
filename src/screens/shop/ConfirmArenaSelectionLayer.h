#ifndef VORRAK_SHOP_CONFIRMARENASELECTIONLAYER_H
#define VORRAK_SHOP_CONFIRMARENASELECTIONLAYER_H

#include <memory>

#include "nodes/GxNode.h"

namespace vorrak {

class ArenaLocationData;
class ArenaMenuPopup;
class MenuButton;

/// The confirmation page of the arena popup: the arena's title and its visit text, an info
/// button that turns to the rules page and a play button that stores the arena as the one being
/// entered and lets the arena selection go on (244). Its origin is the popup's centre.
class ConfirmArenaSelectionLayer : public gx::GxNode {
 public:
  /// Autoreleased; null when the node cannot be initialised.
  static ConfirmArenaSelectionLayer* create(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> location);
  bool init() override;

  void onInfoClicked(MenuButton* sender);
  void onPlayClicked(MenuButton* sender);

  MenuButton* getInfoButton() const { return m_infoButton; }
  MenuButton* getPlayButton() const { return m_playButton; }

 private:
  ConfirmArenaSelectionLayer(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> location)
      : m_popup(popup), m_location(std::move(location)) {}

  ArenaMenuPopup* m_popup;  ///< not retained; owns the page
  std::shared_ptr<ArenaLocationData> m_location;
  MenuButton* m_infoButton = nullptr;  ///< a child
  MenuButton* m_playButton = nullptr;  ///< a child
};

}  // namespace vorrak

#endif
