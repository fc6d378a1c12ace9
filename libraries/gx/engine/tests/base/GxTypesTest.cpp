/*
 * Checks the colour conversions between bytes and floats, and the memory layout of a quad.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/GxTypes.h"

namespace {

using namespace gx;

TEST(GxTypesTest, ByteColourSurvivesTheRoundTripThroughFloats) {
  for (int v = 0; v <= 255; ++v) {
    SCOPED_TRACE(v);
    const auto b = static_cast<uint8_t>(v);
    const gxColor4B back = gxc4BFromc4F(gxc4FFromc4B(gxc4b(b, b, b, b)));
    EXPECT_EQ(back.r, b);
    EXPECT_EQ(back.a, b);
  }
}

TEST(GxTypesTest, FloatChannelsOutsideTheRangeAreClamped) {
  const gxColor4B c = gxc4BFromc4F(gxc4f(-0.5f, 2.f, NAN, 0.5f));
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 0);
  // 0.5 × 255 = 127.5 rounds up.
  EXPECT_EQ(c.a, 128);
}

TEST(GxTypesTest, QuadCornersAreInAtlasOrder) {
  gxV3F_C4B_T2F_Quad quad{};
  quad.br.vertices.x = 7.f;
  // A vertex takes 24 bytes: 12 of position, 4 of colour, 8 of texture coordinates. So br is the
  // fourth corner, at 3 × 24 = 72, or float 18.
  EXPECT_EQ(reinterpret_cast<const char*>(&quad.br) - reinterpret_cast<const char*>(&quad), 72);
  EXPECT_EQ(reinterpret_cast<const float*>(&quad)[18], 7.f);
}

}  // namespace
