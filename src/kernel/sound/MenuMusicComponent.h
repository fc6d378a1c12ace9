#ifndef VORRAK_SOUND_MENUMUSICCOMPONENT_H
#define VORRAK_SOUND_MENUMUSICCOMPONENT_H

#include <string>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "sound/BackgroundMusicComponent.h"

namespace vorrak {

/// The music of a menu screen: it hands its track list to the shared music manager instead of
/// playing by itself. When its screen has finished entering (message 237) it becomes the
/// manager's provider; the music then goes on into the next screens until another takes over.
class MenuMusicComponent : public BackgroundMusicComponent, public IGameEventReceiver {
 public:
  /// Attached to `owner`; null when attaching fails.
  static MenuMusicComponent* create(gx::GxNode* owner);
  /// Leaves the event bus.
  ~MenuMusicComponent() override;

  /// Registers for messages 237 and 238.
  bool attach(gx::GxNode* owner) override;
  /// A random entry of the track list (the only one when there is one); empty for an empty list.
  std::string getNextTrack() override;
  /// 237: becomes the manager's provider and syncs the music with it. Others: nothing.
  void handleEvent(const Message& message) override;
  /// The tracks this screen may play: the menu's one theme.
  virtual const std::vector<std::string>& getTrackList();

  /// The manager's playTrack.
  void playTrack(const std::string& name, bool immediate);
  /// The manager's fadeOutAll.
  void stopTrack();

 protected:
  MenuMusicComponent() = default;
};

}  // namespace vorrak

#endif
