#ifndef VORRAK_MAP_IFOGCELL_H
#define VORRAK_MAP_IFOGCELL_H

namespace vorrak {

/// A tile's cell of the fog of war: the tile tells it which fog to show.
class IFogCell {
 public:
  virtual ~IFogCell() = default;
  /// A unit of the active side sees the tile.
  virtual void setClear(bool clear) = 0;
  /// The active side has explored the tile (light fog instead of full fog while hidden).
  virtual void setExplored(bool explored) = 0;
};

}  // namespace vorrak

#endif
