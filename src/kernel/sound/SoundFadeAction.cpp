/*
 * Turns the progress of an interval action, 0 to 1, into a player's volume. Both public factories
 * go through one private create, which stores the direction and the pending flag that update then
 * reads on each step.
 */
#include "sound/SoundFadeAction.h"

#include "framework/core/audio/AudioPlayer.h"

namespace vorrak {

SoundFadeAction* SoundFadeAction::createFadeOut(zqutil::AudioPlayer* player, bool pending, float duration) {
  return create(player, true, pending, duration);
}

SoundFadeAction* SoundFadeAction::createFadeIn(zqutil::AudioPlayer* player, bool pending, float duration) {
  return create(player, false, pending, duration);
}

SoundFadeAction* SoundFadeAction::create(zqutil::AudioPlayer* player, bool fadeOut, bool pending, float duration) {
  auto* action = new SoundFadeAction();
  const bool ok = action->initWithDuration(duration);
  action->m_player = player;
  GX_SAFE_RETAIN(player);
  action->m_fadeOut = fadeOut;
  action->m_pending = pending;
  return gx::gxCreated(action, ok);
}

SoundFadeAction::~SoundFadeAction() { GX_SAFE_RELEASE(m_player); }

void SoundFadeAction::update(float t) {
  if (!m_player) return;
  if (m_fadeOut) {
    m_player->setVolume(1 - t);
    // Clearing the flag makes the stop happen once, even if update is called with 1 again.
    if (t >= 1 && m_pending) {
      m_player->stop();
      m_pending = false;
    }
  } else {
    // Set before play, so the player doesn't start at its former volume.
    m_player->setVolume(t);
    if (m_pending) {
      m_player->play();
      m_pending = false;
    }
  }
}

}  // namespace vorrak
