#ifndef ZQPLATFORM_MGVIEWCONTROLLER_H
#define ZQPLATFORM_MGVIEWCONTROLLER_H

#include <functional>
#include <string>

#include "framework/services/moregames/platform/MoreGamesPageContent.h"
#include "layers/GxLayerColor.h"

namespace gx {
class GxMenuItem;
}

namespace zqplatform {

/// The downloaded more-games page over the whole window, drawn by the engine: the page's
/// title and links, and the continue button as a strip at the right edge (across the top in
/// a window taller than wide). A page taller than its frame scrolls in the list the game
/// provides. A link opens outside the game; continue closes the page and sends the service's
/// answer. Frames are fixed once, from the window at creation.
class MGViewController : public gx::GxLayerColor {
 public:
  /// A vertical scrolling list, the frame's size, holding the page node (its content size is
  /// the page's); it must see touches before the link menu does, without swallowing them.
  using ScrollListFactory = std::function<gx::GxNode*(const gx::GxSize& frame, gx::GxNode* page)>;
  /// The game installs its scroll layer; without one the links that do not fit are left out.
  static void setScrollListFactory(ScrollListFactory factory);

  /// The continue button's picture for the window: by the short side in landscape, by the
  /// height in portrait, the "@2x" one above 320 points.
  static const char* continueImageName(float width, float height);

  /// Lays the page out and loads it (gohome). Autoreleased.
  static MGViewController* create(const std::string& moduleId);

  void setCallbackIdentifier(const std::string& identifier) { m_moduleIdentifier = identifier; }
  /// Reads the page copy of the more-games folder and shows its title and links; a missing or
  /// unreadable copy shows an empty page (continue still works).
  void gohome();
  /// Closes the page and answers, once.
  void clickContinue();
  /// Hands the link to the desktop, which opens http and https addresses only.
  void openReferralURL(const std::string& url);

  /// Above everything the director draws: on the director's notification node, or as that
  /// node while there is none. dismiss() takes it away again (nothing once the director ended).
  void show();
  void dismiss();

  const MoreGamesPageContent& getContent() const { return m_content; }
  /// In points, origin at the bottom left of the window.
  const gx::GxRect& getContinueButtonFrame() const { return m_buttonFrame; }
  const gx::GxRect& getPageFrame() const { return m_pageFrame; }
  /// The continue button and the link items, for input.
  gx::GxMenuItem* getContinueButton() const { return m_continueButton; }

 private:
  bool initWithModule(const std::string& moduleId);
  void layoutViews();
  void onContinue(gx::GxObject* sender);
  void onLink(gx::GxObject* sender);

  std::string m_moduleIdentifier;
  MoreGamesPageContent m_content;
  gx::GxRect m_buttonFrame;
  gx::GxRect m_pageFrame;
  gx::GxMenuItem* m_continueButton = nullptr;  ///< a child of the menu
  gx::GxNode* m_pageNode = nullptr;            ///< a child: title and links, or the list holding them
  bool m_ownsNotificationNode = false;
  bool m_answered = false;
};

}  // namespace zqplatform

#endif
