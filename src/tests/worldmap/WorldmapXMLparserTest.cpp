/*
 * Feeds small map texts to WorldmapXMLparser and checks the WorldMapData it fills. Free functions
 * put the XML together piece by piece, and the fixture's parse() reads it into m_data, notes
 * success in m_parsed and returns the log. Resource tables have to be written before parse(),
 * since the icon table is read anew on each parse. The icon list is static and so outlives any one
 * parser, which is why the icon table test empties it at its end.
 */
#include <functional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "WorldMapTestSupport.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldmapXMLparser.h"

namespace vorrak::test {
namespace {

class WorldmapXMLparserTest : public WorldMapTest {
 protected:
  /// Parses the map text into a fresh model; answers what the reader logged.
  std::string parse(const std::string& xml) {
    // Each text gets an empty model and a new parser, so nothing carries over from the parse
    // before.
    m_data.clear();
    return gxtest::captureStdout([&] {
      WorldmapXMLparser parser;
      m_parsed = parser.parseText(xml, m_data);
    });
  }
  std::vector<int> terrains() const {
    std::vector<int> kinds;
    for (const WorldMapTileData& tile : m_data.getTiles()) kinds.push_back(tile.terrain);
    return kinds;
  }

  WorldMapData m_data;
  bool m_parsed = false;
};

std::string map(const std::string& body) { return "<?xml version=\"1.0\"?><map>" + body + "</map>"; }

// The number of gids need not match width times height; tests pass too many or too few on purpose.
std::string layer(int width, int height, const std::vector<int>& gids) {
  std::string text = "<layer width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"><data>";
  for (int gid : gids) text += "<tile gid=\"" + std::to_string(gid) + "\"/>";
  return text + "</data></layer>";
}

std::string locations(const std::string& objects) {
  return "<objectgroup name=\"locations\">" + objects + "</objectgroup>";
}

// The position is fixed at (40, 300), which the location checks rely on. Without properties the
// whole element is left out.
std::string object(const std::string& name, const std::string& properties = "", int gid = 0) {
  return "<object name=\"" + name + "\" gid=\"" + std::to_string(gid) + "\" x=\"40\" y=\"300\">" +
         (properties.empty() ? "" : "<properties>" + properties + "</properties>") + "</object>";
}

// Values go in unescaped, so they must not hold quotes, ampersands or angle brackets.
std::string property(const std::string& name, const std::string& value) {
  return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// Each case is a whole map file and what the model must hold after reading it.
struct MapCase {
  // An ASSERT that fails inside check leaves just that lambda, so the remaining cases still run.
  const char* name;
  std::string xml;
  std::function<void(const WorldMapData&)> check;
};

TEST_F(WorldmapXMLparserTest, TheModelHoldsWhatTheMapFileSays) {
  // An icon's index is its line, counted from 0. Five entries make index 5 the first one past the
  // end.
  writeResource(WorldmapXMLparser::kIconTable, "icon_0\nicon_1\nicon_2\nicon_3\nicon_4\n");
  const std::vector<MapCase> cases = {
      {"the picture, the grid and the start tile",
       map("<properties>" + property("startX", "3") + property("startY", "1") + "</properties>" +
           "<tileset name=\"map_gfx\" tilewidth=\"300\" tileheight=\"200\">"
           "<image source=\"../../images-hd/worldmap/map.png\"/></tileset>" +
           layer(3, 2, {1, 2, 3, 10, 11, 12})),
       [](const WorldMapData& data) {
         // The path is cut after images-hd/, so "../../images-hd/worldmap/map.png" becomes
         // "worldmap/map.png".
         EXPECT_EQ(data.getPictureName(), "worldmap/map.png");
         EXPECT_EQ(data.getPictureWidth(), 300);
         EXPECT_EQ(data.getPictureHeight(), 200);
         EXPECT_EQ(data.getGridWidth(), 3);
         EXPECT_EQ(data.getGridHeight(), 2);
         // Tiles fill the grid row by row: column 2 of row 1 is index 1 * 3 + 2 = 5, the sixth
         // gid, kept unchanged as the terrain.
         EXPECT_EQ(data.getTile(2, 1)->terrain, 12);
         EXPECT_EQ(data.getStartX(), 3);
         EXPECT_EQ(data.getStartY(), 1);
       }},
      {"with two layers the second counts", map(layer(2, 2, {5, 5, 5, 5}) + layer(3, 1, {8, 9, 10})),
       [](const WorldMapData& data) {
         EXPECT_EQ(data.getGridWidth(), 3);
         EXPECT_EQ(data.getGridHeight(), 1);
         // The second layer resizes the grid and starts filling from the first cell; no 5 from the
         // first layer remains.
         ASSERT_EQ(data.getTiles().size(), 3u);
         EXPECT_EQ(data.getTiles()[2].terrain, 10);
       }},
      {"tiles before the layer or past its cells are dropped", map("<tile gid=\"7\"/>" + layer(3, 1, {4, 6, 2, 9})),
       [](const WorldMapData& data) {
         ASSERT_EQ(data.getTiles().size(), 3u);
         // The stray 7 came before there was a grid, so it takes no cell and the 4 still lands
         // first. The 9 would be a fourth tile in three cells.
         EXPECT_EQ(data.getTiles()[0].terrain, 4);
         EXPECT_EQ(data.getTiles()[2].terrain, 2);
       }},
      {"cells without a tile stay NotAccessible", map(layer(3, 1, {4})),
       [](const WorldMapData& data) {
         ASSERT_EQ(data.getTiles().size(), 3u);
         // Terrain 1 is NotAccessible, which cells hold until a tile is written to them.
         EXPECT_EQ(data.getTiles()[1].terrain, 1);
         EXPECT_EQ(data.getTiles()[2].terrain, 1);
       }},
      {"no startX or startY starts at tile (0, 0)",
       map("<properties>" + property("start", "4") + "</properties>" + layer(1, 1, {8})),
       [](const WorldMapData& data) {
         EXPECT_EQ(data.getStartX(), 0);
         EXPECT_EQ(data.getStartY(), 0);
       }},
      {"an object outside the group \"locations\" adds nothing",
       map("<objectgroup name=\"scenery\">" + object("tree") + "</objectgroup>" + locations(object("town"))),
       [](const WorldMapData& data) {
         ASSERT_EQ(data.getLocations().size(), 1u);
         EXPECT_EQ(data.getLocations()[0].name, "town");
         EXPECT_EQ(data.getLocations()[0].x, 40);
         EXPECT_EQ(data.getLocations()[0].y, 300);
       }},
      {"only exact lower-case states and start flags count",
       map(locations(object("a", property("STATE", "locked") + property("start", "true")) +
                     object("b", property("STATE", "invisible")) +
                     object("c", property("STATE", "Locked") + property("start", "True")) +
                     object("d", property("STATE", "locked") + property("STATE", "normal")))),
       [](const WorldMapData& data) {
         ASSERT_EQ(data.getLocations().size(), 4u);
         // "locked" is 2, "invisible" is 3 and anything else is 1, as "Locked" with a capital
         // shows. When the property is repeated the last one wins: locked, then normal, ends as 1.
         EXPECT_EQ(data.getLocations()[0].state, 2);
         EXPECT_TRUE(data.getLocations()[0].start);
         EXPECT_EQ(data.getLocations()[1].state, 3);
         EXPECT_FALSE(data.getLocations()[1].start);
         EXPECT_EQ(data.getLocations()[2].state, 1);
         EXPECT_FALSE(data.getLocations()[2].start);
         EXPECT_EQ(data.getLocations()[3].state, 1);
         // The start location is a pointer into the model's own list, not a copy.
         EXPECT_EQ(data.getStartLocation(), &data.getLocations()[0]);
       }},
      {"a property after its object's end is ignored",
       map(locations(object("a", property("STATE", "locked")) + "<properties>" + property("STATE", "invisible") +
                     property("start", "true") + "</properties>")),
       [](const WorldMapData& data) {
         ASSERT_EQ(data.getLocations().size(), 1u);
         EXPECT_EQ(data.getLocations()[0].state, 2);
         EXPECT_FALSE(data.getLocations()[0].start);
       }},
      {"map properties after the objects still set the start tile",
       map(locations(object("a")) + "<properties>" + property("startX", "7") + "</properties>"),
       [](const WorldMapData& data) { EXPECT_EQ(data.getStartX(), 7); }},
      {"icons: the tileset with the largest first gid not above the gid, else index gid + 1",
       map("<tileset name=\"locations_a\" firstgid=\"10\"/><tileset name=\"locations_b\" firstgid=\"20\"/>"
           "<tileset name=\"other\" firstgid=\"2\"/>" +
           locations(object("below", "", 2) + object("first", "", 10) + object("second", "", 22) +
                     object("past", "", 15) + object("none", "", -1))),
       [](const WorldMapData& data) {
         // Only tilesets named locations_ count, so "other" is passed over. Gid 10 gives 10 - 10 =
         // 0, gid 22 gives 22 - 20 = 2, and gid 15 gives 15 - 10 = 5, past the table, so no icon.
         // Gids 2 and -1 lie below both tilesets and use gid + 1, which is 3 and 0.
         ASSERT_EQ(data.getLocations().size(), 5u);
         EXPECT_EQ(data.getLocations()[0].icon, "icon_3");
         EXPECT_EQ(data.getLocations()[1].icon, "icon_0");
         EXPECT_EQ(data.getLocations()[2].icon, "icon_2");
         EXPECT_EQ(data.getLocations()[3].icon, "");
         EXPECT_EQ(data.getLocations()[4].icon, "icon_0");
       }},
      {"a picture outside images-hd keeps its file name; an image elsewhere is not the picture",
       map("<tileset name=\"map_gfx\" tilewidth=\"64\" tileheight=\"32\"><image source=\"art/maps/big.png\"/>"
           "</tileset><tileset name=\"locations_x\"><image source=\"images-hd/icons.png\"/></tileset>"),
       [](const WorldMapData& data) { EXPECT_EQ(data.getPictureName(), "big.png"); }},
  };
  for (const MapCase& test : cases) {
    SCOPED_TRACE(test.name);
    parse(test.xml);
    EXPECT_TRUE(m_parsed);
    test.check(m_data);
  }
}

TEST_F(WorldmapXMLparserTest, ALocationFindsItsRowsOfTheLocationTable) {
  writeResource("location_table.csv", "keep;MAP_NORMAL;level_a;0;\nkeep;MAP_NIGHT;level_b;0;\ntown;MAP_NORMAL;c;0;\n");
  // The table is loaded after it is written and before the parse, which looks each location's name
  // up in it.
  FixedLocationData::loadAll();
  parse(map(locations(object("keep") + object("unlisted"))));
  ASSERT_EQ(m_data.getLocations().size(), 2u);
  ASSERT_EQ(m_data.getLocations()[0].fixedData.size(), 2u);
  // Both rows for "keep" are attached in the table's order; a location without rows is still
  // added, with an empty list.
  EXPECT_EQ(m_data.getLocations()[0].fixedData[1]->getText1(), "MAP_NIGHT");
  EXPECT_TRUE(m_data.getLocations()[1].fixedData.empty());
}

// A map that asks for a grid beyond the bounds leaves an empty model, and says so once.
TEST_F(WorldmapXMLparserTest, AnOversizedOrEmptyLayerLeavesAnEmptyModel) {
  // The sizes are too wide, too high, too many cells together, zero and negative. 1024 columns
  // alone are accepted, as the last parse here shows with 256 rows.
  const std::vector<std::pair<int, int>> sizes = {{100000, 2}, {2, 100000}, {1024, 1024}, {0, 5}, {-3, 4}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::string log =
        parse(map("<tileset name=\"map_gfx\" tilewidth=\"64\" tileheight=\"64\"/>" + locations(object("a")) +
                  layer(width, height, {8}) + layer(2, 2, {8, 8, 8, 8}) + layer(width, height, {8})));
    // The refused layer comes twice with a good one between. One message and an empty model show
    // that the first refusal ends the matter: the good layer is not taken, and the picture size
    // and location read earlier are dropped.
    EXPECT_EQ(gxtest::countOf(log, "is refused"), 1) << log;
    EXPECT_FALSE(m_data.hasGrid());
    EXPECT_TRUE(m_data.getTiles().empty());
    EXPECT_TRUE(m_data.getLocations().empty());
    EXPECT_EQ(m_data.getPictureWidth(), 0);
  }
  // The largest grid the reader takes.
  parse(map("<tileset name=\"map_gfx\" tilewidth=\"1024\" tileheight=\"256\"/>" + layer(1024, 256, {})));
  // The layer lists no tiles, yet all 262,144 cells exist, since the size alone makes the grid.
  EXPECT_EQ(m_data.getTiles().size(), 1024u * 256u);
  EXPECT_TRUE(m_data.hasGrid());
}

TEST_F(WorldmapXMLparserTest, AMalformedFileReadsNothing) {
  WorldMapData data;
  WorldmapXMLparser parser;
  const std::string log = gxtest::captureStdout([&] {
    // The stray "<" follows a complete map, so even content that was well-formed up to there must
    // not stay in the model.
    EXPECT_FALSE(parser.parseText(map(layer(2, 1, {8, 8})) + "<", data));
  });
  EXPECT_NE(log.find("not well-formed"), std::string::npos) << log;
  EXPECT_TRUE(data.getTiles().empty());
}

TEST(WorldmapIconTableTest, CommentLinesAreSkippedAndTheOthersKeptAsTheyAre) {
  struct TableCase {
    const char* text;
    std::vector<std::string> icons;
  };
  // A # counts in the first column and empty lines are dropped. Spaces and a carriage return stay
  // in the name, so a table with Windows line ends gives names such as "icon_c\r". The last line
  // needs no line end.
  const std::vector<TableCase> cases = {
      {"# icons\n icon_a \n\n#icon_b\nicon_c\r\nicon_d", {" icon_a ", "icon_c\r", "icon_d"}},
      {"only_line", {"only_line"}},
      {"#", {}},
      {"", {}},
  };
  for (const TableCase& test : cases) {
    SCOPED_TRACE(test.text);
    WorldmapXMLparser::readIconTable(test.text);
    EXPECT_EQ(WorldmapXMLparser::getIconList(), test.icons);
  }
  WorldmapXMLparser::readIconTable("");
}

TEST_F(WorldmapXMLparserTest, EveryParseReadsTheIconTableAgain) {
  writeResource(WorldmapXMLparser::kIconTable, "first\nsecond\n");
  const std::string xml = map("<tileset name=\"locations_icons\" firstgid=\"3\"/>" + locations(object("a", "", 4)));
  parse(xml);
  // Gid 4 less the first gid 3 is index 1, the second line.
  EXPECT_EQ(m_data.getLocations()[0].icon, "second");
  writeResource(WorldmapXMLparser::kIconTable, "# gone\n");
  parse(xml);
  // A table with nothing but comments empties the list instead of keeping the old one, so index 1
  // now finds no icon.
  EXPECT_EQ(m_data.getLocations()[0].icon, "");
  EXPECT_TRUE(WorldmapXMLparser::getIconList().empty());
}

}  // namespace
}  // namespace vorrak::test
