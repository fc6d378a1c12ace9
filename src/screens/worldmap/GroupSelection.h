#ifndef VORRAK_WORLDMAP_GROUPSELECTION_H
#define VORRAK_WORLDMAP_GROUPSELECTION_H

#include "core/IGameEventReceiver.h"
#include "core/SceneCreator.h"
#include "nodes/GxScene.h"

namespace vorrak {

class GroupLayer;

/// The scene of the party screen before a battle. The caller says where back and, after the
/// ability screen, next lead; an empty back creator hides back.
class GroupSelection : public gx::GxScene, public IGameEventReceiver {
 public:
  /// Autoreleased; null when the scene or its layer cannot be made.
  static GroupSelection* create(SceneCreator back, SceneCreator next);
  ~GroupSelection() override;

  /// Heals the roster up to now before the cards read it.
  virtual bool init(SceneCreator back, SceneCreator next);
  /// The scene itself hears nothing.
  virtual void registerForMessages() {}
  virtual void unregisterFromMessages();
  void handleEvent(const Message& message) override {}
  /// Heals up to now again and reports the screen to analytics ("GroupSelectionArena" in the
  /// arena).
  void onEnter() override;
  /// Leaves every message first.
  void onExit() override;

  GroupLayer* getLayer() const { return m_layer; }

 private:
  GroupSelection() = default;
  using gx::GxScene::init;

  GroupLayer* m_layer = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
