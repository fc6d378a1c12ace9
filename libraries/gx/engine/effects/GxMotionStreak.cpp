/*
 * Lays samples along the path of a moving head and draws them as a textured triangle strip that
 * fades with age. setPosition only records the head; update does the work: it ages and compacts
 * the samples, appends one if the head has moved far enough, then refreshes the texture
 * coordinates. The arrays run in parallel, oldest sample first, with one state and point per
 * sample but two vertices, colours and texture coordinates. draw passes these arrays to GL as they
 * stand, so they must stay in step.
 */
#include "effects/GxMotionStreak.h"

#include <GLES2/gl2.h>

#include <cstdlib>

#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "base/GxVertex.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

// draw passes stride 0 and reads m_vertices as packed float pairs, so padding or a wider type in
// GxPoint would garble the strip.
static_assert(sizeof(GxPoint) == 2 * sizeof(float), "strip vertices go to GL as two floats");

GxMotionStreak::~GxMotionStreak() {
  GX_SAFE_RELEASE(m_texture);
  std::free(m_pointState);
  std::free(m_pointVertexes);
  std::free(m_vertices);
  std::free(m_colorPointer);
  std::free(m_texCoords);
}

GxMotionStreak* GxMotionStreak::create(float fade, float minSeg, float stroke, const gxColor3B& color,
                                       const char* path) {
  GX_ASSERT(path != nullptr, "Invalid filename");
  if (!path) return nullptr;
  GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(path);
  return create(fade, minSeg, stroke, color, texture);
}

GxMotionStreak* GxMotionStreak::create(float fade, float minSeg, float stroke, const gxColor3B& color,
                                       GxTexture2D* texture) {
  auto* streak = new GxMotionStreak();
  return gxCreated(streak, streak->initWithFade(fade, minSeg, stroke, color, texture));
}

bool GxMotionStreak::initWithFade(float fade, float minSeg, float stroke, const gxColor3B& color,
                                  GxTexture2D* texture) {
  // The qualified call places the node itself; this class's override would move the head and mark
  // the start as known.
  GxNode::setPosition(GxPointZero);
  setAnchorPoint(GxPointZero);
  ignoreAnchorPointForPosition(true);
  m_startingPositionInitialized = false;
  m_positionR = GxPointZero;
  m_fastMode = true;
  // With stroke 10 and minSeg -1 the distance is 2, stored as 4 because update compares squared
  // distances.
  if (minSeg == -1.0f) minSeg = stroke / 5.0f;
  m_minSeg = minSeg * minSeg;
  m_stroke = stroke;
  m_fadeDelta = 1.0f / fade;
  // Room for one sample per frame at 60 frames a second plus two spare: a fade of 0.5 gives 32.
  m_maxPoints = static_cast<unsigned int>(fade * 60.0f) + 2;
  m_nuPoints = 0;
  m_previousNuPoints = 0;

  const size_t n = m_maxPoints;
  m_pointState = static_cast<float*>(std::calloc(n, sizeof(float)));
  m_pointVertexes = static_cast<GxPoint*>(std::calloc(n, sizeof(GxPoint)));
  m_vertices = static_cast<GxPoint*>(std::calloc(n * 2, sizeof(GxPoint)));
  m_texCoords = static_cast<gxTex2F*>(std::calloc(n * 2, sizeof(gxTex2F)));
  m_colorPointer = static_cast<gxColor4B*>(std::calloc(n * 2, sizeof(gxColor4B)));
  // Arrays that were allocated stay in their members, and the destructor frees them; free accepts
  // the null ones.
  if (!m_pointState || !m_pointVertexes || !m_vertices || !m_texCoords || !m_colorPointer) return false;

  m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  setTexture(texture);
  setColor(color);
  scheduleUpdate();
  return true;
}

void GxMotionStreak::setPosition(const GxPoint& position) {
  m_startingPositionInitialized = true;
  m_positionR = position;
}

void GxMotionStreak::tintWithColor(const gxColor3B& color) {
  setColor(color);
  // Alpha is left alone, since it carries the fade of each sample.
  for (unsigned int i = 0; i < m_nuPoints * 2; ++i) {
    m_colorPointer[i].r = color.r;
    m_colorPointer[i].g = color.g;
    m_colorPointer[i].b = color.b;
  }
}

void GxMotionStreak::setTexture(GxTexture2D* texture) {
  if (m_texture == texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
}

unsigned char GxMotionStreak::getOpacity() {
  GX_ASSERT(false, "Opacity no supported");
  return 0;
}

void GxMotionStreak::setOpacity(unsigned char) { GX_ASSERT(false, "Set opacity no supported"); }

void GxMotionStreak::update(float delta) {
  // Without a known start the first sample would be laid at the default head position and a ribbon
  // drawn from there.
  if (!m_startingPositionInitialized) return;

  const float step = delta * m_fadeDelta;
  unsigned int mov = 0;
  // Compacts in place: mov counts the expired samples so far, and each survivor moves down by that
  // many slots. If samples 0 and 1 expire, sample 2 goes to slot 0. Writing to a lower slot than
  // the one being read never destroys unread data.
  for (unsigned int i = 0; i < m_nuPoints; ++i) {
    m_pointState[i] -= step;
    if (m_pointState[i] <= 0) {
      ++mov;
      continue;
    }
    const unsigned int to = i - mov;
    if (mov > 0) {
      m_pointState[to] = m_pointState[i];
      m_pointVertexes[to] = m_pointVertexes[i];
      m_vertices[to * 2] = m_vertices[i * 2];
      m_vertices[to * 2 + 1] = m_vertices[i * 2 + 1];
      for (unsigned int k = 0; k < 2; ++k) {
        m_colorPointer[to * 2 + k].r = m_colorPointer[i * 2 + k].r;
        m_colorPointer[to * 2 + k].g = m_colorPointer[i * 2 + k].g;
        m_colorPointer[to * 2 + k].b = m_colorPointer[i * 2 + k].b;
      }
    }
    // The state falls from 1 to 0 over the fade time and serves as alpha, so 0.5 becomes 127.
    // Alpha is computed here for every survivor, which is why the move above copies only r, g and
    // b.
    const auto alpha = static_cast<GLubyte>(m_pointState[to] * 255.0f);
    m_colorPointer[to * 2].a = alpha;
    m_colorPointer[to * 2 + 1].a = alpha;
  }
  m_nuPoints -= mov;

  bool append = m_nuPoints < m_maxPoints;
  if (append && m_nuPoints > 0) {
    // The head must be clear of the last two samples. Distances are squared, so the doubled limit
    // for the second newest means about 1.41 times the minimum distance.
    const bool closeToNewest = gxpDistanceSQ(m_pointVertexes[m_nuPoints - 1], m_positionR) < m_minSeg;
    const bool closeToSecond =
        m_nuPoints > 1 && gxpDistanceSQ(m_pointVertexes[m_nuPoints - 2], m_positionR) < m_minSeg * 2;
    if (closeToNewest || closeToSecond) append = false;
  }
  if (append) {
    const unsigned int n = m_nuPoints;
    m_pointVertexes[n] = m_positionR;
    m_pointState[n] = 1.0f;
    const gxColor4B color = {m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, 255};
    m_colorPointer[n * 2] = color;
    m_colorPointer[n * 2 + 1] = color;
    if (m_fastMode) {
      // Fast mode computes only the new sample's two vertices. A single sample has no direction,
      // so nothing is computed for the first one, and the second computes both.
      if (n > 1) {
        gxVertexPolylineToStrip(m_pointVertexes, m_stroke, m_vertices, n, 1);
      } else if (n == 1) {
        gxVertexPolylineToStrip(m_pointVertexes, m_stroke, m_vertices, 0, 2);
      }
    }
    ++m_nuPoints;
  }
  if (!m_fastMode) gxVertexPolylineToStrip(m_pointVertexes, m_stroke, m_vertices, 0, m_nuPoints);

  // The coordinates depend only on index and count, so they stay valid when one sample expires and
  // another is added in the same update. Four samples get v of 0, 0.25, 0.5 and 0.75.
  if (m_nuPoints && m_previousNuPoints != m_nuPoints) {
    const float texDelta = 1.0f / static_cast<float>(m_nuPoints);
    for (unsigned int k = 0; k < m_nuPoints; ++k) {
      m_texCoords[k * 2] = {0, texDelta * static_cast<float>(k)};
      m_texCoords[k * 2 + 1] = {1, texDelta * static_cast<float>(k)};
    }
    m_previousNuPoints = m_nuPoints;
  }
}

void GxMotionStreak::draw() {
  // A ribbon needs two samples; in fast mode a lone one has no computed vertices yet.
  if (m_nuPoints <= 1 || !m_texture) return;
  glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  glStateBindTexture2D(m_texture->getName());
  glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_vertices);
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords);
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colorPointer);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_nuPoints * 2));
  ++g_numberOfDraws;
}

}  // namespace gx
