#ifndef VORRAK_MAP_MAPRANDOM_H
#define VORRAK_MAP_MAPRANDOM_H

#include <string>
#include <vector>

namespace vorrak {

class RandomGenerator;

/// An index in [0, count) drawn with nextIntInRange(0, count - 1) from the generator; no draw
/// for a count of 1 or less (0 then). A draw that rounds up to count is held to the last.
int drawIndex(RandomGenerator& random, int count);
/// The same from the global generator.
int drawIndex(int count);

/// A random entry (drawIndex); an empty text for an empty list.
std::string randomElement(RandomGenerator& random, const std::vector<std::string>& names);
/// The same from the global generator.
std::string randomElement(const std::vector<std::string>& names);

}  // namespace vorrak

#endif
