#ifndef VORRAK_SCENES_CHEATMENUSCENES_H
#define VORRAK_SCENES_CHEATMENUSCENES_H

#include <memory>
#include <string>
#include <vector>

#include "battle/GameStartParameters.h"
#include "data/LevelData.h"
#include "scenes/SelectionScene.h"

namespace vorrak {

class ILocationData;
class WorldMapData;
class FixedLocationData;

/// The screens of the developer cheat menu, from which any battle map starts directly: quest
/// maps, generated event and encounter maps and campaign levels, each through a chain of
/// difficulty, theme and layer screens and the party screen. No screen of the game opens it. The
/// theme and layers it forces on the next battle live in CheatMenuManager, which the battle's
/// set-up reads; the menu writes nothing to the profile.
class CheatMenuScenes {
 public:
  /// The name forced when a map has no layer group to choose: it matches no layer.
  static constexpr const char* kNoLayerChoice = "JUST_A_HACK_FOR_THE_CHEATMENU";
  /// The theme of a level that has none.
  static constexpr const char* kNoTheme = "NONE";

  /// The top screen's categories, built once.
  static const std::vector<Category>& getCategories();
  /// 1 after the encounter list was opened; 0 after the top screen was built.
  static int getEncounterMode();

  /// Replaces the running scene, without a transition, by a screen an entry built; null keeps
  /// the running scene. The party screen is left alone: the chain's last step fades to it.
  static void showScreen(gx::GxScene* scene);

  /// The top screen; empties the forced theme and layers and sets the encounter mode to 0.
  static SelectionScene* createCheatScene();
  static SelectionScene* createEventScene();
  /// Sets the encounter mode to 1 first.
  static SelectionScene* createEncounterScene();
  /// One category per campaign, one entry per level, each sending the level to the world map.
  static SelectionScene* createMapSelectionScene();
  /// What the world map offers for a level chosen from the campaigns: a new default record of
  /// the level, then the offered generated maps and the fixed locations of that level.
  static std::vector<std::shared_ptr<ILocationData>> collectLevelStarts(const LevelData& level);

  // The level-start chain. Each builder returns the next screen; screens that need no choice
  // are skipped. A null level leads back to the top screen.
  static gx::GxScene* createGroupSelectionScene(const LevelData::Handle& level, const std::string& questFile,
                                                int difficulty, const std::string& theme,
                                                const std::vector<std::string>& layerNames,
                                                const std::vector<std::string>& tags);
  static gx::GxScene* createDifficultySelectionScene(const LevelData::Handle& level, const std::string& questFile,
                                                     const std::string& theme,
                                                     const std::vector<std::string>& layerNames,
                                                     const std::vector<std::string>& tags);
  static gx::GxScene* createThemeSelectionScene(const LevelData::Handle& level, const std::string& questFile,
                                                int difficulty, const std::vector<std::string>& layerNames,
                                                const std::vector<std::string>& tags);
  static gx::GxScene* createLayerGroupSelectionScene(const LevelData::Handle& level, const std::string& questFile,
                                                     int difficulty, const std::string& theme,
                                                     const std::vector<std::string>& layerNames,
                                                     const std::vector<std::string>& tags,
                                                     const std::vector<std::string>& groupsDone);

  /// The start parameters the chain's last step made last, which its party screen leads to;
  /// null before the first.
  static const GameStartParameters::Handle& getLastStartParameters();

  // The quest-map tester.
  /// The three fixed story maps, then one entry per location override of the world-map quests.
  static SelectionScene* createQuestMapScene();
  /// The maps a location's chain of map-finish results leads through, starting at this map.
  static SelectionScene* createQuestMapChainScene(const LevelData::Handle& level, const std::string& questFile,
                                                  int difficulty, const std::string& theme,
                                                  const std::vector<std::string>& layerNames,
                                                  const std::vector<std::string>& tags);
  /// Appends one entry per map-finish result of the quest file to the first category and walks
  /// on into the map each leads to. A map whose level and quest file are already on the path
  /// is not entered again, so a cycle of maps ends.
  static void cascadeCheckQuestMaps(const LevelData::Handle& level, const std::string& questFile, int difficulty,
                                    const std::string& theme, const std::vector<std::string>& layerNames,
                                    std::vector<Category>& categories, const std::vector<std::string>& tags);
  /// The first fixed variant of that map type ("MAP_NORMAL" when empty) of a location of that
  /// id; null when there is none.
  static std::shared_ptr<FixedLocationData> findLocationVariant(const WorldMapData& model,
                                                                const std::string& locationId,
                                                                const std::string& mapType);
};

}  // namespace vorrak

#endif
