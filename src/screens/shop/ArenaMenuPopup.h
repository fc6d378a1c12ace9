#ifndef VORRAK_SHOP_ARENAMENUPOPUP_H
#define VORRAK_SHOP_ARENAMENUPOPUP_H

#include <memory>

#include "ui/KTZPopup.h"

namespace vorrak {

class ArenaLocationData;

/// The framed popup in which an arena visit is prepared, showing one page for its arena. Only
/// the entry-fee page exists so far; the confirmation and rules pages come with the arena
/// screens.
class ArenaMenuPopup : public KTZPopup {
 public:
  enum PageKind { kNoPage = 0, kConfirmationPage = 1, kRulesPage = 2, kEntryFeePage = 3 };
  static constexpr int kTouchPriority = -75;

  /// Autoreleased, showing the page; null when init fails.
  static ArenaMenuPopup* create(int pageKind, std::shared_ptr<ArenaLocationData> location);
  /// The frame and the content node take 0.9 × 0.55 of the visible width.
  bool init() override;
  /// The content node covers the frame.
  void updateLayout() override;
  /// Nothing when the kind is shown; else the page of the kind replaces the shown one (a kind
  /// without a page here leaves none).
  void showPage(int kind);

  int getPageKind() const { return m_pageKind; }
  gx::GxNode* getPage() const { return m_page; }
  const std::shared_ptr<ArenaLocationData>& getLocation() const { return m_location; }

 private:
  explicit ArenaMenuPopup(std::shared_ptr<ArenaLocationData> location);

  std::shared_ptr<ArenaLocationData> m_location;
  int m_pageKind = kNoPage;
  gx::GxNode* m_page = nullptr;  ///< a child of the content node
};

}  // namespace vorrak

#endif
