#include "gxextensions/TouchTakeover.h"

#include "GxDirector.h"
#include "base/GxSet.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"

namespace vorrak {

namespace {

gx::GxTouchDispatcher* dispatcher() { return gx::GxDirector::sharedDirector()->getTouchDispatcher(); }

}  // namespace

void cancelTouchForOthers(gx::GxTouch* touch) {
  if (!touch || !dispatcher()) return;
  // The set keeps the touch alive while the handlers let go of it.
  gx::GxSet* touches = new gx::GxSet();
  touches->addObject(touch);
  dispatcher()->touchesCancelled(touches, nullptr);
  touches->release();
}

void takeOverTouch(gx::GxTouchDelegate* owner, gx::GxTouch* touch) {
  auto* handler = dispatcher() ? dynamic_cast<gx::GxTargetedTouchHandler*>(dispatcher()->findHandler(owner)) : nullptr;
  if (!handler || !touch) return;
  handler->retain();
  cancelTouchForOthers(touch);
  // A set retains again what it already holds: claim the touch once.
  if (!handler->getClaimedTouches()->containsObject(touch)) handler->getClaimedTouches()->addObject(touch);
  handler->release();
}

}  // namespace vorrak
