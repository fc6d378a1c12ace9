#ifndef ZQINTERNAL_POOLCONFIGURATION_H
#define ZQINTERNAL_POOLCONFIGURATION_H

#include <functional>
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

/// A pool's sub-modules and the bag its openings are drawn from.
struct PoolDraw {
  std::vector<std::string> subModules;  ///< in "backend.N" order
  std::vector<std::string> bag;         ///< each sub-module repeated by its weight, shuffled
};

/// Reads "backend.0", "backend.1", ... up to the first missing or empty one, leaving out the
/// sub-modules `usable` refuses (one that can never answer would take requests for ever).
PoolDraw readPool(const std::map<std::string, std::string>& items,
                  const std::function<bool(const std::string& subModule)>& usable);

}  // namespace zqinternal

#endif
