#ifndef SKELETAL_TESTS_TESTRIGS_H
#define SKELETAL_TESTS_TESTRIGS_H

#include <memory>
#include <string>

#include "skeletal/Atlas.h"
#include "skeletal/Rig.h"

namespace skeletaltest {

/// A 64 × 64 page "test.png": region "body" (32 × 32 at 0, 0), "arm" (32 × 16 at 32, 0) and
/// "hand" (16 × 8, turned, at 32, 32).
extern const char* const kTestAtlas;

/// A figure of three bones (root, hip at y 20, arm at (10, 30) on the hip), slots body, arm and
/// hitbox (a 32 × 32 box on the hip), events "strike" (string "whoosh") and "step" (int 3), and
/// the given animations (the JSON object's body, without braces).
std::string figureJson(const std::string& animations = "");

std::unique_ptr<skeletal::Atlas> testAtlas();
/// Reads the figure on the test atlas; fails the test and returns null when it does not read.
std::unique_ptr<skeletal::Rig> figureRig(const skeletal::Atlas& atlas, const std::string& animations = "");

}  // namespace skeletaltest

#endif
