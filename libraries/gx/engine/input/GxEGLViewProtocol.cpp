/*
 * Converts between frame pixels and design units, and turns platform touch events into GxTouch
 * objects for the delegate. setDesignResolutionSize derives the scale factors and viewport from
 * the frame size, so setFrameSize has to come before it; the viewport, scissor and touch
 * conversions then use those values. A touch is found in two steps, from platform id to slot in
 * touchIdMap and from slot to object in s_touches. These two and the slot's bit in s_indexBitsUsed
 * are set when a touch begins and cleared together when it ends or is cancelled.
 */
#include "input/GxEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>

#include "GxDirector.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "base/GxValues.h"
#include "input/GxTouch.h"
#include "input/GxTouchDelegate.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

namespace {

// Touch tracking is shared by every view of the process.
GxTouch* s_touches[kGxMaxTouches] = {};
// Bit i is set while slot i is taken, so kGxMaxTouches cannot exceed the number of bits in this
// integer.
unsigned int s_indexBitsUsed = 0;

// Platform touch id to slot number, stored as a GxInteger. The map is built on first use.
GxDictionary& touchIdMap() {
  static GxDictionary map;
  return map;
}

// Takes the lowest free slot and marks it at once: with bits 101 in use it returns 1 and leaves
// 111. Returns -1 when all slots are taken.
int getUnUsedIndex() {
  for (int i = 0; i < kGxMaxTouches; ++i) {
    if (!(s_indexBitsUsed & (1u << i))) {
      s_indexBitsUsed |= (1u << i);
      return i;
    }
  }
  return -1;
}

void removeUsedIndexBit(int index) {
  if (index < 0 || index >= kGxMaxTouches) return;
  s_indexBitsUsed &= ~(1u << index);
}

}  // namespace

GxEGLViewProtocol::GxEGLViewProtocol() = default;

GxEGLViewProtocol::~GxEGLViewProtocol() = default;

const GxSize& GxEGLViewProtocol::getFrameSize() const { return m_screenSize; }

// Scale factors, viewport and policy keep their values until setDesignResolutionSize is called.
void GxEGLViewProtocol::setFrameSize(float width, float height) {
  m_designResolutionSize = m_screenSize = GxSize(width, height);
}

// Only the no-border policy crops the design area. With a 960 × 640 frame and a 480 × 360 design
// the scale is 2, so 480 × 320 is visible, and getVisibleOrigin gives (0, 20), half of the 40
// units cut off.
GxSize GxEGLViewProtocol::getVisibleSize() const {
  if (m_resolutionPolicy == kResolutionNoBorder)
    return GxSize(m_screenSize.width / m_scaleX, m_screenSize.height / m_scaleY);
  return m_designResolutionSize;
}

GxPoint GxEGLViewProtocol::getVisibleOrigin() const {
  if (m_resolutionPolicy == kResolutionNoBorder)
    return GxPoint((m_designResolutionSize.width - m_screenSize.width / m_scaleX) / 2,
                   (m_designResolutionSize.height - m_screenSize.height / m_scaleY) / 2);
  return GxPoint(0, 0);
}

void GxEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  GX_ASSERT(policy != kResolutionUnKnown, "should set resolutionPolicy");
  if (width == 0.0f || height == 0.0f) return;
  m_designResolutionSize.setSize(width, height);
  // Exact fit keeps these two separate scales; the policies below replace one or both.
  m_scaleX = m_screenSize.width / m_designResolutionSize.width;
  m_scaleY = m_screenSize.height / m_designResolutionSize.height;

  if (policy == kResolutionNoBorder) {
    m_scaleX = m_scaleY = std::fmax(m_scaleX, m_scaleY);
  } else if (policy == kResolutionShowAll) {
    m_scaleX = m_scaleY = std::fmin(m_scaleX, m_scaleY);
  } else if (policy == kResolutionFixedHeight) {
    m_scaleX = m_scaleY;
    // Rounded up so the design area is never narrower than the frame: a 1001 × 640 frame with a
    // design height of 320 has scale 2 and width 500.5, which becomes 501. Scaled back that is
    // 1002 pixels, so the viewport width is set from the frame below.
    m_designResolutionSize.width = std::ceil(m_screenSize.width / m_scaleX);
  } else if (policy == kResolutionFixedWidth) {
    m_scaleY = m_scaleX;
    m_designResolutionSize.height = std::ceil(m_screenSize.height / m_scaleY);
  }

  float viewPortW = m_designResolutionSize.width * m_scaleX;
  float viewPortH = m_designResolutionSize.height * m_scaleY;
  // The widened or heightened axis keeps exactly the frame's size.
  if (policy == kResolutionFixedHeight) viewPortW = m_screenSize.width;
  if (policy == kResolutionFixedWidth) viewPortH = m_screenSize.height;

  // Centres the viewport in the frame. The origin is positive where there are bars and negative
  // where the design area is cropped: 960 × 640 with a 480 × 360 design and no border gives a
  // height of 720 and y = -40.
  m_viewPortRect.setRect((m_screenSize.width - viewPortW) / 2, (m_screenSize.height - viewPortH) / 2, viewPortW,
                           viewPortH);
  m_resolutionPolicy = policy;

  // The running director takes the new window size and, once it draws into a view,
  // re-applies its GL defaults.
  if (GxDirector::sharedDirectorHasScheduler()) {
    GxDirector* director = GxDirector::sharedDirector();
    director->setWinSizeInPoints(getDesignResolutionSize());
    if (director->getOpenGLView()) director->setGLDefaultValues();
  }
}

const GxSize& GxEGLViewProtocol::getDesignResolutionSize() const { return m_designResolutionSize; }

void GxEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { m_delegate = delegate; }

void GxEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
  // Quads queued so far belong to the old viewport, so they have to be drawn before it changes.
  gxFlushQuadBatch();
  glViewport(static_cast<GLint>(x * m_scaleX + m_viewPortRect.origin.x),
             static_cast<GLint>(y * m_scaleY + m_viewPortRect.origin.y), static_cast<GLsizei>(w * m_scaleX),
             static_cast<GLsizei>(h * m_scaleY));
}

void GxEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
  const float c = GxDirector::sharedDirector()->getContentScaleFactor();
  gxFlushQuadBatch();
  // The content scale factor is divided out first: with a factor of 2 and a scale of 1.5, x = 100
  // lands at 75 plus the viewport origin. The casts drop fractions.
  glScissor(static_cast<GLint>(x * m_scaleX / c + m_viewPortRect.origin.x),
            static_cast<GLint>(y * m_scaleY / c + m_viewPortRect.origin.y), static_cast<GLsizei>(w * m_scaleX / c),
            static_cast<GLsizei>(h * m_scaleY / c));
}

bool GxEGLViewProtocol::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE; }

GxRect GxEGLViewProtocol::getScissorRect() {
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  return GxRect((box[0] - m_viewPortRect.origin.x) / m_scaleX, (box[1] - m_viewPortRect.origin.y) / m_scaleY,
                box[2] / m_scaleX, box[3] / m_scaleY);
}

// Null or empty keeps the previous name; a 60-byte name is cut to 49.
void GxEGLViewProtocol::setViewName(const char* viewName) {
  if (!viewName || !*viewName) return;
  // One byte stays for the terminator.
  std::strncpy(m_viewName, viewName, sizeof(m_viewName) - 1);
  m_viewName[sizeof(m_viewName) - 1] = '\0';
}

// With a viewport origin of 40 and a scale of 2, x = 140 becomes 50. The id stored is the slot,
// not the platform's id.
void GxEGLViewProtocol::setTouchPoint(GxTouch* touch, int id, float x, float y) const {
  touch->setTouchInfo(id, (x - m_viewPortRect.origin.x) / m_scaleX, (y - m_viewPortRect.origin.y) / m_scaleY);
}

void GxEGLViewProtocol::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
  GxSet* set = new GxSet();
  for (int i = 0; i < num; ++i) {
    // An id that is already tracked is skipped before a slot is taken for it.
    if (touchIdMap().objectForKey(ids[i])) continue;
    int unusedIndex = getUnUsedIndex();
    if (unusedIndex == -1) {
      engineLog("The touches is more than MAX_TOUCHES, nUnusedIndex = %d", unusedIndex);
      continue;
    }
    // The table keeps the reference from new until getSetOfTouchesEndOrCancel releases it.
    GxTouch* touch = s_touches[unusedIndex] = new GxTouch();
    setTouchPoint(touch, unusedIndex, xs[i], ys[i]);
    touchIdMap().setObject(GxInteger::create(unusedIndex), ids[i]);
    set->addObject(touch);
  }
  if (set->count() == 0)
    engineLog("touchesBegan: count = 0");
  else if (m_delegate)
    m_delegate->touchesBegan(set, nullptr);
  set->release();
}

void GxEGLViewProtocol::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
  GxSet* set = new GxSet();
  for (int i = 0; i < num; ++i) {
    GxInteger* index = dynamic_cast<GxInteger*>(touchIdMap().objectForKey(ids[i]));
    if (!index) {
      engineLog("if the index doesn't exist, it is an error");
      continue;
    }
    // The object created at the touch's start is updated in place, so the delegate sees the same
    // GxTouch through the whole gesture.
    GxTouch* touch = s_touches[index->getValue()];
    if (!touch) {
      engineLog("Moving touches with id: %p error", reinterpret_cast<void*>(ids[i]));
      // An id with a slot but no object drops the whole event, including the touches already
      // collected.
      set->release();
      return;
    }
    setTouchPoint(touch, index->getValue(), xs[i], ys[i]);
    set->addObject(touch);
  }
  if (set->count() == 0)
    engineLog("touchesMoved: count = 0");
  else if (m_delegate)
    m_delegate->touchesMoved(set, nullptr);
  set->release();
}

void GxEGLViewProtocol::getSetOfTouchesEndOrCancel(int num, intptr_t ids[], float xs[], float ys[], bool cancelled) {
  GxSet* set = new GxSet();
  for (int i = 0; i < num; ++i) {
    GxInteger* index = dynamic_cast<GxInteger*>(touchIdMap().objectForKey(ids[i]));
    if (!index) {
      engineLog("if the index doesn't exist, it is an error");
      continue;
    }
    const int slot = index->getValue();
    GxTouch* touch = s_touches[slot];
    if (!touch) {
      engineLog("Ending touches with id: %p error", reinterpret_cast<void*>(ids[i]));
      // Stops here, but the touches collected so far are still delivered below.
      break;
    }
    setTouchPoint(touch, slot, xs[i], ys[i]);
    set->addObject(touch);
    // Gives up the table's reference; the touch lives on through the set until the delegate has
    // returned. The slot is free before the delegate runs.
    touch->release();
    s_touches[slot] = nullptr;
    removeUsedIndexBit(slot);
    touchIdMap().removeObjectForKey(ids[i]);
  }
  if (set->count() == 0) engineLog("touchesEnded or touchesCancel: count = 0");
  // Unlike begin and move, the delegate is called even when the set is empty.
  if (m_delegate) {
    if (cancelled)
      m_delegate->touchesCancelled(set, nullptr);
    else
      m_delegate->touchesEnded(set, nullptr);
  }
  set->release();
}

void GxEGLViewProtocol::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
  getSetOfTouchesEndOrCancel(num, ids, xs, ys, false);
}

void GxEGLViewProtocol::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
  getSetOfTouchesEndOrCancel(num, ids, xs, ys, true);
}

}  // namespace gx
