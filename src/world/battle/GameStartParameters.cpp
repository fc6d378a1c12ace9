/*
 * Fills a battle's start parameters from a location's data, going through the source's getters;
 * versusAi, showAi and extraValue keep the defaults of the class.
 */
#include "battle/GameStartParameters.h"

#include "core/ILocationData.h"

namespace vorrak {

GameStartParameters::Handle GameStartParameters::createFromLocationStart(const ILocationData& source) {
  Handle parameters = create(LevelData::findLevel(source.getLevelId()));
  parameters->questFile = source.getQuestFilePath();
  parameters->rules = source.getGameRules();
  parameters->setCharacters(source.getCharacterIds());
  parameters->startIndex = source.getValue3();
  parameters->difficulty = source.getDifficulty();
  parameters->freeSurrender = true;
  return parameters;
}

}  // namespace vorrak
