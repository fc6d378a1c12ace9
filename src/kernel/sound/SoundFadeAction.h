#ifndef VORRAK_SOUND_SOUNDFADEACTION_H
#define VORRAK_SOUND_SOUNDFADEACTION_H

#include "actions/GxActionInterval.h"

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

/// Fades one player's volume over the action's duration, linearly: to 1 - t fading out, to t
/// fading in (the player multiplies it with its channel's volume). Run it on any node.
class SoundFadeAction : public gx::GxActionInterval {
 public:
  /// With `pending`, the player is stopped when the fade ends.
  static SoundFadeAction* createFadeOut(zqutil::AudioPlayer* player, bool pending, float duration);
  /// With `pending`, the player starts, silent, on the action's first frame.
  static SoundFadeAction* createFadeIn(zqutil::AudioPlayer* player, bool pending, float duration);
  ~SoundFadeAction() override;

  void update(float t) override;

 private:
  static SoundFadeAction* create(zqutil::AudioPlayer* player, bool fadeOut, bool pending, float duration);

  zqutil::AudioPlayer* m_player = nullptr;  ///< retained
  bool m_fadeOut = false;
  bool m_pending = false;
};

}  // namespace vorrak

#endif
