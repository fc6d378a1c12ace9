#ifndef ZQINTERNAL_POOLCONFIGURATION_H
#define ZQINTERNAL_POOLCONFIGURATION_H

#include <map>
#include <string>
#include <vector>

namespace zqinternal {

// What the weighted pools of the services ("metaconfig" backends) share. A pool lists its
// sub-modules as "backend.0", "backend.1", ... and weighs each with "<sub-module>.weight".

/// The key's value read as a decimal int (leading blanks and a sign allowed, reading stops
/// at the first other character); `defaultValue` when the key is missing, empty or starts
/// with no number.
int stringToInt(const std::string& key, const std::map<std::string, std::string>& items, int defaultValue);

/// Shuffles in place, uniformly, with one process-wide generator at its standard seed, so a
/// fresh process repeats the same orders.
void shuffleStrings(std::vector<std::string>& strings);

}  // namespace zqinternal

#endif
