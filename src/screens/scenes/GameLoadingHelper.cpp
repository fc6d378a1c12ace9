/*
 * Chooses, from a battle's rules, the screens that come before its loading scene. The choice is
 * made at once, but it is returned as a creator: scenes are built and the party is changed only
 * when that creator runs. The loading scene's own creator is handed to the selection screens as
 * what follows them.
 */
#include "scenes/GameLoadingHelper.h"

#include <vector>

#include "core/StringHelpers.h"
#include "party/Group.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneGroupSelection.h"

namespace vorrak {

namespace {

// The roster characters "PreselectedGroup" names (one name, or names split at ';'), in order;
// names the roster does not hold are dropped.
std::vector<Character*> preselectedCharacters(const solvane::Properties& rules) {
  const std::string value = trimString(rules.getString(GameRules::kPreselectedGroup));
  std::vector<std::string> names;
  // When splitting reports no parts, the whole trimmed value counts as a single name.
  if (splitString(value, ";", names, true) == 0) names.push_back(value);
  std::vector<Character*> characters;
  for (const std::string& name : names) {
    if (Character* character = Group::getInstance()->getCharacter(name)) characters.push_back(character);
  }
  return characters;
}

void selectParty(const std::vector<Character*>& characters) {
  Group* group = Group::getInstance();
  group->setSelectedCharacters(characters);
  group->fillAbilitySlots();
}

}  // namespace

SceneCreator GameLoadingHelper::createLoaderFor(SavegameSlot slot, GameStartParameters::Handle parameters) {
  const solvane::Properties& rules = parameters->rules.getProperties();
  SceneCreator battle = [slot, parameters]() -> gx::GxScene* {
    return LoadingSceneGame::createForLocation(slot, parameters);
  };
  if (!rules.getBool(GameRules::kSkipGroupSelection, false)) {
    return [battle]() -> gx::GxScene* { return LoadingSceneGroupSelection::createGroupSelection(battle); };
  }
  const bool preselected = rules.hasKey(GameRules::kPreselectedGroup);
  if (!rules.getBool(GameRules::kSkipAbilitySelection, false)) {
    // The list is fixed now but applied later. The captured pointers are not owned here, so the
    // characters must live until the creator runs.
    const std::vector<Character*> characters =
        preselected ? preselectedCharacters(rules) : Group::getInstance()->getSelectedCharacters();
    return [battle, characters]() -> gx::GxScene* {
      selectParty(characters);
      return LoadingSceneGroupSelection::createAbilitySelection(characters, battle);
    };
  }
  if (preselected) {
    const std::vector<Character*> characters = preselectedCharacters(rules);
    // If no name is on the roster, the current party stays and the battle loads directly.
    if (!characters.empty()) {
      return [battle, characters]() -> gx::GxScene* {
        selectParty(characters);
        return battle();
      };
    }
  }
  return battle;
}

}  // namespace vorrak
