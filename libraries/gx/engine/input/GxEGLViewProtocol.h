#ifndef GX_INPUT_GXEGLVIEWPROTOCOL_H
#define GX_INPUT_GXEGLVIEWPROTOCOL_H

#include <cstdint>

#include "base/GxGeometry.h"

namespace gx {

class EGLTouchDelegate;
class GxTouch;

enum ResolutionPolicy : int {
  /// Each axis scaled on its own: the design area fills the frame, distorted.
  kResolutionExactFit = 0,
  /// The larger scale: the design area covers the frame, cropped on one axis.
  kResolutionNoBorder = 1,
  /// The smaller scale: the design area fits inside the frame, with bars on one axis.
  kResolutionShowAll = 2,
  /// Scale from the height; the design width widens to fill the frame.
  kResolutionFixedHeight = 3,
  /// Scale from the width; the design height grows to fill the frame.
  kResolutionFixedWidth = 4,
  kResolutionUnKnown = 5,
};

/// Most touches tracked at once; a touch's id is its slot.
constexpr int kGxMaxTouches = 15;

/// Maps between the screen's pixels and design units: frame size, design resolution, policy,
/// scale factors and viewport; turns the platform's touches into GxTouch objects for the
/// touch delegate.
class GxEGLViewProtocol {
 public:
  GxEGLViewProtocol();
  virtual ~GxEGLViewProtocol();

  virtual void end() = 0;
  virtual bool isOpenGLReady() = 0;
  virtual void swapBuffers() = 0;
  /// Opens or closes the on-screen keyboard; the length is not used.
  virtual void setIMEKeyboardState(bool open, int maxLength) = 0;

  /// Screen size in pixels.
  virtual const GxSize& getFrameSize() const;
  /// Frame size and design resolution both become (width, height).
  virtual void setFrameSize(float width, float height);
  virtual GxSize getVisibleSize() const;
  virtual GxPoint getVisibleOrigin() const;
  /// A width or height of 0 changes nothing; kResolutionUnKnown asserts and acts as exact fit.
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  virtual const GxSize& getDesignResolutionSize() const;
  /// Not owned.
  virtual void setTouchDelegate(EGLTouchDelegate* delegate);
  /// GL viewport of a rectangle in design units.
  virtual void setViewPortInPoints(float x, float y, float w, float h);
  /// GL scissor box of a rectangle given in design units × the content scale factor.
  virtual void setScissorInPoints(float x, float y, float w, float h);
  virtual bool isScissorEnabled();
  /// Scissor box in design units; no content scale factor.
  virtual GxRect getScissorRect();
  /// Keeps at most 50 bytes of a non-empty name.
  virtual void setViewName(const char* viewName);
  /// Touches of one platform event: ids and positions in pixels.
  virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
  virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
  virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
  virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

  const GxRect& getViewPortRect() const { return m_viewPortRect; }
  float getScaleX() const { return m_scaleX; }
  float getScaleY() const { return m_scaleY; }
  ResolutionPolicy getResolutionPolicy() const { return m_resolutionPolicy; }
  const char* getViewName() const { return m_viewName; }

 protected:
  void getSetOfTouchesEndOrCancel(int num, intptr_t ids[], float xs[], float ys[], bool cancelled);
  /// Stores a position given in pixels as design units (viewport origin removed, scale undone).
  void setTouchPoint(GxTouch* touch, int id, float x, float y) const;

  EGLTouchDelegate* m_delegate = nullptr;
  GxSize m_screenSize;
  GxSize m_designResolutionSize;
  GxRect m_viewPortRect;
  char m_viewName[50] = {};
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  ResolutionPolicy m_resolutionPolicy = kResolutionUnKnown;
};

}  // namespace gx

#endif
