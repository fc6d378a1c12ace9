#ifndef VORRAK_MAP_MAPDRAWSUPPORT_H
#define VORRAK_MAP_MAPDRAWSUPPORT_H

#include <cstdint>

namespace gx {
class GxNode;
class GxRGBAProtocol;
}  // namespace gx

namespace vorrak {

/// The common start of a map node's own draw: its GL server state, then its shader program in
/// use with the built-in matrices. Without a program the engine's assertion "No shader program
/// set for this node" is reported and false returned: nothing can be drawn (as without GL).
bool beginNodeDraw(gx::GxNode* node);

/// With duration 0: opacity 0 and out of its parent at once; otherwise a fade to 0 over the
/// duration, then out of its parent (when it still has one), with clean-up.
void fadeOutAndRemove(gx::GxNode* node, gx::GxRGBAProtocol* colour, float duration);

/// A colour packed into one int: red in bits 0 to 7, green 8 to 15, blue 16 to 23, alpha 24 to 31.
struct PackedColour {
  explicit PackedColour(uint32_t packed)
      : r(packed & 0xff), g((packed >> 8) & 0xff), b((packed >> 16) & 0xff), a(packed >> 24) {}
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;
};

/// A channel premultiplied by an alpha (0..255), truncated: channel × alpha ÷ 255.
inline uint8_t premultiplied(uint8_t channel, int alpha) { return static_cast<uint8_t>(channel * alpha / 255); }

}  // namespace vorrak

#endif
