/*
 * Runs one shared chain of background music, driven by update on the director's scheduler. A
 * replaced track moves from the current list to the fades, which hold their own reference and stop
 * the player once it is silent. The next track comes from the provider, either when the timer runs
 * out or when the last current track ends by itself. The timer counts only while it is above 0,
 * and a player keeps its finished callback only as long as it is current.
 */
#include "sound/BackgroundMusicManager.h"

#include <algorithm>
#include <utility>

#include "GxDirector.h"
#include "core/RandomGenerator.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "scheduling/GxScheduler.h"
#include "sound/MenuMusicComponent.h"

namespace vorrak {

namespace {

const zqutil::AudioPlayer::FinishedSelector kBackgroundMusicManagerTrackFinished =
    static_cast<zqutil::AudioPlayer::FinishedSelector>(&BackgroundMusicManager::onTrackFinished);

// The manager's own reference; the scheduler that runs it holds another.
BackgroundMusicManager* g_backgroundMusicManager = nullptr;

}  // namespace

BackgroundMusicManager* BackgroundMusicManager::getInstance() {
  if (!g_backgroundMusicManager) g_backgroundMusicManager = new BackgroundMusicManager();
  g_backgroundMusicManager->followDirector();
  return g_backgroundMusicManager;
}

void BackgroundMusicManager::purgeInstance() {
  BackgroundMusicManager* manager = std::exchange(g_backgroundMusicManager, nullptr);
  if (!manager) return;
  manager->stopAll();
  manager->clearProvider();
  // The scheduler's own reference would otherwise keep the manager alive past the release below,
  // and update would go on running.
  if (manager->m_scheduler) manager->m_scheduler->unscheduleUpdateForTarget(manager);
  manager->m_scheduler.reset();
  manager->release();
}

void BackgroundMusicManager::followDirector() {
  // Without a director (the process's end) the update stays where it is.
  if (!gx::GxDirector::sharedDirectorHasScheduler()) return;
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  if (scheduler == m_scheduler.get()) return;
  if (m_scheduler) m_scheduler->unscheduleUpdateForTarget(this);
  m_scheduler = gx::gxShared(scheduler);
  scheduler->scheduleUpdateForTarget(this, 0, false);
}

BackgroundMusicManager::~BackgroundMusicManager() {
  for (zqutil::AudioPlayer* player : m_currentTracks) dropTrack(player);
  for (FadeActionEntry& fade : m_fades) GX_SAFE_RELEASE(fade.player);
}

void BackgroundMusicManager::dropTrack(zqutil::AudioPlayer* player) {
  player->setFinishedCallback(nullptr, nullptr);
  player->release();
}

void BackgroundMusicManager::cancelTimer() {
  if (m_nextTrackTimer > 0) m_nextTrackTimer = -1;
}

void BackgroundMusicManager::update(float dt) {
  if (m_nextTrackTimer > 0) {
    m_nextTrackTimer -= dt;
    if (m_nextTrackTimer <= 0) playNextFromProvider();
  }
  for (size_t i = 0; i < m_fades.size();) {
    FadeActionEntry& fade = m_fades[i];
    fade.elapsed = std::min(fade.elapsed + dt, kFadeSeconds);
    const float done = fade.elapsed / kFadeSeconds;
    fade.player->setVolume(fade.fadeOut ? 1 - done : done);
    if (fade.elapsed < kFadeSeconds) {
      ++i;
      continue;
    }
    // The fields are copied out because erase invalidates the reference. The index stays, as the
    // following entry has moved into this place, and the entry's hold on the player lasts until
    // the stop or play is done.
    zqutil::AudioPlayer* player = fade.player;
    const bool fadeOut = fade.fadeOut;
    const bool pending = fade.pending;
    m_fades.erase(m_fades.begin() + static_cast<std::ptrdiff_t>(i));
    if (pending) {
      if (fadeOut)
        player->stop();
      else
        player->play();
    }
    player->release();
  }
}

void BackgroundMusicManager::addFadeIn(zqutil::AudioPlayer* player, bool pending) { addFade(player, false, pending); }

void BackgroundMusicManager::addFadeOut(zqutil::AudioPlayer* player, bool pending) { addFade(player, true, pending); }

void BackgroundMusicManager::addFade(zqutil::AudioPlayer* player, bool fadeOut, bool pending) {
  for (FadeActionEntry& fade : m_fades) {
    if (fade.player != player) continue;
    // Turned around: the volume goes on from where it is.
    fade.fadeOut = fadeOut;
    // A fade-in that is 1 s along stands at volume 0.4; turned, it is 2.5 - 1 = 1.5 s into a
    // fade-out, which is 1 - 0.6 = 0.4 again.
    fade.elapsed = kFadeSeconds - fade.elapsed;
    // The fade-ins of playTrack have nothing pending, so without this a turned one would reach
    // silence and leave its player running.
    fade.pending = true;
    return;
  }
  player->retain();
  FadeActionEntry fade;
  fade.player = player;
  fade.fadeOut = fadeOut;
  fade.pending = pending;
  m_fades.push_back(fade);
}

void BackgroundMusicManager::playTrack(const std::string& name, bool immediate) {
  zqutil::AudioPlayer* player = nullptr;
  // An empty name skips the fade-out as well: the current tracks play on and only the timer is
  // cancelled.
  if (!name.empty()) {
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    player = engine->createPlayer("music", name);
    if (!player) {
      // The second attempt comes after every held player, the fading ones included, was stopped
      // and released, so the old music cuts off here instead of cross-fading.
      stopAll();
      player = engine->createPlayer("music", name);
    }
    fadeOutAll();
  }
  if (player) {
    player->retain();
    player->setFinishedCallback(this, kBackgroundMusicManagerTrackFinished);
    player->setVolume(0);
    player->play();
    if (immediate)
      player->setVolume(1);
    else
      addFadeIn(player, false);
    m_currentTracks.push_back(player);
  }
  cancelTimer();
  if (!player) return;
  const float duration = player->getDuration();
  const float u = RandomGenerator::getGlobal().nextFloat();
  // With u from 0 to 1, a 60 s track gives 57.5 down to 55 s, and an unknown duration 7.5 down to
  // 5 s. A track of 2.5 s or less gives no positive value, so no timer runs and the track's own
  // end brings the next one.
  m_nextTrackTimer = (duration > 0 ? duration - kFadeSeconds : 3 * kFadeSeconds) - kFadeSeconds * u;
}

void BackgroundMusicManager::fadeOutAll() {
  for (zqutil::AudioPlayer* player : std::exchange(m_currentTracks, {})) {
    player->setFinishedCallback(nullptr, nullptr);
    // The fade has its own reference to the player before the list's one is released below; the
    // other order could free the player first.
    addFadeOut(player, true);
    player->release();
  }
  cancelTimer();
}

void BackgroundMusicManager::stopAll() {
  for (zqutil::AudioPlayer* player : std::exchange(m_currentTracks, {})) {
    player->setFinishedCallback(nullptr, nullptr);
    player->stop();
    player->release();
  }
  // A track still fading in is in both lists, and each list gives back its own reference.
  for (FadeActionEntry& fade : std::exchange(m_fades, {})) {
    if (!fade.player) continue;
    fade.player->setFinishedCallback(nullptr, nullptr);
    fade.player->stop();
    fade.player->release();
  }
  cancelTimer();
}

void BackgroundMusicManager::setProvider(MenuMusicComponent* component) { m_provider = gx::gxShared(component); }

void BackgroundMusicManager::clearProvider() { m_provider.reset(); }

bool BackgroundMusicManager::isPlaying() const {
  return std::any_of(m_currentTracks.begin(), m_currentTracks.end(), [](zqutil::AudioPlayer* player) {
    return player->getState() == zqutil::AudioPlayer::kPlaying;
  });
}

void BackgroundMusicManager::onTrackFinished(zqutil::AudioPlayer* player) {
  auto found = std::find(m_currentTracks.begin(), m_currentTracks.end(), player);
  if (found == m_currentTracks.end()) return;
  m_currentTracks.erase(found);
  dropTrack(player);
  if (!m_currentTracks.empty()) return;
  cancelTimer();
  playNextFromProvider();
}

void BackgroundMusicManager::playNextFromProvider() {
  if (m_provider) playTrack(m_provider->getNextTrack(), false);
}

void BackgroundMusicManager::syncWithProvider() {
  if (!m_provider) return;
  const std::vector<std::string>& allowed = m_provider->getTrackList();
  for (auto it = m_currentTracks.begin(); it != m_currentTracks.end();) {
    zqutil::AudioPlayer* player = *it;
    // A listed track plays on with the timer untouched, so a change between screens that share a
    // track does not restart the music.
    if (std::find(allowed.begin(), allowed.end(), player->getSoundName()) != allowed.end()) {
      ++it;
      continue;
    }
    it = m_currentTracks.erase(it);
    player->setFinishedCallback(nullptr, nullptr);
    addFadeOut(player, true);
    player->release();
  }
  if (m_currentTracks.empty()) playNextFromProvider();
}

}  // namespace vorrak
