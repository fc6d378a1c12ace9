#ifndef VORRAK_CORE_INFLUENCEMAP_H
#define VORRAK_CORE_INFLUENCEMAP_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Coordinate.h"

namespace vorrak {

class DataChunk;
class HexMap;

/// A float per tile of a battle map, cell (x, y) at x + y × width, with a count of the
/// refreshes it has had. Values spread over the hex neighbours, shrinking with every step, so a
/// cell holds the strongest influence that reaches it.
class InfluenceMap {
 public:
  /// Each step of a spread keeps this share of the value.
  static constexpr float kSpreadFactor = 0.85f;
  /// A spread goes on only while the passed-on value stays above this.
  static constexpr float kSpreadThreshold = 0.01f;
  /// Every cell keeps this share on a decay.
  static constexpr float kDecayFactor = 0.9f;

  /// All cells 0, counter 0; an empty grid without a map. The map is not retained.
  explicit InfluenceMap(HexMap* map);

  /// Copies the cells and the counter.
  void assign(const InfluenceMap& other);
  void incrementCounter() { ++m_counter; }
  /// Every cell × kDecayFactor.
  void decay();
  /// Sets the cell to the value when its magnitude is larger than the cell's, then passes the
  /// value × kSpreadFactor on to each neighbour tile the same way, while that stays above
  /// kSpreadThreshold; tiles whose type blocks sight are never entered. A larger or equal value
  /// already there stops the walk at that cell. Outside the grid nothing happens.
  void spread(const Coordinate& position, float value);
  /// A new grid on the same map whose cells are this one's times the other's, counter 0; an
  /// empty grid (no map, 0 × 0) when the two differ in map or size.
  InfluenceMap product(const InfluenceMap& other) const;
  /// Divides every cell by the largest one; nothing changes when no cell is above 0.
  void normalize();
  /// A normalised copy.
  InfluenceMap normalized() const;
  /// 0 outside the grid.
  float get(const Coordinate& position) const;
  /// Outside the grid nothing happens.
  void set(const Coordinate& position, float value);

  int getWidth() const { return m_width; }
  int getHeight() const { return m_height; }
  int getCounter() const { return m_counter; }
  HexMap* getMap() const { return m_map; }

  /// A new autoreleased chunk of the type, version 0: width, height, counter, then every cell
  /// from the last to the first.
  DataChunk* toDataChunk(uint16_t type) const;
  /// Reads a grid of this size; a grid of another size is passed over and this one kept. False,
  /// with one log line and nothing changed, when the payload is shorter than it announces
  /// (whatever the size) or the size is negative.
  bool fromDataChunk(DataChunk* chunk);

 private:
  bool contains(const Coordinate& position) const {
    return position.x >= 0 && position.y >= 0 && position.x < m_width && position.y < m_height;
  }
  size_t indexOf(const Coordinate& position) const {
    return static_cast<size_t>(position.x) + static_cast<size_t>(position.y) * static_cast<size_t>(m_width);
  }
  bool entersTile(const Coordinate& position) const;

  HexMap* m_map;
  int m_width = 0;
  int m_height = 0;
  int m_counter = 0;
  std::vector<float> m_cells;
};

}  // namespace vorrak

#endif
