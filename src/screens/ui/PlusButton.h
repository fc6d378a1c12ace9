#ifndef VORRAK_UI_PLUSBUTTON_H
#define VORRAK_UI_PLUSBUTTON_H

#include <functional>

#include "nodes/GxNode.h"

namespace vorrak {

class MenuButtonSprite;

/// The small "+" button beside a counter; disabled it greys but still reports taps.
class PlusButton : public gx::GxNode {
 public:
  /// Autoreleased; null when the node cannot be initialised.
  static PlusButton* create(std::function<void()> onClick);
  using gx::GxNode::init;
  bool init(std::function<void()> onClick);

  /// Normal when enabled, Disabled otherwise.
  void setEnabled(bool enabled);
  MenuButtonSprite* getButton() const { return m_button; }

 private:
  MenuButtonSprite* m_button = nullptr;  ///< a child of this node
};

}  // namespace vorrak

#endif
