#ifndef VORRAK_SCENES_LOADINGSCENEMAINMENU_H
#define VORRAK_SCENES_LOADINGSCENEMAINMENU_H

#include <string>

#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

class DataChunk;

/// The loading scene in front of the main menu: purges the caches, loads the menus' sheets and
/// the roster's skeletons behind a loading hint, then fades to a new menu told its origin.
class LoadingSceneMainMenu : public LoadingSceneVorrakFlavor {
 public:
  /// Autoreleased; null when init fails.
  static LoadingSceneMainMenu* create();

  bool init() override;
  void update(float dt) override;
  /// Also reports the screen.
  void onEnter() override;
  /// The themed screen with a loading hint.
  void initLoadingUi() override;
  void onPlayPressed() override {}

  /// Where the player comes from ("Game", "RestoreSaveGame"); empty unless set.
  void setOrigin(std::string origin) { m_origin = std::move(origin); }
  const std::string& getOrigin() const { return m_origin; }

 protected:
  LoadingSceneMainMenu() = default;

 private:
  std::string m_origin;
};

/// The main menu's loading after a save bundle was downloaded: the first counted frame writes
/// the bundle back into the save files, before anything is purged; then as LoadingSceneMainMenu,
/// with the origin "RestoreSaveGame".
class LoadingSceneRestoreSavegameBundle : public LoadingSceneMainMenu {
 public:
  /// Autoreleased; null for a null bundle or when init fails.
  static LoadingSceneRestoreSavegameBundle* create(DataChunk* bundle);
  ~LoadingSceneRestoreSavegameBundle() override;

  void update(float dt) override;

  /// Null once applied.
  DataChunk* getBundle() const { return m_bundle; }

 private:
  LoadingSceneRestoreSavegameBundle() = default;

  DataChunk* m_bundle = nullptr;  ///< retained until applied
};

}  // namespace vorrak

#endif
