#ifndef VORRAK_SCENES_CHEATMENUMANAGER_H
#define VORRAK_SCENES_CHEATMENUMANAGER_H

#include <string>
#include <vector>

namespace vorrak {

/// What the developer menu forces on the next battle it starts: layers to take without a draw
/// and a theme. Both are empty unless set, and the map's layer choice empties them again, so a
/// forced choice holds for one battle.
class CheatMenuManager {
 public:
  static const std::vector<std::string>& getForcedLayers();
  static void setForcedLayers(std::vector<std::string> layers);
  static const std::string& getForcedTheme();
  static void setForcedTheme(std::string theme);
  /// Empties the layer list and the theme.
  static void clearForcedChoices();
};

}  // namespace vorrak

#endif
