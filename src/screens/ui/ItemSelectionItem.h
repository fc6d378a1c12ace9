#ifndef VORRAK_UI_ITEMSELECTIONITEM_H
#define VORRAK_UI_ITEMSELECTIONITEM_H

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class ItemSelection;

/// Base of every card in a selection list. A paged list tells its current card that it is
/// selected and the card before it that it no longer is.
class ItemSelectionItem : public gx::GxNodeRGBA {
 public:
  /// Colour and opacity cascade to the card's parts.
  bool init() override;
  /// Stores the flag; cards override it to animate and call this.
  virtual void selectionStateChanged(bool selected) { m_selected = selected; }
  bool isSelected() const { return m_selected; }
  /// The list the card belongs to; not retained.
  void setItemSelection(ItemSelection* selection) { m_itemSelection = selection; }
  ItemSelection* getItemSelection() const { return m_itemSelection; }

 private:
  bool m_selected = false;
  ItemSelection* m_itemSelection = nullptr;
};

}  // namespace vorrak

#endif
