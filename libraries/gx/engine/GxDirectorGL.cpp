/*
 * Holds the director's OpenGL ES side: start-up settings, projection and viewport, coordinate
 * conversion, clearing and presenting, and the teardown of shared caches. setDefaultValues and
 * initGL run from init without a view; setOpenGLView later supplies the window size and applies
 * the stored projection. m_winSizeInPoints feeds the viewport, both built-in projections and the
 * conversions, so it has to be right before any of them is used. Sprites are collected in a quad
 * batch, so code that changes GL state or ends a frame flushes the batch first.
 */
#include <GLES2/gl2.h>

#include <cstring>

#include "GxConfiguration.h"
#include "GxDirector.h"
#include "animation/GxAnimationCache.h"
#include "base/GxLog.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "files/GxFileUtils.h"
#include "files/GxUserDefault.h"
#include "input/GxAccelerometer.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxLabelBMFont.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxNotificationCenter.h"
#include "platform/linux/GxEGLView.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxProgramClock.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"
#include "shaders/GxQuadBatch.h"

// The director's GL side: the view, projection, GL defaults, clear and present, and the input
// objects it owns.

namespace gx {

namespace {

const char* const kSourceFile = "libraries/gx/engine/GxDirector";

// Animation time counted in frames rather than read from a clock: 120 frames at an interval of
// 1/60 give 2 seconds. The guard keeps a shader's time query from creating a director as a side
// effect.
double animationSeconds() {
  if (!GxDirector::sharedDirectorHasScheduler()) return 0.0;
  GxDirector* director = GxDirector::sharedDirector();
  return director->getTotalFrames() * director->getAnimationInterval();
}

}  // namespace

void GxDirector::setDefaultValues() {
  GxConfiguration* conf = GxConfiguration::sharedConfiguration();
  const double fps = conf->getNumber("gx.fps", 60.0);
  // The setting is a rate and the director keeps an interval: 60 becomes 1/60, about 0.0167 s.
  m_oldAnimationInterval = m_animationInterval = 1.0 / fps;
  m_displayStats = conf->getBool("gx.display_fps", false);
  const char* projection = conf->getCString("gx.gl.projection", "3d");
  // The choice is only stored here; setGLDefaultValues applies it once there is a view. An unknown
  // name trips the assertion and leaves m_projection as it was.
  if (std::strcmp(projection, "3d") == 0)
    m_projection = kGxDirectorProjection3D;
  else if (std::strcmp(projection, "2d") == 0)
    m_projection = kGxDirectorProjection2D;
  else if (std::strcmp(projection, "custom") == 0)
    m_projection = kGxDirectorProjectionCustom;
  else
    GX_ASSERT(false, "Invalid projection value");

  const char* pngFormat = conf->getCString("gx.texture.pixel_format_for_png", "rgba8888");
  // An unknown format name is passed over silently and the texture default stays as it is.
  if (std::strcmp(pngFormat, "rgba8888") == 0)
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_RGBA8888);
  else if (std::strcmp(pngFormat, "rgba4444") == 0)
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_RGBA4444);
  else if (std::strcmp(pngFormat, "rgba5551") == 0)
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_RGB5A1);
  GxTexture2D::setPVRImagesPremultipliedAlpha(conf->getBool("gx.texture.pvrv2_has_alpha_premultiplied", false));
}

void GxDirector::initGL() {
  // The function looks the director up at each call, so it holds no pointer. releaseGL uninstalls
  // it.
  gxSetProgramClock(animationSeconds);
  m_touchDispatcher = new GxTouchDispatcher();
  m_touchDispatcher->init();
  m_keypadDispatcher = new GxKeypadDispatcher();
  m_accelerometer = new GxAccelerometer();
}

void GxDirector::releaseGL() {
  GX_SAFE_RELEASE_NULL(m_touchDispatcher);
  GX_SAFE_RELEASE_NULL(m_keypadDispatcher);
  // The accelerometer is not reference counted here, so it is deleted instead of released.
  GX_SAFE_DELETE(m_accelerometer);
  gxSetProgramClock(nullptr);
}

// Needs a current GL context, because it sets GL state at once. Passing the view already in use
// does nothing, so it cannot serve to reapply the defaults; setGLDefaultValues does that.
void GxDirector::setOpenGLView(GxEGLView* view) {
  GX_ASSERT(view, "opengl view should not be null");
  if (!view || view == m_openGLView) return;
  GxConfiguration* conf = GxConfiguration::sharedConfiguration();
  conf->gatherGPUInfo();
  conf->dumpInfo();
  m_openGLView = view;
  // Must come before setGLDefaultValues, which derives the viewport and projection from this size.
  m_winSizeInPoints = view->getDesignResolutionSize();
  setGLDefaultValues();
  gxCheckGLError(kSourceFile, "setOpenGLView", 409);
  view->setTouchDelegate(m_touchDispatcher);
  if (m_touchDispatcher) m_touchDispatcher->setDispatchEvents(true);
}

void GxDirector::setGLDefaultValues() {
  GX_ASSERT(m_openGLView, "opengl view should not be null");
  setAlphaBlending(true);
  setDepthTest(false);
  setProjection(m_projection);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// The blend for premultiplied colours: result = source + destination * (1 - source alpha). A
// half-transparent white stored as 0.5 over a 0.4 background gives 0.5 + 0.4 * 0.5 = 0.7. Switched
// off, the source simply replaces the destination.
void GxDirector::setAlphaBlending(bool on) {
  if (on)
    glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  else
    glStateBlendFunc(GL_ONE, GL_ZERO);
  gxCheckGLError(kSourceFile, "setAlphaBlending", 528);
}

void GxDirector::setDepthTest(bool on) {
  if (on) {
    glClearDepthf(1.0f);
    // Sprites collected so far were meant for the old depth state, so they are drawn before it
    // changes.
    gxFlushQuadBatch();
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so sprites on the same plane still cover one another in drawing order.
    glDepthFunc(GL_LEQUAL);
  } else {
    gxFlushQuadBatch();
    glDisable(GL_DEPTH_TEST);
  }
  gxCheckGLError(kSourceFile, "setDepthTest", 555);
}

// Both built-in cases replace the projection matrix and leave the modelview matrix selected, which
// later drawing expects. The perspective case divides by the window height, so that must not be
// zero.
void GxDirector::setProjection(GxDirectorProjection projection) {
  const GxSize size = m_winSizeInPoints;
  setViewport();
  switch (projection) {
    case kGxDirectorProjection2D: {
      mxGLMatrixMode(GX_PROJECTION);
      mxGLLoadIdentity();
      mxMat4 ortho;
      // One unit is one point with the origin at the bottom left: in a 480 by 320 window, x = 480
      // lands on the right edge.
      mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
      mxGLMultMatrix(&ortho);
      mxGLMatrixMode(GX_MODELVIEW);
      mxGLLoadIdentity();
      break;
    }
    case kGxDirectorProjection3D: {
      const float zeye = getZEye();
      mxGLMatrixMode(GX_PROJECTION);
      mxGLLoadIdentity();
      mxMat4 perspective;
      // The camera sits zeye in front of the z = 0 plane and the far limit is twice that, so nodes
      // can recede as far behind the plane as the camera is in front of it.
      mxMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zeye * 2);
      mxGLMultMatrix(&perspective);
      mxGLMatrixMode(GX_MODELVIEW);
      mxGLLoadIdentity();
      mxVec3 eye, center, up;
      mxVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
      mxVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
      mxVec3Fill(&up, 0.0f, 1.0f, 0.0f);
      mxMat4 lookAt;
      mxMat4LookAt(&lookAt, &eye, &center, &up);
      mxGLMultMatrix(&lookAt);
      break;
    }
    case kGxDirectorProjectionCustom:
      // Without a delegate the current matrices stay in force.
      if (m_projectionDelegate) m_projectionDelegate->updateProjection();
      break;
    default:
      engineLog("gx: Director: unrecognized projection");
      break;
  }
  // Stored last, so a delegate that calls getProjection during updateProjection still sees the
  // previous value.
  m_projection = projection;
}

void GxDirector::setViewport() {
  if (m_openGLView)
    m_openGLView->setViewPortInPoints(0, 0, m_winSizeInPoints.width, m_winSizeInPoints.height);
}

// The distance at which a 60 degree view just fits the window height at z = 0. For a height of 320
// it is about 276.7, and 276.7 * tan(30) is about 159.7, close to half the height.
float GxDirector::getZEye() const { return m_winSizeInPoints.height / 1.1566f; }

GxSize GxDirector::getVisibleSize() const { return m_openGLView ? m_openGLView->getVisibleSize() : GxSize(0, 0); }

GxPoint GxDirector::getVisibleOrigin() const {
  return m_openGLView ? m_openGLView->getVisibleOrigin() : GxPoint(0, 0);
}

// Runs the drawing transform backwards: the view point becomes a clip-space point, which the
// inverse matrix takes back to the world. It uses the matrices current at the time of the call, so
// calling it in the middle of a visit would include that node's transform.
GxPoint GxDirector::convertToGL(const GxPoint& uiPoint) {
  mxMat4 projection, modelView, transform, inverse;
  mxGLGetMatrix(GX_PROJECTION, &projection);
  mxGLGetMatrix(GX_MODELVIEW, &modelView);
  mxMat4Multiply(&transform, &projection, &modelView);
  // A transform that cannot be inverted returns the point unchanged.
  if (!mxMat4Inverse(&inverse, &transform)) return uiPoint;
  // Elements 14 and 15 are the depth and w of the transformed origin, so this is the clip depth of
  // the z = 0 plane as the camera faces it.
  const float zClip = transform.mat[14] / transform.mat[15];
  const GxSize glSize = m_winSizeInPoints;
  mxVec3 clip, glCoord;
  // Maps the window to -1..1 and flips y. In a 480 by 320 window, (120, 80) becomes (-0.5, 0.5),
  // which is about (120, 240) in the world.
  mxVec3Fill(&clip, 2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip);
  mxVec3TransformCoord(&glCoord, &clip, &inverse);
  return GxPoint(glCoord.x, glCoord.y);
}

GxPoint GxDirector::convertToUI(const GxPoint& glPoint) {
  mxMat4 projection, modelView, transform;
  mxGLGetMatrix(GX_PROJECTION, &projection);
  mxGLGetMatrix(GX_MODELVIEW, &modelView);
  mxMat4Multiply(&transform, &projection, &modelView);
  mxVec3 position, clip;
  mxVec3Fill(&position, glPoint.x, glPoint.y, 0.0f);
  mxVec3TransformCoord(&clip, &position, &transform);
  const GxSize glSize = m_winSizeInPoints;
  // The reverse mapping: clip (-0.5, 0.5) gives 480 * 0.25 = 120 and 320 * 0.25 = 80.
  return GxPoint(glSize.width * (clip.x * 0.5f + 0.5f), glSize.height * (0.5f - clip.y * 0.5f));
}

void GxDirector::setTouchDispatcher(GxTouchDispatcher* touchDispatcher) {
  if (touchDispatcher == m_touchDispatcher) return;
  GX_SAFE_RETAIN(touchDispatcher);
  GX_SAFE_RELEASE(m_touchDispatcher);
  m_touchDispatcher = touchDispatcher;
}

void GxDirector::setKeypadDispatcher(GxKeypadDispatcher* keypadDispatcher) {
  // There is no test for the same pointer; retaining first means that passing the current
  // dispatcher leaves its count unchanged.
  GX_SAFE_RETAIN(keypadDispatcher);
  GX_SAFE_RELEASE(m_keypadDispatcher);
  m_keypadDispatcher = keypadDispatcher;
}

GxAccelerometer* GxDirector::getAccelerometer() { return m_accelerometer; }

void GxDirector::setAccelerometer(GxAccelerometer* accelerometer) {
  // Without this test, setting the current accelerometer again would delete it and keep the
  // dangling pointer.
  if (accelerometer == m_accelerometer) return;
  delete m_accelerometer;
  m_accelerometer = accelerometer;
}

void GxDirector::clearFrame() {
  // Quads left in the batch belong before the clear; drawn later, they would appear on top of the
  // new frame.
  gxFlushQuadBatch();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GxDirector::presentFrame() {
  // The last sprites may still be waiting in the batch and would otherwise miss this frame.
  gxFlushQuadBatch();
  if (m_openGLView) m_openGLView->swapBuffers();
}

void GxDirector::purgeSharedState() {
  GxLabelBMFont::purgeCachedData();
  gxDrawFree();
  GxAnimationCache::purgeSharedAnimationCache();
  // Sprite frames and animations go before the texture cache, so their hold on textures is gone by
  // the time it is purged.
  GxSpriteFrameCache::purgeSharedSpriteFrameCache();
  GxTextureCache::purgeSharedTextureCache();
  GxShaderCache::purgeSharedShaderCache();
  GxFileUtils::purgeFileUtils();
  GxConfiguration::purgeConfiguration();
  GxUserDefault::purgeSharedUserDefault();
  GxNotificationCenter::purgeNotificationCenter();
  // The textures and programs are gone, so remembered GL bindings must not be trusted by later
  // drawing.
  glStateInvalidateCache();
  gxCheckGLError(kSourceFile, "purgeDirector", 789);
  // The view ends last because the purges above delete GL objects and need its context.
  if (m_openGLView) m_openGLView->end();
  m_openGLView = nullptr;
}

void GxDirector::purgeCachedData() {
  GxLabelBMFont::purgeCachedData();
  if (m_openGLView) {
    // Dropping the sprite frames first lets textures that only they held count as unused in the
    // next call.
    GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    GxTextureCache::sharedTextureCache()->removeUnusedTextures();
    GxTextureCache::sharedTextureCache()->dumpCachedTextureInfo();
  }
  GxFileUtils::sharedFileUtils()->purgeCachedEntries();
}

}  // namespace gx
