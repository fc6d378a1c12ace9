#ifndef ZQUTIL_AUDIO_AUDIOPLAYER_H
#define ZQUTIL_AUDIO_AUDIOPLAYER_H

#include <string>

#include "GxDirector.h"
#include "base/GxObject.h"

namespace zqutil {

class SoundPool;
class SoundResource;

/// One playback of one sound of one pool. Get it from SoundEngine::createPlayer, set the loop
/// flag, volume, pan and finished callback, then play. While it plays or is paused the engine
/// holds it; an end of playback is reported on the main thread through the director's queue.
class AudioPlayer : public gx::GxObject {
 public:
  enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };
  /// A member function of the callback target that takes the player.
  using FinishedSelector = void (gx::GxObject::*)(AudioPlayer* player);

  ~AudioPlayer() override;

  /// Stores the names; the channel is the pool's when the pool is registered. True.
  virtual bool init(const std::string& poolName, const std::string& soundName);
  /// From stopped: starts when the pool has room and the sound loaded. From paused: resumes.
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  /// Stops without running the finished callback.
  virtual void stop() = 0;
  /// Seconds; 0 when unknown.
  virtual float getDuration() { return 0; }
  /// Clamped to [0, 1]; loudness is this volume times the channel's.
  virtual void setVolume(float value);
  /// Clamped to [-1, 1], left to right.
  virtual void setPan(float value);
  /// The end of playback, on the main thread: stopped, then the finished callback.
  virtual void onFinished();
  /// Once per frame while on the engine's playing list.
  virtual void update() {}
  using gx::GxObject::update;
  /// Drops a streaming decoder.
  virtual void closeStream() {}

  void setLooping(bool looping) { m_looping = looping; }
  bool isLooping() const { return m_looping; }
  /// The target is not retained; null and null clear the callback.
  void setFinishedCallback(gx::GxObject* target, FinishedSelector selector);
  float getVolume() const { return m_volume; }
  float getPan() const { return m_pan; }
  int getState() const { return m_state; }
  int getChannel() const { return m_channel; }
  SoundResource* getResource() const { return m_resource; }
  /// Retains the new one, then releases the old one.
  void setResource(SoundResource* resource);
  const std::string& getSoundName() const { return m_soundName; }
  const std::string& getPoolName() const { return m_poolName; }

 protected:
  /// The pool of this player, or null once it is no longer registered.
  SoundPool* findPool() const;
  /// The player volume times its channel's.
  float effectiveVolume() const;
  /// Hands the end of playback to the director's queue.
  void reportEnd();

  std::string m_soundName;
  std::string m_poolName;
  float m_volume = 1;
  float m_pan = 0;
  bool m_looping = false;
  int m_state = kStopped;
  int m_channel = 1;
  SoundResource* m_resource = nullptr;
  gx::GxObject* m_finishedTarget = nullptr;
  FinishedSelector m_finishedSelector = nullptr;
};

/// Runs a player's end of playback when the director drains its queue: the pool's
/// onPlayerFinished. Holds the player until it is destroyed.
class AudioPlayerFinishedSelector : public gx::GxSelector {
 public:
  static AudioPlayerFinishedSelector* create(AudioPlayer* player);
  ~AudioPlayerFinishedSelector() override;
  void execute() override;

 private:
  AudioPlayer* m_player = nullptr;
};

}  // namespace zqutil

#endif
