#ifndef VORRAK_UI_FRAMEANIMATION_H
#define VORRAK_UI_FRAMEANIMATION_H

#include <string>
#include <vector>

namespace gx {
class GxAnimation;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak {

/// Appends the numbered frames of a base name from the shared frame cache, for n = 0, 1, …:
/// "name.n", else "name.0n", until neither exists (so the numbering must have no gaps).
void getAnimationFrames(const std::string& baseName, std::vector<gx::GxSpriteFrame*>& framesOut);
/// An animation of the frames in order that puts back the sprite's earlier frame at its end.
gx::GxAnimation* createAnimationFromFrames(const std::vector<gx::GxSpriteFrame*>& frames, float secondsPerFrame);
/// Null when the base name has no frame.
gx::GxAnimation* createAnimationFromFrameName(const std::string& baseName, float secondsPerFrame);

}  // namespace vorrak

#endif
