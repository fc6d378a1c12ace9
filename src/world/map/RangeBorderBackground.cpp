/*
 * Turns a set of tiles into one shared vertex array, a run of kHexCellPointCount points for each
 * accepted tile, plus indices whose pattern depends on the mode; sprite mode fills a batch of
 * sprites instead of indices. init builds the mesh with clear vertices and then colours them
 * through updateVertexColor. Later colour and opacity changes go through the same method, which
 * rewrites the array and marks it changed. The GL buffers are touched at draw time, when drawMesh
 * uploads whatever is marked and draws it range by range.
 */
#include "map/RangeBorderBackground.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "actions/GxActionAppearance.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "core/UtilCPP11.h"
#include "data/ResourceManager.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "framework/core/PolygonBatchNode.h"
#include "map/HexCellPoints.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapDrawSupport.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"

namespace vorrak {

namespace {

constexpr char kPreviewFrame[] = "preview_tile";
constexpr int kCentre = kHexCellCentre;

// Mode 0: the side shared with the upper-right, right and lower-right neighbour.
constexpr int kLineNeighbours[3] = {kDirectionNorthEast, kDirectionEast, kDirectionSouthEast};
// Offsets into one tile's points, in the order of kLineNeighbours: the upper-right side runs from
// point 4 to point 6. The even points 0 to 10 are the corners.
constexpr uint32_t kLinePoints[3][2] = {{4, 6}, {6, 8}, {8, 10}};
// Four triangles over the six corners, without the centre, since every vertex has the same colour
// here.
constexpr uint32_t kSolidPoints[12] = {4, 6, 2, 2, 6, 0, 6, 8, 0, 0, 8, 10};
// Six triangles that all end in the centre, point 12, so that interpolation runs from coloured
// corners to a clear middle.
constexpr uint32_t kFadingPoints[18] = {4, 6, 12, 6, 8, 12, 8, 10, 12, 10, 0, 12, 0, 2, 12, 2, 4, 12};

// Sets make the membership tests in buildMesh cheap, as mode 0 asks for three neighbours of each
// tile. A null array gives an empty set.
std::unordered_set<gx::GxObject*> objectsOf(gx::GxArray* array) {
  std::unordered_set<gx::GxObject*> objects;
  for (unsigned int i = 0; array && i < array->count(); ++i) objects.insert(array->objectAtIndex(i));
  return objects;
}

}  // namespace

RangeBorderBackground* RangeBorderBackground::create(gx::GxArray* tiles, gx::GxArray* excludedTiles, uint32_t colour,
                                                     int mode) {
  auto* background = new RangeBorderBackground();
  return gx::gxCreated(background, background->init(tiles, excludedTiles, colour, mode));
}

RangeBorderBackground::~RangeBorderBackground() {
  if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
  if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
  GX_SAFE_RELEASE(m_batch);
}

// The map, mode and colour fields must be set before buildMesh and updateVertexColor run, since
// both read them. The excluded array may be null, the tile array may not.
bool RangeBorderBackground::init(gx::GxArray* tiles, gx::GxArray* excludedTiles, uint32_t colour, int mode) {
  if (!tiles || tiles->count() == 0 || !MapObject::init(nullptr)) return false;
  m_map = HexMap::getCurrent();
  if (!m_map) return false;
  m_mode = mode;
  const PackedColour packed(colour);
  m_rgb = {packed.r, packed.g, packed.b};
  m_color = m_displayedColor = m_rgb;
  // The alpha from creation stays in m_baseAlpha as the ceiling that later opacity changes scale:
  // 0x5a0000ff gives red 255 and a base alpha of 90.
  m_baseAlpha = m_currentAlpha = packed.a;
  gx::GxShaderCache* shaders = gx::GxShaderCache::sharedShaderCache();
  if (mode == kModeLines) {
    setShaderProgram(ResourceManager::getInstance()->getShaderProgram("range_border_background", false));
  } else if (mode == kModeSolid || mode == kModeFading) {
    setShaderProgram(shaders->programForKey(gx::kGxShader_PositionColor));
  } else if (mode == kModeSprites) {
    setShaderProgram(shaders->programForKey(gx::kGxShader_PositionTextureColor));
  }
  buildMesh(tiles, excludedTiles);
  // buildMesh leaves every vertex clear, so without this call the fill would stay invisible until
  // the next colour or opacity change.
  updateVertexColor();
  m_verticesChanged = m_indicesChanged = true;
  return true;
}

void RangeBorderBackground::buildMesh(gx::GxArray* tiles, gx::GxArray* excludedTiles) {
  m_vertices.clear();
  m_indices.clear();
  if (m_batch) {
    m_batch->removeAllChildrenWithCleanup(true);
    m_batch->cleanup();
  }
  const std::unordered_set<gx::GxObject*> excluded = objectsOf(excludedTiles);
  const std::unordered_set<gx::GxObject*> listed = objectsOf(tiles);
  // Exclusion wins over listing, and a missing neighbour at the map's edge counts as outside.
  auto inSet = [&](HexTile* tile) { return tile && !excluded.count(tile) && listed.count(tile); };
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kPreviewFrame);
  const HexGeometry& geometry = m_map->getGeometry();
  m_vertices.reserve(static_cast<size_t>(tiles->count()) * kHexCellPointCount);
  for (unsigned int i = 0; i < tiles->count(); ++i) {
    auto* tile = dynamic_cast<HexTile*>(tiles->objectAtIndex(i));
    // A skipped tile adds no vertices, so the loop index says nothing about vertex positions;
    // `first` is taken from the array's size instead.
    if (!tile || excluded.count(tile)) continue;
    const int column = tile->getTileX();
    const int row = tile->getTileY();
    const auto first = static_cast<uint32_t>(m_vertices.size());
    for (int k = 0; k < kHexCellPointCount; ++k) {
      const gx::GxPoint point = hexCellPoint(geometry, column, row, k);
      // The points go in as one unbroken run per tile, which updateVertexColor relies on when it
      // finds centres by remainder.
      m_vertices.push_back({point.x, point.y, {0, 0, 0, 0}});
    }
    // Sized for the largest pattern, the 18 indices of mode 2; mode 1 needs 12 and mode 0 at most
    // 6.
    uint32_t group[18];
    size_t count = 0;
    auto addPoints = [&](const uint32_t* points, size_t n) {
      for (size_t p = 0; p < n; ++p) group[count++] = first + points[p];
    };
    if (m_mode == kModeLines) {
      // Only the three eastern sides are tested, because the neighbour across a western side tests
      // that same side as its own eastern one. A tile without listed eastern neighbours adds no
      // lines.
      for (int side = 0; side < 3; ++side) {
        if (inSet(m_map->getNeighbourTile(column, row, kLineNeighbours[side]))) addPoints(kLinePoints[side], 2);
      }
    } else if (m_mode == kModeSolid) {
      addPoints(kSolidPoints, 12);
    } else if (m_mode == kModeFading) {
      addPoints(kFadingPoints, 18);
    } else if (m_mode == kModeSprites && frame) {
      // The batch is made with the first tile that needs it, from the frame's texture. Without the
      // frame there is no batch, and draw then does nothing in this mode.
      if (!m_batch) {
        m_batch = zqutil::PolygonBatchNode::create(frame->getTexture());
        GX_SAFE_RETAIN(m_batch);
        if (m_batch) {
          m_batch->setAnchorPoint(gx::GxPoint(0, 0));
          m_batch->setPosition(gx::GxPoint(0, 0));
          // The batch gets its parent directly instead of through addChild, so it is retained here
          // and visited by draw rather than with the children.
          m_batch->setParent(this);
        }
      }
      if (auto* sprite = m_batch ? zqutil::PolygonBatchIndexNode::create(m_batch, frame) : nullptr) {
        sprite->setCascadeColorEnabled(true);
        sprite->setCascadeOpacityEnabled(true);
        sprite->setOpacity(static_cast<uint8_t>(m_baseAlpha));
        const gx::GxPoint centre = hexCellPoint(geometry, column, row, kCentre);
        sprite->setPosition(centre);
        sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        m_batch->addChild(sprite);
      }
    }
    // The group holds absolute vertex numbers. The ranges keep 16-bit ones counted from their
    // baseVertex, which drawMesh adds back as a byte offset.
    m_indices.addGroup(group, count);
  }
}

// Colours are premultiplied to match the blend function in draw: red 255 at alpha 90 is stored as
// 90.
void RangeBorderBackground::updateVertexColor() {
  const gx::gxColor4B colour{premultiplied(m_rgb.r, m_currentAlpha), premultiplied(m_rgb.g, m_currentAlpha),
                             premultiplied(m_rgb.b, m_currentAlpha), static_cast<uint8_t>(m_currentAlpha)};
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    // In mode 2 the centre stays clear at any alpha, or the hexagon would turn solid.
    const bool clearCentre = m_mode == kModeFading && i % kHexCellPointCount == kCentre;
    m_vertices[i].colour = clearCentre ? gx::gxColor4B{0, 0, 0, 0} : colour;
  }
  if (m_batch) {
    UtilCPP11::visitNodeWithChildrenByType<gx::GxRGBAProtocol>(m_batch, [&colour](gx::GxRGBAProtocol* node) {
      node->setColor({colour.r, colour.g, colour.b});
      node->setOpacity(colour.a);
    });
  }
  // Only the vertices need a new upload; several changes between two draws cost one.
  m_verticesChanged = true;
}

gx::GxAction* RangeBorderBackground::createFadeAction(float duration) {
  // The base alpha is applied to the vertices on top of the node's opacity; fading the node to
  // it as well would show the range at base × base / 255 (a theme alpha of 90 as 31).
  return gx::GxFadeTo::create(duration, 255);
}

void RangeBorderBackground::fadeOutAndRemove(float duration) { vorrak::fadeOutAndRemove(this, this, duration); }

void RangeBorderBackground::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  // The base class has just worked the parent's colour into m_displayedColor, so it has to run
  // first.
  m_rgb = m_displayedColor;
  updateVertexColor();
}

void RangeBorderBackground::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  // Scales the displayed opacity by the base alpha and truncates: opacity 128 with a base of 90
  // gives 45.
  m_currentAlpha = static_cast<int>(static_cast<float>(m_displayedOpacity) * (static_cast<float>(m_baseAlpha) / 255.0f));
  updateVertexColor();
}

void RangeBorderBackground::draw() {
  if (m_mode == kModeSprites) {
    if (!m_batch) return;
    gx::GxTexture2D* texture = m_batch->getTexture();
    // The texture belongs to a sprite frame from the shared cache, so aliased sampling is set for
    // this visit only and undone afterwards.
    if (texture) texture->setAliasTexParameters();
    m_batch->visit();
    if (texture) texture->setAntiAliasTexParameters();
    return;
  }
  // The indices can be empty while vertices exist: a single tile in mode 0 has no neighbour to
  // share a line with.
  if (m_mode > kModeFading || m_vertices.empty() || m_indices.size() == 0) return;
  if (!beginNodeDraw(this)) return;
  gx::glStateBindTexture2D(0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_Position | gx::kGxVertexAttribFlag_Color);
  // The source factor is one because the colours already contain their alpha; multiplying again
  // would darken the fill.
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawMesh();
  // Left bound, these buffers would make later draws that pass client memory pointers read them as
  // buffer offsets.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  ++gx::g_numberOfDraws;
}

void RangeBorderBackground::drawMesh() {
  if (m_verticesChanged) {
    if (!m_vertexBuffer) glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                 GL_STATIC_DRAW);
    m_verticesChanged = false;
  }
  if (m_indicesChanged) {
    const std::vector<uint16_t>& indices = m_indices.getIndices();
    if (!m_indexBuffer) glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    m_indicesChanged = false;
  }
  // Bound again even when nothing was uploaded, since draw unbinds both buffers at its end.
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  const GLenum primitive = m_mode == kModeLines ? GL_LINES : GL_TRIANGLES;
  if (m_mode == kModeLines) glLineWidth(2.5f);
  constexpr GLsizei kStride = sizeof(Vertex);
  for (const MeshIndexRanges::Range& range : m_indices.getRanges()) {
    // The 16-bit indices start from zero in each range, so the attribute pointers move to the
    // range's first vertex: with 12-byte vertices, base vertex 1000 starts at byte 12000.
    const size_t base = range.baseVertex * sizeof(Vertex);
    glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
    // Normalised, so the bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, colour)));
    glDrawElements(primitive, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(range.firstIndex * sizeof(uint16_t)));
  }
  // Line width is global GL state, so it returns to the default for whoever draws lines next.
  if (m_mode == kModeLines) glLineWidth(1.0f);
}

}  // namespace vorrak
