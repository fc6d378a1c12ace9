#include "gxextensions/TouchTakeover.h"

#include "GxDirector.h"
#include "base/GxSet.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"

namespace vorrak {

void takeOverTouch(gx::GxTouchDelegate* owner, gx::GxTouch* touch) {
  gx::GxTouchDispatcher* dispatcher = gx::GxDirector::sharedDirector()->getTouchDispatcher();
  auto* handler = dispatcher ? dynamic_cast<gx::GxTargetedTouchHandler*>(dispatcher->findHandler(owner)) : nullptr;
  if (!handler || !touch) return;
  // The set keeps the touch, and the reference the handler, while the others let go of it.
  handler->retain();
  gx::GxSet* touches = new gx::GxSet();
  touches->addObject(touch);
  dispatcher->touchesCancelled(touches, nullptr);
  handler->getClaimedTouches()->addObject(touch);
  touches->release();
  handler->release();
}

}  // namespace vorrak
