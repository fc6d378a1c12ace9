#ifndef VORRAK_SOUND_AMBIENTSOUNDCOMPONENT_H
#define VORRAK_SOUND_AMBIENTSOUNDCOMPONENT_H

#include <string>
#include <vector>

#include "base/GxAffineTransform.h"
#include "base/GxGeometry.h"
#include "base/GxSharedPtr.h"
#include "core/Component.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "core/RandomGenerator.h"

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

class HexMap;
class MapObject;

/// Every sound with a place on the battle map: the level's loops and looping sound spots, a
/// random ambient sound every ten seconds from what is near the view, object and ability
/// sounds and unit voices. Positional sounds are panned by their place in the view and fade with
/// their distance from its centre; all volumes follow the map's zoom. Loops pause while the
/// computer plays and resume on the human player's turn. The map drives update and
/// updateSoundPositions and calls stopAll before it lets the component go.
class AmbientSoundComponent : public Component, public IGameEventReceiver {
 public:
  /// Sound flags.
  enum Flags { kPositional = 1, kLooping = 2, kQuietFloor = 4 };
  /// The loudness a sound with the quiet floor keeps at any distance.
  static constexpr float kQuietFloorVolume = 0.2f;
  /// Seconds between two random ambient sounds; also the wait for the first.
  static constexpr float kAmbientInterval = 10;

  /// A sound that plays.
  struct ActiveSound {
    int flags = 0;
    float range = 0;
    MapObject* object = nullptr;  ///< not retained; forgotten when it is destroyed
    gx::GxPoint mapPosition;
    gx::GxPoint viewPosition;               ///< (0, 0) mid-window, about ±1 at its edges, in map units
    zqutil::AudioPlayer* player = nullptr;  ///< retained
  };
  /// A request that waits for the end of the frame.
  struct QueuedSound {
    gx::gx_shared_ptr<MapObject> object;
    Coordinate tile{-1, -1};  ///< (-1, -1): none
    float range = 0;
    std::string sound;
    std::string pool;
    int priority = 0;
    int flags = 0;
  };

  /// Autoreleased and registered for its messages; null without a map.
  static AmbientSoundComponent* create(HexMap* map);
  /// stopAll, then off the message bus.
  ~AmbientSoundComponent() override;

  /// Messages 184, 185, 182, 186, 183, 24, 7, 2, 11, 12 and 235, at priority 0.
  void registerForMessages();
  void handleEvent(const Message& message) override;

  /// Not positional, at full loudness.
  void playSound(const std::string& pool, const std::string& names, int flags);
  /// Positional at a map point; `names` may list several, separated by commas, one of which
  /// plays.
  void playSoundAt(const gx::GxPoint& position, const std::string& pool, const std::string& names, int flags,
                   float range);
  /// Positional at a tile's centre.
  void playSoundAtTile(const Coordinate& tile, const std::string& pool, const std::string& names, int flags,
                       float range);

  /// The random ambience timer, then the sound queued in this frame.
  void update(float dt) override;
  /// The view moved: positions in the view, pan and loudness of every sound again.
  virtual void updateSoundPositions();
  /// Stops and drops every sound at once.
  void stopAll();
  void pauseLoops();
  void resumeLoops();
  /// Every sound fades out over 2.5 s and pauses, keeping its own loudness for a resume.
  void fadeOutAll();

  /// A player's finished callback: its record goes.
  void onPlayerFinished(zqutil::AudioPlayer* player);

  const std::vector<ActiveSound>& getActiveSounds() const { return m_activeSounds; }
  const std::vector<QueuedSound>& getQueue() const { return m_queue; }
  float getTimer() const { return m_timer; }
  /// The component's own generator, started from the shared one's state when the component is
  /// made; every random choice of its sounds draws from it.
  RandomGenerator& getRandom() { return m_random; }

 private:
  /// A sound the random ambience may draw: its names, where it is and how far it carries.
  struct Candidate {
    MapObject* object;
    gx::GxPoint position;
    float range;
    const std::vector<std::string>* names;
  };

  AmbientSoundComponent() = default;
  bool isAmbientSoundAllowed() const;
  /// The map's node space to the view: -1 to 1 across the window, divided by the map's scale.
  gx::GxAffineTransform getViewTransform() const;
  gx::GxPoint tilePosition(const Coordinate& tile) const;
  void playSoundChoice(MapObject* object, const gx::GxPoint& position, const std::string& pool,
                       const std::string& names, int flags, float range);
  void startSound(MapObject* object, const gx::GxPoint& position, const std::string& pool, const std::string& name,
                  int flags, float range);
  void applyVolumeAndPan(const ActiveSound& sound) const;
  void playRandomAmbientSound();
  /// Drops every queued request of lower priority, then appends.
  void queueSound(QueuedSound request);
  void playQueuedSound();
  void detachMapObject(MapObject* object);
  /// Releases the record's player; callback and playback are the caller's business.
  static void releaseSound(ActiveSound& sound);

  HexMap* m_map = nullptr;
  float m_timer = kAmbientInterval;
  RandomGenerator m_random{0};
  std::vector<ActiveSound> m_activeSounds;
  std::vector<QueuedSound> m_queue;
  std::vector<Candidate> m_candidates;  ///< kept between draws, so a draw allocates nothing
};

}  // namespace vorrak

#endif
