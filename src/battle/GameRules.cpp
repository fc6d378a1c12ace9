/*
 * Converts battle rules between text and properties: files and savegame records go through the
 * same key/value form. A record carries only the properties, so the source name does not survive
 * saving.
 */
#include "battle/GameRules.h"

#include <sstream>

#include "core/DataChunk.h"

namespace vorrak {

GameRules GameRules::load(const std::string& name) {
  GameRules rules;
  rules.m_properties.loadFromFile("data/rules/" + name);
  rules.m_source = name;
  return rules;
}

GameRules GameRules::loadDefault() { return load(kDefaultRulesFile); }

GameRules GameRules::fromDataChunk(DataChunk* chunk) {
  GameRules rules;
  // A null record gives empty rules that still carry the savegame label.
  if (chunk) rules.m_properties.loadFromString(chunk->getPayload());
  rules.m_source = "[from savegame]";
  return rules;
}

DataChunk* GameRules::toDataChunk() const {
  std::ostringstream text;
  m_properties.write(text);
  DataChunk* chunk = DataChunk::create(kGameRulesChunk, 0);
  chunk->setPayload(text.str());
  return chunk;
}

}  // namespace vorrak
