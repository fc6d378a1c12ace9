#ifndef VORRAK_WORLDMAP_WORLDMAPRANDOM_H
#define VORRAK_WORLDMAP_WORLDMAPRANDOM_H

#include <cstddef>

namespace vorrak {

/// A uniform index below the count from the game's global generator, as every world-map pick
/// draws it; 0 without a draw when one choice (or none) remains.
size_t drawWorldMapIndex(size_t count);

}  // namespace vorrak

#endif
