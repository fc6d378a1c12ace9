#ifndef VORRAK_UNITS_SOUNDCUE_H
#define VORRAK_UNITS_SOUNDCUE_H

#include <map>
#include <string>

namespace vorrak {

/// One sound to play and where: on a unit given by name, or at a tile (x and y -1: none). Read
/// from the attributes of a quest file's "play-sound" element and passed on by value.
struct SoundCue {
  /// Takes "sound" (required), "onUnit", "x" and "y", matched exactly; numbers are read as atoi
  /// does (a text that is not a number gives 0). False, changing nothing, without "sound".
  bool read(const std::map<std::string, std::string>& attributes);

  std::string sound;
  std::string onUnit;
  int x = -1;
  int y = -1;
};

}  // namespace vorrak

#endif
