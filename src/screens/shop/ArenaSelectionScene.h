#ifndef VORRAK_SHOP_ARENASELECTIONSCENE_H
#define VORRAK_SHOP_ARENASELECTIONSCENE_H

#include "core/IGameEventReceiver.h"
#include "nodes/GxScene.h"

namespace vorrak {

class ArenaSelectionLayer;

/// The scene of the arena selection. Opening it forgets the arena a former visit chose.
class ArenaSelectionScene : public gx::GxScene, public IGameEventReceiver {
 public:
  /// Autoreleased; null when the scene or its layer cannot be made.
  static ArenaSelectionScene* create();
  ~ArenaSelectionScene() override;
  bool init() override;
  /// Also reports the screen to analytics.
  void onEnter() override;
  /// Leaves every message first.
  void onExit() override;
  void handleEvent(const Message& message) override {}

  ArenaSelectionLayer* getLayer() const { return m_layer; }

 private:
  ArenaSelectionScene() = default;

  ArenaSelectionLayer* m_layer = nullptr;  ///< retained
};

/// The way into the arena, from the main menu and the world map: arena mode, then a saved
/// arena battle resumes, or else the arena selection opens, each with a one-second fade.
void openArena();

}  // namespace vorrak

#endif
