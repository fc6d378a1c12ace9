/*
 * Keeps the per-cell state that decides how dark the fog is, and fades the mesh points between
 * colours. Writing a cell's clear or explored flag only marks the fog as changed; the layer later
 * resets the cells, spreads the distances and calls refresh on its vertices, which turn the
 * distances of their touching cells into a target colour. A vertex writes its colour into the
 * layer's record array, and the layer drives the fade through applyFade.
 */
#include "map/FogOfWarCells.h"

#include <algorithm>
#include <cmath>

#include "GxDirector.h"
#include "map/FogOfWarLayer.h"
#include "map/HexTile.h"

namespace vorrak {

FogVertex::FogVertex(FogOfWarLayer* layer, const gx::GxPoint& position) : m_layer(layer) {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float side = std::min(window.width, window.height);
  // Noise coordinates grow by 2 along the shorter window side: with a side of 768, a point at x
  // 384 gets u 1.0.
  const float scale = side > 0 ? 2.0f / side : 0.0f;
  m_index = layer->addRecord({position.x, position.y, position.x * scale, position.y * scale, m_target});
  layer->addVertex(this);
}

// Looked up by index on each call, as the record array can move in memory while vertices are still
// being added.
gx::gxColor4B& FogVertex::record() { return m_layer->recordAt(m_index).colour; }

uint8_t FogVertex::getOpacity() { return record().a; }

void FogVertex::setOpacity(uint8_t alpha) {
  record().a = alpha;
  m_target.a = alpha;
  m_layer->markBufferDirty();
}

void FogVertex::setColor(uint8_t r, uint8_t g, uint8_t b) {
  gx::gxColor4B& colour = record();
  colour.r = m_target.r = r;
  colour.g = m_target.g = g;
  colour.b = m_target.b = b;
  m_layer->markBufferDirty();
}

void FogVertex::startFade() {
  m_start = record();
  // An already queued vertex is not entered twice, so refresh can fade colour and then opacity in
  // a row.
  if (m_queued) return;
  m_queued = true;
  m_layer->queueFade(this);
}

void FogVertex::fadeToOpacity(uint8_t alpha) {
  m_target.a = alpha;
  startFade();
}

void FogVertex::fadeToColor(const gx::gxColor4B& colour) {
  m_target = colour;
  startFade();
}

void FogVertex::fadeToColor(uint8_t r, uint8_t g, uint8_t b) {
  m_target.r = r;
  m_target.g = g;
  m_target.b = b;
  startFade();
}

void FogVertex::applyFade(float elapsed) {
  const float progress = std::min(elapsed, FogOfWarLayer::kFadeTime) / FogOfWarLayer::kFadeTime;
  auto channel = [progress](uint8_t start, uint8_t target) {
    // Cuts off the fraction: from 0 to 255, 0.25 s gives 127; at progress 1 the result is the
    // target itself.
    return static_cast<uint8_t>(static_cast<int>(start + progress * static_cast<float>(target - start)));
  };
  gx::gxColor4B& colour = record();
  colour.r = channel(m_start.r, m_target.r);
  colour.g = channel(m_start.g, m_target.g);
  colour.b = channel(m_start.b, m_target.b);
  colour.a = channel(m_start.a, m_target.a);
}

void FogVertex::refresh() {
  if (!m_dirty) return;
  m_dirty = false;
  int level = 10;
  if (!m_outside) {
    int farthest = 0;
    bool explored = true;
    for (FogOfWarTile* cell : m_cells) {
      farthest = std::max(farthest, cell->getDistance());
      explored = explored && cell->isExplored();
    }
    // Explored ground stops at level 2 however far it is: distances 1, 2 and 5 give 2 if all the
    // cells are explored, else 5, which is full fog.
    level = !m_cells.empty() && explored && farthest > 2 ? 2 : farthest;
  }
  const gx::gxColor4B colour = m_layer->getLevelColor(level);
  fadeToColor(colour.r, colour.g, colour.b);
  fadeToOpacity(colour.a);
}

FogOfWarTile::~FogOfWarTile() {
  for (FogVertex* vertex : m_vertices) {
    if (vertex) vertex->release();
  }
  if (m_tile) {
    // Another cell may have attached itself to the tile since; its link must stay.
    if (m_tile->getFogTile() == this) m_tile->setFogTile(nullptr);
    m_tile->release();
  }
}

void FogOfWarTile::reset() {
  AStarFogBaseObject::reset();
  for (FogVertex* vertex : m_vertices) {
    if (vertex) vertex->markDirty();
  }
}

void FogOfWarTile::setClear(bool clear) {
  m_clear = clear;
  FogOfWarLayer::markFogDirty();
}

void FogOfWarTile::setExplored(bool explored) {
  m_explored = explored;
  FogOfWarLayer::markFogDirty();
}

void FogOfWarTile::setVertex(int k, FogVertex* vertex) {
  FogVertex*& slot = m_vertices[static_cast<size_t>(k)];
  if (slot == vertex) return;
  if (vertex) vertex->retain();
  if (slot) slot->release();
  slot = vertex;
}

void FogOfWarTile::attachTile(HexTile* tile) {
  if (!tile || tile == m_tile) return;
  tile->retain();
  if (m_tile) m_tile->release();
  m_tile = tile;
  tile->setFogTile(this);
}

FogOfWarTile* FogOfWarTile::neighbourAt(int direction) const {
  if (direction < 0) return nullptr;
  return m_neighbours[static_cast<size_t>(direction % 6)];
}

std::vector<FogOfWarTile*> FogOfWarTile::getNeighbours() const {
  std::vector<FogOfWarTile*> neighbours;
  for (FogOfWarTile* cell : m_neighbours) {
    if (cell) neighbours.push_back(cell);
  }
  return neighbours;
}

}  // namespace vorrak
