#ifndef VORRAK_SOUND_BACKGROUNDMUSICMANAGER_H
#define VORRAK_SOUND_BACKGROUNDMUSICMANAGER_H

#include <string>
#include <vector>

#include "base/GxObject.h"
#include "base/GxSharedPtr.h"

namespace gx {
class GxScheduler;
}

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

class MenuMusicComponent;

/// A linear fade of one player that the music manager runs. Holds one reference to the player.
struct FadeActionEntry {
  virtual ~FadeActionEntry() = default;
  zqutil::AudioPlayer* player = nullptr;
  bool fadeOut = false;
  /// Stop the player when a fade-out ends, play it when a fade-in ends.
  bool pending = false;
  float elapsed = 0;
};

/// The background music of the menus, the upgrade and shop screens and the world map. The
/// screen on top installs itself as the provider; the manager plays the provider's tracks one
/// after another on the "music" pool, starting each next track 2.5 to 5 seconds before the
/// current one ends, and cross-fades linearly over 2.5 seconds.
class BackgroundMusicManager : public gx::GxObject {
 public:
  static constexpr float kFadeSeconds = 2.5f;

  /// Created on first use and kept until purgeInstance(), updated by the current director's
  /// scheduler: a director made since the last call takes over the update.
  static BackgroundMusicManager* getInstance();
  /// Stops every track and lets go of the manager, before the sound engine goes.
  static void purgeInstance();

  /// Fades the current tracks out and `name` in (at full volume at once when `immediate`), and
  /// arms the next-track timer. An empty name starts nothing; a track that will not load
  /// leaves the music silent.
  void playTrack(const std::string& name, bool immediate);
  /// Fades every current track out and stops it at the end; cancels the timer.
  void fadeOutAll();
  /// Stops every current and fading track at once; cancels the timer.
  void stopAll();
  /// Retains the component (releasing the one before).
  void setProvider(MenuMusicComponent* component);
  void clearProvider();
  MenuMusicComponent* getProvider() const { return m_provider.get(); }
  /// Fades out current tracks the provider does not list; with none left, plays its next track.
  void syncWithProvider();
  /// Whether a current track is playing.
  bool isPlaying() const;

  /// Runs the timer and the fades.
  void update(float dt) override;
  /// A current track ended by itself: dropped; with none left, the provider's next one starts.
  void onTrackFinished(zqutil::AudioPlayer* player);

  const std::vector<zqutil::AudioPlayer*>& getCurrentTracks() const { return m_currentTracks; }
  const std::vector<FadeActionEntry>& getFades() const { return m_fades; }
  /// Seconds until the provider's next track; not positive when no timer runs.
  float getNextTrackTimer() const { return m_nextTrackTimer; }

 private:
  BackgroundMusicManager() = default;
  ~BackgroundMusicManager() override;

  void addFadeIn(zqutil::AudioPlayer* player, bool pending);
  void addFadeOut(zqutil::AudioPlayer* player, bool pending);
  void addFade(zqutil::AudioPlayer* player, bool fadeOut, bool pending);
  void cancelTimer();
  void playNextFromProvider();
  /// Clears the player's callback and releases it.
  void dropTrack(zqutil::AudioPlayer* player);
  /// Moves the update to the current director's scheduler when that is another one.
  void followDirector();

  std::vector<zqutil::AudioPlayer*> m_currentTracks;  ///< retained
  gx::gx_shared_ptr<MenuMusicComponent> m_provider;
  std::vector<FadeActionEntry> m_fades;
  float m_nextTrackTimer = 0;
  /// The scheduler that runs update; retained, so that a later one cannot take its address.
  gx::gx_shared_ptr<gx::GxScheduler> m_scheduler;
};

}  // namespace vorrak

#endif
