#ifndef VORRAK_SOUND_UPGRADEMUSICCOMPONENT_H
#define VORRAK_SOUND_UPGRADEMUSICCOMPONENT_H

#include "sound/MenuMusicComponent.h"

namespace vorrak {

/// The music of the upgrade and shop screens: the menu's theme, taken over when such a screen
/// has finished entering (message 239).
class UpgradeMusicComponent : public MenuMusicComponent {
 public:
  static UpgradeMusicComponent* create(gx::GxNode* owner);

  /// Also registers for messages 239 and 240.
  bool attach(gx::GxNode* owner) override;
  /// 239: becomes the manager's provider and syncs the music with it. Others: nothing.
  void handleEvent(const Message& message) override;

 private:
  UpgradeMusicComponent() = default;
};

}  // namespace vorrak

#endif
