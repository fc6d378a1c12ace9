/*
 * Plays a chain of music tracks that renews itself in two ways: an action on the owner node calls
 * nextTrack shortly before the current track ends, and the finished callback does so when the last
 * listed track ends by itself. Either way the subclass names the track and playTrack sends the old
 * ones into delayed fades. A player in m_tracks carries one reference and a finished callback;
 * leaving the list gives up both.
 */
#include "sound/BackgroundMusicComponent.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "nodes/GxNode.h"
#include "sound/SoundFadeAction.h"

namespace vorrak {

namespace {

// Overlap and fade take 1.25 + 2.5 = 3.75 s, which fits inside the 3.85 s lead, so a track
// followed on schedule is faded out 0.1 s before its own end.
constexpr float kFadeSeconds = 2.5f;
constexpr float kOverlapSeconds = 1.25f;
// The next track is due this long before the current one ends.
constexpr float kNextTrackLead = 3.85f;
// What a track whose duration reads 0 counts as.
constexpr float kUnknownDuration = 5.0f;

const zqutil::AudioPlayer::FinishedSelector kTrackFinished =
    static_cast<zqutil::AudioPlayer::FinishedSelector>(&BackgroundMusicComponent::onTrackFinished);

// An instant action that calls a function when it starts; it holds no reference to anyone.
class CallAction : public gx::GxActionInstant {
 public:
  static CallAction* create(std::function<void()> function) {
    auto* action = new CallAction();
    action->m_function = std::move(function);
    return gx::gxAutorelease(action);
  }
  void startWithTarget(gx::GxNode* target) override {
    GxActionInstant::startWithTarget(target);
    if (m_function) m_function();
  }

 private:
  std::function<void()> m_function;
};

}  // namespace

// The scheduled CallAction holds a bare pointer to this component, so it has to be cancelled
// before the component goes.
BackgroundMusicComponent::~BackgroundMusicComponent() { stopAllNow(); }

bool BackgroundMusicComponent::attach(gx::GxNode* owner) {
  m_ownerNode = owner;
  return true;
}

void BackgroundMusicComponent::nextTrack() {
  const std::string name = getNextTrack();
  if (!name.empty())
    playTrack(name);
  else
    fadeOutAll(0, kFadeSeconds);
}

void BackgroundMusicComponent::playTrack(const std::string& name) {
  zqutil::AudioPlayer* player = nullptr;
  if (!name.empty()) {
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    player = engine->createPlayer("music", name);
    if (!player) {
      stopAllNow();
      player = engine->createPlayer("music", name);
    }
  }
  if (player) {
    // The old tracks leave m_tracks before the new player is added; the other order would fade the
    // new one too.
    fadeOutAll(kOverlapSeconds, kFadeSeconds);
    player->retain();
    player->setFinishedCallback(this, kTrackFinished);
    player->play();
    m_tracks.push_back(player);
    m_currentTrackName = name;
  } else {
    fadeOutAll(0, kFadeSeconds);
  }
  cancelNextTrack();
  // Without an owner node nothing is scheduled, and the finished callback alone carries the chain
  // on.
  if (!player || !m_ownerNode) return;
  const float duration = player->getDuration();
  // A 60 s track is followed after 56.15 s, one whose duration reads 0 after 5 - 3.85 = 1.15 s.
  const float delay = (duration > 0 ? duration : kUnknownDuration) - kNextTrackLead;
  m_nextTrackAction = gx::GxSequence::create(gx::GxDelayTime::create(delay), CallAction::create([this] { nextTrack(); }),
                                             nullptr);
  GX_SAFE_RETAIN(m_nextTrackAction);
  m_ownerNode->runAction(m_nextTrackAction);
}

void BackgroundMusicComponent::fadeOutAll(float delay, float duration) {
  for (zqutil::AudioPlayer* player : std::exchange(m_tracks, {})) {
    player->setFinishedCallback(nullptr, nullptr);
    // Only the owner node can run the fade; without one the track stops at once, whatever the
    // delay and duration.
    if (m_ownerNode) {
      m_ownerNode->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay),
                                                    SoundFadeAction::createFadeOut(player, true, duration), nullptr));
    } else {
      player->stop();
    }
    player->release();
  }
}

void BackgroundMusicComponent::stopAllNow() {
  for (zqutil::AudioPlayer* player : std::exchange(m_tracks, {})) {
    player->setFinishedCallback(nullptr, nullptr);
    player->stop();
    player->release();
  }
  cancelNextTrack();
}

void BackgroundMusicComponent::cancelNextTrack() {
  if (!m_nextTrackAction) return;
  if (m_ownerNode) m_ownerNode->stopAction(m_nextTrackAction);
  m_nextTrackAction->release();
  m_nextTrackAction = nullptr;
}

bool BackgroundMusicComponent::isPlaying() const {
  for (zqutil::AudioPlayer* player : m_tracks)
    if (player->getState() == zqutil::AudioPlayer::kPlaying) return true;
  return false;
}

void BackgroundMusicComponent::onTrackFinished(zqutil::AudioPlayer* player) {
  auto found = std::find(m_tracks.begin(), m_tracks.end(), player);
  if (found == m_tracks.end()) return;
  m_tracks.erase(found);
  player->setFinishedCallback(nullptr, nullptr);
  player->release();
  if (!m_tracks.empty()) return;
  // nextTrack does not cancel the schedule when there is no name to play, so it is dropped here
  // first.
  cancelNextTrack();
  nextTrack();
}

}  // namespace vorrak
