#ifndef VORRAK_HUD_ACTIONPOINTDISPLAY_H
#define VORRAK_HUD_ACTIONPOINTDISPLAY_H

#include <string>
#include <vector>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

/// A unit's action points as two pips that fade in and out as points are spent and regained
/// and blink while an action's cost is previewed. It holds no unit; its owner sets the count.
/// In alternative mode the pips show the alternative frame and stop following the count.
class ActionPointDisplay : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; count 0, pips fully opaque until the first setCount. Null when init fails.
  static ActionPointDisplay* create(const std::string& pipFrame, const std::string& alternativeFrame, float spacing);

  using gx::GxNodeRGBA::init;
  /// Two pips of the pip frame side by side; the content size is that of two pips.
  bool init(const std::string& pipFrame, const std::string& alternativeFrame, float spacing);

  /// Pip i shows (fading over 0.4 s) when i < count, clamped to 0..2; nothing in alternative mode.
  void setCount(int count);
  int getCount() const { return m_count; }
  /// The pips a cost of `count` would gain or spend blink until clearPreview.
  void showPreview(int count);
  void clearPreview() { setCount(m_count); }
  /// The whole display to opacity 255 or 0 over 0.5 s.
  void fadeIn();
  void fadeOut();
  void setAlternativeMode(bool on);
  bool isAlternativeMode() const { return m_alternativeMode; }
  const std::vector<gx::GxSprite*>& getPips() const { return m_pips; }

 private:
  std::string m_pipFrame;
  std::string m_alternativeFrame;
  float m_spacing = 0;
  std::vector<gx::GxSprite*> m_pips;  ///< children
  int m_count = 0;
  bool m_alternativeMode = false;
};

}  // namespace vorrak

#endif
