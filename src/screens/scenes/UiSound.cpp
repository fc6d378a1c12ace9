#include "scenes/UiSound.h"

#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"

namespace vorrak {

void playUiSound(const std::string& name) {
  zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance();
  // Asked for a sound it lacks, the engine would load it on the spot.
  if (!engine || !engine->getSoundResource("ui", name)) return;
  if (zqutil::AudioPlayer* player = engine->createPlayer("ui", name)) player->play();
}

}  // namespace vorrak
