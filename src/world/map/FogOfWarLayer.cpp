/*
 * Builds the fog mesh once and then redraws it from vertex colours that change with what is seen.
 * init makes the cells, then the vertices that neighbouring cells share, then the triangles, and
 * each step needs the one before. A static flag raised by cell writes makes visit run
 * recomputeFog, which spreads distances outward from the clear cells and has the vertices queue
 * their fades. The queue becomes a fade group at a later visit, update advances the groups, and
 * draw sends records and triangles to GL again only when the buffer was marked dirty.
 */
#include "map/FogOfWarLayer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/GxLog.h"
#include "data/ResourceManager.h"
#include "data/TextureLookup.h"
#include "data/WorldData.h"
#include "map/HexMap.h"
#include "map/MapDrawSupport.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTexture2D.h"

namespace vorrak {

namespace {

constexpr int kMaxLevelColourLevel = 4;

// Floor rounds down for negative values too, so -0.25 wraps to 0.75 and a shift moving backwards
// stays in range.
float fraction(float value) { return value - std::floor(value); }

uint8_t mix(uint8_t a, float weightA, uint8_t b, float weightB) {
  return static_cast<uint8_t>(static_cast<int>(static_cast<float>(a) * weightA + static_cast<float>(b) * weightB));
}

}  // namespace

FogOfWarLayer* FogOfWarLayer::create(HexMap* map, const gx::gxColor4B& colour1, const gx::gxColor4B& colour2) {
  auto* layer = new FogOfWarLayer();
  if (!layer->init(map, colour1, colour2)) {
    gx::gxAssertFailed("init failed");
    delete layer;
    return nullptr;
  }
  return gx::gxAutorelease(layer);
}

FogOfWarLayer::~FogOfWarLayer() {
  if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
  if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
  GX_SAFE_RELEASE(m_noise);
  // The cells let go of their vertices and tiles; then the creation references go.
  m_cells.clear();
  for (FogVertex* vertex : m_vertices) vertex->release();
}

bool FogOfWarLayer::init(HexMap* map, const gx::gxColor4B& colour1, const gx::gxColor4B& colour2) {
  if (!map || !MapObject::init(nullptr)) return false;
  m_map = map;
  // Writes before the layer existed reached no cell: the new mesh starts in its initial colour.
  s_fogDirty = false;
  m_colour1 = colour1;
  m_colour2 = colour2;
  m_tileHeight = map->getTileHeight();
  m_rowHeight = map->getRowHeight();
  m_tileWidth = map->getTileWidth();
  m_rowOverlap = map->getRowOverlap();
  m_gridWidth = map->getWidth() + 2 * kMargin;
  m_gridHeight = map->getHeight() + 2 * kMargin;
  m_levelColours[0] = {0, 0, 0, 0};
  m_levelColours[1] = {127, 127, 127, colour1.a};
  m_levelColours[2] = {255, 255, 255, 255};

  // The fog's own noise holds the same clouds at twice the texels, so the nearest texel lies
  // within a quarter texel of the filtered value (a grey level or two): each of the shader's two
  // lookups reads one texel of one channel instead of filtering four.
  m_noise = loadTextureByBaseName("gfx/fog_noise", gx::kGxTexture2DPixelFormat_I8);
  if (m_noise) {
    m_noise->retain();
    m_noise->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
  }
  const size_t cellCount = static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight);
  // Inside the grid a cell adds about 6 vertices: its centre, half of its 6 edge points and a
  // third of its 6 corners. The rest is room for the rim, where fewer cells share.
  m_records.reserve(cellCount * 8);
  m_indices.reserve(cellCount * 36);
  m_drawnIndices.reserve(cellCount * 36);
  m_triangles.reserve(cellCount * 36);
  // A clear cell can enter the queue twice, once as a start cell and once as the neighbour of an
  // earlier one, but no cell enters more often than that.
  m_queue.reserve(cellCount * 2);
  buildCells();
  // The theme's clear colour tints the fog until the first tile changes.
  const ThemeData* theme = map->getTheme();
  const gx::gxColor4B initial =
      theme ? gx::gxColor4B{theme->colours[0][0], theme->colours[0][1], theme->colours[0][2], theme->colours[0][3]}
            : colour2;
  buildVertices(initial);
  buildIndices();

  if (gx::GxGLProgram* program = ResourceManager::getInstance()->getShaderProgram("fog_of_war", false)) {
    m_shiftLocation = program->getUniformLocationForName("u_shift");
    m_colour1Location = program->getUniformLocationForName("u_color1");
    m_colour2Location = program->getUniformLocationForName("u_color2");
    setShaderProgram(program);
  }
  return true;
}

void FogOfWarLayer::buildCells() {
  // Sized once and not resized afterwards: neighbour links, map tiles, vertices and the queue all
  // hold plain pointers into this vector.
  m_cells = std::vector<FogOfWarTile>(static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight));
  for (int column = -kMargin; column < m_gridWidth - kMargin; ++column) {
    for (int row = -kMargin; row < m_gridHeight - kMargin; ++row) {
      FogOfWarTile* cell = cellAt(column, row);
      cell->setPosition(column, row);
      if (HexTile* tile = m_map->getTile(column, row)) cell->attachTile(tile);
      for (int direction = 0; direction < 6; ++direction) {
        Coordinate neighbour;
        neighbourCoordinate({column, row}, direction, neighbour);
        cell->setNeighbour(direction, cellAt(neighbour.x, neighbour.y));
      }
    }
  }
}

void FogOfWarLayer::buildVertices(const gx::gxColor4B& initial) {
  SharedCellPoint shared[3];
  for (int column = -kMargin; column < m_gridWidth - kMargin; ++column) {
    for (int row = -kMargin; row < m_gridHeight - kMargin; ++row) {
      FogOfWarTile* cell = cellAt(column, row);
      for (int k = 0; k < kHexCellPointCount; ++k) {
        if (cell->getVertex(k)) continue;
        // The constructor enters the vertex in m_vertices, which keeps the creation reference; the
        // plain pointers in the pending list and the fade groups rely on it.
        auto* vertex = new FogVertex(this, vertexPosition(column, row, k));
        // Both setters move the target along with the drawn colour, so the mesh starts without a
        // fade.
        vertex->setColor(initial.r, initial.g, initial.b);
        vertex->setOpacity(initial.a);
        const int count = sharedCellPoints(column, row, k, shared);
        for (int i = 0; i < count; ++i) {
          FogOfWarTile* holder = cellAt(shared[i].cell.x, shared[i].cell.y);
          if (!holder) continue;
          holder->setVertex(shared[i].k, vertex);
          if (holder->getTile()) vertex->addTouchingCell(holder);
        }
      }
      if (!cell->getTile()) {
        cell->setOutside(true);
        // By now all 13 slots are filled. Points on the map's rim are shared with margin cells, so
        // they count as outside too and go to full fog.
        for (int k = 0; k < kHexCellPointCount; ++k) cell->getVertex(k)->setOutside(true);
      }
    }
  }
}

void FogOfWarLayer::buildIndices() {
  uint32_t triangles[36];
  for (int column = -kMargin; column < m_gridWidth - kMargin; ++column) {
    for (int row = -kMargin; row < m_gridHeight - kMargin; ++row) {
      FogOfWarTile* cell = cellAt(column, row);
      const auto centre = static_cast<uint32_t>(cell->getVertex(kHexCellCentre)->getRecordIndex());
      for (int k = 0; k < 12; ++k) {
        triangles[k * 3] = static_cast<uint32_t>(cell->getVertex(k)->getRecordIndex());
        // The cell is a fan of 12 triangles round its centre; the modulo closes it, joining point
        // 11 to point 0.
        triangles[k * 3 + 1] = static_cast<uint32_t>(cell->getVertex((k + 1) % 12)->getRecordIndex());
        triangles[k * 3 + 2] = centre;
      }
      m_indices.addGroup(triangles, 36);
      // The plain record indices are kept because selectDrawnTriangles looks up m_records with
      // them, while the drawn indices count from each range's base vertex.
      m_triangles.insert(m_triangles.end(), std::begin(triangles), std::end(triangles));
    }
  }
}

void FogOfWarLayer::selectDrawnTriangles() {
  // A triangle whose corners are all clear covers nothing: the fog's cover is the alpha of its
  // corners, and blending a fragment of alpha 0 leaves the frame as it was.
  m_drawnIndices.clear();
  uint32_t kept[36];
  for (size_t cell = 0; cell + 36 <= m_triangles.size(); cell += 36) {
    size_t count = 0;
    for (size_t corner = cell; corner < cell + 36; corner += 3) {
      const uint32_t* triangle = &m_triangles[corner];
      // These are the alphas as drawn, not the targets, so a triangle stays until its fade to
      // clear has reached 0 at all three corners.
      if (m_records[triangle[0]].colour.a == 0 && m_records[triangle[1]].colour.a == 0 &&
          m_records[triangle[2]].colour.a == 0) {
        continue;
      }
      std::copy(triangle, triangle + 3, kept + count);
      count += 3;
    }
    m_drawnIndices.addGroup(kept, count);
  }
}

size_t FogOfWarLayer::addRecord(const FogVertexRecord& record) {
  m_records.push_back(record);
  m_bufferDirty = true;
  return m_records.size() - 1;
}

gx::GxPoint FogOfWarLayer::vertexPosition(int column, int row, int k) const {
  return hexCellPoint(m_map->getGeometry(), column, row, k);
}

FogOfWarTile* FogOfWarLayer::cellAt(int column, int row) {
  const int x = column + kMargin;
  const int y = row + kMargin;
  if (x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight) return nullptr;
  // With a map 20 cells wide the grid is 30 wide, and cell (0, 0) sits at 5 * 30 + 5 = 155.
  return &m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_gridWidth) + static_cast<size_t>(x)];
}

gx::gxColor4B FogOfWarLayer::getLevelColor(int level) const {
  const gx::gxColor4B& light = m_levelColours[1];
  const gx::gxColor4B& full = m_levelColours[2];
  if (level <= 0) return m_levelColours[0];
  if (level == 1) return light;
  if (level >= kMaxLevelColourLevel) return full;
  // Level 2 is two thirds light and one third full, level 3 the reverse; the red, green and blue
  // values run 127, 169, 212, 255 from level 1 to 4.
  const float lightWeight = level == 2 ? 0.6666667f : 0.33333334f;
  const float fullWeight = level == 2 ? 0.33333334f : 0.6666667f;
  return {mix(light.r, lightWeight, full.r, fullWeight), mix(light.g, lightWeight, full.g, fullWeight),
          mix(light.b, lightWeight, full.b, fullWeight), mix(light.a, lightWeight, full.a, fullWeight)};
}

void FogOfWarLayer::onEnter() {
  MapObject::onEnter();
  scheduleUpdate();
}

void FogOfWarLayer::onExit() {
  MapObject::onExit();
  unscheduleUpdate();
}

void FogOfWarLayer::visit() {
  // Pending fades are taken before the recompute, so those queued by this visit start with the
  // next one. A free group has elapsed 0, so each batch runs on its own clock.
  if (!m_pending.empty()) {
    auto empty = std::find_if(m_fadeGroups.begin(), m_fadeGroups.end(),
                              [](const FadeGroup& group) { return group.vertices.empty(); });
    if (empty == m_fadeGroups.end()) {
      m_fadeGroups.emplace_back();
      empty = m_fadeGroups.end() - 1;
    }
    empty->vertices.swap(m_pending);
  }
  if (s_fogDirty) {
    recomputeFog();
    s_fogDirty = false;
  }
  MapObject::visit();
}

void FogOfWarLayer::update(float dt) {
  // A shift takes about 33 seconds to grow by 1. The two shifts drift against each other, and
  // wrapping them does not show because the texture repeats.
  const float d = dt * 0.03f;
  m_shift1 = gx::GxPoint(fraction(m_shift1.x + d), fraction(m_shift1.y + d / 2.5f));
  m_shift2 = gx::GxPoint(fraction(m_shift2.x - d / 2.5f), fraction(m_shift2.y - d));
  for (FadeGroup& group : m_fadeGroups) {
    if (group.vertices.empty()) continue;
    group.elapsed += dt;
    const float elapsed = std::min(kFadeTime, group.elapsed);
    for (FogVertex* vertex : group.vertices) vertex->applyFade(elapsed);
    if (group.elapsed > kFadeTime) {
      // The clamped time has brought these vertices to their exact targets, and clearing the mark
      // lets the next fade queue them again.
      for (FogVertex* vertex : group.vertices) vertex->setQueued(false);
      group.elapsed = 0;
      group.vertices.clear();
    }
    m_bufferDirty = true;
  }
}

void FogOfWarLayer::recomputeFog() {
  ++m_recomputeCount;
  m_queue.clear();
  // All cells must be reset before the spread starts, since visited marks left from the last run
  // would stop it. With no clear cell the queue stays empty and every distance remains kFar.
  for (FogOfWarTile& cell : m_cells) {
    cell.reset();
    if (cell.isClear()) {
      cell.setDistance(0);
      m_queue.push_back(&cell);
    } else {
      cell.setDistance(FogOfWarTile::kFar);
    }
  }
  spreadDistances();
  for (FogVertex* vertex : m_vertices) vertex->refresh();
}

void FogOfWarLayer::spreadDistances() {
  // Breadth first from the seen cells; a cell that borders the margin keeps at least distance 2.
  for (size_t head = 0; head < m_queue.size(); ++head) {
    FogOfWarTile* current = m_queue[head];
    current->setVisited();
    bool reachedOutside = false;
    for (int direction = 0; direction < 6; ++direction) {
      FogOfWarTile* neighbour = current->neighbourAt(direction);
      if (!neighbour || neighbour->isVisited()) continue;
      // The minimum protects a clear cell reached from another one: it keeps 0 rather than getting
      // 0 + 1.
      neighbour->setDistance(std::min(neighbour->getDistance(), current->getDistance() + 1));
      // Marked on entering the queue, not when read, so two cells cannot both add the same
      // neighbour.
      neighbour->setVisited();
      m_queue.push_back(neighbour);
      reachedOutside = reachedOutside || neighbour->isOutside();
    }
    // Raised only after the neighbours took their distances, so a clear cell that is first to
    // reach a margin cell becomes 2 itself while its neighbours were counted from 0.
    if (reachedOutside) current->setDistance(std::max(current->getDistance(), 2));
  }
}

void FogOfWarLayer::draw() {
  if (!beginNodeDraw(this)) return;
  gx::GxGLProgram* program = getShaderProgram();
  if (m_shiftLocation != -1) {
    program->setUniformLocationWith4f(m_shiftLocation, m_shift1.x, m_shift1.y, m_shift2.x, m_shift2.y);
  }
  // Uniforms stay set in the program, so this layer sends the two colours once, while the shift
  // goes out at each draw.
  if (m_coloursDirty) {
    m_coloursDirty = false;
    auto setColour = [program](GLint location, const gx::gxColor4B& c) {
      if (location != -1) program->setUniformLocationWith4f(location, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    };
    setColour(m_colour1Location, m_colour1);
    setColour(m_colour2Location, m_colour2);
  }
  gx::glStateBindTexture2D(m_noise ? m_noise->getName() : 0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
  gx::glStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  uploadAndDraw();
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) gx::engineLog("FOW GL error: %#08x", error);
  // With a buffer bound, GL reads attribute and index pointers as offsets, so later drawing from
  // client memory needs both unbound.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void FogOfWarLayer::uploadAndDraw() {
  if (!m_vertexBuffer) {
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    m_bufferDirty = true;
  }
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  if (m_bufferDirty) {
    m_bufferDirty = false;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_records.size() * sizeof(FogVertexRecord)), m_records.data(),
                 GL_DYNAMIC_DRAW);
    // The choice depends on the alphas just uploaded, so both buffers are refreshed together.
    selectDrawnTriangles();
    const std::vector<uint16_t>& indices = m_drawnIndices.getIndices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
  }
  glLineWidth(3);
  constexpr GLsizei kStride = sizeof(FogVertexRecord);
  for (const MeshIndexRanges::Range& range : m_drawnIndices.getRanges()) {
    // Each range's 16-bit indices count from its base vertex.
    const size_t base = range.baseVertex * sizeof(FogVertexRecord);
    // The GLES 2 draw call takes no base vertex, so the attributes are pointed anew for each
    // range: base vertex 1000 starts at byte 20000, with its colour at 20016.
    glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(FogVertexRecord, x)));
    glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(FogVertexRecord, u)));
    glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(FogVertexRecord, colour)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(range.firstIndex * sizeof(uint16_t)));
    ++gx::g_numberOfDraws;
  }
}

}  // namespace vorrak
