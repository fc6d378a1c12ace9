#ifndef ZQUTIL_AUDIO_SOUNDENGINE_H
#define ZQUTIL_AUDIO_SOUNDENGINE_H

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zqutil {

class AudioPlayer;
class SoundBackend;
class SoundPool;
class SoundResource;

/// Channel indexes: every pool is on one of them.
constexpr int kMusicChannel = 0;
constexpr int kEffectsChannel = 1;
constexpr int kSoundChannelCount = 2;

/// The process-wide sound facade: pools by name, loaded sounds by (sound, pool), the players
/// that play, one volume and one output backend per channel. Main thread only.
///
/// A sound is named by its path under "sounds/" without extension and is played in a pool.
/// Requests that name an unknown pool, or a channel without a backend, yield null or nothing.
class SoundEngine {
 public:
  /// Creates the platform engine on first use, without initialising it.
  static SoundEngine* getInstance();
  /// The engine when one exists; never creates it.
  static SoundEngine* existingInstance();
  /// Stops every player and releases everything; a second call does nothing.
  static void purgeInstance();
  static const char* getVersion() { return "1.0.0"; }
  /// Adds the engine's record to the module list, once; the services' list calls it where
  /// the engine's record belongs among theirs.
  static void registerModuleRecord();

  virtual ~SoundEngine();

  /// A new autoreleased player, not yet playing; the caller retains it to keep control.
  virtual AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) = 0;
  /// An existing pool of that name is returned unchanged, whatever the other arguments.
  virtual SoundPool* createPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                int channelCount) = 0;
  /// Stops its players and drops its sounds and the pool.
  virtual void unloadPool(const std::string& name);
  /// Registers the sound's resource unless loaded already; a failed load registers nothing.
  virtual void loadSound(const std::string& poolName, const std::string& soundName) = 0;
  /// Drops the resource and stops the first of its playing players (players holding it keep it).
  virtual void unloadSound(const std::string& poolName, const std::string& soundName);
  /// Picks the backend of each channel: OpenAL, else the silent fallback.
  virtual void createBackends();

  /// Creates the backends once; always true.
  bool initialize();
  bool isInitialized() const { return m_initialized; }

  SoundPool* getSoundPool(const std::string& name) const;
  std::set<std::string> getPoolNames() const;
  /// Empty for an unknown pool.
  std::set<std::string> getLoadedSoundNames(const std::string& poolName) const;
  SoundResource* getSoundResource(const std::string& poolName, const std::string& soundName) const;
  /// Null before initialize or when the channel has none.
  SoundBackend* getBackend(int channel) const;

  /// 0 for an unknown channel.
  float getVolume(int channel) const;
  /// Clamped to [0, 1]; a change re-applies the volume of every playing player.
  void setVolume(int channel, float value);

  /// Pauses every player; the ones that were playing are resumed by resumeAll.
  void pauseAll();
  void resumeAll();
  /// The per-frame step: every playing player's update, in the order they started.
  void update();

  /// Players on the playing list, in the order they started (each retained once).
  const std::vector<AudioPlayer*>& getPlayingPlayers() const { return m_playingPlayers; }
  void addPlayingPlayer(AudioPlayer* player);
  void removePlayingPlayer(AudioPlayer* player);
  /// Off the playing list, then its onFinished.
  void finishPlayer(AudioPlayer* player);
  /// Retains the pool; a second pool of the same name replaces the entry.
  void addPool(SoundPool* pool);
  /// Null is ignored; retains the resource and the pool.
  void addSoundResource(SoundResource* resource, SoundPool* pool);

 protected:
  SoundEngine() = default;
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  void applyVolume();

  std::array<float, kSoundChannelCount> m_channelVolumes{{0.75f, 0.75f}};
  bool m_initialized = false;
  std::vector<AudioPlayer*> m_playingPlayers;
  std::vector<AudioPlayer*> m_pausedPlayers;
  std::map<std::string, SoundPool*> m_pools;
  std::map<std::string, std::map<SoundPool*, SoundResource*>> m_resources;
  std::array<SoundBackend*, kSoundChannelCount> m_backends{{nullptr, nullptr}};
};

/// The per-frame sound hook the OpenAL backend installs in the frame driver.
void soundEngineUpdateHook();

}  // namespace zqutil

#endif
