#ifndef VORRAK_UI_EXPBAR_H
#define VORRAK_UI_EXPBAR_H

#include <cstdint>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

class GxProgressSprite;

/// The player's rank bar: a framed bar filled by the progress from the current player level
/// towards the next, with "Level n" on it. Built once from the profile; it does not follow
/// later changes.
class ExpBar : public gx::GxNodeRGBA {
 public:
  /// No level beyond this one.
  static constexpr int kLevelCap = 50;

  static ExpBar* create();
  bool init() override;

  /// The fill for an amount of experience at a player level: 0 below the level's threshold, 1
  /// at or beyond the cap.
  static float fillFor(uint64_t experience, int level);

  /// Null when its frame is missing.
  GxProgressSprite* getBar() const { return m_bar; }
  gx::GxLabelTTF* getLabel() const { return m_label; }

 private:
  gx::GxSprite* m_background = nullptr;  ///< children of the bar node, or null
  gx::GxSprite* m_border = nullptr;
  gx::GxLabelTTF* m_label = nullptr;
  GxProgressSprite* m_bar = nullptr;
};

}  // namespace vorrak

#endif
