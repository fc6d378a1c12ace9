#ifndef ZQUTIL_AUDIO_SOUNDPOOL_H
#define ZQUTIL_AUDIO_SOUNDPOOL_H

#include <string>

#include "base/GxObject.h"

namespace zqutil {

class AudioPlayer;

/// A group of sounds of one kind on one channel, with a limit on how many of its players play
/// at once. Made only through SoundEngine::createPool.
class SoundPool : public gx::GxObject {
 public:
  /// Stores the five values; always true. The sample rate and channel count are only the
  /// decoders' starting values: files play at their own.
  virtual bool init(const std::string& name, int maxPlayers, int channel, int sampleRate, int channelCount);
  /// Whether one more player may start.
  virtual bool canPlay();
  /// Counts the player and puts it on the engine's playing list.
  virtual void onPlayerStarted(AudioPlayer* player);
  /// A caller stopped it: uncounted and taken off the playing list.
  virtual void onPlayerStopped(AudioPlayer* player);
  /// It played to its end: uncounted, taken off the list, its finished callback run.
  virtual void onPlayerFinished(AudioPlayer* player);

  std::string getName() const { return m_name; }
  int getMaxPlayers() const { return m_maxPlayers; }
  int getChannel() const { return m_channel; }
  int getSampleRate() const { return m_sampleRate; }
  int getChannelCount() const { return m_channelCount; }
  int getPlayingCount() const { return m_playingCount; }

 private:
  std::string m_name;
  int m_maxPlayers = 0;
  int m_channel = 1;
  int m_sampleRate = 0;
  int m_channelCount = 0;
  int m_playingCount = 0;
};

}  // namespace zqutil

#endif
