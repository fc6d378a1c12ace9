#ifndef VORRAK_DATA_BOOKMARKSAVEGAME_H
#define VORRAK_DATA_BOOKMARKSAVEGAME_H

#include <cstdint>

#include "battle/GameStartParameters.h"

namespace vorrak {

class DataChunk;

/// What a battle slot keeps so that the battle can start again from its beginning: the
/// battle's start parameters, saved as a record of type 38 with the rules as its child.
class BookmarkSavegame {
 public:
  BookmarkSavegame() = default;
  explicit BookmarkSavegame(GameStartParameters::Handle parameters) : m_parameters(std::move(parameters)) {}

  /// Null for an empty bookmark.
  const GameStartParameters::Handle& getParameters() const { return m_parameters; }

  /// A new autoreleased record of type 38; null for an empty bookmark.
  DataChunk* toDataChunk() const;
  /// Writes the bookmark to the slot of its level; false when it is empty or the save failed.
  static bool saveToSlot(int32_t slot, int variant, const BookmarkSavegame& bookmark);
  /// The bookmark of a type-38 record; an empty one for any other record.
  static BookmarkSavegame fromDataChunk(DataChunk* record);

 private:
  GameStartParameters::Handle m_parameters;
};

}  // namespace vorrak

#endif
