#ifndef GX_ACTIONS_GXACTIONFLIP_H
#define GX_ACTIONS_GXACTIONFLIP_H

#include "actions/GxActionInstant.h"

namespace gx {

/// Sets the target sprite's horizontal flip; reverses to the opposite flag.
class GxFlipX : public GxActionInstant {
 public:
  static GxFlipX* create(bool flipX);
  bool initWithFlipX(bool flipX);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxFiniteTimeAction* reverse() override;

 private:
  bool m_flipX = false;
};

/// Sets the target sprite's vertical flip; reverses to the opposite flag.
class GxFlipY : public GxActionInstant {
 public:
  static GxFlipY* create(bool flipY);
  bool initWithFlipY(bool flipY);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxFiniteTimeAction* reverse() override;

 private:
  bool m_flipY = false;
};

}  // namespace gx

#endif
