#include <cstdio>

#include "GxDirector.h"
#include "GxDirectorStatsImage.h"
#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "labels/GxLabelAtlas.h"
#include "platform/linux/GxEGLView.h"
#include "shaders/GxDrawCounter.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {
constexpr const char* kStatsTextureKey = "gx_fps_images";
}  // namespace

void GxDirector::setDisplayStats(bool displayStats) {
  m_bDisplayStats = displayStats;
  if (displayStats && (!m_pFPSLabel || !m_pSPFLabel)) createStatsLabel();
}

void GxDirector::releaseStatsLabels() {
  GX_SAFE_RELEASE_NULL(m_pFPSLabel);
  GX_SAFE_RELEASE_NULL(m_pSPFLabel);
  GX_SAFE_RELEASE_NULL(m_pDrawsLabel);
}

void GxDirector::createStatsLabel() {
  GxTextureCache* textures = GxTextureCache::sharedTextureCache();
  if (m_pFPSLabel && m_pSPFLabel) {
    releaseStatsLabels();
    textures->removeTextureForKey(kStatsTextureKey);
    GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  const GxTexture2DPixelFormat remembered = GxTexture2D::defaultAlphaPixelFormat();
  GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_RGBA4444);

  auto* image = new GxImage();
  if (!image->initWithImageData(kGxStatsDigitsPng, kGxStatsDigitsPngSize, GxImage::kFmtUnKnown, 0, 0, 8)) {
    image->release();
    engineLog("%s", "Fails: init fps_images");
    GxTexture2D::setDefaultAlphaPixelFormat(remembered);
    return;
  }
  GxTexture2D* texture = textures->addUIImage(image, kStatsTextureKey);
  image->release();
  if (!texture) {
    GxTexture2D::setDefaultAlphaPixelFormat(remembered);
    return;
  }

  const float scale = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize().height / 320.0f : 1.0f;
  const auto make = [&](const char* text) {
    auto* label = new GxLabelAtlas();
    label->initWithString(text, texture, 12, 32, '.');
    label->setIgnoreContentScaleFactor(true);
    label->setString(text);  // texture coordinates in pixels from here on
    label->setScale(scale);
    return label;
  };
  m_pFPSLabel = make("00.0");
  m_pSPFLabel = make("0.000");
  m_pDrawsLabel = make("000");
  GxTexture2D::setDefaultAlphaPixelFormat(remembered);

  const GxPoint origin = getVisibleOrigin();
  m_pDrawsLabel->setPosition(GxPoint(origin.x, origin.y + 34 * scale));
  m_pSPFLabel->setPosition(GxPoint(origin.x, origin.y + 17 * scale));
  m_pFPSLabel->setPosition(origin);
}

void GxDirector::showStats() {
  ++m_uFrames;
  m_fAccumDt += m_fDeltaTime;
  if (m_bDisplayStats && m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
    if (m_fAccumDt > 0.5f) {
      char text[32];  // room for any float or count the formats can print
      std::snprintf(text, sizeof(text), "%.3f", m_fSecondsPerFrame);
      m_pSPFLabel->setString(text);
      m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
      m_uFrames = 0;
      m_fAccumDt = 0;
      std::snprintf(text, sizeof(text), "%.1f", m_fFrameRate);
      m_pFPSLabel->setString(text);
      std::snprintf(text, sizeof(text), "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
      m_pDrawsLabel->setString(text);
    }
    m_pDrawsLabel->visit();
    m_pFPSLabel->visit();
    m_pSPFLabel->visit();
  }
  g_uNumberOfDraws = 0;
}

}  // namespace gx
