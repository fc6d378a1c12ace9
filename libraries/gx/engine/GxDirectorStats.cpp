/*
 * Shows frame rate, seconds per frame and draw calls in the corner of the window. createStatsLabel
 * builds three labels over one digit texture, and drawScene calls showStats once per drawn frame
 * while statistics are on. Counts and time gather in m_frames and m_accumDt until the texts are
 * refreshed, while the draw counter restarts each time.
 */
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
// Adding and removing the texture must use the same key, or a rebuild would find the old texture
// in the cache.
constexpr const char* kStatsTextureKey = "gx_fps_images";
}  // namespace

void GxDirector::setDisplayStats(bool displayStats) {
  m_displayStats = displayStats;
  // Labels survive being switched off, so switching on again reuses them.
  if (displayStats && (!m_fpsLabel || !m_spfLabel)) createStatsLabel();
}

void GxDirector::releaseStatsLabels() {
  GX_SAFE_RELEASE_NULL(m_fpsLabel);
  GX_SAFE_RELEASE_NULL(m_spfLabel);
  GX_SAFE_RELEASE_NULL(m_drawsLabel);
}

void GxDirector::createStatsLabel() {
  GxTextureCache* textures = GxTextureCache::sharedTextureCache();
  if (m_fpsLabel && m_spfLabel) {
    // The labels are released before their texture is removed, so that the image is loaded afresh
    // below.
    releaseStatsLabels();
    textures->removeTextureForKey(kStatsTextureKey);
    GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  // The default pixel format is shared by all texture loading, so each way out of this function
  // has to put it back.
  const GxTexture2DPixelFormat remembered = GxTexture2D::defaultAlphaPixelFormat();
  GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_RGBA4444);

  auto* image = new GxImage();
  if (!image->initWithImageData(kGxStatsDigitsPng, kGxStatsDigitsPngSize, GxImage::kFmtUnKnown, 0, 0, 8)) {
    // After a failed load the labels stay null, and showStats then draws nothing.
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

  // Sized for a design height of 320; a height of 640 doubles the labels.
  const float scale = m_openGLView ? m_openGLView->getDesignResolutionSize().height / 320.0f : 1.0f;
  const auto make = [&](const char* text) {
    auto* label = new GxLabelAtlas();
    // Cells are 12 by 32 and start at '.', so '0' is the third cell, after '.' and '/'.
    label->initWithString(text, texture, 12, 32, '.');
    label->setIgnoreContentScaleFactor(true);
    label->setString(text);  // texture coordinates in pixels from here on
    label->setScale(scale);
    return label;
  };
  m_fpsLabel = make("00.0");
  m_spfLabel = make("0.000");
  m_drawsLabel = make("000");
  GxTexture2D::setDefaultAlphaPixelFormat(remembered);

  const GxPoint origin = getVisibleOrigin();
  // Three rows, 17 scaled units apart: draws on top, seconds per frame in the middle, frame rate
  // at the visible origin.
  m_drawsLabel->setPosition(GxPoint(origin.x, origin.y + 34 * scale));
  m_spfLabel->setPosition(GxPoint(origin.x, origin.y + 17 * scale));
  m_fpsLabel->setPosition(origin);
}

void GxDirector::showStats() {
  ++m_frames;
  m_accumDt += m_deltaTime;
  if (m_displayStats && m_fpsLabel && m_spfLabel && m_drawsLabel) {
    // Averaging over half a second keeps the numbers readable: 31 frames in 0.517 s show as 60.0.
    if (m_accumDt > 0.5f) {
      char text[32];  // room for any float or count the formats can print
      std::snprintf(text, sizeof(text), "%.3f", m_secondsPerFrame);
      m_spfLabel->setString(text);
      m_frameRate = static_cast<float>(m_frames) / m_accumDt;
      m_frames = 0;
      m_accumDt = 0;
      std::snprintf(text, sizeof(text), "%.1f", m_frameRate);
      m_fpsLabel->setString(text);
      // Read before the labels are visited, so this frame's own labels are not in the figure.
      std::snprintf(text, sizeof(text), "%4lu", static_cast<unsigned long>(g_numberOfDraws));
      m_drawsLabel->setString(text);
    }
    m_drawsLabel->visit();
    m_fpsLabel->visit();
    m_spfLabel->visit();
  }
  // Reset on every call, not just on a refresh, so the printed number covers one frame and not
  // half a second.
  g_numberOfDraws = 0;
}

}  // namespace gx
