#ifndef VORRAK_UI_SCROLLBAR_H
#define VORRAK_UI_SCROLLBAR_H

#include <string>

#include "ui/KnobControl.h"

namespace vorrak {

class ScrollBar;

/// Hears a scroll bar's changes.
class ScrollBarDelegate {
 public:
  virtual ~ScrollBarDelegate() = default;
  /// The value changed.
  virtual void onScrollBarMoved(ScrollBar* bar) = 0;
  /// A drag ended.
  virtual void onScrollBarReleased(ScrollBar* bar) = 0;
};

/// A vertical track with a knob that a finger drags, or a game controller moves while the bar
/// has the focus (the button's selected flag, set from outside). Its value runs from 1 at the
/// top (the start of the content) to 0 at the bottom.
class ScrollBar : public KnobControl {
 public:

  /// The track's frame keeps its own width and stretches to the size's height; the knob starts
  /// at the top. Null when the node cannot be made.
  static ScrollBar* create(const std::string& knobFrame, const std::string& trackFrame, const gx::GxSize& size,
                           int touchPriority);

  void setValue(float value);
  float getValue() const { return m_value; }
  /// Not retained; may be null.
  void setDelegate(ScrollBarDelegate* delegate) { m_delegate = delegate; }
  bool isDragging() const { return m_dragging; }

  /// A touch on the bar takes the touch from everyone else and moves the knob there; the input
  /// block and the touch margin do not apply.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Moves the knob while the touch stays within the bar's height.
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;

 protected:
  void reapplyKnob() override;
  void moveValueBy(float delta) override;
  void reportChange() override;

 private:
  ScrollBar() : KnobControl(true) {}
  bool initWithFrames(const std::string& knobFrame, const std::string& trackFrame, const gx::GxSize& size,
                      int touchPriority);
  /// Clamps the knob's centre to the track between the insets and derives the value.
  void setKnobY(float y);
  float trackHeight() const;

  float m_topInset = 0;
  float m_bottomInset = 0;
  float m_value = 1;
  ScrollBarDelegate* m_delegate = nullptr;
  bool m_dragging = false;
};

}  // namespace vorrak

#endif
