#ifndef VORRAK_HUD_ACTIONPOINTDISPLAY_H
#define VORRAK_HUD_ACTIONPOINTDISPLAY_H

#include <array>
#include <string>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

/// A unit's action points as two pips that fade in and out as points are spent and regained
/// and blink while a cost is previewed. It holds no unit: its owner sets the count. In
/// alternative mode the pips show the alternative frame and ignore the count.
class ActionPointDisplay : public gx::GxNodeRGBA {
 public:
  static constexpr int kPipCount = 2;

  /// Autoreleased; null when init fails.
  static ActionPointDisplay* create(const std::string& pipFrame, const std::string& alternativeFrame, float spacing);
  bool init() override;

  /// Pip i shows while i < count (clamped to 0..2); each pip that is not at its target opacity
  /// fades there over 0.4 s.
  void setCount(int count);
  int getCount() const { return m_count; }
  /// Blinks the pips a cost of reaching `count` would gain or spend.
  void showPreview(int count);
  /// Stops the blinking and restores the shown pips.
  void clearPreview() { setCount(m_count); }
  /// The whole display to opacity 255 or 0 over 0.5 s.
  void fadeIn();
  void fadeOut();
  void setAlternativeMode(bool on);
  bool isAlternativeMode() const { return m_alternativeMode; }
  gx::GxSprite* getPip(int index) const { return m_pips[static_cast<size_t>(index)]; }

 private:
  ActionPointDisplay(std::string pipFrame, std::string alternativeFrame, float spacing);

  std::string m_pipFrame;
  std::string m_alternativeFrame;
  float m_spacing;
  std::array<gx::GxSprite*, kPipCount> m_pips{};  ///< children
  int m_count = 0;
  bool m_alternativeMode = false;
};

}  // namespace vorrak

#endif
