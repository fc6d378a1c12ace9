#ifndef VORRAK_SHOP_ARENASELECTIONITEM_H
#define VORRAK_SHOP_ARENASELECTIONITEM_H

#include <memory>
#include <vector>

#include "ui/ItemSelectionItem.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

class ArenaLocationData;
class ArenaSelectionItem;
class DoubleLabel;
class MenuButton;
class NewBadge;
class ShineNode;

/// Hears what happens to the cards of the arena selection.
class IArenaSelectionItemListener {
 public:
  virtual ~IArenaSelectionItemListener() = default;
  /// The card became the list's selected card.
  virtual void onItemSelected(ArenaSelectionItem* item) = 0;
  /// The card itself was tapped.
  virtual void onItemClicked(ArenaSelectionItem* item) = 0;
  /// The card's info button was tapped.
  virtual void onInfoRequested(ArenaSelectionItem* item) = 0;
};

/// One card of the arena selection: the arena's title, pictures and level, a "new" banner until
/// the player has looked at it and a lock while it cannot be entered. The lock state is taken
/// when the card is made (pictures, lock icon) and again on each selection (frames).
class ArenaSelectionItem : public ItemSelectionItem {
 public:
  /// Autoreleased; null when init fails.
  static ArenaSelectionItem* create(std::shared_ptr<ArenaLocationData> location);
  /// Releases the banner.
  ~ArenaSelectionItem() override;

  /// Then the card counts as entered.
  void onEnterTransitionFinish() override;
  /// The list's call: selected, the card grows, glows, swaps its frame when open and tells the
  /// listener; unselected, it shrinks back.
  void selectionStateChanged(bool selected) override;

  /// Locked before the arena mode is open; then open for a tutorial arena, else from the arena's
  /// level on.
  bool isLocked() const;
  /// Takes the arena off the new-arena list; the banner fades out when the card is selected
  /// and entered.
  void markSeen();

  /// Info button (and lock icon) handler: markSeen, then the listener.
  virtual void onInfoClicked(MenuButton* sender);
  /// Card button handler: markSeen, then the listener.
  virtual void onCardClicked(MenuButton* sender);
  using gx::GxNodeRGBA::init;
  virtual bool init(std::shared_ptr<ArenaLocationData> location);
  /// A point given in card-size units, from the card's centre.
  virtual gx::GxPoint relativePosition(const gx::GxPoint& fraction);

  /// Not retained; set by the arena selection after creation.
  void setListener(IArenaSelectionItemListener* listener) { m_listener = listener; }
  const std::shared_ptr<ArenaLocationData>& getLocation() const { return m_location; }
  bool isEntered() const { return m_entered; }
  gx::GxNodeRGBA* getContainer() const { return m_container; }
  gx::GxSprite* getNormalFrame() const { return m_normalFrame; }
  gx::GxSprite* getSelectedCard() const { return m_selectedCard; }
  gx::GxLabelTTF* getTitleLabel() const { return m_titleLabel; }
  DoubleLabel* getLevelLabel() const { return m_levelLabel; }
  gx::GxSprite* getLevelFrame() const { return m_levelFrame; }
  MenuButton* getLockIcon() const { return m_lockIcon; }
  /// The pictures that exist, in table order.
  const std::vector<gx::GxSprite*>& getPictures() const { return m_pictures; }
  MenuButton* getInfoButton() const { return m_infoButton; }
  MenuButton* getCardButton() const { return m_cardButton; }
  gx::GxSprite* getGlow() const { return m_glow; }
  NewBadge* getNewBanner() const { return m_newBanner; }

 private:
  ArenaSelectionItem() = default;
  int arenaRule(const char* key) const;

  bool m_entered = false;
  gx::GxNodeRGBA* m_container = nullptr;  ///< a child
  gx::GxSprite* m_normalFrame = nullptr;
  gx::GxSprite* m_selectedCard = nullptr;
  gx::GxLabelTTF* m_titleLabel = nullptr;
  DoubleLabel* m_levelLabel = nullptr;
  gx::GxSprite* m_levelFrame = nullptr;
  MenuButton* m_lockIcon = nullptr;
  std::vector<gx::GxSprite*> m_pictures;
  MenuButton* m_infoButton = nullptr;
  MenuButton* m_cardButton = nullptr;
  gx::GxSprite* m_glow = nullptr;
  ShineNode* m_shine = nullptr;
  NewBadge* m_newBanner = nullptr;  ///< retained while shown
  std::shared_ptr<ArenaLocationData> m_location;
  IArenaSelectionItemListener* m_listener = nullptr;
  bool m_shownUnlocked = false;
};

}  // namespace vorrak

#endif
