#ifndef VORRAK_SCENES_UISOUND_H
#define VORRAK_SCENES_UISOUND_H

#include <string>

namespace vorrak {

/// Starts one player of the sound in the sound engine's "ui" pool. Silent, and reporting
/// nothing, when there is no engine or the sound is not loaded there: the reward screens rely on
/// the battle's loading scene having loaded their sounds.
void playUiSound(const std::string& name);

}  // namespace vorrak

#endif
