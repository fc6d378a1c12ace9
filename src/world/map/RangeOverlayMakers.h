#ifndef VORRAK_MAP_RANGEOVERLAYMAKERS_H
#define VORRAK_MAP_RANGEOVERLAYMAKERS_H

#include <cstdint>

namespace vorrak {

class HexMap;

/// Theme colour `index` (0..7) of the map packed for the range overlays (red in the low byte,
/// alpha in the high one); opaque white without a theme or for an index outside the theme.
uint32_t themeRangeColour(HexMap* map, int index);

/// Plugs RangeBorder and RangeBorderBackground into the map's overlay factory; the colour
/// index the map passes names a theme colour of the current map.
void installRangeOverlayMakers();

}  // namespace vorrak

#endif
