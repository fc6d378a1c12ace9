#ifndef GX_LAYERS_GXLAYER_H
#define GX_LAYERS_GXLAYER_H

#include "input/GxAccelerometer.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxNode.h"

namespace gx {

class GxScriptHandlerEntry;
class GxTouchScriptHandlerEntry;

enum { kGxTouchesAllAtOnce = 0, kGxTouchesOneByOne = 1 };

/// A node that takes input: touches, acceleration and the back/menu keys. It is registered
/// with a dispatcher only while it is running and the matching flag is on.
class GxLayer : public GxNode, public GxTouchDelegate, public GxAccelerometerDelegate, public GxKeypadDelegate {
 public:
  /// Anchor (0.5, 0.5), positioned by its lower-left corner, all input off.
  GxLayer();
  ~GxLayer() override;

  static GxLayer* create();
  /// Window-sized; touch and accelerometer off (keypad keeps its flag). False without a director.
  bool init() override;

  void onEnter() override;
  void onEnterTransitionFinish() override;
  void onExit() override;

  /// Without a script type this must be overridden: it asserts and claims the touch.
  bool gxTouchBegan(GxTouch* touch, GxEvent* event) override;
  void gxTouchMoved(GxTouch* touch, GxEvent* event) override;
  void gxTouchEnded(GxTouch* touch, GxEvent* event) override;
  void gxTouchCancelled(GxTouch* touch, GxEvent* event) override;
  void gxTouchesBegan(GxSet* touches, GxEvent* event) override;
  void gxTouchesMoved(GxSet* touches, GxEvent* event) override;
  void gxTouchesEnded(GxSet* touches, GxEvent* event) override;
  void gxTouchesCancelled(GxSet* touches, GxEvent* event) override;
  void didAccelerate(GxAcceleration* accelerationValue) override;

  /// Adds this layer to the touch dispatcher as its script handler or touch mode asks.
  virtual void registerWithTouchDispatcher();
  /// Takes effect at the next registration.
  virtual void registerScriptTouchHandler(int handler, bool isMultiTouches = false, int priority = 0,
                                          bool swallowsTouches = false);
  virtual void unregisterScriptTouchHandler();
  void registerScriptKeypadHandler(int handler);
  void unregisterScriptKeypadHandler();
  void registerScriptAccelerateHandler(int handler);
  void unregisterScriptAccelerateHandler();

  virtual bool isTouchEnabled() const { return m_touchEnabled; }
  virtual void setTouchEnabled(bool enabled);
  virtual void setTouchMode(int mode);
  virtual int getTouchMode() const { return m_touchMode; }
  /// Used in one-by-one mode only.
  virtual void setTouchPriority(int priority);
  virtual int getTouchPriority() const { return m_touchPriority; }
  virtual bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }
  virtual void setAccelerometerEnabled(bool enabled);
  /// Only while the accelerometer is enabled and the layer running.
  virtual void setAccelerometerInterval(double interval);
  virtual bool isKeypadEnabled() const { return m_keypadEnabled; }
  virtual void setKeypadEnabled(bool enabled);
  void keyBackClicked() override;
  void keyMenuClicked() override;

  GxTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return m_scriptTouchHandlerEntry; }
  GxScriptHandlerEntry* getScriptKeypadHandlerEntry() const { return m_scriptKeypadHandlerEntry; }
  GxScriptHandlerEntry* getScriptAccelerateHandlerEntry() const { return m_scriptAccelerateHandlerEntry; }

 protected:
  bool m_touchEnabled = false;
  bool m_accelerometerEnabled = false;
  bool m_keypadEnabled = false;

 private:
  int executeScriptTouchHandler(int eventType, GxTouch* touch);
  int executeScriptTouchesHandler(int eventType, GxSet* touches);

  GxTouchScriptHandlerEntry* m_scriptTouchHandlerEntry = nullptr;
  GxScriptHandlerEntry* m_scriptKeypadHandlerEntry = nullptr;
  GxScriptHandlerEntry* m_scriptAccelerateHandlerEntry = nullptr;
  int m_touchPriority = 0;
  int m_touchMode = kGxTouchesAllAtOnce;
};

}  // namespace gx

#endif
