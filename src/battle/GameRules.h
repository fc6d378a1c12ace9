#ifndef VORRAK_BATTLE_GAMERULES_H
#define VORRAK_BATTLE_GAMERULES_H

#include <string>

#include "solvane/gx/Properties.h"

namespace vorrak {

class DataChunk;

/// The rules a battle is played under: the key/value lines of a rules file under "data/rules/"
/// and the name of the file they came from.
class GameRules {
 public:
  GameRules() = default;
  GameRules(const GameRules&) = default;
  GameRules& operator=(const GameRules&) = default;
  virtual ~GameRules() = default;

  /// The rules of "data/rules/" + name; empty rules when the file cannot be read.
  static GameRules load(const std::string& name);
  /// The rules of "common_level.properties".
  static GameRules loadDefault();
  /// The rules stored in a record of type 43, named "[from savegame]".
  static GameRules fromDataChunk(DataChunk* chunk);
  /// A new autoreleased record of type 43: one "key = value" line per key, in key order.
  DataChunk* toDataChunk() const;

  solvane::Properties& getProperties() { return m_properties; }
  const solvane::Properties& getProperties() const { return m_properties; }
  const std::string& getSource() const { return m_source; }
  void setSource(const std::string& source) { m_source = source; }

  static constexpr const char* kDefaultRulesFile = "common_level.properties";

 private:
  solvane::Properties m_properties;
  std::string m_source;
};

}  // namespace vorrak

#endif
