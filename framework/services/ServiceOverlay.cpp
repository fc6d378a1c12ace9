#include "framework/services/ServiceOverlay.h"

#include "GxDirector.h"
#include "nodes/GxNode.h"

namespace zqplatform {

bool showServiceOverlay(gx::GxNode* screen, int zOrder) {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  if (gx::GxNode* overlay = director->getNotificationNode()) {
    overlay->addChild(screen, zOrder);
    return false;
  }
  director->setNotificationNode(screen);
  // The notification node is not on any scene, so it is entered by hand.
  screen->onEnter();
  screen->onEnterTransitionFinish();
  return true;
}

void hideServiceOverlay(gx::GxNode* screen, bool& ownsNotificationNode) {
  // After the director's end nothing is tied to it any more: touches, actions and the node.
  if (!gx::GxDirector::sharedDirectorHasScheduler()) return;
  // Leaving the director may drop its last reference to the screen.
  screen->retain();
  if (ownsNotificationNode) {
    ownsNotificationNode = false;
    screen->onExitTransitionStart();
    screen->onExit();
    screen->cleanup();
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    if (director->getNotificationNode() == screen) director->setNotificationNode(nullptr);
  } else {
    screen->removeFromParentAndCleanup(true);
  }
  screen->release();
}

}  // namespace zqplatform
