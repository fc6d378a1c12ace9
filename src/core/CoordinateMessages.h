#ifndef VORRAK_CORE_COORDINATEMESSAGES_H
#define VORRAK_CORE_COORDINATEMESSAGES_H

#include <string>
#include <utility>

#include "core/Coordinate.h"
#include "core/Message.h"

namespace vorrak {

/// A message about one tile.
class CoordinateMessage : public Message {
 public:
  CoordinateMessage(int type, const Coordinate& coordinate) : Message(type), m_coordinate(coordinate) {}

  const Coordinate& getCoordinate() const { return m_coordinate; }

 private:
  Coordinate m_coordinate;
};

/// A sound to play at a tile: the sound pool and the sound's name.
class CoordinateSoundMessage : public CoordinateMessage {
 public:
  CoordinateSoundMessage(int type, const Coordinate& coordinate, std::string soundPool, std::string soundName)
      : CoordinateMessage(type, coordinate), m_soundPool(std::move(soundPool)), m_soundName(std::move(soundName)) {}

  const std::string& getSoundPool() const { return m_soundPool; }
  const std::string& getSoundName() const { return m_soundName; }

 private:
  std::string m_soundPool;
  std::string m_soundName;
};

}  // namespace vorrak

#endif
