/*
 * Fills the overlay factory with two functions that turn a theme colour index into a packed colour
 * and pass it to the matching create. The current map is looked up at each call, so the colour
 * follows the map of that moment.
 */
#include "map/RangeOverlayMakers.h"

#include "data/WorldData.h"
#include "map/HexMap.h"
#include "map/MapOverlays.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"

namespace vorrak {

uint32_t themeRangeColour(HexMap* map, int index) {
  const ThemeData* theme = map ? map->getTheme() : nullptr;
  if (!theme || index < 0 || static_cast<size_t>(index) >= theme->colours.size()) return 0xffffffffu;
  const auto& c = theme->colours[static_cast<size_t>(index)];
  // Widened before shifting so that an alpha of 128 or more fits the top bit: (255, 128, 0, 90)
  // becomes 0x5a0080ff.
  return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
}

void installRangeOverlayMakers() {
  MapOverlayFactory& factory = MapOverlayFactory::get();
  factory.createRangeBorder = [](gx::GxArray* tiles, int colourIndex) -> MapObject* {
    return RangeBorder::create(tiles, themeRangeColour(HexMap::getCurrent(), colourIndex));
  };
  factory.createRangeBackground = [](gx::GxArray* tiles, gx::GxArray* earlierTiles, int colourIndex,
                                     int mode) -> MapObject* {
    return RangeBorderBackground::create(tiles, earlierTiles, themeRangeColour(HexMap::getCurrent(), colourIndex), mode);
  };
}

}  // namespace vorrak
