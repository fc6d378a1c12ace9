#ifndef VORRAK_HUD_LONGPRESSINDICATOR_H
#define VORRAK_HUD_LONGPRESSINDICATOR_H

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxProgressTimer;
}

namespace vorrak {

/// The ring under a finger that is held down: invisible for 0.2 s, then filling until the press
/// has lasted 0.5 s. Its owner advances it every frame and dismisses it when the touch ends.
class LongpressIndicator : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when init fails.
  static LongpressIndicator* create();
  ~LongpressIndicator() override;
  /// The ring of "HUD_ingame_selector_longpress", invisible; the indicator takes its size.
  bool init() override;

  void advance(float dt);
  bool isComplete() const;
  /// Fades the ring out (0.3 s) and leaves its parent 0.35 s later.
  void dismiss();

  gx::GxProgressTimer* getRing() const { return m_ring; }
  float getPressedTime() const { return m_pressedTime; }

 private:
  gx::GxProgressTimer* m_ring = nullptr;  ///< retained
  float m_pressedTime = 0;
};

}  // namespace vorrak

#endif
