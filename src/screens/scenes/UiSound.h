#ifndef VORRAK_SCENES_UISOUND_H
#define VORRAK_SCENES_UISOUND_H

#include <string>

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

/// Starts one player of the sound in the sound engine's "ui" pool. Silent, and reporting
/// nothing, when there is no engine or the sound is not loaded there: the reward screens rely on
/// the battle's loading scene having loaded their sounds.
void playUiSound(const std::string& name);

/// A new autoreleased player of the sound in the "ui" pool, not started; null under the same
/// conditions in which playUiSound stays silent.
zqutil::AudioPlayer* createUiSoundPlayer(const std::string& name);

}  // namespace vorrak

#endif
