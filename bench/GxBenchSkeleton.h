#ifndef GX_BENCH_GXBENCHSKELETON_H
#define GX_BENCH_GXBENCHSKELETON_H

#include <string>
#include <utility>
#include <vector>

/// The skeleton the skeletal benchmarks animate, written as the runtime reads it.
namespace gxbench {

/// Pixels of a side of the page.
constexpr int kSkeletonPage = 64;

/// A tree of `bones` bones (bone i hangs from bone (i − 1) / 2, the last one named
/// "ATTACH_HEAD" when `headBone`), 12 × 12 pictures on the last `slots` bones, and looping
/// animations (name, seconds) that turn every bone along eased curves.
std::string skeletonJson(int bones, int slots, const std::vector<std::pair<std::string, float>>& animations,
                         bool headBone = false);
/// The atlas of one page of 16 cells of 16 × 16 pixels, each region "r<n>" a 12 × 12 square in
/// its cell.
std::string skeletonAtlasText(const std::string& pageName);
/// The page's RGBA pixels.
std::vector<unsigned char> skeletonPagePixels();

}  // namespace gxbench

#endif
