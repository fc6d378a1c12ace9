#ifndef VORRAK_CORE_ILOCATIONDATA_H
#define VORRAK_CORE_ILOCATIONDATA_H

#include <set>
#include <string>

namespace vorrak {

class DifficultyData;
class GameRules;

/// The data of a world-map location: what it plays and how it shows. Held by shared pointers.
class ILocationData {
 public:
  virtual ~ILocationData() = default;

  virtual std::string getLevelId() const = 0;
  /// Empty when the location has no quest file.
  virtual std::string getQuestFilePath() const = 0;
  virtual std::string getIconPath() const = 0;
  virtual std::string getIconPath2() const = 0;
  virtual std::string getIconPath3() const = 0;
  virtual int getValue3() const = 0;
  virtual std::set<std::string> getCharacterIds() const = 0;
  virtual std::string getNameKey() const = 0;
  virtual std::string getDescriptionKey() const = 0;
  virtual DifficultyData getDifficulty() const = 0;
  virtual const GameRules& getGameRules() const = 0;
};

}  // namespace vorrak

#endif
