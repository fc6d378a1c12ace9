/*
 * Lays out two volume sliders and a notification switch and connects them to the sound engine and
 * the player profile. While a slider moves, its value goes only to the engine; when the move ends,
 * both values go to the profile, which is then saved. The switch works on the profile directly and
 * takes its shown state from there. The node is the sliders' delegate and tells them apart by
 * comparing pointers, so both callbacks depend on the members that initNode() fills.
 */
#include "ui/BasicSettingsNode.h"

#include "core/GameEventDispatcher.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "labels/GxLabelTTF.h"
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// Shared by the sliders and the switch, so none of them takes touches ahead of the others by
// priority.
constexpr int kTouchPriority = -52;
constexpr int kMusicChannel = 0;
constexpr int kEffectsChannel = 1;
constexpr const char* kTrack = "ingame_menu_scrollbar_bg";

}  // namespace

gx::GxNode* createSettingsLabel(const char* key) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(getLocalizedText(key), getFontForStyle(0), static_cast<float>(getFontSize(2)));
  label->setColor(getTextColor(0));
  return label;
}

BasicSettingsNode* BasicSettingsNode::create(bool compact) {
  auto* node = new BasicSettingsNode();
  if (!node->initNode(compact)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

MenuButtonSpriteWithLabelAndToggleIcon* BasicSettingsNode::createToggleButton(gx::GxNode* label, const char* offFrame,
                                                                              const char* pressedOffFrame,
                                                                              const char* onFrame,
                                                                              const char* pressedOnFrame,
                                                                              MenuButton::Callback callback) {
  auto* button = new MenuButtonSpriteWithLabelAndToggleIcon();
  // Two-step construction: init() can fail, and the button joins the autorelease pool only after
  // it succeeds. Callers that keep it must retain it, as initNode() does.
  if (!button->init(nullptr, nullptr, nullptr, nullptr, label, offFrame, pressedOffFrame, onFrame, pressedOnFrame,
                    nullptr, nullptr, std::move(callback))) {
    delete button;
    return nullptr;
  }
  button->autorelease();
  return button;
}

MenuButtonSpriteWithLabelAndToggleIcon* BasicSettingsNode::createSettingsSwitch(gx::GxNode* label,
                                                                                MenuButton::Callback callback) {
  return createToggleButton(label, "ingame_menu_button_tooltip_off_out", "ingame_menu_button_tooltip_off_in",
                            "ingame_menu_button_tooltip_on_out", "ingame_menu_button_tooltip_on_in",
                            std::move(callback));
}

BasicSettingsNode::~BasicSettingsNode() {
  // Repeats the call in onExit(), so the dispatcher is also told when the node is destroyed
  // without leaving a scene.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_sampleSound);
  GX_SAFE_RELEASE(m_musicSlider);
  GX_SAFE_RELEASE(m_soundSlider);
  GX_SAFE_RELEASE(m_notificationToggle);
}

bool BasicSettingsNode::initNode(bool compact) {
  if (!gx::GxNodeRGBA::init()) return false;
  setCascadeOpacityEnabled(true);
  zqutil::SoundEngine* sound = zqutil::SoundEngine::getInstance();
  const float height = compact ? 148 : 155;
  // The height is split into five lines, of which the sliders and the switch use the upper three.
  // Compact gives 148 / 5 = 29.6 a line, otherwise it is 31.
  const float step = height / 5;

  m_musicSlider = VolumeSlider::create("ingame_menu_button_music", kTrack, sound->getVolume(kMusicChannel));
  m_soundSlider = VolumeSlider::create("ingame_menu_button_sound", kTrack, sound->getVolume(kEffectsChannel));
  if (!m_musicSlider || !m_soundSlider) return false;
  m_musicSlider->retain();
  m_soundSlider->retain();
  // The music slider's width sets the width of the whole node, and both sliders are centred on it.
  const float width = m_musicSlider->getContentSize().width;
  setContentSize(gx::GxSize(width, height));
  int z = 3;
  // The sliders are anchored at their top edge, so y is the top of a line. In the compact layout
  // the tops lie at 148 and 118.4, and the switch follows at 3 * 29.6 = 88.8.
  float y = 5 * step;
  for (VolumeSlider* slider : {m_musicSlider, m_soundSlider}) {
    slider->setTouchPriority(kTouchPriority);
    slider->setEnabledWhileBlocked(true);
    slider->setDelegate(this);
    slider->setAnchorPoint(gx::GxPoint(0.5f, 1));
    slider->setPosition(gx::GxPoint(width * 0.5f, y));
    // The z-order falls from 3 to 2, so the music slider is drawn over the sound slider below it
    // where they overlap.
    addChild(slider, z--);
    y -= step;
  }
  // The music slider takes the controller.
  m_musicSlider->setSelected(true);

  m_notificationToggle = createSettingsSwitch(createSettingsLabel("T_GAME_OPTIONS_NOTIFICATIONS"),
                                              [this](MenuButton* sender) { toggleNotifications(sender); });
  if (!m_notificationToggle) return false;
  m_notificationToggle->retain();
  // Sets the starting state from the profile; later changes pass through toggleNotifications().
  m_notificationToggle->setToggled(PlayerProfile::getInstance()->isNotificationOptionOn());
  m_notificationToggle->setTouchPriority(kTouchPriority);
  m_notificationToggle->setEnabledWhileBlocked(true);
  m_notificationToggle->setAnchorPoint(gx::GxPoint(0, 1));
  m_notificationToggle->setPosition(gx::GxPoint(0, 3 * step));
  addChild(m_notificationToggle);

  scheduleUpdate();
  enableCascading(this);
  setContentSize(gx::GxSize(width, height));

  // The player is made once here and reused each time the sound slider is let go. It may be null,
  // in which case the sliders work without the sample.
  m_sampleSound = sound->createPlayer("vocals", "units/vocals/player/voc_player_select_1");
  if (m_sampleSound) {
    m_sampleSound->retain();
    // One release of the slider should give one voice, not a repeating one.
    m_sampleSound->setLooping(false);
  }
  return true;
}

// Leaves the notification switch as it is. Both sliders must exist, so call it only after
// initNode() has succeeded.
void BasicSettingsNode::setButtonsEnabled(bool enabled) {
  m_musicSlider->setClickable(enabled);
  m_soundSlider->setClickable(enabled);
}

// Runs while the slider moves, so it leaves the profile alone; saving waits for
// onVolumeChangeEnded().
void BasicSettingsNode::onVolumeChanged(VolumeSlider* slider) {
  zqutil::SoundEngine* sound = zqutil::SoundEngine::getInstance();
  if (slider == m_musicSlider) {
    sound->setVolume(kMusicChannel, slider->getValue());
  } else if (slider == m_soundSlider) {
    sound->setVolume(kEffectsChannel, slider->getValue());
  }
}

void BasicSettingsNode::onVolumeChangeEnded(VolumeSlider* slider) {
  // Only the effects volume needs a sample to be judged by, and by now onVolumeChanged() has
  // passed values on to the engine during the move.
  if (slider == m_soundSlider && m_sampleSound) m_sampleSound->play();
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Both values are written whichever slider moved; the one left alone just stores its current
  // value.
  profile->setMusicVolume(m_musicSlider->getValue());
  profile->setSoundVolume(m_soundSlider->getValue());
  profile->save();
}

void BasicSettingsNode::toggleNotifications(MenuButton*) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setNotificationOption(!profile->isNotificationOptionOn());
  // Reads the option back instead of reusing the flipped value, so the switch shows what the
  // profile holds.
  m_notificationToggle->setToggled(profile->isNotificationOptionOn());
}

void BasicSettingsNode::onExit() {
  // Unregisters before the base class handles the exit, so no event is sent to a node that has
  // left the scene.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  gx::GxNodeRGBA::onExit();
}

}  // namespace vorrak
