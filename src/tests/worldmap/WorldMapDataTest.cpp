#include <set>
#include <string>

#include "GxTestSupport.h"
#include "WorldMapTestSupport.h"
#include "core/RandomGenerator.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldmapXMLparser.h"

namespace vorrak::test {
namespace {

using WorldMapDataTest = WorldMapTest;

const char* const kSmallMap =
    "<map><tileset name=\"map_gfx\" tilewidth=\"40\" tileheight=\"20\"/>"
    "<layer width=\"2\" height=\"1\"><data><tile gid=\"8\"/><tile gid=\"2\"/></data></layer>"
    "<objectgroup name=\"locations\"><object name=\"keep\"/></objectgroup></map>";

// A missing or malformed map leaves no grid: no tile is found, each failed read is logged once,
// and the next request reads the file again; a map once read is kept.
TEST_F(WorldMapDataTest, TheMapIsReadAgainUntilItGivesAGrid) {
  for (const char* file : {"", "<map><layer width=\"2\" height=\"1\"><data>", "<map/>"}) {
    SCOPED_TRACE(file);
    if (*file) writeResource(WorldMapData::kMapFile, file);
    WorldMapData* data = nullptr;
    const std::string log = gxtest::captureStdout([&] { data = WorldMapData::getInstance(); });
    EXPECT_EQ(gxtest::countOf(log, "gave no terrain grid"), 1) << log;
    EXPECT_FALSE(data->hasGrid());
    EXPECT_EQ(data->getGridWidth(), 0);
    EXPECT_EQ(data->getTile(0, 0), nullptr);
  }
  writeResource(WorldMapData::kMapFile, kSmallMap);
  WorldMapData* data = WorldMapData::getInstance();
  ASSERT_TRUE(data->hasGrid());
  EXPECT_EQ(data->getTile(1, 0)->terrain, 2);
  EXPECT_EQ(data->getLocations().size(), 1u);

  writeResource(WorldMapData::kMapFile, "<map/>");
  EXPECT_EQ(WorldMapData::getInstance(), data);
  EXPECT_TRUE(data->hasGrid());
  EXPECT_EQ(data->getLocations().size(), 1u);
}

// A grid with more cells than the picture has pixels cannot be divided into cells.
TEST_F(WorldMapDataTest, APictureSmallerThanItsGridGivesNoGrid) {
  WorldMapData data;
  data.resizeGrid(4, 2);
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {3, 2}, {4, 1}, {-8, 8}}) {
    data.setPictureSize(width, height);
    EXPECT_FALSE(data.hasGrid()) << width << " x " << height;
    EXPECT_EQ(data.getTile(0, 0), nullptr);
  }
  data.setPictureSize(4, 2);
  EXPECT_TRUE(data.hasGrid());
  EXPECT_NE(data.getTile(3, 1), nullptr);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 2}}) {
    EXPECT_EQ(data.getTile(x, y), nullptr) << x << ", " << y;
  }
}

// The fixed rows of a variant: one row needs no draw from the global generator; among several
// one is drawn; none gives null.
TEST_F(WorldMapDataTest, PickFixedDataDrawsOnlyAmongSeveralRows) {
  writeResource(
      "location_table.csv",
      "keep;MAP_NORMAL;day;0;\nkeep;MAP_NIGHT;night_a;0;\nkeep;MAP_NIGHT;night_b;0;\nother;MAP_NORMAL;x;0;\n");
  FixedLocationData::loadAll();
  WorldMapLocationData keep;
  keep.fixedData = FixedLocationData::findAll("keep");
  ASSERT_EQ(keep.fixedData.size(), 3u);

  RandomGenerator::getGlobal() = RandomGenerator(77);
  const FixedLocationData::Handle normal = keep.pickFixedData("MAP_NORMAL");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->getLevelId(), "day");
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), RandomGenerator(77).getState());
  EXPECT_EQ(keep.pickFixedData("MAP_SNOW"), nullptr);
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), RandomGenerator(77).getState());

  std::set<std::string> drawn;
  for (int i = 0; i < 40; ++i) drawn.insert(keep.pickFixedData("MAP_NIGHT")->getLevelId());
  EXPECT_EQ(drawn, (std::set<std::string>{"night_a", "night_b"}));
  EXPECT_NE(RandomGenerator::getGlobal().getState(), RandomGenerator(77).getState());
}

}  // namespace
}  // namespace vorrak::test
