#ifndef VORRAK_UI_CONFIRMARENAPAYMENTLAYER_H
#define VORRAK_UI_CONFIRMARENAPAYMENTLAYER_H

#include <functional>
#include <memory>
#include <string>

#include "core/IGameEventReceiver.h"
#include "nodes/GxNode.h"

namespace vorrak {

class ArenaLocationData;
class ArenaMenuPopup;
class MenuButton;

/// The entry-fee page of the arena popup: a welcome, the pay-now text and a button with the
/// visit price. Paying takes the gold and lets the screen go on (246); without enough gold it
/// asks for the shop (242, reason 17). The button lives in the popup's content node.
class ConfirmArenaPaymentLayer : public gx::GxNode, public IGameEventReceiver {
 public:
  /// Autoreleased; null when the node cannot be initialised.
  static ConfirmArenaPaymentLayer* create(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> arena);
  /// The popup's size, centred in it; texts, price and the pay button.
  bool init() override;
  /// Leaves the bus and hides the pay button.
  void onExit() override;
  void handleEvent(const Message& message) override {}

  /// A button of three stretch boxes a third of the frame's width plus 65 points wide, taking
  /// touches at the popup's priority also while input is blocked.
  MenuButton* createLabelButton(std::function<void(MenuButton*)> callback, const std::string& normalFrame,
                                const std::string& pressedFrame);
  /// Pays the visit, or asks for the shop when the gold does not reach the price.
  void onPayClicked(MenuButton* sender);

  MenuButton* getPayButton() const { return m_payButton; }

 private:
  ConfirmArenaPaymentLayer(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> arena)
      : m_popup(popup), m_arena(std::move(arena)) {}

  ArenaMenuPopup* m_popup;
  std::shared_ptr<ArenaLocationData> m_arena;
  MenuButton* m_payButton = nullptr;  ///< a child of the popup's content node
};

}  // namespace vorrak

#endif
