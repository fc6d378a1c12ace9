#ifndef ZQPLATFORM_ADVIDEOOVERLAY_H
#define ZQPLATFORM_ADVIDEOOVERLAY_H

#include <functional>
#include <string>

#include "layers/GxLayerColor.h"

namespace gx {
class GxLabelTTF;
class GxMenuItem;
}  // namespace gx

namespace zqplatform {

/// The desktop ad network's video: a house advertisement over the whole window with a
/// countdown to its end. It takes every touch while it is up; a plain video has a close button,
/// a rewarded one has none. Timing belongs to the network: the overlay only shows the time left.
class AdVideoOverlay : public gx::GxLayerColor {
 public:
  /// `endsAt` is on the main queue's clock. `onClose` runs when the player closes a plain video;
  /// a rewarded video has no close button. Autoreleased.
  static AdVideoOverlay* create(bool rewarded, double endsAt, std::function<void()> onClose);
  /// Runs the handler set with setGoneHandler.
  ~AdVideoOverlay() override;

  /// Above everything the director draws: on the director's notification node, or as that
  /// node while there is none. dismiss() takes it away again (nothing once the director ended).
  void show();
  void dismiss();
  /// Runs when the overlay is destroyed, whoever let it go (the director's end among them).
  void setGoneHandler(std::function<void()> handler) { m_goneHandler = std::move(handler); }

  bool isRewarded() const { return m_rewarded; }
  /// The countdown as shown.
  std::string getCountdownText() const;
  /// Null for a rewarded video.
  gx::GxMenuItem* getCloseButton() const { return m_closeButton; }

  void update(float dt) override;
  /// Swallows every touch the close button does not take.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override { return true; }

 private:
  bool initWithVideo(bool rewarded, double endsAt, std::function<void()> onClose);
  void refreshCountdown();
  void onCloseButton(gx::GxObject* sender);

  bool m_rewarded = false;
  double m_endsAt = 0;
  int m_shownSeconds = -1;
  std::function<void()> m_onClose;
  std::function<void()> m_goneHandler;
  gx::GxLabelTTF* m_countdown = nullptr;    ///< a child
  gx::GxMenuItem* m_closeButton = nullptr;  ///< a child of the menu
  bool m_ownsNotificationNode = false;
};

}  // namespace zqplatform

#endif
