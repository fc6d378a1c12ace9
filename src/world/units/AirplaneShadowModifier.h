#ifndef VORRAK_UNITS_AIRPLANESHADOWMODIFIER_H
#define VORRAK_UNITS_AIRPLANESHADOWMODIFIER_H

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

/// One of two opacity controls of an airplane's shadow. Fades run on each control on its own
/// (through setOpacity); the shadow shows the product of both over 255.
class AirplaneShadowModifier : public gx::GxNodeRGBA {
 public:
  /// Autoreleased, own opacity 0; the target is not retained.
  static AirplaneShadowModifier* create(gx::GxSprite* target);
  /// Links the two controls of one shadow.
  static void link(AirplaneShadowModifier* first, AirplaneShadowModifier* second);

  unsigned char getOpacity() override { return m_opacity; }
  /// Stores the opacity; with a partner the target shows opacity × the partner's / 255.
  void setOpacity(unsigned char opacity) override;
  const gx::gxColor3B& getColor() override;
  void setColor(const gx::gxColor3B& color) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override;

  AirplaneShadowModifier* getPartner() const { return m_partner; }

 private:
  unsigned char m_opacity = 0;
  gx::GxSprite* m_target = nullptr;             ///< not retained
  AirplaneShadowModifier* m_partner = nullptr;  ///< not retained
};

}  // namespace vorrak

#endif
