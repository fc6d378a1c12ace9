#ifndef VORRAK_SOUND_WORLDMAPMUSICCOMPONENT_H
#define VORRAK_SOUND_WORLDMAPMUSICCOMPONENT_H

#include "base/GxSharedPtr.h"
#include "sound/MenuMusicComponent.h"

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

/// The world map's music: its four background tracks through the music manager, the
/// random-encounter cue, and the journey cue when the party sets out.
class WorldMapMusicComponent : public MenuMusicComponent {
 public:
  static WorldMapMusicComponent* create(gx::GxNode* owner);

  /// Registers for the world map's messages and makes the encounter cue's player.
  bool attach(gx::GxNode* owner) override;
  /// 148 the map entered: provider and sync. 149 its exit begins: no provider. 154 a location
  /// of kind 2 (a random encounter): the cue, and the music fades out. 160 the party sets out:
  /// the journey cue. 152, 156, 158, 166: the music starts again if it fell silent.
  void handleEvent(const Message& message) override;
  const std::vector<std::string>& getTrackList() override;

  zqutil::AudioPlayer* getEncounterCue() const { return m_encounterCue.get(); }

 private:
  WorldMapMusicComponent() = default;
  void playIfSilent();

  gx::gx_shared_ptr<zqutil::AudioPlayer> m_encounterCue;
};

}  // namespace vorrak

#endif
