/*
 * Keeps a grid of float values over a map's tiles, where a value placed on one tile fades out
 * across its neighbours. Spreading asks the map which tiles block it, while decay, normalizing and
 * the product work on the cells alone. Positions off the grid read as 0, and writes to them are
 * dropped. The chunk methods store the grid and restore it into one of the same size.
 */
#include "map/InfluenceMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "map/HexGeometry.h"
#include "map/HexMap.h"
#include "map/HexTile.h"

namespace vorrak {

InfluenceMap::InfluenceMap(HexMap* map) : m_map(map) {
  if (map && map->getWidth() > 0 && map->getHeight() > 0) {
    m_width = map->getWidth();
    m_height = map->getHeight();
  }
  m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0.0f);
}

// The map pointer is not taken over, so later spreading still asks this grid's own map about
// blocked tiles.
void InfluenceMap::assign(const InfluenceMap& other) {
  m_width = other.m_width;
  m_height = other.m_height;
  m_cells = other.m_cells;
  m_counter = other.m_counter;
}

void InfluenceMap::decay() {
  for (float& cell : m_cells) cell *= kDecayFactor;
}

InfluenceMap InfluenceMap::product(const InfluenceMap& other) const {
  // Matching sizes let one index address the same tile in both grids; a mismatch yields a grid
  // without a map.
  if (m_map != other.m_map || m_width != other.m_width || m_height != other.m_height) return InfluenceMap(nullptr);
  InfluenceMap result(m_map);
  for (size_t i = 0; i < m_cells.size(); ++i) result.m_cells[i] = m_cells[i] * other.m_cells[i];
  return result;
}

void InfluenceMap::normalize() {
  float largest = 0.0f;
  for (float cell : m_cells) largest = std::max(largest, cell);
  // Without a positive cell the grid stays as it is, which also avoids dividing by zero. Otherwise
  // cells 2, 4 and -1 become 0.5, 1 and -0.25.
  if (!(largest > 0.0f)) return;
  for (float& cell : m_cells) cell /= largest;
}

InfluenceMap InfluenceMap::normalized() const {
  InfluenceMap result(*this);
  result.normalize();
  return result;
}

float InfluenceMap::get(const Coordinate& position) const {
  return contains(position) ? m_cells[indexOf(position)] : 0.0f;
}

void InfluenceMap::set(const Coordinate& position, float value) {
  if (contains(position)) m_cells[indexOf(position)] = value;
}

bool InfluenceMap::entersTile(const Coordinate& position) const {
  if (!contains(position)) return false;
  HexTile* tile = m_map ? m_map->getTile(position) : nullptr;
  // A position without a tile counts as open.
  return !tile || !tile->blocksSightInMode0();
}

void InfluenceMap::spread(const Coordinate& position, float value) {
  // The starting tile is not tested for blocking, so a source on a blocking tile still takes its
  // value and passes it on.
  if (!contains(position) || !(std::fabs(m_cells[indexOf(position)]) < std::fabs(value))) return;
  // Breadth first, with a work list instead of recursion: every value waiting at one step of
  // the walk is the same, so a cell is set once, to the strongest value it can get, and the
  // cells end as the recursion leaves them.
  std::vector<std::pair<Coordinate, float>> work{{position, value}};
  for (size_t next = 0; next < work.size(); ++next) {
    // Copied, because push_back below may move the list's storage.
    const Coordinate tile = work[next].first;
    const float reaching = work[next].second;
    float& cell = m_cells[indexOf(tile)];
    // Several tiles can queue the same neighbour before it is set; the later entries end here.
    if (!(std::fabs(cell) < std::fabs(reaching))) continue;
    cell = reaching;
    const float passed = reaching * kSpreadFactor;
    if (!(passed > kSpreadThreshold)) continue;
    for (int direction = 0; direction < 6; ++direction) {
      Coordinate neighbour;
      if (!neighbourCoordinate(tile, direction, neighbour) || !entersTile(neighbour)) continue;
      if (std::fabs(m_cells[indexOf(neighbour)]) < std::fabs(passed)) work.push_back({neighbour, passed});
    }
  }
}

DataChunk* InfluenceMap::toDataChunk(uint16_t type) const {
  DataChunk* chunk = DataChunk::create(type, 0);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeInt(m_width);
  out.writeInt(m_height);
  out.writeInt(m_counter);
  // Last cell first; fromDataChunk reads in the same order.
  for (size_t i = m_cells.size(); i > 0; --i) out.writeFloat(m_cells[i - 1]);
  return chunk;
}

bool InfluenceMap::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return false;
  const size_t payload = chunk->getPayload().size();
  DataChunkInputStream& in = *chunk->getInputStream();
  const int32_t width = in.readInt();
  const int32_t height = in.readInt();
  const int32_t counter = in.readInt();
  if (in.hasFailed()) {
    gx::engineLog("InfluenceMap: refused a grid record of %zu bytes without its size and counter", payload);
    return false;
  }
  const uint64_t cells = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
  // The failed-read check above must come first: with fewer than 12 bytes the subtraction would
  // wrap. A 10 x 8 grid needs 320 bytes after the header.
  if (width < 0 || height < 0 || cells * 4 > payload - 12) {
    gx::engineLog("InfluenceMap: refused a %d x %d grid record of %zu bytes", width, height, payload);
    return false;
  }
  // Another map's grid is passed over whole.
  if (width != m_width || height != m_height) return true;
  m_counter = counter;
  for (size_t i = m_cells.size(); i > 0; --i) m_cells[i - 1] = in.readFloat();
  return true;
}

}  // namespace vorrak
