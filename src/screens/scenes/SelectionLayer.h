#ifndef VORRAK_SCENES_SELECTIONLAYER_H
#define VORRAK_SCENES_SELECTIONLAYER_H

#include <vector>

#include "ui/UiStack.h"

namespace gx {
class GxNode;
class GxSprite;
}

namespace vorrak {

class ItemSelection;
class ItemSelectionItem;
class KTZButton;
class MenuButton;

/// The frame of the full-screen choice screens (arena, shop, party, abilities): a red backdrop,
/// a back button in the top-left corner, a play button in the top-right corner and a paging list
/// of cards that can give way to a detail page. Popups of the screen go on the layer itself.
/// A derived screen builds the frame from its own init and says what the buttons do.
class SelectionLayer : public util::UiStack {
 public:
  /// Gives back an input-block count it still holds.
  ~SelectionLayer() override;

  /// Nothing here; a derived screen's update runs every frame while the layer is on stage.
  void update(float dt) override {}
  void onEnter() override;
  void onExit() override;
  void onUiStackChanged() override {}

  using util::UiStack::init;
  /// Builds the frame in `size`: the list fills it below `topSpace` (`freeScrolling` goes to the
  /// list); the corner buttons take touches at `touchPriority`, and also while input is blocked
  /// when it is negative. False only when the stack cannot be initialised.
  bool init(const gx::GxSize& size, const std::vector<ItemSelectionItem*>& items, float topSpace, bool freeScrolling,
            int touchPriority);
  /// Takes one count of the global input block; the layer never holds more than one.
  virtual void blockInput();
  /// Gives the count back.
  virtual void unblockInput();
  /// What the play button does; nothing here.
  virtual void onPlayClicked() {}
  /// What the back button does; nothing here.
  virtual void onBackClicked() {}
  /// Dims and blocks the screen behind a detail page while it is shown.
  virtual void onDetailShown(bool shown);
  /// The detail page goes and the cards come back.
  virtual void closeDetail();
  /// Two ornaments standing on the list's top edge, the left one and a mirrored right one,
  /// `middleGap` apart; old ones go.
  virtual void layoutDecoration(float middleGap);

  /// Lifts the list so that its frame, with the page dots under it, stands on the highest of
  /// the nodes (a row along the screen's foot), as far as the space under the top strip allows.
  void raiseListAbove(const std::vector<gx::GxNode*>& row);
  /// The sheets the party and upgrade screens draw from that the world map's loading does not
  /// bring (the portraits, the reward sheet's corner holders), loaded when missing.
  static void loadPartySheets();
  /// The ornament for a box: scaled to fit it, and hidden when that scale is 0.7 or less.
  static gx::GxSprite* createDecoration(const gx::GxSize& box);

  KTZButton* getPlayButton() const { return m_playButton; }
  KTZButton* getBackButton() const { return m_backButton; }
  gx::GxSprite* getBackground() const { return m_background; }
  ItemSelection* getItemSelection() const { return m_itemSelection; }
  gx::GxSprite* getLeftDecoration() const { return m_leftDecoration; }
  gx::GxSprite* getRightDecoration() const { return m_rightDecoration; }
  bool isBlockingInput() const { return m_inputBlocked; }

 protected:
  SelectionLayer() = default;

 private:
  KTZButton* createCornerButton(const char* normalFrame, const char* pressedFrame, int corner,
                                void (SelectionLayer::*press)(MenuButton*), int touchPriority);
  void onPlayButton(MenuButton* sender) { onPlayClicked(); }
  void onBackButton(MenuButton* sender) { onBackClicked(); }

  gx::GxSprite* m_background = nullptr;       ///< a child
  KTZButton* m_playButton = nullptr;          ///< retained
  KTZButton* m_backButton = nullptr;          ///< retained
  ItemSelection* m_itemSelection = nullptr;   ///< a child
  gx::GxSprite* m_leftDecoration = nullptr;   ///< a child, or null
  gx::GxSprite* m_rightDecoration = nullptr;  ///< a child, or null
  bool m_inputBlocked = false;
  /// The height the list may reach: the layer's top less the space kept free there.
  float m_listTop = 0;
  /// The layer holds one count of the global input block.
  bool m_holdsInputBlock = false;
};

}  // namespace vorrak

#endif
