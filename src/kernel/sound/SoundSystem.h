#ifndef VORRAK_SOUND_SOUNDSYSTEM_H
#define VORRAK_SOUND_SOUNDSYSTEM_H

#include <cstdint>
#include <map>
#include <string>

#include "nodes/GxNode.h"

namespace vorrak {

/// The game's layer over the sound engine: sets it up with the game's pools and interface
/// sounds, fires those sounds by name, and pauses all sound while a mute reason holds.
/// A node that counts as running without joining a scene, so its actions run.
///
/// Mute reasons: 0 the application in the background, 1 the battle's pause overlay, 2 an
/// advertisement on screen, 3 an offerwall on screen.
class SoundSystem : public gx::GxNode {
 public:
  /// Created and initialised on first use; held until purgeInstance.
  static SoundSystem* getInstance();
  /// Destroys the instance, which takes the sound engine with it.
  static void purgeInstance();
  /// The battle scene entering: stops the instance's action tagged 0. Players go on.
  static void stopAll();
  /// Set or clear bit `reason` (0..31): the first reason pauses every playing sound, clearing
  /// the last one resumes them. Nothing happens while no instance exists.
  static void addMuteReason(unsigned reason);
  static void removeMuteReason(unsigned reason);

  ~SoundSystem() override;
  /// Initialises the engine, creates the pools and loads the interface sounds.
  bool init() override;
  /// Fires one sound of the table; nothing when the effects volume is 0, the name is not in
  /// the table or its pool is full.
  void playSound(const char* name);

  uint32_t getMuteReasons() const { return m_muteReasons; }
  /// Sound name to pool name.
  const std::map<std::string, std::string>& getSoundTable() const { return m_soundPools; }

 private:
  void changeMuteReasons(uint32_t reasons);

  std::map<std::string, std::string> m_soundPools;
  uint32_t m_muteReasons = 0;
};

}  // namespace vorrak

#endif
