#ifndef VORRAK_SOUND_SOUNDCOMPONENT_H
#define VORRAK_SOUND_SOUNDCOMPONENT_H

#include <string>

#include "core/ButtonComponent.h"

namespace vorrak {

/// The part of a menu button that clicks: a tap plays its sound through the game's sound table.
class SoundComponent : public ButtonComponent {
 public:
  explicit SoundComponent(int activationOrder) : ButtonComponent(activationOrder) {}

  void onSelected() override {}
  void onUnselected(bool activated) override {}
  void onActivate() override;
  void onActivated() override {}

  const std::string& getSoundName() const { return m_soundName; }

 private:
  std::string m_soundName = "menu/sfx_button_small";
};

}  // namespace vorrak

#endif
