#ifndef ZQPLATFORM_ADBORDER_H
#define ZQPLATFORM_ADBORDER_H

#include <cstdint>
#include <string>

#include "layers/GxLayerColor.h"

namespace gx {
class GxTexture2D;
}

namespace zqplatform {

class RemoveAdButton;
class ZQOfflineBanner;

/// The strip of the screen a banner backend reserves at an anchor: it holds the network's
/// banner view and, while there is none, an offline banner image; with a border height it
/// also holds the remove-ads button on a background colour. Made hidden; placed on the
/// overlay above every scene (the director's notification node) when there is one.
///
/// Frames are in view coordinates as the backends give them: points, origin top left.
/// A touch on the shown offline banner opens its link; one that ends elsewhere on the border
/// reports a press of the remove-ads button.
class AdBorder : public gx::GxLayerColor {
 public:
  enum Alignment { kLeftOrTop = 0, kRightOrBottom = 1, kCentre = 2 };
  /// Device kinds, as they change the button's margin.
  enum DeviceIdiom { kIdiomUnknown = -1, kIdiomPhone = 0, kIdiomTablet = 1, kIdiomDesktop = 2 };
  static constexpr int kTouchPriority = -130;

  /// `anchor` holds "left", "right", "top" or "bottom" in any case (centred without them);
  /// `color` is hexadecimal ARGB, "0x" allowed. The screen is the director's window.
  static AdBorder* create(const gx::GxSize& bannerSize, const std::string& anchor, const std::string& color,
                          int borderHeight, const std::string& offlineBannerUrl, const std::string& moduleId);
  ~AdBorder() override;

  /// Hidden when false, and then it takes no touches.
  void setVisible(bool visible) override;
  /// Puts the network's banner view (or none) where the offline banner sits, above it.
  void setAdView(gx::GxNode* view);
  /// Shows the banner view in place of the offline banner.
  void adReceived();
  /// Shows the offline banner in place of the banner view.
  void adFailed();
  void startRemoveAdButtonAnimation();
  void stopRemoveAdButtonAnimation(bool keepVisible);

  /// Where a banner of the rectangle's size sits inside the border (the size is the one given).
  gx::GxRect getBannerPosition(const gx::GxRect& rect) const;
  /// The offline banner image for the nearest of the offline banner sizes; null without one.
  gx::GxTexture2D* getOfflineBannerImage() const;

  const gx::GxRect& getFrame() const { return m_frame; }
  int getHorizontalAlignment() const { return m_horizontalAlignment; }
  int getVerticalAlignment() const { return m_verticalAlignment; }
  /// Null when the border has no strip.
  RemoveAdButton* getRemoveAdButton() const { return m_removeAdButton; }
  ZQOfflineBanner* getOfflineBanner() const { return m_offlineBanner; }
  gx::GxNode* getAdView() const { return m_adView; }
  const std::string& getOfflineBannerUrl() const { return m_offlineBannerUrl; }

  /// The file of the offline banner nearest to the banner size, "offline_banner_WxH.png".
  static std::string offlineBannerImageName(const gx::GxSize& bannerSize);
  /// The ARGB colour the text gives; 0 when it holds no hexadecimal number.
  static uint32_t parseColor(const std::string& text);
  /// Space between the button and the border's edges, in points.
  static float removeAdButtonMargin(int idiom);
  /// The device this runs on.
  static int deviceIdiom() { return kIdiomDesktop; }

  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

 private:
  AdBorder() = default;
  bool initWithSize(const gx::GxSize& bannerSize, const std::string& anchor, const std::string& color, int borderHeight,
                    const std::string& offlineBannerUrl, const std::string& moduleId);
  /// Places a child by its frame in the border's view coordinates.
  void placeChild(gx::GxNode* child, const gx::GxRect& frame);
  gx::GxRect childFrame(gx::GxNode* child) const;

  std::string m_moduleIdentifier;
  gx::GxNode* m_adView = nullptr;
  ZQOfflineBanner* m_offlineBanner = nullptr;
  RemoveAdButton* m_removeAdButton = nullptr;
  int m_horizontalAlignment = kCentre;
  int m_verticalAlignment = kCentre;
  gx::GxSize m_bannerSize;
  gx::GxRect m_frame;
  std::string m_offlineBannerUrl;
};

}  // namespace zqplatform

#endif
