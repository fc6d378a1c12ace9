#ifndef VORRAK_SCENES_LOADINGSCENECINEMATIC_H
#define VORRAK_SCENES_LOADINGSCENECINEMATIC_H

#include <string>

#include "base/GxSharedPtr.h"
#include "core/SceneCreator.h"
#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

class IntroScene;

/// The loading scene in front of a story cutscene: purges the caches, loads the battle's
/// sheets, builds the scene that follows the cutscene and then the cutscene itself (not
/// skippable), and fades into it. No bar, no hint, no play button.
///
/// Steps: 0, 2 and 3 (the two purges), 9 (the scenes are built), 16 (hand-over), 17.
class LoadingSceneCinematic : public LoadingSceneVorrakFlavor {
 public:
  /// Autoreleased; the script is "gfx/cinegraphs/<scriptName>.csv".
  static LoadingSceneCinematic* create(const std::string& scriptName, SceneCreator nextSceneCreator);

  bool init() override;
  void update(float dt) override;
  /// Also reports the screen.
  void onEnter() override;
  void initLoadingUi() override;
  void onPlayPressed() override {}

  const std::string& getScriptName() const { return m_scriptName; }
  /// Until the hand-over.
  IntroScene* getIntroScene() const { return m_introScene.get(); }

 private:
  LoadingSceneCinematic() = default;
  void buildScenes();
  void handOver();

  std::string m_scriptName;
  SceneCreator m_nextSceneCreator;
  gx::gx_shared_ptr<IntroScene> m_introScene;
};

}  // namespace vorrak

#endif
