/*
 * Leads from a chosen level to a battle through a chain of selection screens for difficulty, theme
 * and layers. createGroupSelectionScene is the hub: it opens the step for the first choice still
 * missing, and the entries of a screen go on with their choice added, so the choices made travel
 * in the arguments rather than in shared variables. The theme is settled without a screen when
 * there is nothing to ask. Once nothing is missing, finishCheatChain stores the forced theme and
 * layers and the start parameters, and fades to the party screen.
 */
#include <algorithm>
#include <set>
#include <utility>

#include "GxDirector.h"
#include "battle/CheatMenuManager.h"
#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "battle/GameStartParameters.h"
#include "data/SaveGames.h"
#include "map/LevelLayerSelection.h"
#include "scenes/CheatMenuScenes.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/SceneFactories.h"
#include "worldmap/GroupSelection.h"

namespace vorrak {

namespace {

// The position is the index given to DifficultyData, so the order counts, and
// createDifficultySelectionScene loops over exactly these three.
constexpr const char* kCheatDifficultyNames[] = {"Easy", "Medium", "Hard"};

GameStartParameters::Handle& lastStartParameters() {
  // Made at first use; it holds the parameters of the latest finished chain until the next one
  // replaces them.
  static GameStartParameters::Handle parameters;
  return parameters;
}

gx::GxScene* createChainTop() { return CheatMenuScenes::createCheatScene(); }

SelectionScene* createChainScreen(Category category) {
  return SelectionScene::create(std::vector<Category>{std::move(category)}, createChainTop);
}

/// The layer's condition test: its group is not decided yet, and every string it needs is set.
bool layerApplies(const LevelLayer& layer, const std::set<std::string>& conditions) {
  const std::string& group = getLayerGroup(layer);
  if (!group.empty() && conditions.count(group) != 0) return false;
  // The set holds the names of the layers chosen so far and the theme, so a layer that needs
  // "Night" is offered only once something of that name is chosen. A layer without required tags
  // passes this test.
  return std::all_of(layer.requiredTags.begin(), layer.requiredTags.end(),
                     [&conditions](const std::string& tag) { return conditions.count(tag) != 0; });
}

/// Every choice is made: the forced theme and layers go to the next battle, and the party
/// screen leads to it.
gx::GxScene* finishCheatChain(const LevelData::Handle& level, const std::string& questFile, int difficulty,
                              const std::string& theme, const std::vector<std::string>& layerNames,
                              const std::vector<std::string>& tags) {
  const int locationKind = CheatMenuScenes::getEncounterMode();
  CheatMenuManager::setForcedLayers(layerNames);
  const std::set<std::string> tagSet(tags.begin(), tags.end());
  CheatMenuManager::setForcedTheme(theme);
  GameStartParameters::Handle parameters = GameStartParameters::create(level);
  parameters->rules = GameRules::loadDefault();
  parameters->difficulty = DifficultyData(difficulty);
  parameters->questFile = questFile;
  parameters->setCharacters(tagSet);
  parameters->startIndex = locationKind;
  parameters->freeSurrender = true;
  lastStartParameters() = parameters;
  // The handle is captured by value, so it is still there when the party screen asks for its next
  // scene, long after this function has returned.
  gx::GxScene* party = GroupSelection::create(createChainTop, [parameters]() -> gx::GxScene* {
    return LoadingSceneGame::createForLocation(kCampaignSlot, parameters);
  });
  // showScreen ignores a null, so the screen on which the last choice was made stays up.
  if (!party) return nullptr;
  replaceSceneWithFade(party, "CheatMenuScenes");
  return party;
}

}  // namespace

const GameStartParameters::Handle& CheatMenuScenes::getLastStartParameters() { return lastStartParameters(); }

void CheatMenuScenes::showScreen(gx::GxScene* scene) {
  // A GroupSelection ends the chain, and finishCheatChain has already started the fade to it, so
  // it must not be put up a second time here.
  if (scene && !dynamic_cast<GroupSelection*>(scene)) gx::GxDirector::sharedDirector()->replaceScene(scene);
}

gx::GxScene* CheatMenuScenes::createGroupSelectionScene(const LevelData::Handle& level, const std::string& questFile,
                                                        int difficulty, const std::string& theme,
                                                        const std::vector<std::string>& layerNames,
                                                        const std::vector<std::string>& tags) {
  if (!level) return createCheatScene();
  // The order of these tests is the order of the screens; -1, an empty theme and an empty layer
  // list mean not chosen yet. A theme step that passed on an empty name would come back here
  // without end, which is why a level without themes passes kNoTheme.
  if (difficulty == -1) return createDifficultySelectionScene(level, questFile, theme, layerNames, tags);
  if (theme.empty()) return createThemeSelectionScene(level, questFile, difficulty, layerNames, tags);
  if (layerNames.empty())
    return createLayerGroupSelectionScene(level, questFile, difficulty, theme, layerNames, tags, {});
  return finishCheatChain(level, questFile, difficulty, theme, layerNames, tags);
}

gx::GxScene* CheatMenuScenes::createDifficultySelectionScene(const LevelData::Handle& level,
                                                             const std::string& questFile, const std::string& theme,
                                                             const std::vector<std::string>& layerNames,
                                                             const std::vector<std::string>& tags) {
  Category category{"Difficulty", {}};
  for (int index = 0; index < 3; ++index) {
    // [=] copies the values the parameters refer to, as an entry is chosen only after this call
    // has returned.
    category.entries.push_back({kCheatDifficultyNames[index], [=] {
                                  // At the moment of the choice: the profile and party as they are then.
                                  const int chosen = DifficultyData(0, index).getLevel();
                                  CheatMenuScenes::showScreen(
                                      createGroupSelectionScene(level, questFile, chosen, theme, layerNames, tags));
                                }});
  }
  return createChainScreen(std::move(category));
}

gx::GxScene* CheatMenuScenes::createThemeSelectionScene(const LevelData::Handle& level, const std::string& questFile,
                                                        int difficulty, const std::vector<std::string>& layerNames,
                                                        const std::vector<std::string>& tags) {
  const std::vector<std::string>& candidates = level->getThemes();
  if (candidates.empty()) return createGroupSelectionScene(level, questFile, difficulty, kNoTheme, layerNames, tags);
  if (candidates.size() == 1)
    return createGroupSelectionScene(level, questFile, difficulty, candidates.front(), layerNames, tags);
  // The order of the tags outranks that of the themes: with tags "b", "a" and themes whose altName
  // is "a" and "b", the second theme is taken.
  for (const std::string& tag : tags) {
    for (const std::string& name : candidates) {
      const ThemeData* theme = ThemeData::getByName(name);
      if (theme && theme->altName == tag)
        return createGroupSelectionScene(level, questFile, difficulty, theme->name, layerNames, tags);
    }
  }
  Category category{"Theme: ", {}};
  for (const std::string& name : candidates) {
    const ThemeData* theme = ThemeData::getByName(name);
    if (!theme) continue;
    // Shown by its altName but passed on by its name, which is what ThemeData::getByName looks up.
    category.entries.push_back({theme->altName, [=] {
                                  CheatMenuScenes::showScreen(
                                      createGroupSelectionScene(level, questFile, difficulty, name, layerNames, tags));
                                }});
  }
  return createChainScreen(std::move(category));
}

gx::GxScene* CheatMenuScenes::createLayerGroupSelectionScene(const LevelData::Handle& level,
                                                             const std::string& questFile, int difficulty,
                                                             const std::string& theme,
                                                             const std::vector<std::string>& layerNames,
                                                             const std::vector<std::string>& tags,
                                                             const std::vector<std::string>& groupsDone) {
  std::set<std::string> conditions(layerNames.begin(), layerNames.end());
  conditions.insert(theme);
  const std::vector<std::unique_ptr<LevelLayer>>& layers = level->getLayers();
  size_t first = layers.size();
  // Searches from the start on each call, since a choice can open an earlier layer: if layer 0
  // needs the name of layer 2, its group is asked only after layer 2 was picked. groupsDone keeps
  // an answered group from being found again, as its layers may still pass layerApplies.
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string& group = getLayerGroup(*layers[i]);
    if (!group.empty() && layerApplies(*layers[i], conditions) &&
        std::find(groupsDone.begin(), groupsDone.end(), group) == groupsDone.end()) {
      first = i;
      break;
    }
  }
  if (first == layers.size()) {
    std::vector<std::string> names = layerNames;
    // Reaches the final step; the name matches no layer, so nothing is forced.
    if (names.empty()) names.push_back(kNoLayerChoice);
    return createGroupSelectionScene(level, questFile, difficulty, theme, names, tags);
  }
  const std::string group = getLayerGroup(*layers[first]);
  // Recorded before the entries are built, so whichever is picked carries the group as answered.
  // The list grows by one group with each screen, so the questions come to an end.
  std::vector<std::string> done = groupsDone;
  done.push_back(group);
  Category category{group, {}};
  // No layer before `first` can both belong to this group and apply, or the search would have
  // stopped there.
  for (size_t i = first; i < layers.size(); ++i) {
    const LevelLayer& layer = *layers[i];
    if (getLayerGroup(layer) != group || !layerApplies(layer, conditions)) continue;
    // The name is copied on its own, because using `layer` inside would make [=] capture a copy of
    // the whole LevelLayer.
    category.entries.push_back({layer.name, [=, name = layer.name] {
                                  std::vector<std::string> chosen = layerNames;
                                  chosen.push_back(name);
                                  // Goes straight back to this step: createGroupSelectionScene
                                  // would take a single chosen layer as the full choice and end
                                  // the chain before the other groups were asked.
                                  CheatMenuScenes::showScreen(createLayerGroupSelectionScene(
                                      level, questFile, difficulty, theme, chosen, tags, done));
                                }});
  }
  return createChainScreen(std::move(category));
}

}  // namespace vorrak
