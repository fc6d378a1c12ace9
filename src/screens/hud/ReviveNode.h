#ifndef VORRAK_HUD_REVIVENODE_H
#define VORRAK_HUD_REVIVENODE_H

#include <memory>

#include "core/IGameEventReceiver.h"
#include "hud/TooltipNode.h"

namespace vorrak {

class InventoryManager;
class MenuButton;
class Unit;

/// The offer to revive a fallen unit of the player: a tooltip box beside the unit holding one
/// shop item with the gold price. Buying takes the gold and revives the unit; too little gold
/// asks for the shop (message 242 with reason 3). It closes itself when a computer player's turn
/// begins or the battle ends.
class ReviveNode : public TooltipNode, public IGameEventReceiver {
 public:
  /// Autoreleased; null when init fails. Unfolded, listening to 222, 7 and 12.
  static ReviveNode* create(int id);
  ~ReviveNode() override;
  bool init() override;

  /// The shop item, sized to the box.
  void buildContent() override;
  /// Above the unit (side 8).
  void place() override;
  /// The box's lower left corner 12 % of the figure's width left of the unit's point less half
  /// its width, and 10 % of the figure's height above it; no arrow.
  void positionInRect(const gx::GxRect& rect, int side) override;
  virtual void onReviveClicked();
  void handleEvent(const Message& message) override;
  void setUnit(Unit* unit) { m_unit = unit; }
  void setInventory(std::shared_ptr<InventoryManager> inventory) { m_inventory = std::move(inventory); }
  void setPrice(int price) { m_price = price; }

  /// The shop item's own button (the one made unclickable after a revive); null before
  /// buildContent.
  MenuButton* getOfferButton() const { return m_offerButton; }
  gx::GxNode* getOfferItem() const { return m_offerItem; }

 private:
  explicit ReviveNode(int id) : TooltipNode(id) {}
  /// The unit's figure as it appears on screen.
  gx::GxSize figureSizeOnScreen() const;

  gx::GxNode* m_offerItem = nullptr;  ///< retained
  MenuButton* m_offerButton = nullptr;
  Unit* m_unit = nullptr;
  std::shared_ptr<InventoryManager> m_inventory;
  int m_price = 0;
};

}  // namespace vorrak

#endif
