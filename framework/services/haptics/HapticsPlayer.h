#ifndef ZQUTIL_HAPTICSPLAYER_H
#define ZQUTIL_HAPTICSPLAYER_H

#include "base/GxObject.h"

namespace zqutil {

/// One tactile effect the game asks the haptics service to play.
class HapticsPlayer : public gx::GxObject {
 public:
  /// Autoreleased; retain it to keep it past the frame.
  static HapticsPlayer* create(int effectId, int value, float intensity);
  /// Stops the effect first, played or not.
  ~HapticsPlayer() override;

  /// Through the haptics manager's default module (the manager is made when missing).
  void play();
  void stop();

  int getEffectId() const { return m_effectId; }
  int getValue() const { return m_value; }
  float getIntensity() const { return m_intensity; }

 private:
  HapticsPlayer(int effectId, int value, float intensity)
      : m_effectId(effectId), m_value(value), m_intensity(intensity) {}

  int m_effectId;
  int m_value;
  float m_intensity;
};

}  // namespace zqutil

#endif
