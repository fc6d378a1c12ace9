#ifndef VORRAK_SCENES_LOADINGSCENEVORRAKFLAVOR_H
#define VORRAK_SCENES_LOADINGSCENEVORRAKFLAVOR_H

#include "scenes/LoadingScene.h"

namespace vorrak {

/// The game's themed loading screen as the covers built on it use it: a background layer made
/// by the subclass and one work step a frame. The loading panel, progress bar and play button
/// come with the scene flow's loading screens.
class LoadingSceneVorrakFlavor : public LoadingScene {
 public:
  /// 0 leaves the ad banner alone.
  void setBannerMode(int mode) { m_bannerMode = mode; }
  int getBannerMode() const { return m_bannerMode; }
  /// Adds the subclass's background behind everything.
  virtual void buildInterface();
  /// The work step, every frame once the enter transition has finished.
  void update(float dt) override { doWork(); }

 protected:
  virtual void doWork() {}
  /// The full-screen background; null for none.
  virtual gx::GxNode* createBackgroundLayer() { return nullptr; }

 private:
  int m_bannerMode = 1;
};

}  // namespace vorrak

#endif
