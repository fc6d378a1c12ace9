/*
 * Grid effects that treat the node's picture as separate tiles and move, shrink or hide them. Each
 * update fetches the target's tiled grid, does nothing without one, and builds tiles from their
 * original corners, so frames do not add up and the result depends on t, not on the frame before.
 * The shuffling and switching-off effects also need startWithTarget first, which draws the random
 * tile order. Copies are filled through initWithDuration, which also resets the per-run state kept
 * by some effects.
 */
#include "actions/GxActionTiledGrid.h"

#include <cmath>
#include <cstdlib>

#include "GxDirector.h"
#include "actions/GxActionGrid3D.h"
#include "nodes/GxNode.h"

namespace gx {

namespace {

constexpr float kActionTiledGridPi = 3.1415927f;
// The all-ones seed means: keep the generator as it is.
constexpr unsigned int kKeepSeed = static_cast<unsigned int>(-1);

// Every corner gets its own random offset, so tiles are distorted as well as moved and neighbours
// no longer share edges. The draws go through all x, then all y, then z if wanted; another order
// would change the picture a seeded generator gives.
void shakeQuad(gxQuad3& q, int range, bool z) {
  for (gxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x += gxGridRandom(range);
  for (gxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->y += gxGridRandom(range);
  if (z) {
    for (gxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->z += gxGridRandom(range);
  }
}

// Returns the numbers 0 to count - 1 in random order. A real seed restarts the generator shared by
// the whole process, so the same seed and count give the same order again. A count of 0 gives an
// empty list.
std::vector<unsigned int> shuffledOrder(unsigned int seed, unsigned int count) {
  if (seed != kKeepSeed) std::srand(seed);
  std::vector<unsigned int> order(count);
  for (unsigned int k = 0; k < count; ++k) order[k] = k;
  if (count > 0) GxShuffleTiles::shuffle(order.data(), count);
  return order;
}

}  // namespace

GxShakyTiles3D* GxShakyTiles3D::create(float duration, const GxSize& gridSize, int range, bool shakeZ) {
  return gxCreateGridAction<GxShakyTiles3D>(duration, gridSize, range, shakeZ);
}

bool GxShakyTiles3D::initWithDuration(float duration, const GxSize& gridSize, int range, bool shakeZ) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_randrange = range;
  m_shakeZ = shakeZ;
  return true;
}

GxObject* GxShakyTiles3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxShakyTiles3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_randrange, m_shakeZ);
  return copy;
}

// Progress is ignored: each frame shakes the original tile afresh, so the offsets stay within one
// draw instead of drifting.
void GxShakyTiles3D::update(float) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxQuad3 q = grid->originalTile(pos);
    shakeQuad(q, m_randrange, m_shakeZ);
    grid->setTile(pos, q);
  });
}

GxShatteredTiles3D* GxShatteredTiles3D::create(float duration, const GxSize& gridSize, int range, bool shatterZ) {
  return gxCreateGridAction<GxShatteredTiles3D>(duration, gridSize, range, shatterZ);
}

bool GxShatteredTiles3D::initWithDuration(float duration, const GxSize& gridSize, int range, bool shatterZ) {
  GxGridAction::initWithDuration(duration, gridSize);
  // Cleared here so that a copy, which is filled through this init, shatters its own grid.
  m_once = false;
  m_randrange = range;
  m_shatterZ = shatterZ;
  return true;
}

GxObject* GxShatteredTiles3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxShatteredTiles3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_randrange, m_shatterZ);
  return copy;
}

void GxShatteredTiles3D::update(float) {
  if (m_once) return;
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxQuad3 q = grid->originalTile(pos);
    shakeQuad(q, m_randrange, m_shatterZ);
    grid->setTile(pos, q);
  });
  // Set only after the tiles were written: an update that finds no grid leaves the flag clear and
  // the next one tries again. Once set, the broken tiles stay as they are.
  m_once = true;
}

GxShuffleTiles* GxShuffleTiles::create(float duration, const GxSize& gridSize, unsigned int seed) {
  return gxCreateGridAction<GxShuffleTiles>(duration, gridSize, seed);
}

bool GxShuffleTiles::initWithDuration(float duration, const GxSize& gridSize, unsigned int seed) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_seed = seed;
  // The order and tile list depend on the grid size, so old ones are dropped and rebuilt at the
  // next start.
  m_tilesOrder.clear();
  m_tiles.clear();
  return true;
}

GxObject* GxShuffleTiles::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxShuffleTiles>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_seed);
  return copy;
}

void GxShuffleTiles::shuffle(unsigned int* array, unsigned int count) {
  // Walks down from the last slot and swaps each with a random slot from 0 to k, so a finished
  // slot is not touched again. The index is signed so that the loop can end below 0, and a count
  // of 0 runs no round.
  for (int k = static_cast<int>(count) - 1; k >= 0; --k) {
    const unsigned int m = static_cast<unsigned int>(std::rand()) % static_cast<unsigned int>(k + 1);
    const unsigned int held = array[k];
    array[k] = array[m];
    array[m] = held;
  }
}

// Tells how many columns and rows a tile has to travel to its shuffled cell. Tiles are numbered
// column by column: with a height of 3, the tile at (1, 2) has number 5. If the order holds 7
// there, the goal is column 2, row 1, and the delta is (1, -1).
GxSize GxShuffleTiles::getDelta(const GxSize& pos) const {
  const auto h = static_cast<unsigned int>(m_gridSize.height);
  const auto idx = static_cast<unsigned int>(pos.width * h + pos.height);
  const unsigned int target = m_tilesOrder[idx];
  const unsigned int column = target / h, row = target % h;
  // The unsigned subtraction wraps for moves to the left or down, and the cast to int turns it
  // back into a negative number.
  return GxSize(static_cast<float>(static_cast<int>(column - static_cast<unsigned int>(pos.width))),
                static_cast<float>(static_cast<int>(row - static_cast<unsigned int>(pos.height))));
}

void GxShuffleTiles::placeTile(const GxPoint& pos, const GxShuffledTile& tile) {
  if (GxTiledGrid3D* grid = targetGrid()) placeTile(*grid, pos, tile);
}

void GxShuffleTiles::placeTile(GxTiledGrid3D& grid, const GxPoint& pos, const GxShuffledTile& tile) {
  // The offset is applied to the original corners, so tile.position is the whole distance from
  // home, not a step since the last frame.
  gxQuad3 q = grid.originalTile(pos);
  const GxPoint step = grid.getStep();
  // Cut to whole units toward zero: 0.3 of a 32 wide tile is 9.6 and moves it by 9.
  const auto dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
  const auto dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
  for (gxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    v->x += dx;
    v->y += dy;
  }
  grid.setTile(pos, q);
}

void GxShuffleTiles::startWithTarget(GxNode* target) {
  GxTiledGrid3DAction::startWithTarget(target);
  m_tilesCount = static_cast<unsigned int>(m_gridSize.width * m_gridSize.height);
  // The order must exist before the loop below, because getDelta reads it for each tile.
  m_tilesOrder = shuffledOrder(m_seed, m_tilesCount);
  m_tiles.clear();
  m_tiles.reserve(m_tilesCount);
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    // Tiles are stored in the order the grid loop visits them. update counts through the list in
    // the same order, so both loops must use the same bounds.
    m_tiles.push_back(GxShuffledTile{pos, pos, getDelta(GxSize(pos.x, pos.y))});
  });
}

void GxShuffleTiles::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  size_t n = 0;
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    // Without a start the list is empty, and the grid is left alone.
    if (n >= m_tiles.size()) return;
    GxShuffledTile& tile = m_tiles[n++];
    // At t = 0 every tile is at home, at t = 1 it has covered its full delta and sits in its
    // shuffled cell.
    tile.position = GxPoint(tile.delta.width * t, tile.delta.height * t);
    placeTile(*grid, pos, tile);
  });
}

GxFadeOutTRTiles* GxFadeOutTRTiles::create(float duration, const GxSize& gridSize) {
  return gxCreateGridAction<GxFadeOutTRTiles>(duration, gridSize);
}

GxObject* GxFadeOutTRTiles::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxFadeOutTRTiles>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize);
  return copy;
}

// Ratio of a tile's distance from the bottom left to a front moving to the top right: 0 is gone, 1
// or more is whole. On a 16 by 12 grid at time 0.5 the front is at 14, so tile (4, 3) gives 0.5 to
// the sixth power, about 0.016, and is almost closed. The high power keeps the shrinking band
// narrow.
float GxFadeOutTRTiles::fadeRatio(const GxSize& pos, float time) {
  const float nx = m_gridSize.width * time, ny = m_gridSize.height * time;
  // At time 0 the front has no length; returning 1 avoids the division and leaves all tiles whole.
  if (nx + ny == 0.0f) return 1.0f;
  return std::pow((pos.width + pos.height) / (nx + ny), 6);
}

void GxFadeOutTRTiles::turnOnTile(const GxPoint& pos) { setTile(pos, originalTile(pos)); }

// A quad of zeros has all its corners in one point, so nothing of the tile is drawn.
void GxFadeOutTRTiles::turnOffTile(const GxPoint& pos) { setTile(pos, gxQuad3{}); }

void GxFadeOutTRTiles::transformTile(const GxPoint& pos, float distance) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  gxQuad3 q = grid->originalTile(pos);
  const GxPoint step = grid->getStep();
  // Each side moves in by half of what the tile loses, so it shrinks around its centre. A 32 wide
  // tile at 0.25 moves each side by 12 and keeps a width of 8.
  const float sx = step.x / 2 * (1.0f - distance), sy = step.y / 2 * (1.0f - distance);
  q.bl.x += sx;
  q.bl.y += sy;
  q.br.x -= sx;
  q.br.y += sy;
  q.tl.x += sx;
  q.tl.y -= sy;
  q.tr.x -= sx;
  q.tr.y -= sy;
  grid->setTile(pos, q);
}

// Sorts each tile by its ratio into hidden, shrinking or whole. The fade actions below define no
// update of their own; they supply a ratio, and one of them a transform, for these cases.
void GxFadeOutTRTiles::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    const float d = fadeRatio(GxSize(pos.x, pos.y), t);
    if (d == 0) {
      grid->setTile(pos, gxQuad3{});
    } else if (d < 1) {
      transformTile(pos, d);
    } else {
      // Whole tiles are written back too, so they recover if t moves backwards.
      grid->setTile(pos, grid->originalTile(pos));
    }
  });
}

GxFadeOutBLTiles* GxFadeOutBLTiles::create(float duration, const GxSize& gridSize) {
  return gxCreateGridAction<GxFadeOutBLTiles>(duration, gridSize);
}

GxObject* GxFadeOutBLTiles::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxFadeOutBLTiles>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize);
  return copy;
}

// The front starts at the far corner and retreats to the bottom left, so here the tile's distance
// is the divisor. On a 16 by 12 grid at time 0.5 the front is at 14: tile (10, 10) gives 0.7 to
// the sixth power, about 0.12, while tiles up to a distance of 14 are whole.
float GxFadeOutBLTiles::fadeRatio(const GxSize& pos, float time) {
  const float nx = m_gridSize.width * (1.0f - time), ny = m_gridSize.height * (1.0f - time);
  // The origin tile has distance 0 and would divide by zero, so it counts as whole.
  if (pos.width + pos.height == 0) return 1.0f;
  return std::pow((nx + ny) / (pos.width + pos.height), 6);
}

GxFadeOutUpTiles* GxFadeOutUpTiles::create(float duration, const GxSize& gridSize) {
  return gxCreateGridAction<GxFadeOutUpTiles>(duration, gridSize);
}

GxObject* GxFadeOutUpTiles::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxFadeOutUpTiles>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize);
  return copy;
}

// Only the row counts, so a whole row closes together, lowest first. With 10 rows at time 0.5 the
// front is at 5: row 4 gives 0.8 to the sixth power, about 0.26, and rows from 5 up are whole.
float GxFadeOutUpTiles::fadeRatio(const GxSize& pos, float time) {
  const float ny = m_gridSize.height * time;
  if (ny == 0.0f) return 1.0f;
  return std::pow(pos.height / ny, 6);
}

// Only the heights change, so a row closes to a flat strip across its full width. At a ratio of
// 0.25 a 32 high tile loses 12 at the top and 12 at the bottom.
void GxFadeOutUpTiles::transformTile(const GxPoint& pos, float distance) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  gxQuad3 q = grid->originalTile(pos);
  const float sy = grid->getStep().y / 2 * (1.0f - distance);
  q.bl.y += sy;
  q.br.y += sy;
  q.tl.y -= sy;
  q.tr.y -= sy;
  grid->setTile(pos, q);
}

GxFadeOutDownTiles* GxFadeOutDownTiles::create(float duration, const GxSize& gridSize) {
  return gxCreateGridAction<GxFadeOutDownTiles>(duration, gridSize);
}

GxObject* GxFadeOutDownTiles::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxFadeOutDownTiles>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize);
  return copy;
}

// Rows close from the top down. With 10 rows at time 0.5 the front is at 5: row 8 gives 0.625 to
// the sixth power, about 0.06, and rows up to 5 are whole.
float GxFadeOutDownTiles::fadeRatio(const GxSize& pos, float time) {
  const float ny = m_gridSize.height * (1.0f - time);
  if (pos.height == 0) return 1.0f;
  return std::pow(ny / pos.height, 6);
}

GxTurnOffTiles* GxTurnOffTiles::create(float duration, const GxSize& gridSize) {
  // Seed 0 is a real seed, not the keep value, so this form switches the tiles off in the same
  // order on every run with the same grid size.
  return gxCreateGridAction<GxTurnOffTiles>(duration, gridSize, 0u);
}

GxTurnOffTiles* GxTurnOffTiles::create(float duration, const GxSize& gridSize, unsigned int seed) {
  return gxCreateGridAction<GxTurnOffTiles>(duration, gridSize, seed);
}

bool GxTurnOffTiles::initWithDuration(float duration, const GxSize& gridSize, unsigned int seed) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_seed = seed;
  m_tilesOrder.clear();
  return true;
}

GxObject* GxTurnOffTiles::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxTurnOffTiles>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_seed);
  return copy;
}

void GxTurnOffTiles::turnOnTile(const GxPoint& pos) { setTile(pos, originalTile(pos)); }

void GxTurnOffTiles::turnOffTile(const GxPoint& pos) { setTile(pos, gxQuad3{}); }

void GxTurnOffTiles::startWithTarget(GxNode* target) {
  GxTiledGrid3DAction::startWithTarget(target);
  m_tilesCount = static_cast<unsigned int>(m_gridSize.width * m_gridSize.height);
  // Drawn again at each start; with the keep seed the order differs from run to run as the
  // generator moves on.
  m_tilesOrder = shuffledOrder(m_seed, m_tilesCount);
}

void GxTurnOffTiles::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  // Number of tiles that are off by now: with 40 tiles, t = 0.5 hides the first 20 of the shuffled
  // order, and t = 1 hides them all.
  const auto l = static_cast<unsigned int>(t * static_cast<float>(m_tilesCount));
  const auto h = static_cast<unsigned int>(m_gridSize.height);
  for (unsigned int k = 0; k < m_tilesOrder.size(); ++k) {
    const unsigned int n = m_tilesOrder[k];
    // Turns a tile number back into its cell, column by column: with a height of 5, number 13 is
    // column 2, row 3.
    const GxPoint tile(static_cast<float>(n / h), static_cast<float>(n % h));
    // Tiles not yet due are restored, so the effect also follows a t that goes back.
    grid->setTile(tile, k < l ? gxQuad3{} : grid->originalTile(tile));
  }
}

GxWavesTiles3D* GxWavesTiles3D::create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude) {
  return gxCreateGridAction<GxWavesTiles3D>(duration, gridSize, waves, amplitude);
}

bool GxWavesTiles3D::initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_waves = waves;
  m_amplitude = amplitude;
  // Any rate set earlier is reset, so a copy begins at full amplitude.
  m_amplitudeRate = 1;
  return true;
}

GxObject* GxWavesTiles3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxWavesTiles3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_waves, m_amplitude);
  return copy;
}

void GxWavesTiles3D::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxQuad3 q = grid->originalTile(pos);
    // One height for the whole tile, taken from its bottom left corner, so tiles stay flat and
    // move as steps. The position shifts the phase, which makes the wave travel over the grid.
    // With 2 waves, a tile at the origin reaches full amplitude at t = 0.125.
    const float z = std::sin(t * kActionTiledGridPi * m_waves * 2 + (q.bl.y + q.bl.x) * 0.01f) * m_amplitude * m_amplitudeRate;
    q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
    grid->setTile(pos, q);
  });
}

GxJumpTiles3D* GxJumpTiles3D::create(float duration, const GxSize& gridSize, unsigned int jumps, float amplitude) {
  return gxCreateGridAction<GxJumpTiles3D>(duration, gridSize, jumps, amplitude);
}

bool GxJumpTiles3D::initWithDuration(float duration, const GxSize& gridSize, unsigned int jumps, float amplitude) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_jumps = jumps;
  m_amplitude = amplitude;
  m_amplitudeRate = 1;
  return true;
}

GxObject* GxJumpTiles3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxJumpTiles3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_jumps, m_amplitude);
  return copy;
}

void GxJumpTiles3D::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  const float sinz = std::sin(kActionTiledGridPi * t * m_jumps * 2) * m_amplitude * m_amplitudeRate;
  // Half a turn ahead of the first height, so it has the opposite sign: with 1 jump at t = 0.25
  // one is at plus and the other at minus the amplitude.
  const float sinz2 = std::sin(kActionTiledGridPi * (t * m_jumps * 2 + 1)) * m_amplitude * m_amplitudeRate;
  gxForEachGridPoint(m_gridSize, 0, 1, [&](const GxPoint& pos, unsigned int i, unsigned int j) {
    gxQuad3 q = grid->originalTile(pos);
    // Tiles alternate like a chessboard, so side neighbours jump in opposite directions.
    const float dz = (i + j) % 2 == 0 ? sinz : sinz2;
    q.bl.z += dz;
    q.br.z += dz;
    q.tl.z += dz;
    q.tr.z += dz;
    grid->setTile(pos, q);
  });
}

GxSplitRows* GxSplitRows::create(float duration, unsigned int rows) {
  return gxCreateGridAction<GxSplitRows>(duration, rows);
}

bool GxSplitRows::initWithDuration(float duration, unsigned int rows) {
  // The grid is one column with this many rows; update loops over m_rows, so the count and the
  // grid height must agree.
  m_rows = rows;
  return GxGridAction::initWithDuration(duration, GxSize(1, static_cast<float>(rows)));
}

GxObject* GxSplitRows::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxSplitRows>(zone, this);
  copy->initWithDuration(m_duration, m_rows);
  return copy;
}

void GxSplitRows::startWithTarget(GxNode* target) {
  GxTiledGrid3DAction::startWithTarget(target);
  // Read once per start, so a change of window size during the run is not followed.
  m_winSize = GxDirector::sharedDirector()->getWinSizeInPixels();
}

void GxSplitRows::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  for (unsigned int j = 0; j < m_rows; ++j) {
    const GxPoint pos(0, static_cast<float>(j));
    gxQuad3 q = grid->originalTile(pos);
    const float direction = (j % 2 == 0) ? -1.0f : 1.0f;
    // Even rows slide left and odd rows right, by a full window width at t = 1. In a 480 wide
    // window, row 0 is at -240 when t = 0.5.
    for (gxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x += direction * m_winSize.width * t;
    grid->setTile(pos, q);
  }
}

GxSplitCols* GxSplitCols::create(float duration, unsigned int cols) {
  return gxCreateGridAction<GxSplitCols>(duration, cols);
}

bool GxSplitCols::initWithDuration(float duration, unsigned int cols) {
  // Counterpart of the rows: a single row of this many columns, and the loop in update relies on
  // the same count.
  m_cols = cols;
  return GxGridAction::initWithDuration(duration, GxSize(static_cast<float>(cols), 1));
}

GxObject* GxSplitCols::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxSplitCols>(zone, this);
  copy->initWithDuration(m_duration, m_cols);
  return copy;
}

void GxSplitCols::startWithTarget(GxNode* target) {
  GxTiledGrid3DAction::startWithTarget(target);
  m_winSize = GxDirector::sharedDirector()->getWinSizeInPixels();
}

void GxSplitCols::update(float t) {
  GxTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  for (unsigned int i = 0; i < m_cols; ++i) {
    const GxPoint pos(static_cast<float>(i), 0);
    gxQuad3 q = grid->originalTile(pos);
    const float direction = (i % 2 == 0) ? -1.0f : 1.0f;
    // Even columns move down and odd ones up: in a 320 high window at t = 0.25, column 0 is
    // shifted by -80 and column 1 by 80.
    for (gxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->y += direction * m_winSize.height * t;
    grid->setTile(pos, q);
  }
}

}  // namespace gx
