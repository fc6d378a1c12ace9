#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ContentCompiler.h"
#include "GxTempDir.h"
#include "LevelDatabaseTestSupport.h"

namespace vorrak {
namespace {

std::string contentDir() { return std::string(VORRAK_SOURCE_DIR) + "/content"; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Compiles the content set, writes it, reads each file back and compares every section record
// for record by writing both again.
TEST(ContentCompilerTest, TheContentSetSurvivesTheRoundTrip) {
  content::CompileResult compiled = content::compileContent(contentDir());
  ASSERT_EQ("", compiled.error);
  // Files are read in their order: later ones refer to the records of earlier ones.
  LevelStores stores;
  NameTableSet names;
  for (const content::DatabaseFile& file : content::databaseFiles()) {
    SCOPED_TRACE(file.name);
    const std::vector<uint8_t> bytes = writeLevelDatabase(compiled.database, file.sections);
    LevelDatabaseContent parsed;
    ASSERT_EQ("", parseLevelDatabase(bytes.data(), bytes.size(), stores, parsed));
    for (LevelSection section : file.sections) {
      SCOPED_TRACE(levelSectionTag(section));
      EXPECT_TRUE(parsed.has(section));
      EXPECT_EQ(test::sectionBytes(compiled.database, section), test::sectionBytes(parsed, section));
    }
    commitLevelDatabase(parsed, stores, names, 2.0f);
  }
}

TEST(ContentCompilerTest, TheContentSetLoadsIntoPlayableLevels) {
  content::CompileResult compiled = content::compileContent(contentDir());
  ASSERT_EQ("", compiled.error);
  test::LoadedDatabase db;
  for (const content::DatabaseFile& file : content::databaseFiles()) {
    db.load(writeLevelDatabase(compiled.database, file.sections));
    ASSERT_EQ("", db.failure) << file.name;
  }
  ASSERT_EQ(2u, db.stores.levels.size());
  const LevelData& tutorial = *db.stores.levels[0];
  EXPECT_EQ(12, tutorial.getWidth());
  EXPECT_EQ(10, tutorial.getHeight());
  EXPECT_TRUE(tutorial.unlocked);
  EXPECT_EQ(5u, tutorial.getUnitPlacements().size());
  const LevelData& ford = *db.stores.levels[1];
  EXPECT_EQ(24, ford.getWidth());
  EXPECT_EQ(18, ford.getHeight());
  EXPECT_EQ(2u, ford.getPlayerSlots().size());
  ASSERT_EQ(1u, ford.getSpawnPools().size());
  EXPECT_EQ(3u, ford.getSpawnPools()[0].entries.size());
  EXPECT_EQ(2u, ford.getVariants().size());
  // Tiled's bottom row is the game's row 0: the map's bottom-left corner is plain, its top-left
  // corner (Tiled's row 0) is mountain.
  EXPECT_EQ("mountain", db.stores.tileTypes[size_t(ford.getTileType(0, 17))].name);
  EXPECT_EQ(-1, db.stores.tileTypes[size_t(ford.getTileType(10, 8))].wayCost);  // the river
  bool multiTile = false;
  for (const UnitData& unit : db.stores.units) multiTile = multiTile || unit.footprint.size() > 1;
  EXPECT_TRUE(multiTile);
}

TEST(ContentCompilerTest, CopiesScaleTheDatabase) {
  content::CompileResult once = content::compileContent(contentDir());
  content::CompileResult thrice = content::compileContent(contentDir(), 3);
  ASSERT_EQ("", thrice.error);
  EXPECT_EQ(3 * once.database.units->size(), thrice.database.units->size());
  EXPECT_EQ(3 * once.database.campaigns->size(), thrice.database.campaigns->size());
  EXPECT_NE(nullptr, &thrice.database.units->back());
  EXPECT_EQ("ashen_bone_colossus~2", thrice.database.units->back().id);
}

TEST(ContentCompilerTest, WritesAllFilesOrNone) {
  content::CompileResult compiled = content::compileContent(contentDir());
  gxtest::TempDir out;
  ASSERT_EQ("", content::writeDatabaseFiles(compiled.database, out.path() + "data"));
  for (const content::DatabaseFile& file : content::databaseFiles()) {
    EXPECT_FALSE(readFile(out.file(std::string("data/") + file.name)).empty() && std::string(file.name) != "level_animations.dat");
  }
  EXPECT_NE("", content::writeDatabaseFiles(compiled.database, out.path() + "missing/deeper"));
}

// A minimal source set; each case breaks one file.
const char* const kTiles = "tileTypes:\n  - name: plain\n    wayCost: 1\n";
const char* const kUnits = "units:\n  - id: knight\n    abilities: [strike]\n";
const char* const kAbilities = "abilities:\n  - id: strike\n    range: 1\n";
const char* const kCampaigns = "campaigns:\n  - id: main\n    levels: [one.yaml]\n";
const char* const kLevel = "levelId: one\nmap: one.tmx\n";

std::string tmx(const std::string& attributes, const std::string& tileType = "plain") {
  return "<?xml version=\"1.0\"?>\n<map orientation=\"hexagonal\" width=\"2\" height=\"2\" tilewidth=\"72\" "
         "tileheight=\"54\" hexsidelength=\"27\" staggeraxis=\"y\" " + attributes + ">\n"
         " <tileset firstgid=\"1\" name=\"t\"><tile id=\"0\"><properties><property name=\"tileType\" value=\"" +
         tileType + "\"/></properties></tile></tileset>\n"
         " <layer name=\"Tiles\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,1,\n1,1</data></layer>\n</map>\n";
}

// The largest map size the compiler takes, with as many empty tile layers as a big level has.
std::string hugeMap() {
  std::string map = tmx("staggerindex=\"even\"");
  const std::string size = "width=\"2\" height=\"2\" tilewidth";
  map.replace(map.find(size), size.size(), "width=\"4096\" height=\"4096\" tilewidth");
  std::string layers;
  for (int i = 0; i < 23; ++i) layers += " <layer name=\"L" + std::to_string(i) + "\"><data encoding=\"csv\"></data></layer>\n";
  map.insert(map.find("</map>"), layers);
  return map;
}

TEST(ContentCompilerTest, BrokenSourcesGiveOneMessageNamingFileLineAndField) {
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  };
  const std::string goodMap = tmx("staggerindex=\"even\"");
  const std::vector<Case> cases = {
      {"units.yaml", "units:\n  - id: knight\n    abilities: [strike, fireball]\n",
       "units.yaml:3: units[0].abilities: unknown ability \"fireball\""},
      {"units.yaml", "units:\n  - id: knight\n    hitpoints: 12\n", "units.yaml:3: units[0].hitpoints: unknown field"},
      {"units.yaml", "units:\n  - id: knight\n    valueA: many\n",
       "units.yaml:3: units[0].valueA: expected a whole number, found \"many\""},
      {"units.yaml", "units:\n  - id: knight\n    dropMin: 20000000\n",
       "units.yaml:3: units[0].dropMin: 20000000 is out of range -16777216 to 16777216"},
      {"units.yaml", "units:\n  - id: knight\n    stats: { speed: 3 }\n",
       "units.yaml:3: units[0].stats: unknown value \"speed\" (one of: maxHealth, maxActionPoints, maxMana, "
       "maxResource3, maxResource4, movePerActionPoint, sightRange, damageDealt, damageTaken, critChance)"},
      {"units.yaml", "units:\n  - id: knight\n  - id: knight\n", "units.yaml:3: units[1]: the id \"knight\" is used twice"},
      {"units.yaml", "units:\n  - id: knight\n    usesMana: 1\n",
       "units.yaml:3: units[0].usesMana: expected true or false, found \"1\""},
      {"units.yaml", "units:\n  - id: knight\n    defaultFaction: nobody\n",
       "units.yaml:3: units[0].defaultFaction: unknown faction \"nobody\""},
      {"abilities.yaml", "abilities:\n  - id: strike\n    effects:\n      - type: explode\n",
       "abilities.yaml:4: abilities[0].effects[0].type: unknown value \"explode\" (one of: damage, drain, regenerate, "
       "addBuff, removeBuff, visual, modifyStat, modifyArmor, modifyResistance, applyState, summonUnit, audio, taunt, "
       "revive, summonObject, instantKill, suicide)"},
      {"abilities.yaml", "abilities:\n  - id: strike\n    effects:\n      - type: addBuff\n        buffIds: [burning]\n",
       "abilities.yaml:5: abilities[0].effects[0].buffIds: unknown buff \"burning\""},
      // Effect codes outside 0 to 16 and buffs naming missing auras never reach a database.
      {"abilities.yaml", "abilities:\n  - id: strike\n    effects:\n      - type: 17\n",
       "abilities.yaml:4: abilities[0].effects[0].type: 17 is out of range 0 to 16"},
      {"abilities.yaml", "abilities:\n  - id: strike\n    channelEffects:\n      - type: -1\n",
       "abilities.yaml:4: abilities[0].channelEffects[0].type: -1 is out of range 0 to 16"},
      {"buffs.yaml", "buffs:\n  - id: rallied\n    effects:\n      - { type: 99 }\n",
       "buffs.yaml:4: buffs[0].effects[0].type: 99 is out of range 0 to 16"},
      {"buffs.yaml", "buffs:\n  - id: rallied\n    auras: [warcry]\n", "buffs.yaml:3: buffs[0].auras: unknown aura \"warcry\""},
      {"abilities.yaml", "abilities:\n  - id: strike\n    range: [1, 2]\n",
       "abilities.yaml:3: abilities[0].range: expected a formula (a number or an expression)"},
      {"abilities.yaml", "abilities:\n  - id: strike\n    range: 1\n   bad: indent\n",
       "abilities.yaml:4: abilities: not valid YAML: end of sequence not found"},
      {"one.tmx", tmx("staggerindex=\"odd\""),
       "one.tmx:2: stagger index \"odd\" does not fit the game's grid: with 2 rows the game's odd rows (counted from "
       "the bottom) are Tiled's even rows; set Stagger Index to Even"},
      {"one.tmx", tmx("staggerindex=\"even\"", "lava"),
       "one.tmx:4: layer \"Tiles\" cell (0, 1): unknown tile type \"lava\" (tiles.yaml lists them)"},
      {"one.yaml", "levelId: one\nmap: two.tmx\n", "one.yaml:2: map: no map file \"two.tmx\""},
      // Refused before any layer is read: 24 layers of 4096 x 4096 would take gigabytes.
      {"one.tmx", hugeMap(),
       "one.tmx:2: map of 4096 x 4096 with 24 tile layers holds 402653184 tiles; at most 4194304 are read"},
      {"one.yaml", "levelId: one\nmap: one.tmx\nvariants:\n  - { start: camp }\n",
       "one.yaml:4: variants[0].start: names no position of the map's \"Points\" layer: \"camp\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    gxtest::TempDir dir;
    dir.write("tiles.yaml", kTiles);
    dir.write("units.yaml", kUnits);
    dir.write("abilities.yaml", kAbilities);
    dir.write("campaigns.yaml", kCampaigns);
    dir.write("one.yaml", kLevel);
    dir.write("one.tmx", goodMap);
    dir.write(c.file, c.text);
    const content::CompileResult result = content::compileContent(dir.path());
    EXPECT_EQ(c.message, result.error);
  }
}

TEST(ContentCompilerTest, TiledLayerDataMayBeCsvOrBase64WithOrWithoutCompression) {
  // Four cells of gid 1, as Tiled writes them in each encoding.
  const char* const encodings[] = {
      "encoding=\"csv\">1,1,\n1,1",
      "encoding=\"base64\">AQAAAAEAAAABAAAAAQAAAA==",
      "encoding=\"base64\" compression=\"zlib\">eJxjZGBgYETCAAA4AAU=",
      "encoding=\"base64\" compression=\"gzip\">H4sIAAAAAAACA2NkYGBgRMIAUPFgrRAAAAA=",
  };
  for (const char* data : encodings) {
    SCOPED_TRACE(data);
    gxtest::TempDir dir;
    dir.write("tiles.yaml", kTiles);
    dir.write("campaigns.yaml", kCampaigns);
    dir.write("one.yaml", kLevel);
    std::string map = tmx("staggerindex=\"even\"");
    const size_t start = map.find("encoding=");
    map.replace(start, map.find("</data>") - start, data);
    dir.write("one.tmx", map);
    const content::CompileResult result = content::compileContent(dir.path());
    ASSERT_EQ("", result.error);
    EXPECT_EQ(std::vector<int16_t>(4, 0), (*result.database.campaigns)[0].levels[0].layers[0].cells);
  }
}

}  // namespace
}  // namespace vorrak
