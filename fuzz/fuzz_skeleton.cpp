// Skeleton JSON to rig, then a few frames of every animation on it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "skeletal/Animator.h"
#include "skeletal/Atlas.h"
#include "skeletal/HitBoxes.h"
#include "skeletal/Pose.h"
#include "skeletal/RigReader.h"

namespace {

// Regions the seeds name: "body", "arm" and a turned "hand".
const char* const kAtlas =
    "fuzz.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 32, 32\narm\n  xy: 32, 0\n  size: 32, 16\n"
    "hand\n  rotate: true\n  xy: 32, 32\n  size: 16, 8\n";

}  // namespace

// Builds a rig from the input against one atlas that is parsed on the first call and kept for all
// later ones. A single pose and animator then serve every clip in turn, so each clip starts from
// what the previous one left behind. Input that gives no rig ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<skeletal::Atlas> atlas = skeletal::Atlas::parse(kAtlas, "", nullptr);
  skeletal::RigReader reader(atlas.get());
  const std::unique_ptr<skeletal::Rig> rig = reader.read(std::string(reinterpret_cast<const char*>(data), size));
  if (!rig) return 0;
  skeletal::Pose pose(*rig);
  skeletal::Animator animator(*rig);
  skeletal::HitBoxes boxes;
  for (const skeletal::Clip& clip : rig->clips()) {
    animator.setAnimation(0, clip, true);
    for (int frame = 0; frame < 3; ++frame) {
      // With a 1 second clip the three steps reach 0.51, 1.02 and 1.53, so the second passes the
      // clip's end; a zero-length clip still advances.
      animator.update(clip.duration() / 2 + 0.01f);
      animator.apply(pose);
      pose.updateWorldTransforms();
      animator.dispatch();
    }
    pose.pictureBounds();
    boxes.update(pose, true);
    boxes.containsPoint(0, 0);
  }
  for (const skeletal::Skin& skin : rig->skins()) pose.setSkin(&skin);
  return 0;
}
