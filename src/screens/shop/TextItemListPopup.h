#ifndef VORRAK_SHOP_TEXTITEMLISTPOPUP_H
#define VORRAK_SHOP_TEXTITEMLISTPOPUP_H

#include <string>
#include <vector>

#include "ui/KTZPopup.h"

namespace vorrak {

/// A framed popup with a title and a scrolling list of short texts, each led by a bullet, in
/// the arena popups' frame (their skull badges stay hidden). Only its close button closes it.
class TextItemListPopup : public KTZPopup {
 public:
  static constexpr int kTouchPriority = -75;

  /// Autoreleased; null when init fails. Texts and title are shown as given (the caller
  /// localises them).
  static TextItemListPopup* create(const std::vector<std::string>& items, const std::string& title);
  bool init(const std::vector<std::string>& items, const std::string& title);
  /// Also hides the badges.
  void fadeOut() override;
  /// The content node covers the frame and lies in front of it, the glow behind it.
  void updateLayout() override;

  gx::GxNode* getMirroredBadge() const { return m_mirroredBadge; }
  gx::GxNode* getUnmirroredBadge() const { return m_unmirroredBadge; }
  MenuButton* getCloseButton() const { return m_closeButton; }
  gx::GxLabelTTF* getListTitle() const { return m_listTitle; }
  gx::GxSprite* getPaper() const { return m_paper; }
  ScrollMenu* getList() const { return m_list; }
  /// One node per text, in order: its label and its bullet.
  const std::vector<gx::GxNode*>& getRows() const { return m_rows; }

 private:
  TextItemListPopup();
  using KTZPopup::init;

  gx::GxNode* m_mirroredBadge = nullptr;    ///< top left, a child of the content node
  gx::GxNode* m_unmirroredBadge = nullptr;  ///< top right, a child of the content node
  MenuButton* m_closeButton = nullptr;      ///< a child of the content node
  gx::GxLabelTTF* m_listTitle = nullptr;    ///< a child of the content node
  gx::GxSprite* m_paper = nullptr;          ///< a child of the content node
  ScrollMenu* m_list = nullptr;             ///< a child of the content node
  std::vector<gx::GxNode*> m_rows;          ///< in the list
};

}  // namespace vorrak

#endif
