/*
 * Draws a glowing outline around a set of tiles. init highlights the tiles, findLoops chains their
 * outer edges into closed loops, and buildStrips turns each loop into three triangle strips: a
 * solid band, a fade into the range and a fade out of it. The geometry is built once; later colour
 * and opacity changes pass through updateVertexColors, which rewrites just the vertex colours that
 * draw then reads. The map, colour and base alpha must be set before the strips are built.
 */
#include "map/RangeBorder.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "actions/GxActionAppearance.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapDrawSupport.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"

namespace vorrak {

namespace {

// Where the solid band and the fades end, as fractions of the corner-to-centre distance.
constexpr float kSolidWidth = 0.05f;
constexpr float kInnerFadeEnd = 0.2f;
// Measured outward from the border line, unlike the two above; buildStrips negates it.
constexpr float kOuterFadeEnd = 0.1f;

// Packs an edge into one number: direction in the low 3 bits, y in the 32 above them, x from bit
// 35. For y 5 and direction 4 the lower part is 5 × 8 + 4 = 44.
uint64_t edgeKey(const Coordinate& tile, int direction) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(tile.x)) << 35) |
         (static_cast<uint64_t>(static_cast<uint32_t>(tile.y)) << 3) | static_cast<uint64_t>(direction);
}

Coordinate coordinateOf(HexTile* tile) { return {tile->getTileX(), tile->getTileY()}; }

/// A tile's corner 0..5 clockwise from the upper left, from the corner of its bounding box.
gx::GxPoint cornerOffset(const HexGeometry& g, int corner) {
  switch (corner) {
    case 0: return {0, g.rowHeight};
    case 1: return {g.tileWidth / 2, g.tileHeight};
    case 2: return {g.tileWidth, g.rowHeight};
    case 3: return {g.tileWidth, g.rowOverlap};
    case 4: return {g.tileWidth / 2, 0};
    default: return {0, g.rowOverlap};
  }
}

gx::GxPoint plus(const gx::GxPoint& a, const gx::GxPoint& b) { return {a.x + b.x, a.y + b.y}; }
gx::GxPoint along(const gx::GxPoint& p, const gx::GxPoint& v, float f) { return {p.x + v.x * f, p.y + v.y * f}; }

}  // namespace

RangeBorder* RangeBorder::create(gx::GxArray* tiles, uint32_t colour) {
  auto* border = new RangeBorder();
  return gx::gxCreated(border, border->init(tiles, colour));
}

bool RangeBorder::init(gx::GxArray* tiles, uint32_t colour) {
  if (!tiles || tiles->count() == 0 || !MapObject::init(nullptr)) return false;
  m_map = HexMap::getCurrent();
  if (!m_map) return false;
  std::vector<HexTile*> members;
  // Clears the previous range first; done after the loop, it would wipe the highlights just added.
  m_map->removeHighlightFromAllTiles(kHighlightRange);
  for (unsigned int i = 0; i < tiles->count(); ++i) {
    // Entries that are not tiles are passed over, so they get neither a highlight nor a border.
    if (auto* tile = dynamic_cast<HexTile*>(tiles->objectAtIndex(i))) {
      tile->addHighlight(kHighlightRange);
      members.push_back(tile);
    }
  }
  const PackedColour packed(colour);
  m_rgb = {packed.r, packed.g, packed.b};
  // The protocol's own colour is the border's, so a cascade from the parent tints it.
  m_color = m_displayedColor = m_rgb;
  m_baseAlpha = m_currentAlpha = packed.a;
  const HexGeometry& geometry = m_map->getGeometry();
  setContentSize(gx::GxSize(geometry.tileWidth, geometry.tileHeight));
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  for (std::vector<Edge>& edges : findLoops(m_map, members)) {
    m_loops.emplace_back();
    // The edges are moved in before buildStrips runs, since it reads them from the loop it fills.
    m_loops.back().edges = std::move(edges);
    buildStrips(m_loops.back());
  }
  setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionColor));
  return true;
}

std::vector<std::vector<RangeBorder::Edge>> RangeBorder::findLoops(HexMap* map, const std::vector<HexTile*>& tiles) {
  std::unordered_set<HexTile*> members(tiles.begin(), tiles.end());
  std::vector<Edge> edges;
  std::unordered_set<HexTile*> listed;
  for (HexTile* tile : tiles) {
    // A tile listed twice would otherwise contribute its edges twice.
    if (!tile || !listed.insert(tile).second) continue;
    for (int direction = 0; direction < 6; ++direction) {
      HexTile* neighbour = map->getNeighbourTile(tile->getTileX(), tile->getTileY(), direction);
      // A side is part of the border when the map ends there or the neighbour is outside the
      // range. Two tiles side by side thus give 10 edges, as their shared side drops out on both.
      if (!neighbour || !members.count(neighbour)) edges.push_back({direction, tile});
    }
  }
  // The edges are taken in list order; the index finds the two possible successors at once.
  std::unordered_map<uint64_t, size_t> index;
  for (size_t i = 0; i < edges.size(); ++i) index.emplace(edgeKey(coordinateOf(edges[i].tile), edges[i].direction), i);
  std::vector<bool> taken(edges.size(), false);
  size_t remaining = edges.size();
  size_t nextLeft = 0;
  // Each loop starts on a left edge, which buildStrips relies on for its first corner. The cursor
  // only moves forward, as a taken edge is not given back.
  auto takeLeftEdge = [&]() -> const Edge* {
    while (nextLeft < edges.size() && (taken[nextLeft] || edges[nextLeft].direction != 0)) ++nextLeft;
    if (nextLeft == edges.size()) return nullptr;
    taken[nextLeft] = true;
    --remaining;
    return &edges[nextLeft];
  };
  // Returns edges.size() for an edge that does not exist or is used up, so the smaller of two
  // results is a usable edge if there is one.
  auto untaken = [&](const Coordinate& tile, int direction) -> size_t {
    const auto found = index.find(edgeKey(tile, direction));
    return found == index.end() || taken[found->second] ? edges.size() : found->second;
  };

  std::vector<std::vector<Edge>> loops;
  const Edge* start = takeLeftEdge();
  if (!start) return loops;
  loops.push_back({*start});
  while (remaining > 0) {
    const Edge current = loops.back().back();
    const Coordinate tile = coordinateOf(current.tile);
    // Walking clockwise, the border either turns onto the next side of the same tile or crosses to
    // the neighbour beyond that side. From a left edge (0) the choice is side 1 of this tile or
    // side 5 of its upper left neighbour.
    const int turn = (current.direction + 1) % 6;
    Coordinate next;
    neighbourCoordinate(tile, turn, next);
    const size_t around = untaken(tile, turn);
    const size_t across = untaken(next, (current.direction + 5) % 6);
    const size_t chosen = std::min(around, across);
    if (chosen < edges.size()) {
      taken[chosen] = true;
      --remaining;
      loops.back().push_back(edges[chosen]);
      continue;
    }
    // Neither successor is left, so this loop is closed. Separate groups of tiles and holes inside
    // the range each get a loop of their own.
    start = takeLeftEdge();
    if (!start) break;
    loops.push_back({*start});
  }
  return loops;
}

void RangeBorder::buildStrips(Loop& loop) const {
  const HexGeometry& geometry = m_map->getGeometry();
  const gx::GxPoint halfTile{geometry.tileWidth * 0.5f, geometry.tileHeight * 0.5f};
  const gx::gxColor4B opaque{premultiplied(m_rgb.r, m_baseAlpha), premultiplied(m_rgb.g, m_baseAlpha),
                             premultiplied(m_rgb.b, m_baseAlpha), static_cast<uint8_t>(m_baseAlpha)};
  const gx::gxColor4B clearStart{m_rgb.r, m_rgb.g, m_rgb.b, 0};
  const gx::gxColor4B clear{opaque.r, opaque.g, opaque.b, 0};
  auto positionOf = [this](const Coordinate& tile) {
    return m_map->tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
  };
  // Puts both vertices of a pair on the corner itself; the second pass below spreads them apart.
  // The strips stay in step, so pair j is the same corner in all three.
  auto pushPair = [&](const gx::GxPoint& p, const gx::gxColor4B& clearColour) {
    loop.solid.push_back({p.x, p.y, opaque});
    loop.solid.push_back({p.x, p.y, opaque});
    loop.innerFade.push_back({p.x, p.y, opaque});
    loop.innerFade.push_back({p.x, p.y, clearColour});
    loop.outerFade.push_back({p.x, p.y, opaque});
    loop.outerFade.push_back({p.x, p.y, clearColour});
  };

  const std::vector<Edge>& edges = loop.edges;
  const size_t n = edges.size();
  // Side d runs from corner d - 1 to corner d, so a left edge starts at corner 5. The loop below
  // adds the end corner of each edge, making n + 1 pairs: 14 vertices per strip around a single
  // tile.
  pushPair(plus(positionOf(coordinateOf(edges[0].tile)), cornerOffset(geometry, 5)), clearStart);
  for (const Edge& edge : edges) {
    pushPair(plus(positionOf(coordinateOf(edge.tile)), cornerOffset(geometry, edge.direction)), clear);
  }
  for (size_t j = 0; j < n; ++j) {
    const Edge& edge = edges[j];
    const Edge& previous = edges[(j + n - 1) % n];
    // Pair j is the corner where edge j starts, which is where the previous edge ends; for edge 0
    // that is the last edge of the loop.
    const gx::GxPoint p{loop.solid[2 * j].x, loop.solid[2 * j].y};
    gx::GxPoint v;
    // Two edges of one tile meet in a convex corner, where inward is towards that tile's centre.
    if (previous.tile == edge.tile) {
      const gx::GxPoint centre = plus(positionOf(coordinateOf(edge.tile)), halfTile);
      v = gx::GxPoint(centre.x - p.x, centre.y - p.y);
    } else {
      // A concave corner: away from the outside tile beyond edge j.
      Coordinate outside;
      neighbourCoordinate(coordinateOf(edge.tile), edge.direction, outside);
      const gx::GxPoint centre = plus(positionOf(outside), halfTile);
      v = gx::GxPoint(p.x - centre.x, p.y - centre.y);
    }
    auto moveTo = [](Vertex& vertex, const gx::GxPoint& point) {
      vertex.x = point.x;
      vertex.y = point.y;
    };
    // If the corner lies 100 units from the centre, the solid band covers 0 to 5 inward, the inner
    // fade 5 to 20, and the outer fade runs 10 outward.
    moveTo(loop.solid[2 * j + 1], along(p, v, kSolidWidth));
    moveTo(loop.innerFade[2 * j], along(p, v, kSolidWidth));
    moveTo(loop.innerFade[2 * j + 1], along(p, v, kInnerFadeEnd));
    moveTo(loop.outerFade[2 * j + 1], along(p, v, -kOuterFadeEnd));
  }
  // The last pair repeats the first, whose final position is known only now, so the strip closes
  // without a gap.
  for (std::vector<Vertex>* strip : {&loop.solid, &loop.innerFade, &loop.outerFade}) {
    (*strip)[2 * n] = (*strip)[0];
    (*strip)[2 * n + 1] = (*strip)[1];
  }
}

gx::GxAction* RangeBorder::createFadeAction(float duration) {
  // The base alpha is applied to the vertices on top of the node's opacity; fading the node to
  // it as well would show the range at base × base / 255 (a theme alpha of 90 as 31).
  return gx::GxFadeTo::create(duration, 255);
}

void RangeBorder::fadeOutAndRemove(float duration) { vorrak::fadeOutAndRemove(this, this, duration); }

void RangeBorder::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  // The base call has worked out the displayed colour from the parent's; it must be copied before
  // the vertices are recoloured.
  m_rgb = m_displayedColor;
  updateVertexColors();
}

void RangeBorder::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  // Scales the node's opacity by the base alpha: 128 with a base of 90 gives 45.
  m_currentAlpha = static_cast<int>(static_cast<float>(m_displayedOpacity) * (static_cast<float>(m_baseAlpha) / 255.0f));
  updateVertexColors();
}

void RangeBorder::updateVertexColors() {
  const gx::gxColor4B opaque{premultiplied(m_rgb.r, m_currentAlpha), premultiplied(m_rgb.g, m_currentAlpha),
                             premultiplied(m_rgb.b, m_currentAlpha), static_cast<uint8_t>(m_currentAlpha)};
  for (Loop& loop : m_loops) {
    for (Vertex& vertex : loop.solid) vertex.colour = opaque;
    // Even entries are the opaque side of the fade. The odd ones are skipped and keep alpha 0, so
    // the far side stays transparent at any opacity.
    for (size_t i = 0; i < loop.innerFade.size(); i += 2) loop.innerFade[i].colour = opaque;
    for (size_t i = 0; i < loop.outerFade.size(); i += 2) loop.outerFade[i].colour = opaque;
  }
}

void RangeBorder::draw() {
  if (!beginNodeDraw(this)) return;
  gx::glStateBindTexture2D(0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_Position | gx::kGxVertexAttribFlag_Color);
  gx::glStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  constexpr GLsizei kStride = sizeof(Vertex);
  for (const Loop& loop : m_loops) {
    for (const std::vector<Vertex>* strip : {&loop.solid, &loop.innerFade, &loop.outerFade}) {
      // The pointers lead straight into the vectors, so GL reads client memory: no vertex buffer
      // may be bound, and recoloured vertices need no upload.
      const auto* base = reinterpret_cast<const char*>(strip->data());
      glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride, base + offsetof(Vertex, x));
      glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                            base + offsetof(Vertex, colour));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip->size()));
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) gx::engineLog("GL error: %d", static_cast<int>(error));
  }
  // Sets the blending for premultiplied colours again, so that the function used for the strips
  // does not carry over into later draws.
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Adds one for the whole border, however many strips were drawn.
  ++gx::g_numberOfDraws;
}

}  // namespace vorrak
