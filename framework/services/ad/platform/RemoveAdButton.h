#ifndef ZQPLATFORM_REMOVEADBUTTON_H
#define ZQPLATFORM_REMOVEADBUTTON_H

#include <string>

#include "framework/core/platform/NodeTouches.h"
#include "input/GxTouchDelegate.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {
class GxTexture2D;
}

namespace zqplatform {

/// The small button beside a banner that offers to remove ads; it spins while the purchase
/// runs. A touch that ends on it reports the press to the ad service.
class RemoveAdButton : public gx::GxSprite, public gx::GxTargetedTouchDelegate {
 public:
  /// Ahead of the border around it.
  static constexpr int kTouchPriority = -131;
  /// Tag of the spinning action.
  static constexpr int kRotationTag = 0x5ad;

  static RemoveAdButton* create(const std::string& moduleId);
  ~RemoveAdButton() override;

  /// Shows the spinner turning once every 0.75 s and takes no touches; nothing while it spins.
  void startSpinnerAnimation();
  /// Back to the button image, taking touches, upright; hidden unless `keepVisible`. Nothing
  /// while it does not spin.
  void stopSpinnerAnimation(bool keepVisible);
  bool isAnimating() const { return m_isAnimating; }

  /// Whether touches reach it (while it and its parents are visible).
  void setTakesTouches(bool takes) { m_takesTouches = takes; }
  bool takesTouches() const { return m_takesTouches; }

  void onEnter() override;
  void onExit() override;
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

 private:
  RemoveAdButton() = default;
  bool initWithIdentifier(const std::string& moduleId);
  void showImage(gx::GxTexture2D* image);

  std::string m_moduleIdentifier;
  gx::GxTexture2D* m_buttonImage = nullptr;
  gx::GxTexture2D* m_spinnerImage = nullptr;
  bool m_isAnimating = false;
  bool m_takesTouches = true;
};

}  // namespace zqplatform

#endif
