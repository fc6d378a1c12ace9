#ifndef GX_ACTIONS_GXACTIONAPPEARANCE_H
#define GX_ACTIONS_GXACTIONAPPEARANCE_H

#include <cstdint>

#include "actions/GxActionInterval.h"
#include "base/GxTypes.h"

namespace gx {

class GxRGBAProtocol;

/// Blinks the node: each blink is hidden in its first half, shown in its second; the node's
/// visibility from before comes back when the action stops.
class GxBlink : public GxActionInterval {
 public:
  static GxBlink* create(float duration, int blinks);
  bool initWithDuration(float duration, int blinks);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  void stop() override;
  GxActionInterval* reverse() override;

 protected:
  int m_times = 0;
  bool m_originalState = false;
};

// The fades and tints reach the node through its GxRGBAProtocol interface and do nothing to
// nodes without one. Values are truncated to integers and stored in 8 bits.

/// Opacity from 0 to 255.
class GxFadeIn : public GxActionInterval {
 public:
  static GxFadeIn* create(float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 private:
  GxRGBAProtocol* m_targetRGBA = nullptr;  ///< the running target's colour interface
};

/// Opacity from 255 to 0.
class GxFadeOut : public GxActionInterval {
 public:
  static GxFadeOut* create(float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 private:
  GxRGBAProtocol* m_targetRGBA = nullptr;  ///< the running target's colour interface
};

/// Opacity from the node's current value to the given one.
class GxFadeTo : public GxActionInterval {
 public:
  static GxFadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  uint8_t m_toOpacity = 0;
  uint8_t m_fromOpacity = 0;
  GxRGBAProtocol* m_targetRGBA = nullptr;  ///< the running target's colour interface
};

/// Colour from the node's current colour to the given one.
class GxTintTo : public GxActionInterval {
 public:
  static GxTintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  gxColor3B m_to = {0, 0, 0};
  gxColor3B m_from = {0, 0, 0};
  GxRGBAProtocol* m_targetRGBA = nullptr;  ///< the running target's colour interface
};

/// Adds signed deltas to the node's colour; results outside 0-255 wrap around.
class GxTintBy : public GxActionInterval {
 public:
  static GxTintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
  bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
  int16_t m_fromR = 0, m_fromG = 0, m_fromB = 0;
  GxRGBAProtocol* m_targetRGBA = nullptr;  ///< the running target's colour interface
};

}  // namespace gx

#endif
