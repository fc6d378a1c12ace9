#ifndef VORRAK_UI_LONGPRESSINDICATOR_H
#define VORRAK_UI_LONGPRESSINDICATOR_H

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxProgressTimer;
}

namespace vorrak {

/// The radial ring shown under a finger held on something with a long-press action: nothing for
/// the first 0.2 s, then a ring that fills until 0.5 s. Its owner advances it every frame while
/// the finger stays and dismisses it when the finger lifts or the long press fired.
class LongpressIndicator : public gx::GxNodeRGBA {
 public:
  static constexpr float kShowDelay = 0.2f;
  static constexpr float kCompleteTime = 0.5f;

  /// Autoreleased; null when init fails.
  static LongpressIndicator* create();
  ~LongpressIndicator() override;
  bool init() override;

  /// Scales the ring to the node's width and stands it where the node stands, with its anchor,
  /// for adding beside the node.
  void placeOver(gx::GxNode* node);
  void advance(float dt);
  bool isComplete() const { return m_pressedTime >= kCompleteTime; }
  /// Fades a visible ring out and leaves the parent 0.35 s later; the pressed time stays.
  void dismiss();

  gx::GxProgressTimer* getProgress() const { return m_progress; }
  float getPressedTime() const { return m_pressedTime; }

 private:
  gx::GxProgressTimer* m_progress = nullptr;  ///< retained
  float m_pressedTime = 0;
};

}  // namespace vorrak

#endif
