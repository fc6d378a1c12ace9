/*
 * Builds a scene node anchored at its middle, which init sizes to the director's window, so the
 * director must exist before create is called.
 */
#include "nodes/GxScene.h"

#include "GxDirector.h"

namespace gx {

GxScene::GxScene() {
  m_ignoreAnchorPointForPosition = true;
  setAnchorPoint(GxPoint(0.5f, 0.5f));
}

GxScene* GxScene::create() {
  auto* scene = new GxScene();
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return gxAutorelease(scene);
}

bool GxScene::init() {
  GxDirector* director = GxDirector::sharedDirector();
  if (!director) return false;
  setContentSize(director->getWinSize());
  return true;
}

}  // namespace gx
