#ifndef ZQPLATFORM_ZQOFFLINEBANNER_H
#define ZQPLATFORM_ZQOFFLINEBANNER_H

#include <string>

#include "input/GxTouchDelegate.h"
#include "sprite_nodes/GxSprite.h"

namespace zqplatform {

/// The image shown where an advertising banner would be while there is none; touching it
/// opens its link in the browser.
class ZQOfflineBanner : public gx::GxSprite, public gx::GxTargetedTouchDelegate {
 public:
  /// Autoreleased; a null link leads to the default offline banner address (a setting).
  static ZQOfflineBanner* createWithImage(gx::GxTexture2D* image, const char* link);

  bool initWithImage(gx::GxTexture2D* image, const char* link);
  /// Takes touches while shown.
  void onEnter() override;
  void onExit() override;
  /// A touch that begins on the shown banner opens the link (http and https only); others
  /// pass by.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;

  const std::string& getLink() const { return m_link; }

 private:
  std::string m_link;
};

}  // namespace zqplatform

#endif
