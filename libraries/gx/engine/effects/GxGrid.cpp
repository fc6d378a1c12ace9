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

namespace gx {

namespace {

// 16-bit indices address at most this many vertices.
constexpr unsigned long kMaxGridVertices = 65536;

}  // namespace

GxGridBase::~GxGridBase() {
  GX_SAFE_RELEASE(m_pTexture);
  GX_SAFE_RELEASE(m_pGrabber);
}

bool GxGridBase::initWithSize(const GxSize& gridSize) {
  const GxSize s = GxDirector::sharedDirector()->getWinSizeInPixels();
  const auto potWide = static_cast<unsigned int>(gxNextPowerOfTwo(static_cast<unsigned int>(s.width)));
  const auto potHigh = static_cast<unsigned int>(gxNextPowerOfTwo(static_cast<unsigned int>(s.height)));
  std::vector<unsigned char> bytes;
  try {
    bytes.assign(static_cast<size_t>(potWide) * potHigh * 4, 0);
  } catch (const std::bad_alloc&) {
    engineLog("GxGrid: not enough memory.");
    return false;
  }
  auto* texture = new GxTexture2D();
  texture->initWithData(bytes.data(), kGxTexture2DPixelFormat_RGBA8888, potWide, potHigh, s);
  const bool ok = initWithSize(gridSize, texture, false);
  texture->release();
  return ok;
}

bool GxGridBase::initWithSize(const GxSize& gridSize, GxTexture2D* texture, bool flipped) {
  const auto columns = static_cast<unsigned long>(gridSize.width);
  const auto rows = static_cast<unsigned long>(gridSize.height);
  if (!(gridSize.width >= 1 && gridSize.height >= 1) || gridSize.width > kMaxGridVertices ||
      gridSize.height > kMaxGridVertices || vertexCount(columns, rows) > kMaxGridVertices || !texture) {
    engineLog("GxGrid: grid size %.0f x %.0f not supported.", gridSize.width, gridSize.height);
    return false;
  }
  m_bActive = false;
  m_nReuseGrid = 0;
  m_sGridSize = gridSize;
  texture->retain();
  GX_SAFE_RELEASE(m_pTexture);
  m_pTexture = texture;
  m_bTextureFlipped = flipped;
  const GxSize content = m_pTexture->getContentSize();
  m_obStep = GxPoint(content.width / m_sGridSize.width, content.height / m_sGridSize.height);
  GX_SAFE_RELEASE(m_pGrabber);
  m_pGrabber = new GxGrabber();
  m_pGrabber->grab(m_pTexture);
  m_pShaderProgram = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture);
  buildVertexArrays();
  return true;
}

void GxGridBase::setActive(bool active) {
  m_bActive = active;
  if (!active && GxDirector::sharedDirectorHasScheduler()) {
    GxDirector* director = GxDirector::sharedDirector();
    director->setProjection(director->getProjection());
  }
}

void GxGridBase::beforeDraw() {
  GxDirector* director = GxDirector::sharedDirector();
  m_directorProjection = director->getProjection();
  const GxSize size = director->getWinSizeInPixels();
  glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
  mxGLMatrixMode(GX_PROJECTION);
  mxGLLoadIdentity();
  mxMat4 ortho;
  mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1, 1);
  mxGLMultMatrix(&ortho);
  mxGLMatrixMode(GX_MODELVIEW);
  mxGLLoadIdentity();
  m_pGrabber->beforeRender(m_pTexture);
}

void GxGridBase::afterDraw(GxNode* target) {
  m_pGrabber->afterRender(m_pTexture);
  GxDirector::sharedDirector()->setProjection(m_directorProjection);
  GxCamera* camera = target->getCamera();
  if (camera->isDirty()) {
    const GxPoint offset = target->getAnchorPointInPoints();
    mxGLTranslatef(offset.x, offset.y, 0);
    camera->locate();
    mxGLTranslatef(-offset.x, -offset.y, 0);
  }
  glStateBindTexture2D(m_pTexture->getName());
  blit();
}

void GxGridBase::blit() { GX_ASSERT(false, ""); }

void GxGridBase::reuse() { GX_ASSERT(false, ""); }

void GxGridBase::buildVertexArrays() { GX_ASSERT(false, ""); }

bool GxGridBase::checkPosition(const GxPoint& pos, unsigned int columns, unsigned int rows) const {
  const bool whole = pos.x >= 0 && pos.y >= 0 && pos.x == static_cast<float>(static_cast<unsigned int>(pos.x)) &&
                     pos.y == static_cast<float>(static_cast<unsigned int>(pos.y));
  GX_ASSERT(whole, "Numbers must be integers");
  if (!whole) return false;
  const bool inside = pos.x < columns && pos.y < rows;
  GX_ASSERT(inside, "Grid position out of range");
  return inside;
}

void GxGridBase::drawMesh(const float* vertices, const float* texCoordinates, const uint16_t* indices) {
  const auto count = static_cast<GLsizei>(m_sGridSize.width * m_sGridSize.height * 6);
  glStateEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_TexCoords);
  m_pShaderProgram->use();
  m_pShaderProgram->setUniformsForBuiltins();
  glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoordinates);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
  ++g_uNumberOfDraws;
}

GxGrid3D::~GxGrid3D() {
  std::free(m_pVertices);
  std::free(m_pOriginalVertices);
  std::free(m_pTexCoordinates);
  std::free(m_pIndices);
}

GxGrid3D* GxGrid3D::create(const GxSize& gridSize) {
  auto* grid = new GxGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize));
}

GxGrid3D* GxGrid3D::create(const GxSize& gridSize, GxTexture2D* texture, bool flipped) {
  auto* grid = new GxGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize, texture, flipped));
}

gxVertex3F GxGrid3D::vertex(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  if (!checkPosition(pos, w + 1, h + 1)) return gxVertex3F{0, 0, 0};
  const float* v = m_pVertices + (static_cast<unsigned int>(pos.x) * (h + 1) + static_cast<unsigned int>(pos.y)) * 3;
  return gxVertex3F{v[0], v[1], v[2]};
}

gxVertex3F GxGrid3D::originalVertex(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  if (!checkPosition(pos, w + 1, h + 1)) return gxVertex3F{0, 0, 0};
  const float* v =
      m_pOriginalVertices + (static_cast<unsigned int>(pos.x) * (h + 1) + static_cast<unsigned int>(pos.y)) * 3;
  return gxVertex3F{v[0], v[1], v[2]};
}

void GxGrid3D::setVertex(const GxPoint& pos, const gxVertex3F& vertex) {
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  if (!checkPosition(pos, w + 1, h + 1)) return;
  float* v = m_pVertices + (static_cast<unsigned int>(pos.x) * (h + 1) + static_cast<unsigned int>(pos.y)) * 3;
  v[0] = vertex.x;
  v[1] = vertex.y;
  v[2] = vertex.z;
}

void GxGrid3D::blit() { drawMesh(m_pVertices, m_pTexCoordinates, m_pIndices); }

void GxGrid3D::reuse() {
  if (m_nReuseGrid > 0) {
    const auto points = static_cast<size_t>((m_sGridSize.width + 1) * (m_sGridSize.height + 1));
    std::memcpy(m_pOriginalVertices, m_pVertices, points * 3 * sizeof(float));
    --m_nReuseGrid;
  }
}

void GxGrid3D::buildVertexArrays() {
  const float width = static_cast<float>(m_pTexture->getPixelsWide());
  const float height = static_cast<float>(m_pTexture->getPixelsHigh());
  const float imageH = m_pTexture->getContentSizeInPixels().height;
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  const size_t points = static_cast<size_t>(w + 1) * (h + 1);

  std::free(m_pVertices);
  std::free(m_pOriginalVertices);
  std::free(m_pTexCoordinates);
  std::free(m_pIndices);
  m_pVertices = static_cast<float*>(std::calloc(points * 3, sizeof(float)));
  m_pOriginalVertices = static_cast<float*>(std::calloc(points * 3, sizeof(float)));
  m_pTexCoordinates = static_cast<float*>(std::calloc(points * 2, sizeof(float)));
  m_pIndices = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(w) * h * 6, sizeof(uint16_t)));

  for (unsigned int x = 0; x < w; ++x) {
    for (unsigned int y = 0; y < h; ++y) {
      const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
      const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
      const unsigned int a = x * (h + 1) + y, b = (x + 1) * (h + 1) + y;
      const unsigned int c = (x + 1) * (h + 1) + y + 1, d = x * (h + 1) + y + 1;
      const uint16_t cell[6] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(d),
                                static_cast<uint16_t>(b), static_cast<uint16_t>(c), static_cast<uint16_t>(d)};
      std::memcpy(m_pIndices + 6 * (y * w + x), cell, sizeof(cell));

      const unsigned int corner[4] = {a, b, c, d};
      const float xs[4] = {x1, x2, x2, x1};
      const float ys[4] = {y1, y1, y2, y2};
      for (int k = 0; k < 4; ++k) {
        float* v = m_pVertices + corner[k] * 3;
        v[0] = xs[k];
        v[1] = ys[k];
        v[2] = 0;
        float* tex = m_pTexCoordinates + corner[k] * 2;
        tex[0] = xs[k] / width;
        tex[1] = m_bTextureFlipped ? (imageH - ys[k]) / height : ys[k] / height;
      }
    }
  }
  std::memcpy(m_pOriginalVertices, m_pVertices, points * 3 * sizeof(float));
}

GxTiledGrid3D::~GxTiledGrid3D() {
  std::free(m_pVertices);
  std::free(m_pOriginalVertices);
  std::free(m_pTexCoordinates);
  std::free(m_pIndices);
}

GxTiledGrid3D* GxTiledGrid3D::create(const GxSize& gridSize) {
  auto* grid = new GxTiledGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize));
}

GxTiledGrid3D* GxTiledGrid3D::create(const GxSize& gridSize, GxTexture2D* texture, bool flipped) {
  auto* grid = new GxTiledGrid3D();
  return gxCreated(grid, grid->initWithSize(gridSize, texture, flipped));
}

gxQuad3 GxTiledGrid3D::tile(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  gxQuad3 quad{};
  if (!checkPosition(pos, w, h)) return quad;
  std::memcpy(&quad, m_pVertices + (h * static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y)) * 12,
              sizeof(quad));
  return quad;
}

gxQuad3 GxTiledGrid3D::originalTile(const GxPoint& pos) const {
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  gxQuad3 quad{};
  if (!checkPosition(pos, w, h)) return quad;
  std::memcpy(&quad,
              m_pOriginalVertices + (h * static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y)) * 12,
              sizeof(quad));
  return quad;
}

void GxTiledGrid3D::setTile(const GxPoint& pos, const gxQuad3& quad) {
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  if (!checkPosition(pos, w, h)) return;
  std::memcpy(m_pVertices + (h * static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y)) * 12, &quad,
              sizeof(quad));
}

void GxTiledGrid3D::blit() { drawMesh(m_pVertices, m_pTexCoordinates, m_pIndices); }

void GxTiledGrid3D::reuse() {
  if (m_nReuseGrid > 0) {
    const auto tiles = static_cast<size_t>(m_sGridSize.width * m_sGridSize.height);
    std::memcpy(m_pOriginalVertices, m_pVertices, tiles * 12 * sizeof(float));
    --m_nReuseGrid;
  }
}

void GxTiledGrid3D::buildVertexArrays() {
  const float width = static_cast<float>(m_pTexture->getPixelsWide());
  const float height = static_cast<float>(m_pTexture->getPixelsHigh());
  const float imageH = m_pTexture->getContentSizeInPixels().height;
  const auto w = static_cast<unsigned int>(m_sGridSize.width), h = static_cast<unsigned int>(m_sGridSize.height);
  const size_t tiles = static_cast<size_t>(w) * h;

  std::free(m_pVertices);
  std::free(m_pOriginalVertices);
  std::free(m_pTexCoordinates);
  std::free(m_pIndices);
  m_pVertices = static_cast<float*>(std::calloc(tiles * 12, sizeof(float)));
  m_pOriginalVertices = static_cast<float*>(std::calloc(tiles * 12, sizeof(float)));
  m_pTexCoordinates = static_cast<float*>(std::calloc(tiles * 8, sizeof(float)));
  m_pIndices = static_cast<uint16_t*>(std::calloc(tiles * 6, sizeof(uint16_t)));

  auto v = [&](float y) { return m_bTextureFlipped ? (imageH - y) / height : y / height; };
  for (unsigned int x = 0; x < w; ++x) {
    for (unsigned int y = 0; y < h; ++y) {
      const unsigned int n = x * h + y;
      const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
      const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
      const float corners[12] = {x1, y1, 0, x2, y1, 0, x1, y2, 0, x2, y2, 0};
      std::memcpy(m_pVertices + n * 12, corners, sizeof(corners));
      const float tex[8] = {x1 / width, v(y1), x2 / width, v(y1), x1 / width, v(y2), x2 / width, v(y2)};
      std::memcpy(m_pTexCoordinates + n * 8, tex, sizeof(tex));
    }
  }
  for (size_t n = 0; n < tiles; ++n) {
    const auto base = static_cast<uint16_t>(4 * n);
    const uint16_t quad[6] = {base,
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 3)};
    std::memcpy(m_pIndices + n * 6, quad, sizeof(quad));
  }
  std::memcpy(m_pOriginalVertices, m_pVertices, tiles * 12 * sizeof(float));
}

}  // namespace gx
