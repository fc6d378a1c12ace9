#ifndef VORRAK_UNITS_UNITEFFECTBUILDERS_H
#define VORRAK_UNITS_UNITEFFECTBUILDERS_H

#include <functional>
#include <string>
#include <vector>

#include "base/GxGeometry.h"

namespace gx {
class GxNode;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak {

/// The figure an effect is built on, in the space of the container that will hold it.
struct EffectFigure {
  /// Horizontal centre and foot as origin, then width and height.
  gx::GxRect bounds;
  /// A random point of the figure for an anchor mode (0x44 around the centre, 0x24 centred near
  /// the foot, 0 anywhere), drawn from the global generator.
  std::function<gx::GxPoint(int mode)> anchor;

  gx::GxPoint centre() const { return {bounds.origin.x, bounds.origin.y + bounds.size.height / 2}; }
};

/// Hangs a built node on the map for `lifetime` seconds.
using ShowEffect = std::function<void(gx::GxNode* node, float lifetime)>;
/// Frames of one texture to draw sprites from; never empty.
using EffectFrames = std::vector<gx::GxSpriteFrame*>;

/// The frames of the names found in the shared frame cache that share the first found frame's
/// texture, in list order; empty (with one log line per missing name) when none is found.
EffectFrames findEffectFrames(const std::vector<std::string>& names);
/// The only frame of a one-frame list (no draw), else one drawn from the global generator.
gx::GxSpriteFrame* randomFrame(const EffectFrames& frames);

// The particle effects of the unit effect component. Each builds its nodes and actions and
// hands them to `show` with the time after which they may go. Every one draws from the global
// generator, except the swirl, which leaves it as it found it.

/// Three columns of 5 to 7 glowing cells that light up from the top; 2.9 s.
void buildGlowColumns(const EffectFigure& figure, const EffectFrames& frames, const ShowEffect& show);
/// One sprite growing to four times its size and fading over `duration`.
void buildPulse(const EffectFigure& figure, gx::GxSpriteFrame* frame, float duration, const ShowEffect& show);
/// Sprites drifting outwards from the centre for 4.1 s.
void buildSwirl(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show);
/// Sprites popping up around the centre and fading; 1.5 s.
void buildBurst(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show);
/// As the burst, shrinking away at the end; 1.5 s.
void buildStormBurst(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show);
/// Sprites rising from the foot after `extraDelay`; 1.2 s more.
void buildEmbers(const EffectFigure& figure, const EffectFrames& frames, int count, float extraDelay,
                 const ShowEffect& show);
/// Sprites flashing anywhere on the figure; 0.9 s.
void buildSparks(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show);
/// Drops flying outwards in arcs, each shown on its own; 1.55 s.
void buildBloodDrops(const EffectFigure& figure, const EffectFrames& frames, int count, const ShowEffect& show);

}  // namespace vorrak

#endif
