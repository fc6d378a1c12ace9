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

static_assert(sizeof(GxPoint) == 2 * sizeof(float), "strip vertices go to GL as two floats");

GxMotionStreak::~GxMotionStreak() {
  GX_SAFE_RELEASE(m_pTexture);
  std::free(m_pPointState);
  std::free(m_pPointVertexes);
  std::free(m_pVertices);
  std::free(m_pColorPointer);
  std::free(m_pTexCoords);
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
  GxNode::setPosition(GxPointZero);
  setAnchorPoint(GxPointZero);
  ignoreAnchorPointForPosition(true);
  m_bStartingPositionInitialized = false;
  m_tPositionR = GxPointZero;
  m_bFastMode = true;
  if (minSeg == -1.0f) minSeg = stroke / 5.0f;
  m_fMinSeg = minSeg * minSeg;
  m_fStroke = stroke;
  m_fFadeDelta = 1.0f / fade;
  m_uMaxPoints = static_cast<unsigned int>(fade * 60.0f) + 2;
  m_uNuPoints = 0;
  m_uPreviousNuPoints = 0;

  const size_t n = m_uMaxPoints;
  m_pPointState = static_cast<float*>(std::calloc(n, sizeof(float)));
  m_pPointVertexes = static_cast<GxPoint*>(std::calloc(n, sizeof(GxPoint)));
  m_pVertices = static_cast<GxPoint*>(std::calloc(n * 2, sizeof(GxPoint)));
  m_pTexCoords = static_cast<gxTex2F*>(std::calloc(n * 2, sizeof(gxTex2F)));
  m_pColorPointer = static_cast<gxColor4B*>(std::calloc(n * 2, sizeof(gxColor4B)));
  if (!m_pPointState || !m_pPointVertexes || !m_pVertices || !m_pTexCoords || !m_pColorPointer) return false;

  m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  setTexture(texture);
  setColor(color);
  scheduleUpdate();
  return true;
}

void GxMotionStreak::setPosition(const GxPoint& position) {
  m_bStartingPositionInitialized = true;
  m_tPositionR = position;
}

void GxMotionStreak::tintWithColor(const gxColor3B& color) {
  setColor(color);
  for (unsigned int i = 0; i < m_uNuPoints * 2; ++i) {
    m_pColorPointer[i].r = color.r;
    m_pColorPointer[i].g = color.g;
    m_pColorPointer[i].b = color.b;
  }
}

void GxMotionStreak::setTexture(GxTexture2D* texture) {
  if (m_pTexture == texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_pTexture);
  m_pTexture = texture;
}

unsigned char GxMotionStreak::getOpacity() {
  GX_ASSERT(false, "Opacity no supported");
  return 0;
}

void GxMotionStreak::setOpacity(unsigned char) { GX_ASSERT(false, "Set opacity no supported"); }

void GxMotionStreak::update(float delta) {
  if (!m_bStartingPositionInitialized) return;

  const float step = delta * m_fFadeDelta;
  unsigned int mov = 0;
  for (unsigned int i = 0; i < m_uNuPoints; ++i) {
    m_pPointState[i] -= step;
    if (m_pPointState[i] <= 0) {
      ++mov;
      continue;
    }
    const unsigned int to = i - mov;
    if (mov > 0) {
      m_pPointState[to] = m_pPointState[i];
      m_pPointVertexes[to] = m_pPointVertexes[i];
      m_pVertices[to * 2] = m_pVertices[i * 2];
      m_pVertices[to * 2 + 1] = m_pVertices[i * 2 + 1];
      for (unsigned int k = 0; k < 2; ++k) {
        m_pColorPointer[to * 2 + k].r = m_pColorPointer[i * 2 + k].r;
        m_pColorPointer[to * 2 + k].g = m_pColorPointer[i * 2 + k].g;
        m_pColorPointer[to * 2 + k].b = m_pColorPointer[i * 2 + k].b;
      }
    }
    const auto alpha = static_cast<GLubyte>(m_pPointState[to] * 255.0f);
    m_pColorPointer[to * 2].a = alpha;
    m_pColorPointer[to * 2 + 1].a = alpha;
  }
  m_uNuPoints -= mov;

  bool append = m_uNuPoints < m_uMaxPoints;
  if (append && m_uNuPoints > 0) {
    const bool closeToNewest = gxpDistanceSQ(m_pPointVertexes[m_uNuPoints - 1], m_tPositionR) < m_fMinSeg;
    const bool closeToSecond =
        m_uNuPoints > 1 && gxpDistanceSQ(m_pPointVertexes[m_uNuPoints - 2], m_tPositionR) < m_fMinSeg * 2;
    if (closeToNewest || closeToSecond) append = false;
  }
  if (append) {
    const unsigned int n = m_uNuPoints;
    m_pPointVertexes[n] = m_tPositionR;
    m_pPointState[n] = 1.0f;
    const gxColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, 255};
    m_pColorPointer[n * 2] = color;
    m_pColorPointer[n * 2 + 1] = color;
    if (m_bFastMode) {
      if (n > 1) {
        gxVertexPolylineToStrip(m_pPointVertexes, m_fStroke, m_pVertices, n, 1);
      } else if (n == 1) {
        gxVertexPolylineToStrip(m_pPointVertexes, m_fStroke, m_pVertices, 0, 2);
      }
    }
    ++m_uNuPoints;
  }
  if (!m_bFastMode) gxVertexPolylineToStrip(m_pPointVertexes, m_fStroke, m_pVertices, 0, m_uNuPoints);

  if (m_uNuPoints && m_uPreviousNuPoints != m_uNuPoints) {
    const float texDelta = 1.0f / static_cast<float>(m_uNuPoints);
    for (unsigned int k = 0; k < m_uNuPoints; ++k) {
      m_pTexCoords[k * 2] = {0, texDelta * static_cast<float>(k)};
      m_pTexCoords[k * 2 + 1] = {1, texDelta * static_cast<float>(k)};
    }
    m_uPreviousNuPoints = m_uNuPoints;
  }
}

void GxMotionStreak::draw() {
  if (m_uNuPoints <= 1 || !m_pTexture) return;
  glStateEnable(m_eGLServerState);
  GX_ASSERT(m_pShaderProgram, "No shader program set for this node");
  if (!m_pShaderProgram) return;
  m_pShaderProgram->use();
  m_pShaderProgram->setUniformsForBuiltins();
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
  glStateBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
  glStateBindTexture2D(m_pTexture->getName());
  glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pVertices);
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoords);
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_pColorPointer);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_uNuPoints * 2));
  ++g_uNumberOfDraws;
}

}  // namespace gx
