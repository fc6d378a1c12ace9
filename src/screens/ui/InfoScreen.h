#ifndef VORRAK_UI_INFOSCREEN_H
#define VORRAK_UI_INFOSCREEN_H

#include <string>
#include <vector>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

class MenuButton;
class ScrollMenu;

/// Base of the description pages a card list shows in its frame in place of its cards: a sheet
/// of paper the size of the list's page with a preview on the left (a character's skeletal
/// animation or an ability's icon), a scrolling column of text and nodes on the right and a
/// frame round it. A tap anywhere outside the text column calls onPageTouched; subclasses
/// answer by bringing the cards back.
class InfoScreen : public gx::GxNodeRGBA {
 public:
  /// Builds the page at `size` (the list's page size). The body text is the localised text of
  /// `textKey`; `title` is for the subclasses. The preview is required. False only when the
  /// node cannot be initialised.
  virtual bool initWithContent(const gx::GxSize& size, const std::string& textKey, const std::string& title,
                               gx::GxNode* preview, const std::vector<gx::GxNode*>& nodesBelow,
                               const std::vector<gx::GxNode*>& nodesAbove);
  /// The invisible button over the whole page was pressed.
  virtual void onPageTouched(MenuButton* sender) = 0;

  gx::GxNodeRGBA* getPageRoot() const { return m_pageRoot; }
  /// The paper sheet stretched to the page.
  gx::GxNode* getPaper() const { return m_paper; }
  /// The body text; subclasses may restyle it.
  gx::GxLabelTTF* getDescriptionLabel() const { return m_descriptionLabel; }
  /// Only on a preview that is not a skeletal animation.
  gx::GxSprite* getPreviewOverlay() const { return m_previewOverlay; }
  ScrollMenu* getTextColumn() const { return m_textColumn; }
  gx::GxNode* getFrame() const { return m_frame; }
  MenuButton* getTapButton() const { return m_tapButton; }

 private:
  /// A skeletal preview plays its idle animation with its body point on its origin.
  void placeSkeletalPreview(gx::GxNode* preview, const gx::GxSize& size);

  gx::GxNodeRGBA* m_pageRoot = nullptr;
  gx::GxNode* m_paper = nullptr;
  gx::GxLabelTTF* m_descriptionLabel = nullptr;
  gx::GxSprite* m_previewOverlay = nullptr;
  ScrollMenu* m_textColumn = nullptr;
  gx::GxNode* m_frame = nullptr;
  MenuButton* m_tapButton = nullptr;
};

/// A stretch box of the named frame, or an empty node of that size when no such frame is loaded.
gx::GxNode* createStretchBox(const std::string& frameName, const gx::GxSize& size);

}  // namespace vorrak

#endif
