#ifndef VORRAK_WORLDMAP_UPGRADESCREEN_H
#define VORRAK_WORLDMAP_UPGRADESCREEN_H

#include <vector>

#include "core/IGameEventReceiver.h"
#include "core/SceneCreator.h"
#include "nodes/GxScene.h"

namespace vorrak {

class Character;
class UpgradeLayer;

/// The ability screen: the party's abilities, their levels and each character's skill slots.
/// Opened before a battle with the whole party and a next creator, or from a card's upgrade
/// button with one character and no next creator; an empty back creator switches back off.
class UpgradeScreen : public gx::GxScene, public IGameEventReceiver {
 public:
  /// `character` is shown first unless another has a new upgrade. Autoreleased; null when the
  /// scene or its layer cannot be made.
  static UpgradeScreen* create(Character* character, const std::vector<Character*>& party, SceneCreator back,
                               SceneCreator next);
  ~UpgradeScreen() override;

  virtual bool init(Character* character, const std::vector<Character*>& party, SceneCreator back,
                    SceneCreator next);
  /// Also reports the screen to analytics ("UpgradeScreenArena" in arena mode).
  void onEnter() override;
  /// Leaves every message first.
  void onExit() override;
  void handleEvent(const Message& message) override {}
  /// The scene itself hears nothing.
  virtual void registerForMessages() {}
  virtual void unregisterFromMessages();

  UpgradeLayer* getLayer() const { return m_layer; }

 private:
  UpgradeScreen() = default;
  using gx::GxScene::init;

  UpgradeLayer* m_layer = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
