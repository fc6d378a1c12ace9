/*
 * Maps one sprite frame onto the corner points of a stretchable grid and draws them as a single
 * strip. create() retains the frame and then sets the size, which runs layout() at once, so the
 * mesh is filled before the first draw. A size change rebuilds the vertices directly, while a
 * colour or opacity change sets m_dirty and leaves the rebuild to draw(). The tint is stored in
 * the vertices, which is why it needs a new layout.
 */
#include "solvane/gx/StretchBox.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "base/GxLog.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/Mesh.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"

namespace solvane {

namespace {

struct GridPoint {
  int column;
  int row;
};

// Corner points of a 4 × 4 grid (column from the left, row from the top) as one strip.
constexpr GridPoint kStrip[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
                                {3, 2}, {2, 1}, {2, 2}, {1, 1}, {1, 2}, {0, 1}, {0, 2}, {0, 3},
                                {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
// 22 points give 20 triangles: two for each of the nine cells, plus two without area, (3,0) (3,1)
// (3,2) and (0,1) (0,2) (0,3), which take the strip down to the next row of cells.
constexpr uint32_t kVertexCount = sizeof(kStrip) / sizeof(kStrip[0]);

}  // namespace

StretchBox::~StretchBox() {
  GX_SAFE_RELEASE(m_mesh);
  GX_SAFE_RELEASE(m_spriteFrame);
}

StretchBox* StretchBox::create(gx::GxSpriteFrame* frame, const gx::GxSize& size) {
  auto* box = new StretchBox();
  // The frame is retained only after init() succeeds, so the box deleted here holds no reference
  // to it.
  if (!box->init()) {
    delete box;
    return nullptr;
  }
  GX_SAFE_RETAIN(frame);
  box->m_spriteFrame = frame;
  box->setOpacity(255);
  box->setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor));
  box->setContentSize(size);
  return gx::gxAutorelease(box);
}

void StretchBox::setContentSize(const gx::GxSize& size) {
  GxNode::setContentSize(size);
  layout();
}

void StretchBox::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  m_dirty = true;
}

void StretchBox::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  m_dirty = true;
}

void StretchBox::layout() {
  if (!m_mesh) {
    m_mesh = Mesh::create(kVertexCount, true, true, false);
    if (!m_mesh) return;
    m_mesh->retain();
  }
  m_dirty = false;
  m_mesh->rewind();
  if (!m_spriteFrame) return;
  const gx::GxRect& rect = m_spriteFrame->getRect();
  const bool rotated = m_spriteFrame->isRotated();
  const gx::GxSize& untrimmed = m_spriteFrame->getOriginalSize();
  const gx::GxPoint& offset = m_spriteFrame->getOffset();
  const float rx = rect.origin.x, ry = rect.origin.y, rw = rect.size.width, rh = rect.size.height;
  const float ow = untrimmed.width, oh = untrimmed.height;
  // The transparent margins the packer trimmed away.
  const float left = (ow - rw) / 2 + offset.x;
  const float bottom = (oh - rh) / 2 + offset.y;
  // A frame 30 wide, trimmed to 24, with offset.x 1: left is 3 + 1 = 4 and right is 30 - 4 - 24 =
  // 2.
  const float right = ow - left - rw;
  const float top = oh - bottom - rh;

  gx::GxTexture2D* texture = m_spriteFrame->getTexture();
  const gx::GxSize textureSize = texture ? texture->getContentSize() : gx::GxSize(1, 1);
  const float textureWidth = textureSize.width > 0 ? textureSize.width : 1;
  const float textureHeight = textureSize.height > 0 ? textureSize.height : 1;
  const float extentX = std::max(rotated ? rh : rw, 0.f);
  const float extentY = std::max(rotated ? rw : rh, 0.f);
  const float w = m_contentSize.width, h = m_contentSize.height;
  // With those numbers a box 100 wide has its columns at 4, 10, 90 and 98.
  const float xs[4] = {left, ow / 3, w - ow / 3, w - right};
  const float ys[4] = {h - top, h - oh / 3, oh / 3, bottom};
  const float r = m_displayedColor.r / 255.f, g = m_displayedColor.g / 255.f, b = m_displayedColor.b / 255.f;
  const float a = m_displayedOpacity / 255.f;

  for (const GridPoint& point : kStrip) {
    float tx, ty;
    if (!rotated) {
      tx = rx - left + ow * point.column / 3;
      ty = ry - top + oh * point.row / 3;
    } else {
      // A rotated frame lies on its side in the texture: x follows the rows from the bottom up, y
      // the columns.
      tx = rx - bottom + oh * (3 - point.row) / 3;
      ty = ry - left + ow * point.column / 3;
    }
    // The outer points start in the trimmed margin, outside the packed rectangle. With rx 50 the
    // example gives 46 and 76, held at 50 and 74.
    tx = std::clamp(tx, rx, rx + extentX);
    ty = std::clamp(ty, ry, ry + extentY);
    m_mesh->setTexCoord(tx / textureWidth, ty / textureHeight);
    m_mesh->setColor(r, g, b, a);
    m_mesh->addVertex(xs[point.column], ys[point.row], 0);
  }
}

void StretchBox::draw() {
  gx::glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram || !m_mesh) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  gx::GxTexture2D* texture = m_spriteFrame ? m_spriteFrame->getTexture() : nullptr;
  gx::glStateBindTexture2D(texture ? texture->getName() : 0);
  if (m_dirty) layout();
  gx::glStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m_mesh->draw(GL_TRIANGLE_STRIP);
  ++gx::g_numberOfDraws;
  gx::gxCheckGLError("libraries/solvane/src/solvane/gx/StretchBox", "draw", __LINE__);
}

}  // namespace solvane
