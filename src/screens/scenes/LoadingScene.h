#ifndef VORRAK_SCENES_LOADINGSCENE_H
#define VORRAK_SCENES_LOADINGSCENE_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/ILoadingScene.h"
#include "data/SheetPreload.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxScene.h"
#include "scenes/PauseableScene.h"

namespace gx {
class GxNode;
class GxSprite;
}  // namespace gx

namespace vorrak {

class GxProgressSprite;

/// A sound a loading scene loads into a pool of the sound engine.
struct SoundPreload {
  std::string pool;
  std::string sound;
};

/// Base of the scenes that prepare resources over several frames while something is on screen
/// and then hand over: three preload lists worked through one entry per call, a cache purge,
/// a step counter for the subclass's per-frame update, and the screen's element references.
/// Never pauseable. From the end of the enter transition on, update runs every frame.
class LoadingScene : public gx::GxScene,
                     public gx::GxKeypadDelegate,
                     public gx::GxTargetedTouchDelegate,
                     public PauseableScene,
                     public ILoadingScene {
 public:
  /// Purge flags.
  static constexpr int kPurgeSpriteFrames = 4;
  static constexpr int kPurgeTextures = 8;
  static constexpr int kPurgeSkeletons = 16;

  ~LoadingScene() override;

  bool init() override;
  /// Registers for the keypad and stops the background music.
  void onEnter() override;
  /// Starts the per-frame update.
  void onEnterTransitionFinish() override;
  void onExit() override;

  /// Loads the next texture and its sprite sheet (a missing texture is skipped); true once
  /// every entry is done.
  virtual bool loadNextTexture();
  /// Frees cached sprite frames, skeletons and textures (by flag) that the lists do not keep.
  virtual void purgeCaches(int flags);
  /// Loads the next sound (skipped while there is no sound engine); true once done.
  virtual bool loadNextSound();
  /// Loads the next skeleton into the resource manager; true once done.
  virtual bool loadNextSkeleton();
  virtual uint32_t getTotalLoadCount();
  virtual uint32_t getLoadedCount();
  /// Whether the scene holds its loading back; no loading scene does.
  virtual bool isBusy() { return false; }

  bool isPauseAllowed() override { return false; }

  int getStep() const { return m_step; }
  void setStep(int step) { m_step = step; }

 protected:
  gx::GxNode* m_label = nullptr;         ///< retained; a status text
  gx::GxSprite* m_background = nullptr;  ///< retained; full-screen picture
  gx::GxSprite* m_art = nullptr;         ///< retained; logo or loading art
  gx::GxSprite* m_progressBarBackground = nullptr;  ///< retained; frame of the progress bar
  GxProgressSprite* m_progressBar = nullptr;        ///< retained; fill of the progress bar
  SheetPreloadList m_texturePreloads;
  uint32_t m_textureIndex = 0;
  std::vector<SoundPreload> m_soundPreloads;
  uint32_t m_soundIndex = 0;
  SkeletonPreloadList m_skeletonPreloads;
  uint32_t m_skeletonIndex = 0;
  int m_step = 0;
};

}  // namespace vorrak

#endif
