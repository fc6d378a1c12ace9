#ifndef VORRAK_SCENES_LOADINGSCENEVORRAKFLAVOR_H
#define VORRAK_SCENES_LOADINGSCENEVORRAKFLAVOR_H

#include <string>

#include "scenes/LoadingScene.h"

namespace gx {
class GxNodeRGBA;
}
namespace spine {
class GxSpineSkeletonNode;
}

namespace vorrak {

/// The game's themed loading screen: a paper background, and over it a message layer with the
/// loading art, a progress bar following the preload lists, optional hint texts and a play
/// button animated by a skeleton. The button is the screen's only input: hidden while loading,
/// shown by a subclass that wants the player to go on; then a touch anywhere or the back key
/// presses it, which plays a click and calls onPlayPressed. Missing art leaves its element out.
class LoadingSceneVorrakFlavor : public LoadingScene {
 public:
  /// Touch priority of the live play button: ahead of every other handler.
  static constexpr int kPlayButtonTouchPriority = -200000;
  /// Tag of the loading messages in the message layer.
  static constexpr int kLoadingMessageTag = 101;

  ~LoadingSceneVorrakFlavor() override;

  /// While the button is live: takes every touch (swallowing it) and shows the button hovered.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Presses the button.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Presses the button while it is live; nothing otherwise.
  void keyBackClicked() override;
  void onEnter() override;
  /// Also lays the screen out for the ad banner.
  void onEnterTransitionFinish() override;
  /// Gives up the keys and the touches.
  void onExit() override;

  /// Builds the screen; subclasses call it at the end of their init.
  virtual void initLoadingUi();
  /// One more hint line below the bar; earlier ones stay.
  virtual void addLoadingMessage(const std::string& text);
  /// Hides the ad banner when the screen does, then fits the message layer.
  virtual void applyBannerLayout();
  /// Scales the message layer to the height the banner leaves.
  virtual void fitMessageLayer();
  /// The click, then onPlayPressed.
  virtual void onPlayButton();
  virtual void onPlayPressed() = 0;

  /// Fades the button in over the bar and makes it live (registered once for touches).
  void showPlayButton();
  /// Makes it inert and hides it.
  void hidePlayButton();
  /// Makes the button inert, leaving it visible.
  void disableTouch();
  /// Shows the bar (fully opaque) and slides its fill to the value.
  void setProgress(float value);
  /// The loaded share of getTotalLoadCount; nothing while that is 0.
  void updateProgress();
  /// The fill last set; 0 without a bar.
  float getProgress() const;
  /// Lays the screen out again when it runs and the flag changes.
  void setHidesAdBanner(bool hides);
  bool getHidesAdBanner() const { return m_hidesAdBanner; }
  bool isPlayButtonLive() const { return m_playButtonLive; }
  gx::GxNodeRGBA* getMessageLayer() const { return m_messageLayer; }
  spine::GxSpineSkeletonNode* getPlayButton() const { return m_playButton; }

 protected:
  /// Switches cascading colour and opacity on throughout the message layer.
  void cascadeMessageLayer();
  /// Track 1 of the button loops the animation.
  void playButtonAnimation(const char* animation);

  bool m_hidesAdBanner = true;
  bool m_playButtonLive = false;
  gx::GxNodeRGBA* m_messageLayer = nullptr;            ///< retained
  spine::GxSpineSkeletonNode* m_playButton = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
