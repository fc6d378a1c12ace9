#ifndef VORRAK_UI_POPUP_H
#define VORRAK_UI_POPUP_H

#include <string>

#include "actions/GxCallFunc.h"
#include "data/NotificationManager.h"
#include "input/GxTouchDelegate.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class GxScrollLayer;
class MenuButton;

/// The frame popup the notification manager shows above every scene: a frame of four pieces
/// around a text (scrolling when it is taller than the frame may grow), a confirm button on the
/// left edge and a cancel button on the right edge, each calling a member function of a target.
/// It scales in when shown and scales out before it removes itself.
class Popup : public NotificationPopup, public gx::GxTargetedTouchDelegate {
 public:
  /// Autoreleased; null when init fails. The target is retained; either handler may be null.
  static Popup* create(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc onConfirm,
                       gx::SEL_CallFunc onCancel, int fontSize);
  /// Hands the popup to the notification manager, plays the big button sound, dispatches 110
  /// then 14, and scales the frame to 1 in 0.3 s.
  static void show(Popup* popup);

  Popup() = default;
  ~Popup() override;
  using gx::GxNode::init;
  virtual bool init(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc onConfirm,
                    gx::SEL_CallFunc onCancel, int fontSize);

  /// The back key: as the cancel button.
  void onBackKey() override;
  /// The popup never registers; its buttons take the touches.
  bool gxTouchBegan(gx::GxTouch*, gx::GxEvent*) override { return true; }

  /// The pressed button becomes unclickable, 15 goes out, the target's handler runs, and the
  /// frame scales away in 0.3 s; then 111 and the popup leaves. Later presses do nothing.
  void onCancelClicked(gx::GxObject* sender);
  void onConfirmClicked(gx::GxObject* sender);
  /// Puts a node in the frame, in a scroll layer with a scroll bar when it is taller than the
  /// text space.
  void setContent(gx::GxNode* node);
  /// Moves the scroll handle with the layer.
  void onScrolled(GxScrollLayer* layer);

  gx::GxNode* getFrameNode() const { return m_frameNode; }
  gx::GxNode* getContent() const { return m_content; }
  gx::GxNode* getScrollHandle() const { return m_scrollHandle; }
  gx::GxSprite* getTopPiece() const { return m_topPiece; }
  gx::GxSprite* getMiddlePiece() const { return m_middlePiece; }
  gx::GxSprite* getMiddleOverlay() const { return m_middleOverlay; }
  int getFrameWidth() const { return m_width; }
  int getFrameHeight() const { return m_height; }
  const gx::GxSize& getTextSize() const { return m_textSize; }
  int getScrollTop() const { return m_scrollTop; }
  int getScrollBottom() const { return m_scrollBottom; }
  float getMargin() const { return m_margin; }
  float getEdge() const { return m_edge; }
  float getPieceScale() const { return m_scale; }

 private:
  void onCancelButton(MenuButton* sender);
  void onConfirmButton(MenuButton* sender);
  void buttonPressed(gx::GxObject* sender, gx::SEL_CallFunc handler);
  /// 111, then the popup leaves.
  void finishClosing();
  gx::GxNode* makeLabel(const std::string& text) const;
  void addScrollBar(gx::GxNode*& content);
  void removeContent();

  gx::SEL_CallFunc m_onConfirm = nullptr;
  gx::SEL_CallFunc m_onCancel = nullptr;
  gx::GxObject* m_target = nullptr;        ///< retained
  gx::GxNode* m_scrollHandle = nullptr;    ///< retained; null without a scroll bar
  gx::GxNode* m_content = nullptr;         ///< retained
  gx::GxNode* m_frameNode = nullptr;       ///< retained; the node that scales
  gx::GxSprite* m_topPiece = nullptr;      ///< retained
  gx::GxSprite* m_bottomPiece = nullptr;   ///< retained
  gx::GxSprite* m_middlePiece = nullptr;   ///< retained
  gx::GxSprite* m_middleOverlay = nullptr;  ///< retained
  int m_scrollTop = 0;
  int m_scrollBottom = 0;
  int m_width = 0;
  int m_height = 0;
  gx::GxSize m_textSize;
  int m_alignment = 1;
  int m_fontSize = 0;
  float m_margin = 0;
  float m_edge = 0;
  float m_scale = 1;
  float m_handleHeight = 0;
  std::string m_text;
  bool m_closing = false;
};

}  // namespace vorrak

#endif
