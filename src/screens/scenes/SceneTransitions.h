#ifndef VORRAK_SCENES_SCENETRANSITIONS_H
#define VORRAK_SCENES_SCENETRANSITIONS_H

namespace vorrak {

/// Pops the running scene with a fade through black of `seconds` back to the scene that pushed
/// it. With no scene below it pops plainly, which ends the program as the director does.
void popSceneWithFade(float seconds);

}  // namespace vorrak

#endif
