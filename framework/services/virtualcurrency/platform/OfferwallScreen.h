#ifndef ZQPLATFORM_OFFERWALLSCREEN_H
#define ZQPLATFORM_OFFERWALLSCREEN_H

#include <functional>
#include <string>
#include <vector>

#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"
#include "layers/GxLayerColor.h"

namespace gx {
class GxMenuItem;
class GxMenuItemLabel;
}  // namespace gx

namespace zqplatform {

/// An offerwall network's screen over the whole window, drawn by the engine: the sandbox
/// catalogue's offers, each with its coins and a button that completes it (once per showing),
/// and a close button; without offers it says there are none. It takes every touch while shown.
class OfferwallScreen : public gx::GxLayerColor {
 public:
  /// Credits the offer; false when that failed, and the offer stays open.
  using CompleteHandler = std::function<bool(const SandboxOffer& offer)>;
  using CloseHandler = std::function<void()>;

  /// Lays out the catalogue's offers. Autoreleased; null without a running director.
  static OfferwallScreen* create(OfferCatalogue catalogue, CompleteHandler onComplete, CloseHandler onClose);
  /// The screen shown now, or null: the networks show one at a time.
  static OfferwallScreen* shownScreen();
  ~OfferwallScreen() override;

  /// Above everything the director draws: on its notification node, or as that node while
  /// there is none. False when another screen is shown or the director has ended.
  bool show();
  /// As a tap on the offer's button; nothing for an offer done or out of range.
  void completeOffer(size_t index);
  /// Takes the screen away, then calls the close handler; once.
  void close();
  /// The back key closes the screen.
  void keyBackClicked() override;
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override { return true; }

  const std::vector<SandboxOffer>& getOffers() const { return m_catalogue.offers; }
  bool isOfferDone(size_t index) const { return index < m_done.size() && m_done[index]; }
  /// For input: the close button and each offer's button (null out of range, or for offers
  /// that did not fit on the screen).
  gx::GxMenuItem* getCloseButton() const;
  gx::GxMenuItem* getCompleteButton(size_t index) const;

 private:
  bool initWithCatalogue(OfferCatalogue catalogue, CompleteHandler onComplete, CloseHandler onClose);
  void layoutViews();
  void onCompleteButton(gx::GxObject* sender);
  void onCloseButton(gx::GxObject* sender);
  void dismiss();

  OfferCatalogue m_catalogue;
  CompleteHandler m_onComplete;
  CloseHandler m_onClose;
  std::vector<bool> m_done;
  gx::GxMenuItemLabel* m_closeButton = nullptr;         ///< a child of the menu
  std::vector<gx::GxMenuItemLabel*> m_completeButtons;  ///< children of the menu
  bool m_ownsNotificationNode = false;
  bool m_closed = false;
};

}  // namespace zqplatform

#endif
