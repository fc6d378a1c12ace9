#ifndef GX_BASE_GXTYPES_H
#define GX_BASE_GXTYPES_H

#include <cstdint>

namespace gx {

/// Opaque colour, one byte per channel.
struct gxColor3B {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

/// Colour with alpha, one byte per channel.
struct gxColor4B {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;
};

/// Colour with alpha, channels from 0 to 1.
struct gxColor4F {
  float r;
  float g;
  float b;
  float a;
};

inline gxColor3B gxc3(uint8_t r, uint8_t g, uint8_t b) { return gxColor3B{r, g, b}; }
inline gxColor4B gxc4b(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return gxColor4B{r, g, b, a}; }
inline gxColor4F gxc4f(float r, float g, float b, float a) { return gxColor4F{r, g, b, a}; }

/// Each channel divided by 255.
inline gxColor4F gxc4FFromc4B(gxColor4B c) { return gxColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

/// One channel clamped to [0, 1], times 255, rounded to the nearest byte (NaN gives 0).
inline uint8_t gxChannelToByte(float f) {
  if (!(f > 0.f)) return 0;
  if (f >= 1.f) return 255;
  return static_cast<uint8_t>(f * 255.f + 0.5f);
}

inline gxColor4B gxc4BFromc4F(gxColor4F c) {
  return gxColor4B{gxChannelToByte(c.r), gxChannelToByte(c.g), gxChannelToByte(c.b), gxChannelToByte(c.a)};
}

struct gxVertex2F {
  float x;
  float y;
};

struct gxVertex3F {
  float x;
  float y;
  float z;
};

/// Texture coordinates.
struct gxTex2F {
  float u;
  float v;
};

/// Source and destination GL blend factors.
struct gxBlendFunc {
  unsigned int src;
  unsigned int dst;
};

/// Interleaved vertex: position, colour, texture coordinates.
struct gxV3F_C4B_T2F {
  gxVertex3F vertices;
  gxColor4B colors;
  gxTex2F texCoords;
};

/// The four corners of a textured quad; the unit of a texture atlas.
struct gxV3F_C4B_T2F_Quad {
  gxV3F_C4B_T2F tl;
  gxV3F_C4B_T2F bl;
  gxV3F_C4B_T2F tr;
  gxV3F_C4B_T2F br;
};

/// Interleaved 2D vertex: position, colour, texture coordinates.
struct gxV2F_C4B_T2F {
  gxVertex2F vertices;
  gxColor4B colors;
  gxTex2F texCoords;
};

// These layouts go to GL as interleaved arrays.
static_assert(sizeof(gxColor3B) == 3, "gxColor3B layout");
static_assert(sizeof(gxColor4B) == 4, "gxColor4B layout");
static_assert(sizeof(gxColor4F) == 16, "gxColor4F layout");
static_assert(sizeof(gxV3F_C4B_T2F) == 24, "gxV3F_C4B_T2F layout");
static_assert(sizeof(gxV3F_C4B_T2F_Quad) == 96, "gxV3F_C4B_T2F_Quad layout");
static_assert(sizeof(gxV2F_C4B_T2F) == 20, "gxV2F_C4B_T2F layout");

enum GxTextAlignment {
  kGxTextAlignmentLeft = 0,
  kGxTextAlignmentCenter = 1,
  kGxTextAlignmentRight = 2,
};

enum GxVerticalTextAlignment {
  kGxVerticalTextAlignmentTop = 0,
  kGxVerticalTextAlignmentCenter = 1,
  kGxVerticalTextAlignmentBottom = 2,
};

/// Label width meaning "as wide as the text".
constexpr int kGxLabelAutomaticWidth = -1;

}  // namespace gx

#endif
