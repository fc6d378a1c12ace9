/*
 * Checks that atlas text becomes pages and regions, that picture positions map to page
 * coordinates, and that page textures pass through the host hooks. Two tests build a region by
 * hand to try the mapping alone; the others parse or load text and look at the returned atlas or
 * the error string. The hooks are global state, so the tests that install them put an empty set
 * back at their end. A shared log pointer lets the hooks report the order and the paths of their
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRigs.h"
#include "skeletal/Atlas.h"
#include "skeletal/Host.h"

namespace {

using skeletal::Atlas;
using skeletal::AtlasRegion;

TEST(AtlasTest, ReadsPagesAndRegionsOfTheOlderFormat) {
  std::unique_ptr<Atlas> atlas = skeletaltest::testAtlas();
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->pages().size(), 1u);
  EXPECT_EQ(atlas->pages()[0].name, "test.png");
  EXPECT_EQ(atlas->pages()[0].width, 64);
  const AtlasRegion* arm = atlas->findRegion("arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->x, 32);
  EXPECT_EQ(arm->width, 32);
  EXPECT_EQ(arm->page, &atlas->pages()[0]);
  // Page coordinates are fractions of the 64-pixel page: the arm starts at column 32, so 32 / 64 =
  // 0.5, and ends 16 rows down, so 16 / 64 = 0.25.
  EXPECT_FLOAT_EQ(arm->u0, 0.5f);
  EXPECT_FLOAT_EQ(arm->v1, 0.25f);
  // A turned region occupies its height across the page.
  const AtlasRegion* hand = atlas->findRegion("hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->degrees, 90);
  EXPECT_FLOAT_EQ(hand->u1, (32 + 8) / 64.0f);
  EXPECT_FLOAT_EQ(hand->v1, (32 + 16) / 64.0f);
  EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

// The newer keys carry several values in one line: bounds holds position then size, offsets holds
// the two margins then the original size. So 2,4,10,20 gives height 20, and 1,2,12,24 gives a
// bottom margin of 2 and an original width of 12.
TEST(AtlasTest, ReadsTheNewerFormat) {
  std::string error;
  std::unique_ptr<Atlas> atlas = Atlas::parse(
      "hero.png\nsize:128,64\nfilter:Linear,Linear\npma:true\nsword\nbounds:2,4,10,20\noffsets:1,2,12,24\nrotate:90\n",
      "", &error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_TRUE(atlas->pages()[0].premultipliedAlpha);
  const AtlasRegion* sword = atlas->findRegion("sword");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->degrees, 90);
  EXPECT_EQ(sword->height, 20);
  EXPECT_EQ(sword->originalWidth, 12);
  EXPECT_EQ(sword->offsetY, 2);
}

TEST(AtlasTest, MapsPictureCornersToThePageForEachTurn) {
  AtlasRegion region;
  // Packed and original sizes agree, so no margin takes part and the picture's corners land
  // exactly on corners of the region, which here fills the page.
  region.width = region.originalWidth = 2;
  region.height = region.originalHeight = 1;
  region.u0 = 0.0f, region.v0 = 0.0f, region.u1 = 1.0f, region.v1 = 1.0f;
  struct Case {
    int degrees;
    float s, t, u, v;
  };
  // The picture's top left lands on the page's bottom left after a quarter turn anticlockwise.
  const Case cases[] = {{0, 0, 0, 0, 0},  {0, 1, 1, 1, 1},   {90, 0, 0, 0, 1},  {90, 1, 0, 0, 0},
                        {90, 1, 1, 1, 0}, {180, 0, 0, 1, 1}, {270, 0, 0, 1, 0}, {270, 0, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees at (" << c.s << ", " << c.t << ")");
    region.degrees = c.degrees;
    // No case expects −1, so an output that mapToPage leaves unwritten fails.
    float u = -1, v = -1;
    region.mapToPage(c.s, c.t, &u, &v);
    EXPECT_FLOAT_EQ(u, c.u);
    EXPECT_FLOAT_EQ(v, c.v);
  }
}

TEST(AtlasTest, StrippedMarginsMapOutsideThePackedPart) {
  AtlasRegion region;
  region.width = 2;
  region.height = 2;
  region.originalWidth = 4;
  region.originalHeight = 4;
  region.offsetX = 1;
  region.offsetY = 1;  // from the bottom: the packed part spans rows 1 to 3 counted from the top
  region.u0 = 0.0f, region.v0 = 0.0f, region.u1 = 1.0f, region.v1 = 1.0f;
  float u, v;
  // The picture is 4 wide, so 0.25 is column 1; less the margin of 1 this is 0 of the 2 packed
  // columns. At 0.75 it is column 3, less 1 gives 2 of 2, the far edge.
  region.mapToPage(0.25f, 0.25f, &u, &v);
  EXPECT_FLOAT_EQ(u, 0);
  EXPECT_FLOAT_EQ(v, 0);
  region.mapToPage(0.75f, 0.75f, &u, &v);
  EXPECT_FLOAT_EQ(u, 1);
  EXPECT_FLOAT_EQ(v, 1);
}

// A refused text must return null and fill the error. Reasons are matched as substrings, so a row
// may leave out the line number or the region name. The region 'r' at 60 with width 8 would end at
// 68 on a page of 64.
TEST(AtlasTest, DamagedFilesGiveAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "no page"},
      {"size: 4,4\n", "line 1: a page name must come first"},
      {"p.png\nsize: 64,x\n", "line 2: 'size' has a bad value 'x'"},
      {"p.png\nsize: 99999,4\n", "bad value"},
      {"p.png\nsize: 64,64\nr\n  xy: 60, 0\n  size: 8, 8\n", "region 'r' lies outside its page"},
      {"p.png\nr\n  rotate: 45\n", "'rotate' must be"},
      {"p.png\nr\n  xy: -1, 0\n", "bad value '-1'"},
      {"p.png\nr\n  size: 1\n", "'size' needs 2 values"},
      {"p.png\nr\n  size: 1,2,3,4,5\n", "too many values"},
      {"p.png\nr\n  size: 4,4\n  orig: 2,2\n", "larger than its original size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(Atlas::parse(c.text, "", &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The hooks capture nothing and reach the running test's log through this pointer. It points at a
// local vector, so a test must set it before its hooks can run.
std::vector<std::string>* g_hostLog = nullptr;

TEST(AtlasTest, PagesGoThroughTheHostAndTakeTheTextureSize) {
  std::vector<std::string> log;
  g_hostLog = &log;
  skeletal::HostFunctions host;
  host.createAtlasPageTexture = [](skeletal::AtlasPage& page, const std::string& path) {
    g_hostLog->push_back("create " + path);
    // The page's own address is enough as a texture here, because the dispose hook below only logs
    // the name.
    page.texture = &page;
    page.width = 128;
    page.height = 128;
  };
  host.disposeAtlasPageTexture = [](skeletal::AtlasPage& page) { g_hostLog->push_back("dispose " + page.name); };
  host.readRuntimeFile = [](const std::string& path, size_t* length) -> char* {
    g_hostLog->push_back("read " + path);
    const std::string text = skeletaltest::kTestAtlas;
    char* bytes = static_cast<char*>(malloc(text.size()));
    // std::string::copy adds no terminating zero, so the length is what marks the end of the
    // bytes.
    text.copy(bytes, text.size());
    *length = text.size();
    return bytes;
  };
  skeletal::setHostFunctions(host);
  {
    // The inner scope destroys the atlas while the hooks are still installed, which puts the
    // dispose entry into the log before it is compared.
    std::string error;
    std::unique_ptr<Atlas> atlas = Atlas::load("gfx/units/figure.atlas", &error);
    ASSERT_TRUE(atlas) << error;
    // The file says 64, but the size set by the create hook wins: 32 / 128 = 0.25 instead of 0.5.
    EXPECT_FLOAT_EQ(atlas->findRegion("arm")->u0, 32 / 128.0f);
  }
  skeletal::setHostFunctions({});
  EXPECT_EQ(log,
            (std::vector<std::string>{"read gfx/units/figure.atlas", "create gfx/units/test.png", "dispose test.png"}));
}

// Atlases of several folders share one page by naming it relative to their own folder.
TEST(AtlasTest, APageNameStepsOutOfTheAtlasFolder) {
  // Leading ".." steps each remove one folder from the directory. Steps that find no named folder
  // to remove stay in the path: "/res/gfx/" loses two folders and keeps the third step after the
  // root slash. A ".." further inside the page name is left as written.
  struct Case {
    const char* directory;
    const char* page;
    const char* path;
  };
  const Case cases[] = {
      {"gfx/units/a/b/", "../../shared.png", "gfx/units/shared.png"},
      {"gfx/units/b/", "../shared.png", "gfx/units/shared.png"},
      {"gfx/", "../shared.png", "shared.png"},
      {"/res/gfx/", "../../../shared.png", "/../shared.png"},
      {"", "../shared.png", "../shared.png"},
      {"../gfx/", "../../shared.png", "../../shared.png"},
      {"gfx/a/", "sub/../page.png", "gfx/a/sub/../page.png"},
  };
  std::vector<std::string> log;
  g_hostLog = &log;
  skeletal::HostFunctions host;
  host.createAtlasPageTexture = [](skeletal::AtlasPage& page, const std::string& path) {
    g_hostLog->push_back(path);
    page.width = 64;
    page.height = 64;
  };
  skeletal::setHostFunctions(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " + " + c.page);
    // Clearing per case makes the comparison below also prove that one parse creates its page
    // exactly once.
    log.clear();
    const std::string text = std::string(c.page) + "\nsize: 64,64\nr\n  xy: 0, 0\n  size: 8, 8\n";
    std::string error;
    EXPECT_TRUE(Atlas::parse(text, c.directory, &error)) << error;
    EXPECT_EQ(log, std::vector<std::string>{c.path});
  }
  skeletal::setHostFunctions({});
}

TEST(AtlasTest, AMissingFileIsAnError) {
  std::string error;
  EXPECT_EQ(Atlas::load("/nonexistent/figure.atlas", &error), nullptr);
  EXPECT_EQ(error, "cannot read atlas '/nonexistent/figure.atlas'");
}

}  // namespace
