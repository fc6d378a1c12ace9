#ifndef ZQINTERNAL_TESTS_BACKKEYLAYER_H
#define ZQINTERNAL_TESTS_BACKKEYLAYER_H

#include "layers/GxLayer.h"

namespace zqtest {

/// A layer of the game below the services' screens that takes the back key and counts it.
class BackKeyLayer : public gx::GxLayer {
 public:
  /// Autoreleased; registered for the key once it enters the stage. Null when it cannot be made.
  static BackKeyLayer* create() {
    auto* layer = new BackKeyLayer();
    if (!layer->init()) {
      delete layer;
      return nullptr;
    }
    layer->autorelease();
    layer->setKeypadEnabled(true);
    return layer;
  }
  void keyBackClicked() override { ++backs; }

  int backs = 0;
};

}  // namespace zqtest

#endif
