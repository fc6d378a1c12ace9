/*
 * Checks the binary level database from single stream reads up to whole files. Most tests fill a
 * LevelDatabaseContent, let writeLevelDatabase turn chosen sections into bytes, load these through
 * LoadedDatabase and look at the stores, the name tables and the failure line. The tests of
 * damaged or unusual input patch the written bytes at computed offsets, so they depend on the
 * exact field order and sizes of the writer and must change along with it.
 */
#include <gtest/gtest.h>

#include "LevelDatabaseTestSupport.h"
#include "data/RandomEncounterManager.h"

namespace vorrak {
namespace {

using test::LoadedDatabase;

// Emplacing the tiles creates one default record per name, and the name is the one field set. The
// result is a complete section with its tag and count, ready to be joined with others.
std::vector<uint8_t> tileSection(const std::vector<std::string>& names) {
  LevelDatabaseContent content;
  auto& tiles = content.tiles.emplace(names.size());
  for (size_t i = 0; i < names.size(); ++i) tiles[i].name = names[i];
  return test::sectionBytes(content, LevelSection::Tiles);
}

std::vector<uint8_t> themeSection(const std::string& name) {
  LevelDatabaseContent content;
  content.themes.emplace(1)[0].name = name;
  return test::sectionBytes(content, LevelSection::Themes);
}

// Joins sections in the order written, which is the order the loader meets them. The left side is
// a copy, so the vectors passed in stay usable for further cases.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The 16 bytes hold a two-byte number, an integer, a float and a string with a four-byte length of
// 2 before "hi". Reading them uses up the buffer exactly, which is no failure yet; the next byte
// read gives 0 and sets the failed state.
TEST(LevelStreamTest, PrimitivesAreBigEndianAndBounded) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 'h', 'i'};
  LevelInputStream stream(bytes, sizeof bytes);
  // The two-byte read is signed in its result: 0xFFFF comes back as -1 and not as 65535.
  EXPECT_EQ(-1, readLevelU16(stream));
  EXPECT_EQ(0x12345678, readLevelInt(stream));
  EXPECT_FLOAT_EQ(1.0f, readLevelFloat(stream));
  EXPECT_EQ("hi", readLevelString(stream));
  EXPECT_FALSE(stream.failed());
  EXPECT_EQ(0, readLevelByte(stream));
  EXPECT_TRUE(stream.failed());
}

TEST(LevelStreamTest, NegativeLengthsAndOversizedCountsFail) {
  // Big-endian two's complement for -5, the number that the failure text has to repeat.
  const uint8_t negative[] = {0xFF, 0xFF, 0xFF, 0xFB};
  LevelInputStream text(negative, sizeof negative);
  EXPECT_EQ("", text.readString());
  EXPECT_EQ("a text length of -5", text.failure());

  const uint8_t count[] = {0x00, 0x00, 0x00, 0x09, 1, 2, 3, 4, 5, 6, 7, 8};
  LevelInputStream list(count, sizeof count);
  // Nine items of at least 4 bytes need 36 bytes, but 8 are left after the count. The count comes
  // back as 0, so a caller's loop does not run.
  EXPECT_EQ(0, list.readCount(4));
  EXPECT_TRUE(list.failed());

  // These bytes are a count of -1. Unlike a negative text length, it reads as an empty list and is
  // no failure.
  const uint8_t zero[] = {0xFF, 0xFF, 0xFF, 0xFF};
  LevelInputStream below(zero, sizeof zero);
  EXPECT_EQ(0, below.readCount(4));
  EXPECT_FALSE(below.failed());
}

// Sections have a fixed order in which TEME comes before TILE. One that comes too late ends the
// reading without a failure line, and what was read before it is kept.
TEST(LevelDatabaseTest, SectionsMayBeSkippedButNotRepeatedOrReordered) {
  LoadedDatabase db;
  db.stores.themes.resize(0);
  // TILE directly followed by TEME stops after the tile types.
  db.load(tileSection({"plain", "forest"}) + themeSection("late"));
  EXPECT_EQ("", db.failure);
  ASSERT_EQ(2u, db.stores.tileTypes.size());
  EXPECT_TRUE(db.stores.themes.empty());

  // An unknown tag ends the file quietly, keeping what was read.
  LoadedDatabase unknown;
  // Shaped like a section, with a four-letter tag and a count of 1, so it is the tag alone that
  // stops the loader.
  const std::vector<uint8_t> junk = {'J', 'U', 'N', 'K', 0, 0, 0, 1};
  unknown.load(themeSection("first") + junk + tileSection({"plain"}));
  EXPECT_EQ("", unknown.failure);
  EXPECT_EQ(1u, unknown.stores.themes.size());
  EXPECT_TRUE(unknown.stores.tileTypes.empty());
}

// Two files are loaded into the same stores. The second has no tile section, so the tile type from
// the first must survive it.
TEST(LevelDatabaseTest, AFileHoldingOnlyCampaignsLeavesTheOtherStores) {
  LoadedDatabase db;
  db.load(tileSection({"plain"}));
  LevelDatabaseContent content;
  auto& campaigns = content.campaigns.emplace(1);
  campaigns[0].id = "main";
  campaigns[0].levels.push_back(test::plainLevel("one", 2, 2));
  db.load(test::sectionBytes(content, LevelSection::Campaigns));
  EXPECT_EQ("", db.failure);
  EXPECT_EQ(1u, db.stores.tileTypes.size());
  ASSERT_EQ(1u, db.stores.levels.size());
  EXPECT_EQ("main", db.stores.levels[0]->getCampaignId());
}

TEST(LevelDatabaseTest, SpriteEntriesAnimationsAndSkeletonsFillTheNameTables) {
  LevelDatabaseContent content;
  auto& sprites = content.sprites.emplace(2);
  sprites[0].tag = "XXXX";  // carries nothing: exactly four bytes
  sprites[1].sheetName = "terrain";
  // Both frames carry index 3, so the table can keep one name for it.
  sprites[1].frames = {{"grass", 3}, {"sand", 3}};
  auto& animations = content.animations.emplace(3);
  animations[0].name = "torch";
  animations[0].frameRate = 4;
  animations[0].loops = true;
  animations[1].name = "flag";
  animations[2].name = "torch";
  animations[2].frameRate = 8;
  auto& skeletons = content.skeletons.emplace(1);
  // LoadedDatabase loads with a scale of 2, so the four numbers come out halved: 200 by 100
  // becomes 100 by 50, and 40 and 20 become 20 and 10.
  skeletons[0] = {"chest", 5, 200, 100, 40, 20};
  LoadedDatabase db;
  db.load(writeLevelDatabase(content, {LevelSection::Sprites, LevelSection::Animations, LevelSection::Skeletons}));
  EXPECT_EQ("", db.failure);
  EXPECT_EQ("sand", db.names.getName("terrain", 3));  // the later name of an index stands
  EXPECT_EQ("flag", db.names.getName("Animations", 1));
  ASSERT_EQ(2u, db.stores.animations.size());
  // A rate of 8 frames per second is stored as a delay of 1/8 = 0.125. The first torch record with
  // rate 4 would have given 0.25.
  EXPECT_FLOAT_EQ(0.125f, db.stores.animations["torch"].frameDelay);  // the later record of a name
  EXPECT_EQ("chest", db.names.getName("SpineSkins", 5));
  const LevelRect bounds = db.stores.skeletonBounds["chest"];
  EXPECT_EQ((LevelRect{20.0f, 10.0f, 100.0f, 50.0f}), bounds);
}

// Two records share the id "north". The side "neutral" of the first one reads as "good", and the
// "evil" of the second has no effect.
TEST(LevelDatabaseTest, FactionsKeepTheFirstOfAnIdAndDefaultTheirRelations) {
  LevelDatabaseContent content;
  auto& factions = content.factions.emplace(2);
  factions[0].id = "north";
  factions[0].side = "neutral";
  factions[0].relations = {{"", 2}, {"wild", 2}};
  factions[1].id = "north";
  factions[1].side = "evil";
  LoadedDatabase db;
  db.load(test::sectionBytes(content, LevelSection::Factions));
  ASSERT_EQ(1u, db.stores.factions.size());
  const FactionData& north = db.stores.factions["north"];
  EXPECT_EQ("good", north.getSideName());
  // Without an entry of its own, a faction's relation to itself is 0 and to another faction 1. The
  // listed value 2 for "wild" wins over that default.
  EXPECT_EQ(0, north.getRelation("north"));
  EXPECT_EQ(1, north.getRelation("south"));
  EXPECT_EQ(2, north.getRelation("wild"));
  // The relation entry with an empty id is dropped on loading and not stored under an empty key.
  EXPECT_EQ(0u, north.relations.count(""));
}

TEST(LevelDatabaseTest, LevelLayersFillGridsPlacementsAndMarkers) {
  // Four columns by five rows. Cells are stored column by column, so a cell's place is column * 5
  // + row and each layer needs 20 of them.
  LevelRecord level = test::plainLevel("grid", 4, 5);
  LevelLayerRecord units;
  units.header.name = "Units";
  units.header.kind = 1;
  units.header.text5 = "unit_shader";
  units.units.resize(20);
  // Place 1 * 5 + 2 = 7 is column 1, row 2. The other 19 cells stay empty and must not become
  // placements.
  units.units[1 * 5 + 2] = {3, -1, 7, "Captain"};
  level.layers.push_back(units);
  LevelLayerRecord markers;
  markers.header.name = "Tiles";
  markers.header.kind = 1;
  markers.cells.assign(20, 0);
  // Place 3 * 5 + 4 = 19 is the last cell. plainLevel already added a "Tiles" layer, so this one
  // is the second of that name and has index 2 in the level.
  markers.cells[3 * 5 + 4] = 13;
  level.layers.push_back(markers);
  LevelLayerRecord decor;
  decor.header.name = "terrain";
  decor.header.kind = 2;
  decor.cells.assign(20, -1);
  decor.cells[0] = 1;
  level.layers.push_back(decor);

  LevelDatabaseContent content;
  content.sprites.emplace(1)[0] = {"SSHT", "terrain", {{"grass", 1}}};
  auto& campaigns = content.campaigns.emplace(1);
  campaigns[0].levels.push_back(level);
  LoadedDatabase db;
  // The sprite section supplies the frame names of "terrain", which the decor layer of the same
  // name needs to turn its cell numbers into names.
  db.load(writeLevelDatabase(content, {LevelSection::Sprites, LevelSection::Campaigns}));
  ASSERT_EQ("", db.failure);
  const LevelData& loaded = *db.stores.levels[0];
  ASSERT_EQ(1u, loaded.getUnitPlacements().size());
  const UnitPlacement& placement = loaded.getUnitPlacements()[0];
  EXPECT_EQ(1, placement.column);
  EXPECT_EQ(2, placement.row);
  EXPECT_EQ(3, placement.unitDefinitionIndex);
  EXPECT_EQ("Captain", placement.unitName);
  EXPECT_EQ(-1, placement.spare);
  EXPECT_EQ("unit_shader", loaded.getUnitShader());
  EXPECT_EQ(2, loaded.getMarker(3, 4));  // the marking layer's index
  EXPECT_EQ(-1, loaded.getMarker(3, 3));
  // The 13 of the marking layer does not end up as a tile type; the cell keeps the 0 of the plain
  // layer.
  EXPECT_EQ(0, loaded.getTileType(3, 4));
  ASSERT_EQ(1u, loaded.getLayers().size());  // "Tiles" and "Units" become no layer objects
  const std::vector<std::string>& grid = *loaded.getLayers()[0]->getTiles();
  // Cell value 1 is looked up as frame 1 of "terrain". An empty cell, stored as -1, turns into the
  // text "0".
  EXPECT_EQ("grass", grid[0]);
  EXPECT_EQ("0", grid[1]);
}

TEST(LevelDatabaseTest, UnitCellsTakeTwoBytesWhenEmptyAndTenPlusTheNameWhenFilled) {
  LevelRecord empty = test::plainLevel("a", 1, 1);
  LevelLayerRecord units;
  units.header.name = "Units";
  units.header.kind = 1;
  units.units.resize(1);
  empty.layers.push_back(units);
  LevelRecord filled = empty;
  // Layer 0 is the tile layer that plainLevel adds, so the units sit in layer 1.
  filled.layers[1].units[0] = {0, 0, 0, "abc"};
  auto size = [](const LevelRecord& level) {
    LevelDatabaseContent content;
    content.campaigns.emplace(1)[0].levels.push_back(level);
    return test::sectionBytes(content, LevelSection::Campaigns).size();
  };
  // The two levels differ in one unit cell. It shrinks by the 2 bytes of an empty cell and grows
  // by 10 fixed bytes, a 4-byte name length and the 3 letters, 15 bytes in all.
  EXPECT_EQ(size(empty) - 2 + 10 + 4 + 3, size(filled));
}

TEST(LevelDatabaseTest, CampaignFlagsUnlockTheirLevels) {
  struct Case {
    bool firstOpen, allOpen;
    bool first, second;
  };
  // The first flag alone opens just the first level, both flags open both levels, and with neither
  // set both stay locked.
  for (const Case& c : {Case{true, false, true, false}, Case{true, true, true, true}, Case{false, false, false, false}}) {
    SCOPED_TRACE(std::to_string(c.firstOpen) + std::to_string(c.allOpen));
    LevelDatabaseContent content;
    CampaignRecord& campaign = content.campaigns.emplace(1)[0];
    campaign.firstOpen = c.firstOpen;
    campaign.allOpen = c.allOpen;
    campaign.levels = {test::plainLevel("one", 1, 1), test::plainLevel("two", 1, 1)};
    LoadedDatabase db;
    db.load(test::sectionBytes(content, LevelSection::Campaigns));
    EXPECT_EQ(c.first, db.stores.levels[0]->unlocked);
    EXPECT_EQ(c.second, db.stores.levels[1]->unlocked);
  }
}

TEST(LevelDatabaseTest, SpawnPoolEntriesKeepTheLastListNameAndLevelsRegisterEncounters) {
  LevelRecord level = test::plainLevel("pool_level", 1, 1);
  level.spawnPools.resize(1);
  level.spawnPools[0].tags = {"Night"};
  // The level is registered under the stored number plus one, which is why the check at the end
  // asks for encounter 5.
  level.encounters = {4};
  LevelDatabaseContent content;
  content.campaigns.emplace(1)[0].levels.push_back(level);
  std::vector<uint8_t> bytes = test::sectionBytes(content, LevelSection::Campaigns);
  // Rewrite the entry list by hand: one entry naming three spawn lists.
  LevelOutputStream entry;
  entry.writeInt(1);
  // A zero integer is also how an empty string is written, namely as its length, so one loop can
  // fill the numbers and both texts.
  for (int i = 0; i < 7; ++i) entry.writeInt(0);  // column .. value5, text1 and text2 empty
  entry.writeInt(0);                             // flag
  entry.writeStringList({"first", "second", "third"});
  // The entries count (0) of the pool sits right before encounters, player slots and variants.
  const size_t tail = 4 + 4 + 4 + 4 + 4;  // entries count, encounter count, encounter, slots, variants
  // Takes out just the 4-byte entries count, which starts 20 bytes before the end. The 16 bytes
  // behind it stay, so the next line inserts the new list at 16 bytes before the end, exactly
  // where the old count was.
  bytes.erase(bytes.end() - static_cast<long>(tail), bytes.end() - static_cast<long>(tail - 4));
  bytes.insert(bytes.end() - static_cast<long>(tail - 4), entry.data().begin(), entry.data().end());
  LoadedDatabase db;
  // The manager is shared by the whole process, so encounters registered by earlier tests have to
  // go first.
  RandomEncounterManager::getInstance().clear();
  db.load(bytes);
  ASSERT_EQ("", db.failure);
  const SpawnPoolData& pool = db.stores.levels[0]->getSpawnPools()[0];
  ASSERT_EQ(1u, pool.entries.size());
  EXPECT_EQ("third", pool.entries[0].spawnListName);
  // Tags are lowered to small letters on loading: "Night" was written, "night" is stored.
  EXPECT_EQ(std::vector<std::string>{"night"}, pool.tags);
  EXPECT_EQ(std::vector<std::string>{"pool_level"}, RandomEncounterManager::getInstance().getLevels(5));
}

// Damaged files: each stops its file at the first fault, names where, and changes nothing.
TEST(LevelDatabaseTest, ADamagedFileIsRefusedWholeWithOneLine) {
  // This sound theme section goes in front of the damaged one in the cases below. If a theme still
  // shows up in the stores, part of a refused file was applied.
  LevelDatabaseContent good;
  good.themes.emplace(1)[0].name = "kept";
  std::vector<uint8_t> themes = test::sectionBytes(good, LevelSection::Themes);

  LevelDatabaseContent buffs;
  auto& buff = buffs.buffs.emplace(1)[0];
  buff.id = "rallied";
  std::vector<uint8_t> buffBytes = test::sectionBytes(buffs, LevelSection::Buffs);

  LevelDatabaseContent abilities;
  auto& ability = abilities.abilities.emplace(1)[0];
  ability.id = "bolt";
  // The offset of the effect type below counts a type code and 26 common bytes for this effect, so
  // another kind of effect could shift it.
  ability.effects.push_back(Effect::create(Effect::Revive));
  std::vector<uint8_t> abilityBytes = test::sectionBytes(abilities, LevelSection::Abilities);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* failure;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> truncated = themes + tileSection({"plain"});
    // The last field is a four-byte integer. With 3 bytes cut off, one byte of it is left, hence
    // "3 bytes early".
    truncated.resize(truncated.size() - 3);
    cases.push_back({"truncated", truncated, "section TILE, record 0 (\"plain\"), field ignored15: the data ends 3 bytes early"});
  }
  {
    std::vector<uint8_t> negative = themes + tileSection({"plain"});
    // The tile's name length (after seven ints) becomes -1.
    const size_t at = themes.size() + 8 + 7 * 4;
    negative[at] = negative[at + 1] = negative[at + 2] = negative[at + 3] = 0xFF;
    cases.push_back({"negative length", negative, "section TILE, record 0, field name: a text length of -1"});
  }
  {
    std::vector<uint8_t> count = themes + tileSection({"plain"});
    // Four tag bytes come first, then the big-endian count, whose low byte is at offset 7. That
    // changes the count from 1 to 127.
    count[themes.size() + 7] = 0x7F;  // 127 tile types in 60 bytes
    cases.push_back({"count", count, "section TILE, field tiles: a count of 127 that the remaining 65 bytes cannot hold"});
  }
  {
    // A buff naming an aura that no file gave.
    std::vector<uint8_t> aura = buffBytes;
    // The section ends with the count of an empty aura list. Cutting these 4 bytes off makes room
    // for a list with one name.
    aura.resize(aura.size() - 4);
    LevelOutputStream ids;
    ids.writeStringList({"missing"});
    aura.insert(aura.end(), ids.data().begin(), ids.data().end());
    cases.push_back({"unknown aura", themes + aura,
                     "section BUFF, record 0 (\"rallied\"), field auras: \"missing\" names no aura"});
  }
  {
    // A buff whose one proc ends inside its description key: the whole buff fails.
    LevelDatabaseContent withProc;
    auto& procBuff = withProc.buffs.emplace(1)[0];
    procBuff.id = "rallied";
    procBuff.procs.resize(1);
    // The key is 40 letters long so that it can be cut in the middle: 28 bytes go, 8 of them from
    // the fields behind the key and 20 from the key.
    procBuff.procs[0].data.descriptionKey = std::string(40, 'K');
    std::vector<uint8_t> proc = test::sectionBytes(withProc, LevelSection::Buffs);
    proc.resize(proc.size() - 4 - 4 - 20);  // aura count, duration, half the key
    cases.push_back({"proc", themes + proc,
                     "+++ Error: procData.read(stream) == false; section BUFF, record 0 (\"rallied\"), field "
                     "descriptionKey: the data ends 20 bytes early"});
  }
  {
    // The effect's type code, right after the ability's fixed part, becomes 17.
    std::vector<uint8_t> type = abilityBytes;
    // From the end: channel effects and passive buff counts, the effect's common fields, its type.
    const size_t typeAt = type.size() - 4 - 4 - 26 - 4;
    // The type code is a big-endian integer, so its low byte is the fourth. 17 is the first value
    // above the accepted range.
    type[typeAt + 3] = 17;
    cases.push_back({"effect type", themes + type,
                     "section SKIL, record 0 (\"bolt\"), field effects: effect type 17 is not 0 to 16"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh stores for each case, so that nothing loaded by one can hide a fault in the next.
    LoadedDatabase db;
    db.load(c.bytes);
    EXPECT_EQ(c.failure, db.failure);
    EXPECT_TRUE(db.stores.themes.empty()) << "a damaged file changes nothing";
  }
}

TEST(LevelDatabaseTest, GridsLargerThanTheFileAreRefused) {
  LevelRecord level = test::plainLevel("huge", 1, 1);
  // The size is only claimed: the single cell is removed too, so the file stays tiny. 30000 *
  // 30000 = 900000000 still fits into 32 bits, so the refusal has to come from comparing with the
  // data and not from an overflow.
  level.width = 30000;
  level.height = 30000;
  level.layers[0].cells.clear();
  LevelDatabaseContent content;
  content.campaigns.emplace(1)[0].levels.push_back(level);
  LoadedDatabase db;
  db.load(test::sectionBytes(content, LevelSection::Campaigns));
  EXPECT_NE(std::string::npos, db.failure.find("a grid of 900000000 cells"));
}

}  // namespace
}  // namespace vorrak
