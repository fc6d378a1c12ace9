#ifndef VORRAK_SHOP_ARENAMENUPOPUP_H
#define VORRAK_SHOP_ARENAMENUPOPUP_H

#include <memory>

#include "ui/KTZPopup.h"

namespace vorrak {

class ArenaLocationData;

/// The framed popup in which an arena visit is prepared: a skull badge in each top corner, a
/// close button, and one page for its arena (confirmation, rules or entry fee). It dims the
/// screen and closes on a touch beside it.
class ArenaMenuPopup : public KTZPopup {
 public:
  enum PageKind { kNoPage = 0, kConfirmationPage = 1, kRulesPage = 2, kEntryFeePage = 3 };
  static constexpr int kTouchPriority = -75;

  /// Autoreleased, showing the page; null when init fails.
  static ArenaMenuPopup* create(int pageKind, std::shared_ptr<ArenaLocationData> location);
  /// The frame and the content node take 0.9 × 0.55 of the visible width; badges and close
  /// button go into the content node, which lies in front of the frame, the glow behind it.
  bool init() override;
  /// Also hides the badges and drops the page.
  void fadeOut() override;
  /// The content node covers the frame.
  void updateLayout() override;
  /// Nothing when the kind is shown; else the page of the kind replaces the shown one (a kind
  /// other than 1, 2 or 3, or a page that cannot be made, leaves none).
  void showPage(int kind);

  int getPageKind() const { return m_pageKind; }
  gx::GxNode* getPage() const { return m_page; }
  const std::shared_ptr<ArenaLocationData>& getLocation() const { return m_location; }
  gx::GxNode* getMirroredBadge() const { return m_mirroredBadge; }
  gx::GxNode* getUnmirroredBadge() const { return m_unmirroredBadge; }
  MenuButton* getCloseButton() const { return m_closeButton; }

 private:
  explicit ArenaMenuPopup(std::shared_ptr<ArenaLocationData> location);
  /// Removes the page shown, with what it put into the content node.
  void dropPage();

  std::shared_ptr<ArenaLocationData> m_location;
  int m_pageKind = kNoPage;
  gx::GxNode* m_page = nullptr;  ///< a child of the content node
  gx::GxNode* m_mirroredBadge = nullptr;    ///< top left, a child of the content node
  gx::GxNode* m_unmirroredBadge = nullptr;  ///< top right, a child of the content node
  MenuButton* m_closeButton = nullptr;      ///< a child of the content node
};

}  // namespace vorrak

#endif
