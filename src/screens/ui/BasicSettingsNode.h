#ifndef VORRAK_UI_BASICSETTINGSNODE_H
#define VORRAK_UI_BASICSETTINGSNODE_H

#include <string>

#include "core/IGameEventReceiver.h"
#include "hud/VolumeSlider.h"
#include "nodes/GxNodeRGBA.h"
#include "ui/MenuButton.h"

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

class MenuButtonSpriteWithLabelAndToggleIcon;

/// The music and sound sliders and the notification switch. Moving a slider is heard at once;
/// lifting the finger writes both volumes to the profile and saves it.
class BasicSettingsNode : public gx::GxNodeRGBA, public VolumeSliderDelegate, public IGameEventReceiver {
 public:
  /// Autoreleased; null when initNode fails. Compact is a little lower.
  static BasicSettingsNode* create(bool compact);
  /// A switch of a label and an on/off icon (the settings' tooltip frames), calling back when
  /// tapped; autoreleased.
  static MenuButtonSpriteWithLabelAndToggleIcon* createToggleButton(gx::GxNode* label, const char* offFrame,
                                                                    const char* pressedOffFrame, const char* onFrame,
                                                                    const char* pressedOnFrame,
                                                                    MenuButton::Callback callback);
  /// The same with the four tooltip frames every settings switch uses.
  static MenuButtonSpriteWithLabelAndToggleIcon* createSettingsSwitch(gx::GxNode* label, MenuButton::Callback callback);
  ~BasicSettingsNode() override;
  /// The sliders start from the sound engine's volumes, not from the profile.
  virtual bool initNode(bool compact);

  /// Both sliders clickable or not.
  void setButtonsEnabled(bool enabled);
  /// The music slider sets channel 0, the sound slider channel 1.
  void onVolumeChanged(VolumeSlider* slider) override;
  /// The sound slider plays the sample voice; both volumes are stored and the profile saved.
  void onVolumeChangeEnded(VolumeSlider* slider) override;
  /// The profile's notification option flips and the switch shows it.
  virtual void toggleNotifications(MenuButton* sender);
  void handleEvent(const Message& message) override {}
  void onExit() override;

  VolumeSlider* getMusicSlider() const { return m_musicSlider; }
  VolumeSlider* getSoundSlider() const { return m_soundSlider; }
  MenuButtonSpriteWithLabelAndToggleIcon* getNotificationToggle() const { return m_notificationToggle; }

 private:
  zqutil::AudioPlayer* m_sampleSound = nullptr;                            ///< retained, or null
  VolumeSlider* m_musicSlider = nullptr;                                   ///< retained
  VolumeSlider* m_soundSlider = nullptr;                                   ///< retained
  MenuButtonSpriteWithLabelAndToggleIcon* m_notificationToggle = nullptr;  ///< retained
};

/// A label of a settings line: the localised text in text style 0 at size style 2, colour 0.
gx::GxNode* createSettingsLabel(const char* key);

}  // namespace vorrak

#endif
