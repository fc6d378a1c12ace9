/*
 * Compiles YAML and Tiled sources into a database and checks the outcome, either for the
 * repository's content folder or for a tiny source set written to a temporary folder. The first
 * tests pass the compiled database through writeLevelDatabase, parse or load the bytes again and
 * look at the records and levels that come back. Most later ones go through compileWith, which
 * replaces or adds one file in a good set and returns the compiler's error string; an empty string
 * means success. Expected errors are compared whole, line number included, so the line breaks in
 * the source strings and their helpers are part of each expectation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ContentCompiler.h"
#include "GxTempDir.h"
#include "LevelDatabaseTestSupport.h"

namespace vorrak {
namespace {

std::string contentDir() { return std::string(VORRAK_SOURCE_DIR) + "/content"; }

// A file that cannot be opened yields an empty string, just as an empty file does, so callers
// cannot tell the two apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Compiles the content set, writes it, reads each file back and compares every section record
// for record by writing both again.
TEST(ContentCompilerTest, TheContentSetSurvivesTheRoundTrip) {
  // The compile is checked before its database is used; with an error there would be nothing
  // meaningful to write.
  content::CompileResult compiled = content::compileContent(contentDir());
  ASSERT_EQ("", compiled.error);
  // Files are read in their order: later ones refer to the records of earlier ones.
  LevelStores stores;
  // Stores and names live outside the loop because each pass adds to them and the next file is
  // parsed against what has been gathered so far.
  NameTableSet names;
  for (const content::DatabaseFile& file : content::databaseFiles()) {
    SCOPED_TRACE(file.name);
    // Only the sections that belong to this file are written, so the has() check below also shows
    // that the file carries the sections it lists.
    const std::vector<uint8_t> bytes = writeLevelDatabase(compiled.database, file.sections);
    LevelDatabaseContent parsed;
    // A fatal check: comparing sections of a half-parsed file would only bury the parse error
    // under follow-up failures.
    ASSERT_EQ("", parseLevelDatabase(bytes.data(), bytes.size(), stores, parsed));
    for (LevelSection section : file.sections) {
      SCOPED_TRACE(levelSectionTag(section));
      EXPECT_TRUE(parsed.has(section));
      // Both sides are turned into bytes by the same writer, so a field that is lost or altered on
      // reading shows up without a comparison for each record type.
      EXPECT_EQ(test::sectionBytes(compiled.database, section), test::sectionBytes(parsed, section));
    }
    // The commit must follow the parse of this file and precede the next one, since parsing
    // receives the stores and not the earlier parsed content.
    commitLevelDatabase(parsed, stores, names, 2.0f);
  }
}

TEST(ContentCompilerTest, TheContentSetLoadsIntoPlayableLevels) {
  content::CompileResult compiled = content::compileContent(contentDir());
  ASSERT_EQ("", compiled.error);
  test::LoadedDatabase db;
  for (const content::DatabaseFile& file : content::databaseFiles()) {
    // One LoadedDatabase takes all files in databaseFiles() order, so its stores end up holding
    // the whole set.
    db.load(writeLevelDatabase(compiled.database, file.sections));
    ASSERT_EQ("", db.failure) << file.name;
  }
  // The six battle levels, the tutorial and the three arenas.
  ASSERT_EQ(10u, db.stores.levels.size());
  // The lambda returns a reference, so it cannot use a fatal assertion. A missing id is recorded
  // as a failure and the first level is returned to keep the caller going; the size check above
  // guarantees that there is one.
  const auto levelNamed = [&db](const std::string& id) -> const LevelData& {
    for (const auto& level : db.stores.levels) {
      if (level->levelId == id) return *level;
    }
    ADD_FAILURE() << "no level " << id;
    return *db.stores.levels[0];
  };
  for (const char* arena : {"arena_proving_grounds", "arena_ashen_pit", "arena_grim_altar"}) {
    SCOPED_TRACE(arena);
    EXPECT_EQ(levelNamed(arena).levelId, arena);
  }
  // The pools spawn for the ashen slot, and every entry has a weight to be drawn by: an entry
  // without one is never drawn.
  for (const char* id : {"shrine_of_dawn", "blackfen", "cinder_keep", "ashen_gate", "ford_of_ash", "arena_ashen_pit",
                         "arena_grim_altar"}) {
    SCOPED_TRACE(id);
    const LevelData& level = levelNamed(id);
    // Without this check a level that lost its pools would pass, because the loop below would have
    // nothing to look at.
    ASSERT_FALSE(level.getSpawnPools().empty());
    for (const SpawnPoolData& pool : level.getSpawnPools()) {
      EXPECT_EQ(1, pool.value2) << pool.name;
      EXPECT_FALSE(pool.entries.empty()) << pool.name;
      for (const SpawnPoolEntry& entry : pool.entries) EXPECT_GE(entry.value5, 1) << pool.name;
    }
  }
  const LevelData& tutorial = levelNamed("tutorial_crossing");
  EXPECT_EQ(12, tutorial.getWidth());
  EXPECT_EQ(10, tutorial.getHeight());
  EXPECT_TRUE(tutorial.unlocked);
  EXPECT_EQ(7u, tutorial.getUnitPlacements().size());
  // The main menu's first battle: the crossing under the tutorial's id, with its quest file.
  const LevelData& groundZero = levelNamed("9b73a75e-01a9-4d72-9966-638cdff7252c");
  EXPECT_EQ("tutorial_crossing.xml", groundZero.text2);
  EXPECT_EQ(tutorial.getUnitPlacements().size(), groundZero.getUnitPlacements().size());
  EXPECT_TRUE(groundZero.isSpecialMap());
  const LevelData& ford = levelNamed("ford_of_ash");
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
  // The content must hold at least one unit that covers more than one tile; which unit it is does
  // not matter.
  bool multiTile = false;
  for (const UnitData& unit : db.stores.units) multiTile = multiTile || unit.footprint.size() > 1;
  EXPECT_TRUE(multiTile);
  // The map's crate reaches the battle with every property where the object reads it.
  const InteractableObjectData* crate = nullptr;
  for (const auto& layer : ford.getLayers()) {
    // A layer may have no object list at all, in which case the pointer is null and the loop
    // condition ends at once.
    const auto* objects = layer->getObjects();
    for (size_t i = 0; objects && i < objects->size(); ++i) {
      // Lists can mix kinds of objects; the cast gives null for the others. Should several crates
      // bear this name, the last one found is kept.
      const auto* object = dynamic_cast<const InteractableObjectData*>((*objects)[i].get());
      if (object && object->objectName == "supply_crate") crate = object;
    }
  }
  // Fatal, because the lines below dereference the pointer.
  ASSERT_NE(nullptr, crate);
  EXPECT_EQ("objects/interactables/crate.json", crate->name);
  EXPECT_EQ("standard", crate->skin);
  EXPECT_EQ("Crate.lua", crate->scriptFile);
  EXPECT_EQ(3, crate->activationKind);  // tap to activate
  EXPECT_EQ(2, crate->initialState);    // starts normal
  EXPECT_EQ(1, crate->rewardMode);      // rewards once
  EXPECT_EQ(1, crate->activationRadius);
  // Custom values are kept as text, hence the string and not the number 40.
  EXPECT_EQ("40", crate->customValues[0]);
  EXPECT_EQ("ford_crate", crate->uniqueId);
  EXPECT_EQ(3, crate->tileColumn);
  EXPECT_EQ(17 - 11, crate->tileRow);  // Tiled's row 11 counted from the bottom
}

// With a copy count of 3 every record of the set appears three times under distinct ids. The last
// unit is the single set's last unit with "~2" appended, so the copies follow one another as whole
// sets.
TEST(ContentCompilerTest, CopiesScaleTheDatabase) {
  content::CompileResult once = content::compileContent(contentDir());
  content::CompileResult thrice = content::compileContent(contentDir(), 3);
  ASSERT_EQ("", thrice.error);
  EXPECT_EQ(3 * once.database.units->size(), thrice.database.units->size());
  EXPECT_EQ(3 * once.database.campaigns->size(), thrice.database.campaigns->size());
  EXPECT_NE(nullptr, &thrice.database.units->back());
  EXPECT_EQ(once.database.units->back().id + "~2", thrice.database.units->back().id);
}

TEST(ContentCompilerTest, WritesAllFilesOrNone) {
  content::CompileResult compiled = content::compileContent(contentDir());
  gxtest::TempDir out;
  // The "data" folder does not exist beforehand, so the writer has to create the last folder of
  // the path itself.
  ASSERT_EQ("", content::writeDatabaseFiles(compiled.database, out.path() + "data"));
  for (const content::DatabaseFile& file : content::databaseFiles()) {
    // An absent file reads as empty, so this catches files that were not written as well as blank
    // ones. Only level_animations.dat may be empty.
    EXPECT_FALSE(readFile(out.file(std::string("data/") + file.name)).empty() && std::string(file.name) != "level_animations.dat");
  }
  // Here the parent folder "missing" is absent too. One missing level is created, as above, but
  // two give an error message.
  EXPECT_NE("", content::writeDatabaseFiles(compiled.database, out.path() + "missing/deeper"));
}

// A minimal source set; each case breaks one file.
const char* const kTiles = "tileTypes:\n  - name: plain\n    wayCost: 1\n";
// The knight refers to the ability in kAbilities, so a case that replaces abilities.yaml has to
// keep the id strike unless it means to break this reference.
const char* const kUnits = "units:\n  - id: knight\n    abilities: [strike]\n";
const char* const kAbilities = "abilities:\n  - id: strike\n    range: 1\n";
// The sources form a chain: the campaign names one.yaml, which names one.tmx, whose tile names a
// type from tiles.yaml.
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
  // The trailing "tilewidth" makes the match unique to the map element; the layer also has width
  // and height 2 and keeps them.
  const std::string size = "width=\"2\" height=\"2\" tilewidth";
  map.replace(map.find(size), size.size(), "width=\"4096\" height=\"4096\" tilewidth");
  std::string layers;
  // Together with the "Tiles" layer this makes 24 layers, and 24 x 4096 x 4096 = 402653184 tiles.
  // Their data is empty, so the file stays small and only the declared size can cause the refusal.
  for (int i = 0; i < 23; ++i) layers += " <layer name=\"L" + std::to_string(i) + "\"><data encoding=\"csv\"></data></layer>\n";
  map.insert(map.find("</map>"), layers);
  return map;
}

// The good map with one interactive object in a "SpineSkins" layer; `id` is its id property (and
// any more), `place` its position and size.
std::string mapWithObject(const std::string& id, const std::string& place = "x=\"72\" y=\"40\"") {
  std::string map = tmx("staggerindex=\"even\"");
  map.insert(map.find("</map>"),
             " <objectgroup id=\"2\" name=\"SpineSkins\">\n"
             "  <object id=\"1\" " + place + "><properties>\n"
             "   <property name=\"skeleton\" value=\"objects/interactables/crate.json\"/>\n"
             "   <property name=\"interactive\" type=\"bool\" value=\"true\"/>\n"
             "   <property name=\"script\" value=\"Crate.lua\"/>\n" +
                 id + "  </properties></object>\n </objectgroup>\n");
  return map;
}

/// The minimal source set with one file replaced, compiled: the error, or "".
std::string compileWith(const std::string& file, const std::string& text) {
  // Each call gets a folder of its own, so no file from one case can influence the next.
  gxtest::TempDir dir;
  dir.write("tiles.yaml", kTiles);
  dir.write("units.yaml", kUnits);
  dir.write("abilities.yaml", kAbilities);
  dir.write("campaigns.yaml", kCampaigns);
  dir.write("one.yaml", kLevel);
  // With two rows, the game's odd row 1 is Tiled's row 0, an even one, which is why the good map
  // staggers the even rows.
  dir.write("one.tmx", tmx("staggerindex=\"even\""));
  // The skeleton that mapWithObject refers to is listed, so those maps fail only for the reason
  // under test.
  dir.write("skeletons.yaml", "skeletons:\n  - name: objects/interactables/crate.json\n");
  // This write comes last so that it overwrites the good file of the same name. A name outside the
  // set, such as buffs.yaml, adds a file.
  dir.write(file, text);
  return content::compileContent(dir.path()).error;
}

TEST(ContentCompilerTest, BrokenSourcesGiveOneMessageNamingFileLineAndField) {
  // The text is a std::string because some cases are assembled at run time by tmx, hugeMap or
  // mapWithObject.
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"units.yaml", "units:\n  - id: knight\n    abilities: [strike, fireball]\n",
       "units.yaml:3: units[0].abilities: unknown ability \"fireball\""},
      {"units.yaml", "units:\n  - id: knight\n    hitpoints: 12\n", "units.yaml:3: units[0].hitpoints: unknown field"},
      {"units.yaml", "units:\n  - id: knight\n    role: many\n",
       "units.yaml:3: units[0].role: expected a whole number, found \"many\""},
      {"units.yaml", "units:\n  - id: knight\n    dropMin: 20000000\n",
       "units.yaml:3: units[0].dropMin: 20000000 is out of range 0 to 16777216"},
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
      // A saved battle finds a scripted object by its id.
      {"one.tmx", mapWithObject(""), "one.tmx:7: layer \"SpineSkins\" object 1: an interactive object needs its \"id\""},
      // Fields left out are missing, not a crash.
      {"campaigns.yaml", "campaigns:\n  - id: main\n    value: 1\n",
       "campaigns.yaml:2: campaigns[0].levels: expected a list of level files"},
      {"campaigns.yaml", "{}\n", "campaigns.yaml:1: campaigns: expected a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Not fatal, so one changed message does not hide the results of the remaining cases.
    EXPECT_EQ(c.message, compileWith(c.file, c.text));
  }
}

// Numbers beyond what the battle can carry (overflowing sums, endless walks over tiles, floats
// that no int holds) never reach a database.
TEST(ContentCompilerTest, ValuesOutsideTheirFieldsRangeAreRefusedWithFileLineAndField) {
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  };
  std::string cells;
  // Ten thousand copies of the same cell, with a separator before all but the first. The expected
  // message is about the number of items, 10000 against a limit of 49, not about repeated cells.
  for (int i = 0; i < 10000; ++i) cells += i ? ", [0, 0]" : "[0, 0]";
  // Interactive objects need an id; supplying one leaves the position, size or radius as the only
  // thing wrong with the map.
  const std::string withId = "   <property name=\"id\" value=\"c\"/>\n";
  std::string wideTiles = tmx("staggerindex=\"even\"");
  // The 14 is the length of tilewidth="72" with its quotes and must follow any change to that text
  // in tmx. The new value is the largest 32-bit int, so even doubling it for the two columns would
  // overflow.
  wideTiles.replace(wideTiles.find("tilewidth=\"72\""), 14, "tilewidth=\"2147483647\"");
  // Most limits appear in the messages themselves. A footprint cell is a column and a row, so [0,
  // 9] fails on row. NaN fails every ordered comparison, so the "nan" case catches a position
  // check that merely looks for values past an edge. YAML numbers are quoted as written, 1e99 for
  // instance, while an object's size is printed from the parsed number, which turns 1e308 into
  // 1e+308.
  const std::vector<Case> cases = {
      {"units.yaml", "units:\n  - id: knight\n    stats: { maxActionPoints: 99999999999 }\n",
       "units.yaml:3: units[0].stats.maxActionPoints: 99999999999 is out of range 0 to 100"},
      {"units.yaml", "units:\n  - id: knight\n    stats: { sightRange: 2147483647 }\n",
       "units.yaml:3: units[0].stats.sightRange: 2147483647 is out of range 0 to 64"},
      // A formula that Lua reads as a plain number is held to the range as well.
      {"units.yaml", "units:\n  - id: knight\n    stats: { sightRange: -1 }\n",
       "units.yaml:3: units[0].stats.sightRange: -1 is out of range 0 to 64"},
      {"abilities.yaml", "abilities:\n  - id: strike\n    range: 1e99\n",
       "abilities.yaml:3: abilities[0].range: 1e99 is out of range 0 to 64"},
      {"units.yaml", "units:\n  - id: knight\n    footprint: [" + cells + "]\n",
       "units.yaml:3: units[0].footprint: has 10000 items, out of range 0 to 49"},
      {"units.yaml", "units:\n  - id: knight\n    footprint: [[0, 0], [0, 9]]\n",
       "units.yaml:3: units[0].footprint[1].row: 9 is out of range -3 to 3"},
      {"units.yaml", "units:\n  - id: knight\n    moveSpeed: 1e30\n",
       "units.yaml:3: units[0].moveSpeed: 1e30 is out of range 0 to 100000"},
      // A number for a named field stays among the names' values.
      {"units.yaml", "units:\n  - id: knight\n    damageTypes: [{ damageType: 11 }]\n",
       "units.yaml:3: units[0].damageTypes[0].damageType: 11 is out of range 0 to 10"},
      {"buffs.yaml", "buffs:\n  - id: rallied\n    duration: -5\n",
       "buffs.yaml:3: buffs[0].duration: -5 is out of range -1 to 1000"},
      {"tiles.yaml", "tileTypes:\n  - name: plain\n    wayCost: 2147483647\n",
       "tiles.yaml:3: tileTypes[0].wayCost: 2147483647 is out of range -1 to 100"},
      {"families.yaml", "families:\n  - name: human\n    resistances: { fire: 9 }\n",
       "families.yaml:3: families[0].resistances.fire: 9 is out of range 0 to 7"},
      {"one.yaml", "levelId: one\nmap: one.tmx\nencounters: [2147483647]\n",
       "one.yaml:3: encounters: 2147483647 is out of range -2147483648 to 2147483646"},
      {"one.tmx", mapWithObject(withId, "x=\"1e308\" y=\"40\""),
       "one.tmx:7: layer \"SpineSkins\" object 1: lies outside the map"},
      {"one.tmx", mapWithObject(withId, "x=\"72\" y=\"nan\""),
       "one.tmx:7: layer \"SpineSkins\" object 1: lies outside the map"},
      {"one.tmx", mapWithObject(withId, "x=\"72\" y=\"40\" width=\"1e308\" height=\"20\""),
       "one.tmx:7: layer \"SpineSkins\" object 1: size 1e+308 x 20 is out of range: at most the map's 144 x 108 "
       "pixels"},
      {"one.tmx", mapWithObject(withId + "   <property name=\"radius\" type=\"int\" value=\"99999999999\"/>\n"),
       "one.tmx:12: layer \"SpineSkins\" object 1 property radius: 99999999999 is out of range 0 to 64"},
      {"one.tmx", wideTiles,
       "one.tmx:2: tile size 2147483647 x 54 with hex side 27 is out of range: tiles of 2 to 1024 pixels, a hex side "
       "of 0 to the tile height"},
      // A number as a tile type names a place in tiles.yaml.
      {"one.tmx", tmx("staggerindex=\"even\"", "40000"),
       "one.tmx:4: layer \"Tiles\" cell (0, 1): unknown tile type \"40000\" (tiles.yaml lists them)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.message, compileWith(c.file, c.text));
  }
}

// The ends of each range and expressions, which the battle evaluates, pass.
TEST(ContentCompilerTest, ValuesAtTheEndsOfTheirRangesPass) {
  std::string cells;
  for (int i = 0; i < 49; ++i) {
    // Walks a 7 x 7 square with both coordinates from -3 to 3: i = 0 gives [-3, -3], i = 8 gives
    // [-2, -2] and i = 48 gives [3, 3]. That is the full 49 cells allowed, each at a different
    // place.
    cells += std::string(i ? ", " : "") + "[" + std::to_string(i % 7 - 3) + ", " + std::to_string(i / 7 - 3) + "]";
  }
  // The maxHealth text depends on ability_level, so it has no fixed value to hold against a range
  // at compile time and must be accepted as it is.
  const std::string units = "units:\n  - id: knight\n    stats: { maxActionPoints: 100, sightRange: 64, maxHealth: "
                            "\"999999 * ability_level\" }\n    footprint: [" + cells + "]\n";
  EXPECT_EQ("", compileWith("units.yaml", units));
  EXPECT_EQ("", compileWith("abilities.yaml", "abilities:\n  - id: strike\n    range: 64\n    hitChance: 1\n"));
  // The value -1 is the lowest duration allowed; -5 is refused in the test above.
  EXPECT_EQ("", compileWith("buffs.yaml", "buffs:\n  - id: rallied\n    duration: -1\n"));
  // An object as large as the map.
  const std::string id = "   <property name=\"id\" value=\"c\"/>\n";
  // Two columns of 72 and two rows of 54 pixels make 144 x 108. Starting at 0, 0 the object
  // touches all the map's edges, so the limits have to be inclusive.
  EXPECT_EQ("", compileWith("one.tmx", mapWithObject(id, "x=\"0\" y=\"0\" width=\"144\" height=\"108\"")));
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
    // No units or abilities are written here, so the compile also has to succeed when those files
    // are absent.
    dir.write("tiles.yaml", kTiles);
    dir.write("campaigns.yaml", kCampaigns);
    dir.write("one.yaml", kLevel);
    std::string map = tmx("staggerindex=\"even\"");
    // The first "encoding=" must be the one in the data element. Adding an encoding to the XML
    // declaration in tmx would move this match and wreck the map. The replacement runs up to the
    // closing data tag, so each string above brings its own ">" and content.
    const size_t start = map.find("encoding=");
    map.replace(start, map.find("</data>") - start, data);
    dir.write("one.tmx", map);
    const content::CompileResult result = content::compileContent(dir.path());
    ASSERT_EQ("", result.error);
    // Cells hold indices into the tile types, not gids: gid 1 is tile 0 of the tileset, whose type
    // "plain" is the first entry of tiles.yaml, so all four cells become 0.
    EXPECT_EQ(std::vector<int16_t>(4, 0), (*result.database.campaigns)[0].levels[0].layers[0].cells);
  }
}

// Every property of an interactive object reaches its stored field.
TEST(ContentCompilerTest, AnInteractiveObjectKeepsItsScriptSettingsAndId) {
  gxtest::TempDir dir;
  dir.write("tiles.yaml", kTiles);
  dir.write("campaigns.yaml", kCampaigns);
  dir.write("one.yaml", kLevel);
  dir.write("skeletons.yaml", "skeletons:\n  - name: objects/interactables/crate.json\n");
  std::string properties;
  // Each number is the length of the property's name: activation 10, state 5, rewardMode 10,
  // radius 6.
  for (const char* name : {"activation", "state", "rewardMode", "radius"}) {
    properties += std::string("   <property name=\"") + name + "\" type=\"int\" value=\"" +
                  std::to_string(std::string(name).size()) + "\"/>\n";
  }
  // Text properties get their own name plus "!" as value, so a mix-up of two fields is readable in
  // the failure output.
  for (const char* name : {"name", "value0", "value1", "value2", "value3", "id"}) {
    properties += std::string("   <property name=\"") + name + "\" value=\"" + name + "!\"/>\n";
  }
  dir.write("one.tmx", mapWithObject(properties));
  const content::CompileResult result = content::compileContent(dir.path());
  ASSERT_EQ("", result.error);
  // Layer 0 is "Tiles" and layer 1 the "SpineSkins" group that mapWithObject adds behind it. The
  // at() calls throw if either the layer or its object was dropped.
  const LevelObjectRecord& object = (*result.database.campaigns)[0].levels[0].layers.at(1).objects.at(0);
  EXPECT_TRUE(object.interactive);
  // The fields are joined into one string so that a single failure shows them all: script, name,
  // the four values and the id.
  EXPECT_EQ(object.text1 + " " + object.text2 + " " + object.text3 + object.text4 + object.text5 + object.text6 + " " +
                object.text7,
            "Crate.lua name! value0!value1!value2!value3! id!");
  // The fields are read in the order activation, state, rewardMode, radius, which is why value3
  // comes before value2.
  EXPECT_EQ(std::to_string(object.value1) + " " + std::to_string(object.value3) + " " + std::to_string(object.value2) +
                " " + std::to_string(object.value5),
            "10 5 10 6");
  // The object lies at x = 72, y = 40, in Tiled's row 0. Even rows are shifted right by half a
  // tile, 36 pixels, so column 0 there spans x from 36 to 108; dividing 72 by 72 would wrongly
  // give column 1.
  EXPECT_EQ(object.tileColumn, 0);
}

}  // namespace
}  // namespace vorrak
