#ifndef VORRAK_UI_KTZPOPUP_H
#define VORRAK_UI_KTZPOPUP_H

#include <string>
#include <vector>

#include "ui/MenuButton.h"
#include "ui/UiState.h"

namespace gx {
class GxLabelTTF;
class GxNodeRGBA;
}  // namespace gx

namespace solvane {
class StretchBox;
}

namespace vorrak {

class BlockTouchesLayer;
class ScrollMenu;
class ShelfNode;

/// The pictures of a popup button: normal and pressed frame.
struct PopupButtonFrames {
  const char* normal;
  const char* pressed;
};
/// Confirm, start, travel slowly.
constexpr PopupButtonFrames kPopupPlayButton{"hud_button_play_out", "hud_button_play_in"};
/// Travel fast.
constexpr PopupButtonFrames kPopupFastForwardButton{"hud_button_fastforw_out", "hud_button_fastforw_in"};
/// No, cancel, close.
constexpr PopupButtonFrames kPopupCancelButton{"hud_button_cancel_out", "hud_button_cancel_in"};
/// Yes.
constexpr PopupButtonFrames kPopupCheckButton{"hud_check-button_out", "hud_check-button_in"};

/// The game's standard popup: a stretchable frame in the middle of the screen with a title, a
/// scrolling text, an optional content node above the frame and a row of image buttons on a
/// shelf at its bottom edge. It dims and blocks what lies below, fades in and out with its
/// buttons switched on and off, and closes itself from its button handlers.
class KTZPopup : public util::UiState {
 public:
  /// The popup is laid out in `size`; its buttons and text take touches at `touchPriority`.
  KTZPopup(const gx::GxSize& size, const std::string& frameName, int touchPriority);
  ~KTZPopup() override;
  /// The frame at 0.6 × size, the frame blocker and the shelf; false only when the state's
  /// init fails.
  bool init() override;

  /// Replaces the node shown above the frame (the old one leaves with cleanup); null removes it.
  void setContentNode(gx::GxNode* node);
  /// The localised text of the key as title.
  void setTitle(const std::string& key);
  /// The localised text of the key as body, under the title; sizes the frame around it. Call
  /// setTitle first.
  void setText(const std::string& key);
  /// A new image button at the end of the shelf, calling the target's member function or the
  /// callback with the pressed button; works while the screen below blocks input.
  MenuButton* addButton(const std::string& normalFrame, const std::string& pressedFrame, gx::GxObject* target,
                        MenuButton::Selector selector);
  MenuButton* addButton(const std::string& normalFrame, const std::string& pressedFrame,
                        MenuButton::Callback callback);
  void disableButtons();
  /// What every button handler of a popup does: nothing reacts any more, and the popup closes.
  void disableButtonsAndClose();

  /// Places shelf, content node and frame blocker.
  virtual void updateLayout();
  virtual void setShelfY(float y);
  /// The left end piece of the shelf when it differs from the standard one; empty here.
  virtual std::string getShelfAlternateEndFrame() { return std::string(); }

  /// Fades to 255 and makes every button clickable.
  void fadeIn() override;
  /// Every button unclickable at once; fades to 0 and leaves its parent after 0.3 s.
  void fadeOut() override;
  void onUiStateHide() override;
  void onUiStateUnhide() override;

  gx::GxNodeRGBA* getContainer() const { return m_container; }
  solvane::StretchBox* getFrame() const { return m_frame; }
  gx::GxNode* getContentNode() const { return m_contentNode; }
  gx::GxLabelTTF* getTitleLabel() const { return m_titleLabel; }
  ScrollMenu* getTextMenu() const { return m_textMenu; }
  BlockTouchesLayer* getFrameBlocker() const { return m_frameBlocker; }
  ShelfNode* getShelf() const { return m_shelf; }
  const std::vector<MenuButton*>& getButtons() const { return m_buttons; }
  const gx::GxSize& getSize() const { return m_size; }
  /// The touch priority of the popup's buttons and text.
  int getButtonTouchPriority() const { return m_touchPriority; }

 protected:
  MenuButton* addButton(MenuButton* button);
  /// Fades the container to the opacity and sets every button's clickability.
  void fadeContainer(unsigned char opacity, bool clickable);
  void setButtonsClickable(bool clickable);
  float titleHeight() const;
  /// A badge centred on the frame's top edge (on the container without a frame picture).
  void addTopBadge(gx::GxNode* badge);

  gx::GxNode* m_contentNode = nullptr;        ///< a child of the container
  gx::GxNodeRGBA* m_container = nullptr;      ///< retained
  solvane::StretchBox* m_frame = nullptr;     ///< retained; null without the frame's picture
  gx::GxLabelTTF* m_titleLabel = nullptr;     ///< a child of the container
  ScrollMenu* m_textMenu = nullptr;           ///< a child of the container
  BlockTouchesLayer* m_frameBlocker = nullptr;  ///< a child of the container
  gx::GxSize m_size;
  std::string m_frameName;
  std::vector<MenuButton*> m_buttons;  ///< children of the shelf, in the order added
  ShelfNode* m_shelf = nullptr;        ///< a child of the container
  float m_shelfY = 0;
  int m_touchPriority;
};

}  // namespace vorrak

#endif
