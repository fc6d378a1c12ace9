#ifndef GX_INPUT_GXTOUCHDELEGATE_H
#define GX_INPUT_GXTOUCHDELEGATE_H

namespace gx {

class GxEvent;
class GxSet;
class GxTouch;

/// Receiver of touches. An object registered as a touch delegate must also be a GxObject.
class GxTouchDelegate {
 public:
  virtual ~GxTouchDelegate() = default;
  /// A targeted delegate claims the touch by answering true.
  virtual bool gxTouchBegan(GxTouch* touch, GxEvent* event) { return false; }
  virtual void gxTouchMoved(GxTouch* touch, GxEvent* event) {}
  virtual void gxTouchEnded(GxTouch* touch, GxEvent* event) {}
  virtual void gxTouchCancelled(GxTouch* touch, GxEvent* event) {}
  virtual void gxTouchesBegan(GxSet* touches, GxEvent* event) {}
  virtual void gxTouchesMoved(GxSet* touches, GxEvent* event) {}
  virtual void gxTouchesEnded(GxSet* touches, GxEvent* event) {}
  virtual void gxTouchesCancelled(GxSet* touches, GxEvent* event) {}
};

/// Sees one touch at a time, only the touches it claimed after the began phase.
class GxTargetedTouchDelegate : public GxTouchDelegate {};

/// Sees the whole set of touches of each event that no targeted delegate swallowed.
class GxStandardTouchDelegate : public GxTouchDelegate {};

/// What the view calls with the touches of each platform event.
class EGLTouchDelegate {
 public:
  virtual void touchesBegan(GxSet* touches, GxEvent* event) = 0;
  virtual void touchesMoved(GxSet* touches, GxEvent* event) = 0;
  virtual void touchesEnded(GxSet* touches, GxEvent* event) = 0;
  virtual void touchesCancelled(GxSet* touches, GxEvent* event) = 0;
  virtual ~EGLTouchDelegate() = default;
};

}  // namespace gx

#endif
