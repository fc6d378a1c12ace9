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

namespace gx {

namespace {

// Touch tracking is shared by every view of the process.
GxTouch* s_pTouches[kGxMaxTouches] = {};
unsigned int s_indexBitsUsed = 0;

GxDictionary& touchIdMap() {
  static GxDictionary map;
  return map;
}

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

const GxSize& GxEGLViewProtocol::getFrameSize() const { return m_obScreenSize; }

void GxEGLViewProtocol::setFrameSize(float width, float height) {
  m_obDesignResolutionSize = m_obScreenSize = GxSize(width, height);
}

GxSize GxEGLViewProtocol::getVisibleSize() const {
  if (m_eResolutionPolicy == kResolutionNoBorder)
    return GxSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
  return m_obDesignResolutionSize;
}

GxPoint GxEGLViewProtocol::getVisibleOrigin() const {
  if (m_eResolutionPolicy == kResolutionNoBorder)
    return GxPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                   (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
  return GxPoint(0, 0);
}

void GxEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  GX_ASSERT(policy != kResolutionUnKnown, "should set resolutionPolicy");
  if (width == 0.0f || height == 0.0f) return;
  m_obDesignResolutionSize.setSize(width, height);
  m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
  m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

  if (policy == kResolutionNoBorder) {
    m_fScaleX = m_fScaleY = std::fmax(m_fScaleX, m_fScaleY);
  } else if (policy == kResolutionShowAll) {
    m_fScaleX = m_fScaleY = std::fmin(m_fScaleX, m_fScaleY);
  } else if (policy == kResolutionFixedHeight) {
    m_fScaleX = m_fScaleY;
    m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
  } else if (policy == kResolutionFixedWidth) {
    m_fScaleY = m_fScaleX;
    m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
  }

  float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
  float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
  // The widened or heightened axis keeps exactly the frame's size.
  if (policy == kResolutionFixedHeight) viewPortW = m_obScreenSize.width;
  if (policy == kResolutionFixedWidth) viewPortH = m_obScreenSize.height;

  m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2, viewPortW,
                           viewPortH);
  m_eResolutionPolicy = policy;

  // The running director takes the new window size and, once it draws into a view,
  // re-applies its GL defaults.
  if (GxDirector::sharedDirectorHasScheduler()) {
    GxDirector* director = GxDirector::sharedDirector();
    director->setWinSizeInPoints(getDesignResolutionSize());
    if (director->getOpenGLView()) director->setGLDefaultValues();
  }
}

const GxSize& GxEGLViewProtocol::getDesignResolutionSize() const { return m_obDesignResolutionSize; }

void GxEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { m_pDelegate = delegate; }

void GxEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
  glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
             static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
             static_cast<GLsizei>(h * m_fScaleY));
}

void GxEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
  const float c = GxDirector::sharedDirector()->getContentScaleFactor();
  glScissor(static_cast<GLint>(x * m_fScaleX / c + m_obViewPortRect.origin.x),
            static_cast<GLint>(y * m_fScaleY / c + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX / c),
            static_cast<GLsizei>(h * m_fScaleY / c));
}

bool GxEGLViewProtocol::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE; }

GxRect GxEGLViewProtocol::getScissorRect() {
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  return GxRect((box[0] - m_obViewPortRect.origin.x) / m_fScaleX, (box[1] - m_obViewPortRect.origin.y) / m_fScaleY,
                box[2] / m_fScaleX, box[3] / m_fScaleY);
}

void GxEGLViewProtocol::setViewName(const char* viewName) {
  if (!viewName || !*viewName) return;
  // One byte stays for the terminator.
  std::strncpy(m_szViewName, viewName, sizeof(m_szViewName) - 1);
  m_szViewName[sizeof(m_szViewName) - 1] = '\0';
}

void GxEGLViewProtocol::setTouchPoint(GxTouch* touch, int id, float x, float y) const {
  touch->setTouchInfo(id, (x - m_obViewPortRect.origin.x) / m_fScaleX, (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

void GxEGLViewProtocol::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
  GxSet* set = new GxSet();
  for (int i = 0; i < num; ++i) {
    if (touchIdMap().objectForKey(ids[i])) continue;
    int unusedIndex = getUnUsedIndex();
    if (unusedIndex == -1) {
      engineLog("The touches is more than MAX_TOUCHES, nUnusedIndex = %d", unusedIndex);
      continue;
    }
    GxTouch* touch = s_pTouches[unusedIndex] = new GxTouch();
    setTouchPoint(touch, unusedIndex, xs[i], ys[i]);
    touchIdMap().setObject(GxInteger::create(unusedIndex), ids[i]);
    set->addObject(touch);
  }
  if (set->count() == 0)
    engineLog("touchesBegan: count = 0");
  else if (m_pDelegate)
    m_pDelegate->touchesBegan(set, nullptr);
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
    GxTouch* touch = s_pTouches[index->getValue()];
    if (!touch) {
      engineLog("Moving touches with id: %p error", reinterpret_cast<void*>(ids[i]));
      set->release();
      return;
    }
    setTouchPoint(touch, index->getValue(), xs[i], ys[i]);
    set->addObject(touch);
  }
  if (set->count() == 0)
    engineLog("touchesMoved: count = 0");
  else if (m_pDelegate)
    m_pDelegate->touchesMoved(set, nullptr);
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
    GxTouch* touch = s_pTouches[slot];
    if (!touch) {
      engineLog("Ending touches with id: %p error", reinterpret_cast<void*>(ids[i]));
      break;
    }
    setTouchPoint(touch, slot, xs[i], ys[i]);
    set->addObject(touch);
    touch->release();
    s_pTouches[slot] = nullptr;
    removeUsedIndexBit(slot);
    touchIdMap().removeObjectForKey(ids[i]);
  }
  if (set->count() == 0) engineLog("touchesEnded or touchesCancel: count = 0");
  if (m_pDelegate) {
    if (cancelled)
      m_pDelegate->touchesCancelled(set, nullptr);
    else
      m_pDelegate->touchesEnded(set, nullptr);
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
