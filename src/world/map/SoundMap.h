#ifndef VORRAK_MAP_SOUNDMAP_H
#define VORRAK_MAP_SOUNDMAP_H

#include <map>
#include <string>

namespace vorrak {

/// Ambient sounds of level objects by object name; a name listed on several lines keeps all its
/// sounds in file order.
using SoundMap = std::multimap<std::string, std::string>;

/// The sound map of "sounds/soundmap"; empty when the file is missing.
SoundMap loadSoundMap();

/// Reads "object = sound" lines: a '#' in the first column makes a comment, a line is split at
/// "=" and its first two parts, trimmed, are the object and the sound. Lines without both are
/// skipped, and one log line counts them.
SoundMap parseSoundMap(const std::string& text);

}  // namespace vorrak

#endif
