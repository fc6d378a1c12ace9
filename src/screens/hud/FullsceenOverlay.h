#ifndef VORRAK_HUD_FULLSCEENOVERLAY_H
#define VORRAK_HUD_FULLSCEENOVERLAY_H

#include "scenes/LoadingSceneVorrakFlavor.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace vorrak {

/// The full-screen cover the turn handler shows between turns: a black screen with its own
/// opacity, cascading to what it holds, whose work step calls back its owner. Like its base it
/// takes no touches and ignores the back key.
class FullsceenOverlay : public LoadingSceneVorrakFlavor, public solvane::DefaultRGBAProtocol {
 public:
  using Callback = void (gx::GxObject::*)();

  /// Autoreleased; null when init fails. Only the work callback is ever called.
  static FullsceenOverlay* create(gx::GxObject* target, Callback work, Callback second, Callback third);
  using LoadingSceneVorrakFlavor::init;
  bool init(gx::GxObject* target, Callback work, Callback second, Callback third);

 protected:
  void doWork() override;
  gx::GxNode* createBackgroundLayer() override;

 private:
  FullsceenOverlay();

  gx::GxObject* m_target = nullptr;
  Callback m_work = nullptr;
  Callback m_second = nullptr;
  Callback m_third = nullptr;
};

}  // namespace vorrak

#endif
