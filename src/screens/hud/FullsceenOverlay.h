#ifndef VORRAK_HUD_FULLSCEENOVERLAY_H
#define VORRAK_HUD_FULLSCEENOVERLAY_H

#include <cstdint>
#include <functional>
#include <string>

#include "battle/GameSceneServices.h"
#include "scenes/LoadingSceneVorrakFlavor.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace vorrak {

class Subtitle;

/// The full-screen cover the turn handler shows between turns: the themed loading screen with
/// a colour and opacity of its own that cascade to everything on it, and two banner lines. It
/// leaves the ad banner alone, and its play button calls back its owner.
class FullsceenOverlay : public LoadingSceneVorrakFlavor, public solvane::DefaultRGBAProtocol, public ITurnOverlay {
 public:
  using Callback = void (gx::GxObject::*)();

  /// Autoreleased; null when init fails. The play button calls `work` on the target, which is
  /// not retained; the other two callbacks are kept and never called.
  static FullsceenOverlay* create(gx::GxObject* target, Callback work, Callback second, Callback third);
  /// The same with a function for the play button, which the overlay keeps.
  static FullsceenOverlay* createForTurns(std::function<void()> onContinue);
  ~FullsceenOverlay() override;

  using LoadingSceneVorrakFlavor::init;
  /// The scene's init, the callbacks, then the themed screen.
  bool init(gx::GxObject* target, Callback work, Callback second, Callback third);
  /// Makes the button inert, then calls the work callback.
  void onPlayPressed() override;

  // What the turn handler drives.
  gx::GxNode* getNode() override { return this; }
  void setHeadline(const std::string& text) override;
  void setSubline(const std::string& text) override;
  void setBannerOpacity(uint8_t opacity) override;
  void showPlayButton() override { LoadingSceneVorrakFlavor::showPlayButton(); }
  void hidePlayButton() override { LoadingSceneVorrakFlavor::hidePlayButton(); }
  void disableTouch() override { LoadingSceneVorrakFlavor::disableTouch(); }
  void setProgress(float fraction) override { LoadingSceneVorrakFlavor::setProgress(fraction); }
  float getProgress() override { return LoadingSceneVorrakFlavor::getProgress(); }
  /// The hint lines' opacity.
  void setLoadingMessageOpacity(uint8_t opacity) override;
  /// The message layer: art, bar, button and hints.
  void setLoadingPanelVisible(bool visible) override;

  Subtitle* getHeadline() const { return m_headline; }
  Subtitle* getSubline() const { return m_subline; }

 private:
  FullsceenOverlay();
  /// A banner line at the height's fraction, above everything.
  Subtitle* addBannerLine(float height);

  gx::GxObject* m_target = nullptr;
  Callback m_work = nullptr;
  Callback m_second = nullptr;
  Callback m_third = nullptr;
  Subtitle* m_headline = nullptr;  ///< retained
  Subtitle* m_subline = nullptr;   ///< retained
};

}  // namespace vorrak

#endif
