#ifndef VORRAK_UI_DOUBLELABEL_H
#define VORRAK_UI_DOUBLELABEL_H

#include <string>

#include "base/GxSharedPtr.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
}

namespace vorrak {

/// A name and a value side by side: the left text ends where the right one begins, at the
/// node's anchor, both centred vertically.
class DoubleLabel : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when a label cannot be made.
  static DoubleLabel* create(const std::string& leftText, const std::string& rightText, const char* fontName,
                             int fontSize);
  using gx::GxNodeRGBA::init;
  virtual bool init(const std::string& leftText, const std::string& rightText, const char* fontName, int fontSize);
  /// Sizes the node to both texts and places them.
  virtual void updateLayout();

  /// Does not lay out again: call updateLayout afterwards.
  void setTexts(const std::string& leftText, const std::string& rightText);
  gx::GxLabelTTF* getLeftLabel() const { return m_left.get(); }
  gx::GxLabelTTF* getRightLabel() const { return m_right.get(); }

 private:
  gx::gx_shared_ptr<gx::GxNodeRGBA> m_container;
  gx::gx_shared_ptr<gx::GxLabelTTF> m_left;
  gx::gx_shared_ptr<gx::GxLabelTTF> m_right;
};

}  // namespace vorrak

#endif
