#ifndef VORRAK_SOUND_BACKGROUNDMUSICCOMPONENT_H
#define VORRAK_SOUND_BACKGROUNDMUSICCOMPONENT_H

#include <string>
#include <vector>

#include "core/Component.h"

namespace gx {
class GxAction;
class GxNode;
}  // namespace gx

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

/// Music bound to a screen node: plays a sequence of tracks on the "music" pool by itself, the
/// next one scheduled shortly before the current one ends, with fades run as actions on the
/// owner node. Subclasses choose the tracks.
class BackgroundMusicComponent : public Component {
 public:
  /// Runs stopAllNow.
  ~BackgroundMusicComponent() override;

  /// Binds the component to the node its actions run on (not retained).
  virtual bool attach(gx::GxNode* owner);
  /// The name of the next track; empty for none.
  virtual std::string getNextTrack() = 0;

  /// Plays the next track, or fades everything out when there is none.
  void nextTrack();
  /// The old tracks play on for 1.25 s, then fade out over 2.5 s; the new one starts at full
  /// volume at once. A track that will not load fades everything out.
  void playTrack(const std::string& name);
  /// Every track fades out after `delay` seconds, over `duration` seconds, then stops.
  void fadeOutAll(float delay, float duration);
  /// Stops every track at once and cancels the scheduled next track.
  void stopAllNow();
  bool isPlaying() const;
  /// A track ended by itself: dropped; with none left, the next one starts.
  void onTrackFinished(zqutil::AudioPlayer* player);

  const std::vector<zqutil::AudioPlayer*>& getTracks() const { return m_tracks; }
  const std::string& getCurrentTrackName() const { return m_currentTrackName; }
  /// The scheduled call of nextTrack, or null.
  gx::GxAction* getNextTrackAction() const { return m_nextTrackAction; }

 protected:
  gx::GxNode* getOwnerNode() const { return m_ownerNode; }

 private:
  void cancelNextTrack();

  std::vector<zqutil::AudioPlayer*> m_tracks;  ///< retained
  gx::GxAction* m_nextTrackAction = nullptr;   ///< retained
  gx::GxNode* m_ownerNode = nullptr;
  std::string m_currentTrackName;
};

}  // namespace vorrak

#endif
