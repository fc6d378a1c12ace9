/*
 * Captures a node's drawing in a texture and redraws it as a deformable mesh. Initialisation
 * checks the size, takes the texture and grabber, derives the cell step and then has the subclass
 * build its arrays. Each frame beforeDraw redirects rendering, and afterDraw restores it and calls
 * the subclass's blit, which passes its arrays to drawMesh. One subclass shares points between
 * neighbouring cells, the other gives each tile its own corners. Both keep a current and an
 * original copy of the positions, so effects can compute from the undistorted shape.
 */
#include "effects/GxGrid.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/GxLog.h"
#include "effects/GxGridGrabber.h"
#include "labels/GxTextUtils.h"
#include "math/GxCamera.h"
#include "math/mxMat4.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxNode.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

namespace {

// 16-bit indices address at most this many vertices.
constexpr unsigned long kMaxGridVertices = 65536;

}  // namespace

// Gives back the texture reference and the grabber taken in initWithSize. The shader program is
// not released, because it was stored without a retain.
GxGridBase::~GxGridBase() {
  GX_SAFE_RELEASE(m_texture);
  GX_SAFE_RELEASE(m_grabber);
}

bool GxGridBase::initWithSize(const GxSize& gridSize) {
  const GxSize s = GxDirector::sharedDirector()->getWinSizeInPixels();
  const auto potWide = static_cast<unsigned int>(gxNextPowerOfTwo(static_cast<unsigned int>(s.width)));
  const auto potHigh = static_cast<unsigned int>(gxNextPowerOfTwo(static_cast<unsigned int>(s.height)));
  std::vector<unsigned char> bytes;
  try {
    // Four zero bytes per pixel; a texture of 1024 x 512 takes 2,097,152 bytes.
    bytes.assign(static_cast<size_t>(potWide) * potHigh * 4, 0);
  } catch (const std::bad_alloc&) {
    engineLog("GxGrid: not enough memory.");
    return false;
  }
  auto* texture = new GxTexture2D();
  // The window size goes in as the content size, so the mesh spans the window and not the
  // power-of-two padding.
  texture->initWithData(bytes.data(), kGxTexture2DPixelFormat_RGBA8888, potWide, potHigh, s);
  const bool ok = initWithSize(gridSize, texture, false);
  // Drops the creating reference. On success the grid holds its own; on failure this frees the
  // texture.
  texture->release();
  return ok;
}

bool GxGridBase::initWithSize(const GxSize& gridSize, GxTexture2D* texture, bool flipped) {
  const auto columns = static_cast<unsigned long>(gridSize.width);
  const auto rows = static_cast<unsigned long>(gridSize.height);
  // The comparison is negated so that a NaN size is refused too. vertexCount is virtual, so the
  // limit depends on the mesh: the shared-point grid accepts 255 x 255 cells (256·256 = 65,536
  // points) but not 256 x 255, while the tiled grid accepts 128 x 128 tiles. These checks come
  // before any member changes, so a refused size leaves an initialised grid as it was.
  if (!(gridSize.width >= 1 && gridSize.height >= 1) || gridSize.width > kMaxGridVertices ||
      gridSize.height > kMaxGridVertices || vertexCount(columns, rows) > kMaxGridVertices || !texture) {
    engineLog("GxGrid: grid size %.0f x %.0f not supported.", gridSize.width, gridSize.height);
    return false;
  }
  m_active = false;
  m_reuseGrid = 0;
  m_gridSize = gridSize;
  // Retaining before releasing keeps the texture alive when the caller passes the one already
  // held.
  texture->retain();
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
  m_textureFlipped = flipped;
  const GxSize content = m_texture->getContentSize();
  // Size of one cell: content 480 wide with 16 columns gives a step of 30.
  m_step = GxPoint(content.width / m_gridSize.width, content.height / m_gridSize.height);
  GX_SAFE_RELEASE(m_grabber);
  m_grabber = new GxGrabber();
  m_grabber->grab(m_texture);
  m_shaderProgram = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture);
  // Must come last, since the overrides read the texture, grid size, step and flip flag set above.
  buildVertexArrays();
  return true;
}

void GxGridBase::setActive(bool active) {
  m_active = active;
  if (!active && GxDirector::sharedDirectorHasScheduler()) {
    GxDirector* director = GxDirector::sharedDirector();
    // The mode stays the same; the call is made for its effect of loading the director's
    // projection again.
    director->setProjection(director->getProjection());
  }
}

void GxGridBase::beforeDraw() {
  GxDirector* director = GxDirector::sharedDirector();
  // Remembered for afterDraw, which uses it to undo the matrices loaded below.
  m_directorProjection = director->getProjection();
  const GxSize size = director->getWinSizeInPixels();
  // The batch is flushed before the viewport, matrices and render target change, so quads queued
  // earlier are not drawn with the grid's state.
  gxFlushQuadBatch();
  glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
  mxGLMatrixMode(GX_PROJECTION);
  mxGLLoadIdentity();
  mxMat4 ortho;
  // One unit equals one pixel, with the origin at the bottom left.
  mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1, 1);
  mxGLMultMatrix(&ortho);
  mxGLMatrixMode(GX_MODELVIEW);
  mxGLLoadIdentity();
  m_grabber->beforeRender(m_texture);
}

// Pairs with beforeDraw and relies on the projection saved there. Rendering has to leave the
// texture before the mesh samples it, and the director's projection has to be back before the
// camera adds its transform.
void GxGridBase::afterDraw(GxNode* target) {
  m_grabber->afterRender(m_texture);
  GxDirector::sharedDirector()->setProjection(m_directorProjection);
  GxCamera* camera = target->getCamera();
  if (camera->isDirty()) {
    const GxPoint offset = target->getAnchorPointInPoints();
    // Moves the camera's pivot to the anchor point: the last translation acts on vertices first,
    // so an anchor at (50,20) sits at the origin when the camera transform applies, and is then
    // moved back.
    mxGLTranslatef(offset.x, offset.y, 0);
    camera->locate();
    mxGLTranslatef(-offset.x, -offset.y, 0);
  }
  // drawMesh binds no texture itself, so this has to precede blit.
  glStateBindTexture2D(m_texture->getName());
  blit();
}

void GxGridBase::blit() { GX_ASSERT(false, ""); }

void GxGridBase::reuse() { GX_ASSERT(false, ""); }

// Like blit and reuse, this has to be overridden. It is the first of the three to be reached,
// because initWithSize calls it.
void GxGridBase::buildVertexArrays() { GX_ASSERT(false, ""); }

bool GxGridBase::checkPosition(const GxPoint& pos, unsigned int columns, unsigned int rows) const {
  // A whole number survives the round trip through unsigned int, whereas 2.5 comes back as 2 and
  // is refused. The sign is tested first because converting a negative float to unsigned is
  // undefined.
  const bool whole = pos.x >= 0 && pos.y >= 0 && pos.x == static_cast<float>(static_cast<unsigned int>(pos.x)) &&
                     pos.y == static_cast<float>(static_cast<unsigned int>(pos.y));
  GX_ASSERT(whole, "Numbers must be integers");
  // The result is returned as well as asserted, so callers stay within their arrays where asserts
  // are compiled out.
  if (!whole) return false;
  const bool inside = pos.x < columns && pos.y < rows;
  GX_ASSERT(inside, "Grid position out of range");
  return inside;
}

void GxGridBase::drawMesh(const float* vertices, const float* texCoordinates, const uint16_t* indices) {
  // Both mesh kinds use two triangles, six indices, per cell: 4 x 3 cells give 72.
  const auto count = static_cast<GLsizei>(m_gridSize.width * m_gridSize.height * 6);
  glStateEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_TexCoords);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoordinates);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
  ++g_numberOfDraws;
}

// The arrays come from calloc, hence free. They are still null if initialisation was refused,
// which free ignores.
GxGrid3D::~GxGrid3D() {
  std::free(m_vertices);
  std::free(m_originalVertices);
  std::free(m_texCoordinates);
  std::free(m_indices);
}

GxGrid3D* GxGrid3D::create(const GxSize& gridSize) {
  auto* grid = new GxGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize));
}

GxGrid3D* GxGrid3D::create(const GxSize& gridSize, GxTexture2D* texture, bool flipped) {
  auto* grid = new GxGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize, texture, flipped));
}

// Points are stored column by column, h + 1 to a column, three floats each. With h = 3, position
// (2,1) is point 2·4 + 1 = 9 and starts at float 27. Positions run up to and including w and h,
// and a refused one yields a zero vertex.
gxVertex3F GxGrid3D::vertex(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  if (!checkPosition(pos, w + 1, h + 1)) return gxVertex3F{0, 0, 0};
  const float* v = m_vertices + (static_cast<unsigned int>(pos.x) * (h + 1) + static_cast<unsigned int>(pos.y)) * 3;
  return gxVertex3F{v[0], v[1], v[2]};
}

// Reads the copy that setVertex leaves alone; it changes in buildVertexArrays and reuse.
gxVertex3F GxGrid3D::originalVertex(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  if (!checkPosition(pos, w + 1, h + 1)) return gxVertex3F{0, 0, 0};
  const float* v =
      m_originalVertices + (static_cast<unsigned int>(pos.x) * (h + 1) + static_cast<unsigned int>(pos.y)) * 3;
  return gxVertex3F{v[0], v[1], v[2]};
}

// Moves a point shared by up to four cells, so all of them stretch with it. The next blit shows
// the change, as the array is read from client memory at each draw.
void GxGrid3D::setVertex(const GxPoint& pos, const gxVertex3F& vertex) {
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  if (!checkPosition(pos, w + 1, h + 1)) return;
  float* v = m_vertices + (static_cast<unsigned int>(pos.x) * (h + 1) + static_cast<unsigned int>(pos.y)) * 3;
  v[0] = vertex.x;
  v[1] = vertex.y;
  v[2] = vertex.z;
}

void GxGrid3D::blit() { drawMesh(m_vertices, m_texCoordinates, m_indices); }

// Each call uses up one pending reuse; with none pending the originals stay as they are.
void GxGrid3D::reuse() {
  if (m_reuseGrid > 0) {
    const auto points = static_cast<size_t>((m_gridSize.width + 1) * (m_gridSize.height + 1));
    std::memcpy(m_originalVertices, m_vertices, points * 3 * sizeof(float));
    --m_reuseGrid;
  }
}

void GxGrid3D::buildVertexArrays() {
  // Texture coordinates are divided by the full texture size, padding included: content 800 wide
  // in a 1024 texture ends at 800/1024 = 0.78125, so the padding stays off the mesh.
  const float width = static_cast<float>(m_texture->getPixelsWide());
  const float height = static_cast<float>(m_texture->getPixelsHigh());
  const float imageH = m_texture->getContentSizeInPixels().height;
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  const size_t points = static_cast<size_t>(w + 1) * (h + 1);

  // Initialisation can run again on the same grid, so arrays from an earlier build are freed
  // first.
  std::free(m_vertices);
  std::free(m_originalVertices);
  std::free(m_texCoordinates);
  std::free(m_indices);
  m_vertices = static_cast<float*>(std::calloc(points * 3, sizeof(float)));
  m_originalVertices = static_cast<float*>(std::calloc(points * 3, sizeof(float)));
  m_texCoordinates = static_cast<float*>(std::calloc(points * 2, sizeof(float)));
  m_indices = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(w) * h * 6, sizeof(uint16_t)));

  for (unsigned int x = 0; x < w; ++x) {
    for (unsigned int y = 0; y < h; ++y) {
      const float x1 = x * m_step.x, x2 = x1 + m_step.x;
      const float y1 = y * m_step.y, y2 = y1 + m_step.y;
      // Corners anticlockwise from the bottom left. In a 2 x 2 grid, cell (0,0) has a = 0, b = 3,
      // c = 4, d = 1 and the triangles 0,3,1 and 3,4,1. The size check in initWithSize keeps the
      // highest index at or below 65,535, so the narrowing casts lose nothing.
      const unsigned int a = x * (h + 1) + y, b = (x + 1) * (h + 1) + y;
      const unsigned int c = (x + 1) * (h + 1) + y + 1, d = x * (h + 1) + y + 1;
      const uint16_t cell[6] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(d),
                                static_cast<uint16_t>(b), static_cast<uint16_t>(c), static_cast<uint16_t>(d)};
      // Cells are laid out row by row here, unlike the points. This affects the order of drawing,
      // not the shape.
      std::memcpy(m_indices + 6 * (y * w + x), cell, sizeof(cell));

      const unsigned int corner[4] = {a, b, c, d};
      const float xs[4] = {x1, x2, x2, x1};
      const float ys[4] = {y1, y1, y2, y2};
      // Neighbouring cells write their common points again with the same position, up to rounding.
      for (int k = 0; k < 4; ++k) {
        float* v = m_vertices + corner[k] * 3;
        v[0] = xs[k];
        v[1] = ys[k];
        v[2] = 0;
        float* tex = m_texCoordinates + corner[k] * 2;
        tex[0] = xs[k] / width;
        // A flipped texture is mirrored within the image height, not the padded height: with 480
        // in 512, y = 0 maps to 0.9375 and y = 480 to 0.
        tex[1] = m_textureFlipped ? (imageH - ys[k]) / height : ys[k] / height;
      }
    }
  }
  std::memcpy(m_originalVertices, m_vertices, points * 3 * sizeof(float));
}

GxTiledGrid3D::~GxTiledGrid3D() {
  std::free(m_vertices);
  std::free(m_originalVertices);
  std::free(m_texCoordinates);
  std::free(m_indices);
}

GxTiledGrid3D* GxTiledGrid3D::create(const GxSize& gridSize) {
  auto* grid = new GxTiledGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize));
}

GxTiledGrid3D* GxTiledGrid3D::create(const GxSize& gridSize, GxTexture2D* texture, bool flipped) {
  auto* grid = new GxTiledGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize, texture, flipped));
}

// A tile is 12 floats, four corners of three, stored column by column: with h = 3, tile (2,1) is
// number 7 and starts at float 84. The copy needs gxQuad3 to be packed, with its corners in the
// order buildVertexArrays writes. A refused position returns a zeroed quad.
gxQuad3 GxTiledGrid3D::tile(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  gxQuad3 quad{};
  if (!checkPosition(pos, w, h)) return quad;
  std::memcpy(&quad, m_vertices + (h * static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y)) * 12,
              sizeof(quad));
  return quad;
}

gxQuad3 GxTiledGrid3D::originalTile(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  gxQuad3 quad{};
  if (!checkPosition(pos, w, h)) return quad;
  std::memcpy(&quad,
              m_originalVertices + (h * static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y)) * 12,
              sizeof(quad));
  return quad;
}

// Corners belong to one tile, so moving them opens gaps and leaves the neighbours in place. The
// original copy is not touched.
void GxTiledGrid3D::setTile(const GxPoint& pos, const gxQuad3& quad) {
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  if (!checkPosition(pos, w, h)) return;
  std::memcpy(m_vertices + (h * static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y)) * 12, &quad,
              sizeof(quad));
}

void GxTiledGrid3D::blit() { drawMesh(m_vertices, m_texCoordinates, m_indices); }

void GxTiledGrid3D::reuse() {
  if (m_reuseGrid > 0) {
    const auto tiles = static_cast<size_t>(m_gridSize.width * m_gridSize.height);
    std::memcpy(m_originalVertices, m_vertices, tiles * 12 * sizeof(float));
    --m_reuseGrid;
  }
}

void GxTiledGrid3D::buildVertexArrays() {
  const float width = static_cast<float>(m_texture->getPixelsWide());
  const float height = static_cast<float>(m_texture->getPixelsHigh());
  const float imageH = m_texture->getContentSizeInPixels().height;
  const auto w = static_cast<unsigned int>(m_gridSize.width), h = static_cast<unsigned int>(m_gridSize.height);
  const size_t tiles = static_cast<size_t>(w) * h;

  std::free(m_vertices);
  std::free(m_originalVertices);
  std::free(m_texCoordinates);
  std::free(m_indices);
  m_vertices = static_cast<float*>(std::calloc(tiles * 12, sizeof(float)));
  m_originalVertices = static_cast<float*>(std::calloc(tiles * 12, sizeof(float)));
  m_texCoordinates = static_cast<float*>(std::calloc(tiles * 8, sizeof(float)));
  m_indices = static_cast<uint16_t*>(std::calloc(tiles * 6, sizeof(uint16_t)));

  auto v = [&](float y) { return m_textureFlipped ? (imageH - y) / height : y / height; };
  for (unsigned int x = 0; x < w; ++x) {
    for (unsigned int y = 0; y < h; ++y) {
      const unsigned int n = x * h + y;
      const float x1 = x * m_step.x, x2 = x1 + m_step.x;
      const float y1 = y * m_step.y, y2 = y1 + m_step.y;
      // Order bottom left, bottom right, top left, top right, matching gxQuad3, the texture
      // coordinates and the indices below.
      const float corners[12] = {x1, y1, 0, x2, y1, 0, x1, y2, 0, x2, y2, 0};
      std::memcpy(m_vertices + n * 12, corners, sizeof(corners));
      const float tex[8] = {x1 / width, v(y1), x2 / width, v(y1), x1 / width, v(y2), x2 / width, v(y2)};
      std::memcpy(m_texCoordinates + n * 8, tex, sizeof(tex));
    }
  }
  for (size_t n = 0; n < tiles; ++n) {
    // Tile 2 starts at vertex 8 and gets 8,9,10 and 9,10,11, two triangles sharing the diagonal
    // from bottom right to top left. With the largest grid allowed, 16,384 tiles, the last index
    // is 65,535.
    const auto base = static_cast<uint16_t>(4 * n);
    const uint16_t quad[6] = {base,
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 3)};
    std::memcpy(m_indices + n * 6, quad, sizeof(quad));
  }
  // Both copies start out equal, so an effect that reads the originals before any move sees the
  // flat mesh.
  std::memcpy(m_originalVertices, m_vertices, tiles * 12 * sizeof(float));
}

}  // namespace gx
