#ifndef VORRAK_SCENES_LOADINGSCENEWORLDMAP_H
#define VORRAK_SCENES_LOADINGSCENEWORLDMAP_H

#include <memory>

#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

class BookmarkSavegame;

/// The loading scene in front of the world map: purges the caches, loads the menus' sheets and
/// the roster's skeletons behind a loading hint, then fades to the world map in its mode,
/// handing the bookmark over.
class LoadingSceneWorldmap : public LoadingSceneVorrakFlavor {
 public:
  /// Autoreleased; null when init fails. The bookmark may be empty.
  static LoadingSceneWorldmap* create(int mapMode, std::shared_ptr<BookmarkSavegame> bookmark);

  bool init() override;
  void update(float dt) override;
  /// Also reports the screen.
  void onEnter() override;
  /// The themed screen with a loading hint.
  void initLoadingUi() override;
  void onPlayPressed() override {}

  int getMapMode() const { return m_mapMode; }
  /// Empty once handed over.
  const std::shared_ptr<BookmarkSavegame>& getBookmark() const { return m_bookmark; }

 private:
  LoadingSceneWorldmap() = default;

  int m_mapMode = 0;
  std::shared_ptr<BookmarkSavegame> m_bookmark;
};

}  // namespace vorrak

#endif
