#ifndef VORRAK_BATTLE_SCRIPTING_INTERACTALBEOBJECTSERIALIZABLE_H
#define VORRAK_BATTLE_SCRIPTING_INTERACTALBEOBJECTSERIALIZABLE_H

#include <array>
#include <string>

#include "core/Coordinate.h"

namespace vorrak {

class DataChunk;
class InteractableObject;

/// The saved form of an interactable object made during the battle (a loot drop, a summoned
/// object): chunk 27, from which the map makes the object again.
class InteractalbeObjectSerializable {
 public:
  /// Version of chunk 27 written.
  static constexpr int kVersion = 2;

  InteractalbeObjectSerializable() = default;
  /// The object's fields as the chunk stores them.
  explicit InteractalbeObjectSerializable(InteractableObject& object);

  /// Reads a chunk 27: the tile, custom values, layer, z order and loot kind of every version,
  /// the rest from version 1 (a version-1 chunk has no actor id, so a new one is drawn, and no
  /// ability id). False, with one log line, for a chunk cut short or whose script is not a plain
  /// name under "lua/".
  bool read(DataChunk& chunk);
  /// A new autoreleased chunk 27 of the current version.
  DataChunk* toDataChunk() const;

  Coordinate tile;
  std::array<std::string, 4> customValues;
  int drawLayer = 0;
  float zOrder = 0;
  int lootKind = -1;
  int actorId = -1;
  std::string abilityId;
  std::string name;
  std::string spineFile;
  std::string skin;
  std::string animation;
  std::string scriptFile;
  std::string factionId;
  int abilityLevel = 0;
};

/// Whether a script name may be loaded as "lua/" + name: relative and without "..".
bool isPlainScriptName(const std::string& name);

}  // namespace vorrak

#endif
