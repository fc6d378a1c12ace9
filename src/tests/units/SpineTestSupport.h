#ifndef VORRAK_TESTS_UNITS_SPINETESTSUPPORT_H
#define VORRAK_TESTS_UNITS_SPINETESTSUPPORT_H

#include <cstdint>
#include <string>

#include "GxHeadlessTest.h"
#include "GxTempDir.h"

namespace vorraktest {

/// PNG bytes of a picture of one colour.
std::string solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

/// A 2 × 2 RGBA PVR (version 2 container), gzipped as ".pvr.gz" files are.
std::string pvrGzBytes();

/// A small figure: bones root, body (y 10) and hand (x 20 on the body); slots body and hand with
/// region pictures of a 32 × 16 page "<name>.png" and a slot "hitbox" with a 20 × 20 box on the
/// root centred on (0, 10); event "hit"; animations "idle" (1 s, looping sway of the hand) and
/// "attack" (0.5 s, the hand turns, "hit" fired at 0.25 s).
std::string figureJson();
std::string figureAtlas(const std::string& pageName);

/// The headless engine over a temporary resource root, with the texture cache, the resource
/// manager and the file utilities fresh for each test.
class SpineResourceTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Writes a resource file under the root.
  void write(const std::string& name, const std::string& bytes) { root.write(name, bytes); }
  /// Writes "gfx/<base>.json", "gfx/<base>.atlas" and its page "gfx/<base>.png".
  void writeFigure(const std::string& base);

  gxtest::TempDir root;
};

}  // namespace vorraktest

#endif
