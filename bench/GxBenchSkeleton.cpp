/*
 * Generates a synthetic skeleton, its atlas and its page picture in memory, so that a benchmark
 * can choose the number of bones, slots and clips. The three outputs belong together: the skin
 * names regions r0 to r14, the atlas places them on the page, and the pixels fill that page. The
 * same arguments give the same output.
 */
#include "GxBenchSkeleton.h"

namespace gxbench {

namespace {

constexpr int kRegions = 15;

std::string seconds(float value) { return std::to_string(value); }

}  // namespace

// Needs slots <= bones, and at least two bones with headBone, because the root is written as b0
// whatever boneName says.
std::string skeletonJson(int bones, int slots, const std::vector<std::pair<std::string, float>>& animations,
                         bool headBone) {
  const auto boneName = [&](int i) { return headBone && i == bones - 1 ? "ATTACH_HEAD" : "b" + std::to_string(i); };
  std::string boneList = R"({"name": "b0"})";
  // The bones form a binary tree: b1 and b2 hang on b0, b3 and b4 on b1. The last bone has no
  // children, so renaming it breaks no parent link. Rotations cycle through 0, 40 and -40 degrees
  // from b1 on.
  for (int i = 1; i < bones; ++i) {
    boneList += R"(, {"name": ")" + boneName(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                R"(", "x": 9, "rotation": )" + std::to_string(40 * (i % 3) - 40) + "}";
  }
  std::string slotList, skin;
  // Slots sit on the last bones: with 10 bones and 4 slots, on b6 to b9. Regions repeat after 15,
  // so s15 shows r0 again.
  for (int s = 0; s < slots; ++s) {
    const std::string name = "s" + std::to_string(s);
    slotList += std::string(s ? ", " : "") + R"({"name": ")" + name + R"(", "bone": ")" +
                boneName(bones - slots + s) + R"(", "attachment": ")" + name + R"("})";
    skin += std::string(s ? ", " : "") + "\"" + name + R"(": {")" + name + R"(": {"name": "r)" +
            std::to_string(s % kRegions) + R"(", "x": 4, "width": 12, "height": 12}})";
  }
  std::string clips;
  for (size_t a = 0; a < animations.size(); ++a) {
    const float period = animations[a].second;
    std::string rotations;
    // Each bone but the root swings out and back: b3 reaches 13 degrees at half the period and
    // ends at 0, so the clip loops without a jump.
    for (int i = 1; i < bones; ++i) {
      rotations += std::string(i > 1 ? ", " : "") + "\"" + boneName(i) +
                   R"(": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": )" +
                   seconds(period / 2) + R"(, "angle": )" + std::to_string(10 + i) +
                   R"(, "curve": [0.42, 0, 0.58, 1]}, {"time": )" + seconds(period) + R"(, "angle": 0}]})";
    }
    clips += std::string(a ? ", " : "") + "\"" + animations[a].first + R"(": {"bones": {)" + rotations + "}}";
  }
  return R"({"bones": [)" + boneList + R"(], "slots": [)" + slotList + R"(], "skins": {"default": {)" + skin +
         R"(}}, "animations": {)" + clips + "}}";
}

std::string skeletonAtlasText(const std::string& pageName) {
  std::string text = pageName + "\nsize: " + std::to_string(kSkeletonPage) + "," + std::to_string(kSkeletonPage) + "\n";
  // Four regions a row in cells of 16 pixels, which leaves gaps of 4: r5 lies at 16, 16 and r14 at
  // 32, 48. The page must therefore measure at least 60 pixels each way.
  for (int r = 0; r < kRegions; ++r) {
    text += "r" + std::to_string(r) + "\n  xy: " + std::to_string(r % 4 * 16) + ", " + std::to_string(r / 4 * 16) +
            "\n  size: 12, 12\n";
  }
  return text;
}

std::vector<unsigned char> skeletonPagePixels() {
  std::vector<unsigned char> pixels(kSkeletonPage * kSkeletonPage * 4);
  for (int i = 0; i < kSkeletonPage * kSkeletonPage; ++i) {
    // The cast wraps at 256, so pixel 100 gets 300 - 256 = 44; the second byte falls from 200 to
    // 137 and repeats every 64 pixels.
    pixels[i * 4 + 0] = static_cast<unsigned char>(i * 3);
    pixels[i * 4 + 1] = static_cast<unsigned char>(200 - i % 64);
    pixels[i * 4 + 2] = 160;
    pixels[i * 4 + 3] = 255;
  }
  return pixels;
}

}  // namespace gxbench
