/*
 * Draws part of a sprite from its own vertex array, as a triangle fan for the radial type and as
 * strips for the bar. Shapes are worked out in a unit square, with (0,0) at the bottom left and
 * (1,1) at the top right, and setVertex maps them onto the sprite's quad. setPercentage is what
 * builds the vertices. Changing the sprite, type or direction discards them, and draw then shows
 * nothing until setPercentage receives a different value. m_vertexData and m_vertexDataCount must
 * always change together.
 */
#include "effects/GxProgressTimer.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <cstddef>
#include <cstdlib>

#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"

namespace gx {

namespace {
constexpr float kTwoPi = 6.2831855f;
// Corners of the unit square as bits: forward reads (bit 2i+1, bit 2i), reverse (bit 7-2i, bit 6-2i).
constexpr unsigned int kCornerBits = 0x4B;
}  // namespace

GxProgressTimer::~GxProgressTimer() {
  std::free(m_vertexData);
  GX_SAFE_RELEASE(m_sprite);
}

GxProgressTimer* GxProgressTimer::create(GxSprite* sprite) {
  auto* timer = new GxProgressTimer();
  return gxCreated(timer, timer->initWithSprite(sprite));
}

bool GxProgressTimer::initWithSprite(GxSprite* sprite) {
  setPercentage(0);
  discardVertexData();
  setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_type = kGxProgressTimerTypeRadial;
  m_reverseDirection = false;
  setMidpoint(GxPoint(0.5f, 0.5f));
  setBarChangeRate(GxPoint(1, 1));
  setSprite(sprite);
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  return true;
}

// The array's length and layout depend on type and direction, so a change of either must drop it.
// Null data with a count of 0 makes the next update allocate afresh.
void GxProgressTimer::discardVertexData() {
  std::free(m_vertexData);
  m_vertexData = nullptr;
  m_vertexDataCount = 0;
}

void GxProgressTimer::setPercentage(float percentage) {
  // Compared before clamping, so passing 150 while at 100 still runs an update.
  if (m_percentage == percentage) return;
  m_percentage = clampf(percentage, 0, 100);
  updateProgress();
}

void GxProgressTimer::setSprite(GxSprite* sprite) {
  if (m_sprite == sprite) return;
  GX_SAFE_RETAIN(sprite);
  GX_SAFE_RELEASE(m_sprite);
  m_sprite = sprite;
  // The node takes over the sprite's size, so its anchor point refers to the same area.
  if (sprite) setContentSize(sprite->getContentSize());
  discardVertexData();
}

void GxProgressTimer::setType(int type) {
  if (type == m_type) return;
  discardVertexData();
  m_type = type;
}

void GxProgressTimer::setReverseDirection(bool reverse) {
  if (reverse == m_reverseDirection) return;
  m_reverseDirection = reverse;
  discardVertexData();
}

void GxProgressTimer::setMidpoint(const GxPoint& midpoint) {
  m_midpoint = gxpClamp(midpoint, GxPointZero, GxPoint(1, 1));
}

const gxColor3B& GxProgressTimer::getSpriteColor() { return m_sprite ? m_sprite->getColor() : getColor(); }

unsigned char GxProgressTimer::getSpriteOpacity() { return m_sprite ? m_sprite->getOpacity() : getOpacity(); }

void GxProgressTimer::setColor(const gxColor3B& color) {
  if (m_sprite) m_sprite->setColor(color);
  // The sprite holds the colour; this copies the result from its quad into the timer's vertices.
  updateColor();
}

void GxProgressTimer::setOpacity(unsigned char opacity) {
  if (m_sprite) m_sprite->setOpacity(opacity);
  updateColor();
}

// Blends between the bottom-left and top-right texture coordinates: with u from 0.2 to 0.6, an
// alpha.x of 0.25 gives 0.3.
gxTex2F GxProgressTimer::textureCoordFromAlphaPoint(GxPoint alpha) const {
  if (!m_sprite) return {0, 0};
  const gxV3F_C4B_T2F_Quad quad = m_sprite->getQuad();
  const gxTex2F& min = quad.bl.texCoords;
  const gxTex2F& max = quad.tr.texCoords;
  // A rotated frame lies turned in its texture, so moving along the sprite's x runs along the
  // texture's v.
  if (m_sprite->isTextureRectRotated()) std::swap(alpha.x, alpha.y);
  return {min.u * (1 - alpha.x) + max.u * alpha.x, min.v * (1 - alpha.y) + max.v * alpha.y};
}

gxVertex2F GxProgressTimer::vertexFromAlphaPoint(GxPoint alpha) const {
  if (!m_sprite) return {0, 0};
  const gxV3F_C4B_T2F_Quad quad = m_sprite->getQuad();
  const gxVertex3F& min = quad.bl.vertices;
  const gxVertex3F& max = quad.tr.vertices;
  return {min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

// The index must lie within the allocated array; nothing here checks it. Colours are left to
// updateColor.
void GxProgressTimer::setVertex(int index, const GxPoint& alpha) {
  m_vertexData[index].vertices = vertexFromAlphaPoint(alpha);
  m_vertexData[index].texCoords = textureCoordFromAlphaPoint(alpha);
}

void GxProgressTimer::updateColor() {
  if (!m_sprite || !m_vertexData) return;
  const gxColor4B color = m_sprite->getQuad().tl.colors;
  for (int i = 0; i < m_vertexDataCount; ++i) m_vertexData[i].colors = color;
}

// Corners in the order the sweep passes them. Forward gives (1,1), (1,0), (0,0), (0,1), clockwise
// from the top right; reverse gives (0,1), (0,0), (1,0), (1,1), anticlockwise from the top left.
GxPoint GxProgressTimer::boundaryTexCoord(int index) const {
  if (index < 0 || index >= 4) return GxPointZero;
  if (m_reverseDirection) {
    return GxPoint(static_cast<float>((kCornerBits >> (7 - (index << 1))) & 1),
                   static_cast<float>((kCornerBits >> (7 - ((index << 1) + 1))) & 1));
  }
  return GxPoint(static_cast<float>((kCornerBits >> ((index << 1) + 1)) & 1),
                 static_cast<float>((kCornerBits >> (index << 1)) & 1));
}

void GxProgressTimer::updateProgress() {
  if (m_type == kGxProgressTimerTypeRadial) {
    updateRadial();
  } else if (m_type == kGxProgressTimerTypeBar) {
    updateBar();
  }
}

// Builds a fan of midpoint, top point, the corners already passed, and the point where the sweep's
// edge meets the square. At 25 percent forward, with the midpoint in the centre, the ray points
// right and meets the right edge at (1, 0.5). That is index 1, so the fan has four vertices:
// centre, (0.5, 1), (1, 1) and (1, 0.5).
void GxProgressTimer::updateRadial() {
  if (!m_sprite) return;
  const float alpha = m_percentage / 100.0f;
  const float angle = kTwoPi * (m_reverseDirection ? alpha : 1.0f - alpha);
  const GxPoint topMid(m_midpoint.x, 1);
  const GxPoint percentagePt = gxpRotateByAngle(topMid, m_midpoint, angle);

  int index = 0;
  GxPoint hit;
  // At both ends the ray points straight up, so the angle cannot tell empty from full. The index
  // decides instead: 0 leaves a fan without area, 4 includes all the corners.
  if (alpha == 0.0f) {
    hit = topMid;
  } else if (alpha == 1.0f) {
    hit = topMid;
    index = 4;
  } else {
    float minT = FLT_MAX;
    // The sweep starts on the top edge, so that edge is tested as two parts: i = 0 is where the
    // sweep begins and i = 4 where it ends. For i = 4, i % 4 brings back corner 0.
    for (int i = 0; i <= 4; ++i) {
      const int previous = (i + 3) % 4;
      GxPoint edgeA = boundaryTexCoord(i % 4);
      GxPoint edgeB = boundaryTexCoord(previous);
      if (i == 0) edgeB = gxpLerp(edgeA, edgeB, 1 - m_midpoint.x);
      if (i == 4) edgeA = gxpLerp(edgeA, edgeB, 1 - m_midpoint.x);
      float s = 0;
      float t = 0;
      if (gxpLineIntersect(edgeA, edgeB, m_midpoint, percentagePt, &s, &t)) {
        // Both parts of the top edge lie on one line and give the same t, so only s can tell which
        // part was hit. The other edges need no such test, as the nearest crossing ahead of the
        // ray wins.
        if ((i == 0 || i == 4) && !(s >= 0 && s <= 1)) continue;
        if (t >= 0 && t < minT) {
          minT = t;
          index = i;
        }
      }
    }
    hit = gxpAdd(m_midpoint, gxpMult(gxpSub(percentagePt, m_midpoint), minT));
  }

  const int count = index + 3;
  // The count changes when the ray passes a corner. While it stays the same, the vertices already
  // in place are kept and only the last one moves.
  if (count != m_vertexDataCount) {
    std::free(m_vertexData);
    m_vertexData = static_cast<gxV2F_C4B_T2F*>(std::calloc(static_cast<size_t>(count), sizeof(gxV2F_C4B_T2F)));
    GX_ASSERT(m_vertexData != nullptr, "GxProgressTimer. Not enough memory");
    if (!m_vertexData) {
      m_vertexDataCount = 0;
      return;
    }
    m_vertexDataCount = count;
    // The new array is zeroed, colours included, and updateColor loops up to m_vertexDataCount, so
    // the count must be set first.
    updateColor();
    setVertex(0, m_midpoint);
    setVertex(1, topMid);
    for (int i = 0; i < index; ++i) setVertex(i + 2, boundaryTexCoord(i));
  } else {
    updateColor();
  }
  setVertex(m_vertexDataCount - 1, hit);
}

// Finds the filled rectangle around the midpoint, then slides it back into the unit square. With
// midpoint (0, 0.5), change rate (1, 0) and 40 percent, half is (0.2, 0.5); x runs from -0.2 to
// 0.2 and slides to 0 to 0.4, while y stays full.
void GxProgressTimer::updateBar() {
  if (!m_sprite) return;
  const float alpha = m_percentage / 100.0f;
  const GxPoint half = gxpMult(GxPoint((1 - m_barChangeRate.x) + alpha * m_barChangeRate.x,
                                       (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y),
                               0.5f);
  GxPoint min = gxpSub(m_midpoint, half);
  GxPoint max = gxpAdd(m_midpoint, half);
  if (min.x < 0) {
    max.x += -min.x;
    min.x = 0;
  }
  if (max.x > 1) {
    min.x -= max.x - 1;
    max.x = 1;
  }
  if (min.y < 0) {
    max.y += -min.y;
    min.y = 0;
  }
  if (max.y > 1) {
    min.y -= max.y - 1;
    max.y = 1;
  }

  if (!m_reverseDirection) {
    if (!m_vertexData) {
      m_vertexData = static_cast<gxV2F_C4B_T2F*>(std::calloc(4, sizeof(gxV2F_C4B_T2F)));
      GX_ASSERT(m_vertexData != nullptr, "GxProgressTimer. Not enough memory");
      if (!m_vertexData) return;
      m_vertexDataCount = 4;
    }
    setVertex(0, GxPoint(min.x, max.y));
    setVertex(1, GxPoint(min.x, min.y));
    setVertex(2, GxPoint(max.x, max.y));
    setVertex(3, GxPoint(max.x, min.y));
  } else {
    // Reverse shows what lies beside the rectangle: vertices 0 to 3 span the left border to min.x,
    // and 4 to 7 span max.x to the right border. The four outer vertices never move, so they are
    // set once, on allocation.
    if (!m_vertexData) {
      m_vertexData = static_cast<gxV2F_C4B_T2F*>(std::calloc(8, sizeof(gxV2F_C4B_T2F)));
      GX_ASSERT(m_vertexData != nullptr, "GxProgressTimer. Not enough memory");
      if (!m_vertexData) return;
      m_vertexDataCount = 8;
      setVertex(0, GxPoint(0, 1));
      setVertex(1, GxPoint(0, 0));
      setVertex(6, GxPoint(1, 1));
      setVertex(7, GxPoint(1, 0));
    }
    setVertex(2, GxPoint(min.x, max.y));
    setVertex(3, GxPoint(min.x, min.y));
    setVertex(4, GxPoint(max.x, max.y));
    setVertex(5, GxPoint(max.x, min.y));
  }
  updateColor();
}

void GxProgressTimer::draw() {
  if (!m_vertexData || !m_sprite) return;
  glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  const gxBlendFunc blend = m_sprite->getBlendFunc();
  glStateBlendFunc(blend.src, blend.dst);
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
  glStateBindTexture2D(m_sprite->getTexture() ? m_sprite->getTexture()->getName() : 0);
  const auto stride = static_cast<GLsizei>(sizeof(gxV2F_C4B_T2F));
  const auto* base = reinterpret_cast<const char*>(m_vertexData);
  glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gxV2F_C4B_T2F, vertices));
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gxV2F_C4B_T2F, texCoords));
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(gxV2F_C4B_T2F, colors));
  if (m_type == kGxProgressTimerTypeRadial) {
    glDrawArrays(GL_TRIANGLE_FAN, 0, m_vertexDataCount);
    ++g_numberOfDraws;
  } else if (m_type == kGxProgressTimerTypeBar) {
    if (!m_reverseDirection) {
      glDrawArrays(GL_TRIANGLE_STRIP, 0, m_vertexDataCount);
      ++g_numberOfDraws;
    } else {
      // Two separate strips, because a single one would join vertices 2 to 5 and fill the gap.
      glDrawArrays(GL_TRIANGLE_STRIP, 0, m_vertexDataCount / 2);
      glDrawArrays(GL_TRIANGLE_STRIP, 4, m_vertexDataCount / 2);
      g_numberOfDraws += 2;
    }
  } else {
    ++g_numberOfDraws;
  }
}

}  // namespace gx
