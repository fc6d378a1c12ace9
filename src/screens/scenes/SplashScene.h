#ifndef VORRAK_SCENES_SPLASHSCENE_H
#define VORRAK_SCENES_SPLASHSCENE_H

#include <string>

#include "core/SceneCreator.h"
#include "scenes/LoadingScene.h"

namespace vorrak {

/// The first scene: the maker's logo on white with a loading text, while the game's start-up
/// work runs one step per frame (texts, service modules and the remote configuration, sounds,
/// the start-up textures, skeletons, the level database and the profile's settings).
///
/// Steps: 0, 1 texts, 4 services, 6 sounds, 7 textures (one per frame), 8 skeletons, 9 game
/// data, 15, 16 the hand-over to the intro, which leads to the main menu, then 17.
class SplashScene : public LoadingScene {
 public:
  static SplashScene* create();

  bool init() override;
  /// Also enters the analytics screen "SplashScene".
  void onEnter() override;
  /// Lets the logo go at once.
  void onExit() override;
  /// One loading step.
  void update(float dt) override;
  /// White background, the logo in the middle, the loading text at the bottom.
  virtual void initSplashUi();

  /// The phone's services as the game uses them: analytics, the store with its products and
  /// purchase handling, the ad, offerwall and dialog modules, and the settings of "config.plist".
  /// Every start runs it, the developer starts too; a second call in a run does nothing.
  static void startServices();
  /// The online settings of a remote configuration (or of "config.plist") go to the player
  /// profile; anything but a dictionary changes nothing.
  static void applyRemoteConfiguration(gx::GxObject* configuration);
  /// The maker's configuration server, which serves the remote configuration when
  /// "config.plist" names no address of its own. Empty (the default): none is asked.
  static std::string& configurationServer();
  /// A new main menu told where it is entered from, in a scene of its own; null when none
  /// can be made.
  static gx::GxScene* createMenuScene(const std::string& origin);
  /// The main menu's cutscene replays play as skippable cutscenes followed by a new menu.
  static void installCinematicReplay();
  /// A developer start shows the creator's scene in place of the intro once the start-up is
  /// done; an empty creator (the default) leaves the intro.
  static void setIntroReplacement(SceneCreator creator);

  gx::GxSprite* getLogo() const { return m_art; }
  gx::GxNode* getLoadingLabel() const { return m_label; }

 private:
  void loadTexts();
  void configureServices();
  void loadSounds();
  void loadGameData();
  void handOver();
  void onRemoteConfiguration(gx::GxObject* configuration);
};

}  // namespace vorrak

#endif
