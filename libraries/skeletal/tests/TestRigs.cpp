/*
 * Builds fixtures for the skeletal tests: an atlas parsed from literal text, and a rig read from
 * JSON against that atlas. A test makes the atlas first and passes it to the rig builder, adding
 * only the animations it wants to try.
 */
#include "TestRigs.h"

#include <gtest/gtest.h>

#include "skeletal/RigReader.h"

namespace skeletaltest {

const char* const kTestAtlas = R"(
test.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
arm
  rotate: false
  xy: 32, 0
  size: 32, 16
  orig: 32, 16
  offset: 0, 0
  index: -1
hand
  rotate: true
  xy: 32, 32
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
)";

// The text is spliced in as it stands, so several animations need their own commas and an empty
// string leaves an empty object. The attachment "fist" points at the region "hand", so key and
// region name differ.
std::string figureJson(const std::string& animations) {
  return R"({
  "skeleton": {"spine": "3.7.94", "width": 64, "height": 96},
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 20},
    {"name": "arm", "parent": "hip", "x": 10, "y": 30, "length": 20}
  ],
  "slots": [
    {"name": "body", "bone": "hip", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "hitbox", "bone": "hip", "attachment": "hitbox"}
  ],
  "skins": {"default": {
    "body": {"body": {"width": 32, "height": 32, "y": 16}},
    "arm": {"arm": {"width": 32, "height": 16, "x": 16}, "fist": {"name": "hand", "width": 16, "height": 8}},
    "hitbox": {"hitbox": {"type": "boundingbox", "vertexCount": 4, "vertices": [-16, 0, 16, 0, 16, 32, -16, 32]}}
  }},
  "events": {"strike": {"string": "whoosh"}, "step": {"int": 3}},
  "animations": {)" +
         animations + "}}";
}

std::unique_ptr<skeletal::Atlas> testAtlas() {
  std::string error;
  std::unique_ptr<skeletal::Atlas> atlas = skeletal::Atlas::parse(kTestAtlas, "", &error);
  // EXPECT_TRUE does not stop the test, so a null atlas still reaches the caller.
  EXPECT_TRUE(atlas) << error;
  return atlas;
}

std::unique_ptr<skeletal::Rig> figureRig(const skeletal::Atlas& atlas, const std::string& animations) {
  skeletal::RigReader reader(&atlas);
  std::unique_ptr<skeletal::Rig> rig = reader.read(figureJson(animations));
  EXPECT_TRUE(rig) << reader.error();
  return rig;
}

}  // namespace skeletaltest
