#ifndef VORRAK_UI_SCROLLMENU_H
#define VORRAK_UI_SCROLLMENU_H

#include <string>
#include <vector>

#include "nodes/GxNodeRGBA.h"
#include "ui/ScrollBar.h"

namespace gx {
class GxLabelTTF;
}

namespace vorrak {

class GxScrollLayer;

/// A block of text with optional nodes above and below it in a vertical scroll layer, and a
/// scroll bar beside it when the whole is taller than the space. Popups and info pages use it
/// for long texts.
class ScrollMenu : public gx::GxNodeRGBA, public ScrollBarDelegate {
 public:
  /// Bar width used for 0.
  static constexpr float kDefaultBarWidth = 30;

  /// Null when the menu cannot be made. A text that fits shrinks the menu to its content.
  static ScrollMenu* create(const gx::GxSize& size, const std::string& text, const std::string& fontName,
                            int hAlignment, int vAlignment, const std::vector<gx::GxNode*>& nodesAbove,
                            const std::vector<gx::GxNode*>& nodesBelow, float fontSize, float barWidth,
                            int touchPriority);
  virtual bool init(const gx::GxSize& size, const std::string& text, const std::string& fontName, int hAlignment,
                    int vAlignment, const std::vector<gx::GxNode*>& nodesAbove,
                    const std::vector<gx::GxNode*>& nodesBelow, float fontSize, float barWidth, int touchPriority);

  /// Shows the start of the content at value 1 and its end at 0.
  void onScrollBarMoved(ScrollBar* bar) override;
  void onScrollBarReleased(ScrollBar* bar) override {}
  /// The knob follows the layer unless a finger holds the knob.
  void update(float dt) override;

  gx::GxLabelTTF* getLabel() const { return m_label; }
  /// Null when the content fits.
  ScrollBar* getBar() const { return m_bar; }
  GxScrollLayer* getScrollLayer() const { return m_scrollLayer; }
  /// Forwarded to the scroll layer (before it enters the scene).
  void setTouchPriority(int priority);
  /// Content remains below the visible part.
  bool canScrollFurther() const;

 private:
  using gx::GxNodeRGBA::init;

  ScrollBar* m_bar = nullptr;              ///< a child, or null
  GxScrollLayer* m_scrollLayer = nullptr;  ///< a child
  gx::GxLabelTTF* m_label = nullptr;       ///< in the scroll layer
  float m_lastFraction = 1;
};

}  // namespace vorrak

#endif
