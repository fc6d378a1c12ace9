/*
 * Checks that a unit's state survives the way to bytes and back. Helpers build payloads by hand,
 * UnitSaveState reads them from a chunk, applySaveState puts the record on a unit, and
 * getSaveState with toDataChunk leads back to bytes. Several tests cut, splice or edit the payload
 * of fullPayload(), so a change to the field order or to a field's width must be followed in the
 * helpers and in the byte counts derived from them. The record names a faction and an actor by id,
 * which the fixture has to provide before a record is applied.
 */
#include <cstring>

#include "GxTestSupport.h"
#include "UnitTestSupport.h"
#include "core/ChunkTypes.h"
#include "map/HexTile.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"
#include "units/UnitSaveState.h"

namespace vorrak::test {
namespace {

/// Big-endian payload bytes as the chunk streams write them.
class Bytes {
 public:
  // Writes the highest byte first, with shifts of 24, 16, 8 and 0. The unsigned cast keeps a
  // negative value's bits as they are, so -1 becomes four bytes FF and 7 becomes 00 00 00 07.
  Bytes& i32(int32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> shift));
    return *this;
  }
  Bytes& i16(int16_t value) {
    m_bytes.push_back(static_cast<char>(static_cast<uint16_t>(value) >> 8));
    m_bytes.push_back(static_cast<char>(value));
    return *this;
  }
  // The bits are copied, not converted: 0.5 is written as 3F 00 00 00.
  Bytes& f32(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return i32(bits);
  }
  // A four-byte length and then the characters, with no terminator. "red" takes 4 + 3 = 7 bytes, a
  // size the damaged-record test relies on.
  Bytes& str(const std::string& text) {
    i32(static_cast<int32_t>(text.size()));
    m_bytes += text;
    return *this;
  }
  // Appends raw bytes without a length, for joining ready-made pieces or for a string whose length
  // is written separately.
  Bytes& add(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }
  // Lets the helpers return a chain of calls as a string. Joining with + still needs an explicit
  // std::string(...), because the string operator does not look for this conversion.
  operator std::string() const { return m_bytes; }

 private:
  std::string m_bytes;
};

/// Items 1 to 23 of the unit with every field set.
std::string header() {
  return Bytes()
      .str("red").i32(7).i32(0).i32(4).i32(1).i32(1).f32(0.5f).str("north").i32(-1).str("Hilda")
      .i32(3).i32(-1).i32(1).i32(0).i32(5).i32(2).i32(1).i32(0).i32(0).i32(1).i32(9).i32(1).i32(0);
}

/// Items 26 to 30: no first list, the second list 4 5, ability A at level 2 with flag 1, B cooling
/// down 2 turns, buff b0 from actor 3 with a turn left.
std::string lists() {
  return Bytes().i32(0).i32(2).i32(4).i32(5).i32(1).str("A").i32(2).i32(1).i32(1).str("B").i32(2)
      .i32(1).str("b0").i32(3).i32(1).str("A").i32(1).i32(0);
}

/// Items 31 to 39: the airplane's pose is -1 for a unit without an airplane; the unit stands on
/// its tile and no aura reaches it.
std::string trailer() { return Bytes().i16(1).i16(2).i16(1).i32(3).i32(2).i32(3).i16(-1).i16(1).i32(0); }

/// Six resources: health 50, above the maximum of 40.
std::string resources() { return Bytes().i32(6).i32(50).i32(1).i32(8).i32(0).i32(0).i32(6); }

std::string fullPayload() { return header() + resources() + lists() + trailer(); }

// The version decides which trailing items the reader expects, so an older version needs a payload
// cut to match. The chunk has no children, so a record read from it has no component chunk.
DataChunk* chunkOf(const std::string& payload, uint16_t version = 4) {
  DataChunk* chunk = DataChunk::create(kUnitChunk, version);
  chunk->setPayload(payload);
  return chunk;
}

class UnitSaveTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    makeMap(6, 6);
    makeBuffs(1);
    // Room for the supply of 3 that the golden record restores.
    levelStores().units[0].supplyCapacity = 5;
    owner = makePlayer("owner");
    north.id = "north";
    // Ties the saved faction id "north" to the owner, so that applying the record can find the
    // player.
    services.factions[owner] = &north;
    listPlayers({owner});
    Unit* summoner = makeUnit(0);
    // The golden record names actor 3 as the unit's summoner and as the source of its buff, so
    // that actor must be registered before a record is applied.
    summoner->setActorId(3);
    Unit::registerUnit(summoner, 3);
  }
  /// A unit as the factory makes it: registered, with supply and transport.
  Unit* freshUnit(int dataIndex = 0, int actorId = 7) {
    Unit* unit = makeUnit(dataIndex);
    unit->setActorId(actorId);
    Unit::registerUnit(unit, actorId);
    SupplyComponent* supply = SupplyComponent::create(unit, 0, "supply");
    unit->addComponent(supply);
    unit->setSupplyComponent(supply);
    TransportComponent* transport = TransportComponent::create(unit, 0, "transport");
    unit->addComponent(transport);
    unit->setTransportComponent(transport);
    return unit;
  }
  // A refused record fails the test but does not stop it, and the state is returned as far as it
  // was read.
  static UnitSaveState read(DataChunk* chunk) {
    UnitSaveState state;
    EXPECT_TRUE(state.fromDataChunk(chunk));
    return state;
  }

  Player* owner = nullptr;
  FactionData north;
};

TEST_F(UnitSaveTest, AUnitWithEveryFieldSetSavesAsTheGoldenBytesAndComesBackTheSame) {
  const UnitSaveState record = read(chunkOf(fullPayload()));
  EXPECT_EQ(record.resources, (std::map<int, int>{{0, 50}, {1, 1}, {2, 8}, {3, 0}, {4, 0}, {5, 6}}));
  EXPECT_EQ(record.cooldowns, (std::map<std::string, int>{{"B", 2}}));
  EXPECT_EQ(record.componentChunk, nullptr);

  Unit* unit = freshUnit();
  UnitMessageLog messages(bus, {kMsgUnitWantsToTalk});
  unit->applySaveState(record);
  EXPECT_EQ(unit->getPlayer(), owner);
  EXPECT_EQ(unit->getHealth(), 50);  // above the maximum of 40: restored as saved
  EXPECT_EQ(unit->getMaxHealth(), 40);
  EXPECT_EQ(unit->getTilePosition(), (Coordinate{2, 1}));
  EXPECT_TRUE(map->getTile(2, 1)->hasUnit(unit));
  EXPECT_EQ(unit->getSummoner()->getActorId(), 3);
  ASSERT_EQ(unit->getBuffs().size(), 1u);
  EXPECT_EQ(unit->getBuffs()[0].source, ActorObject::findActor(3));
  EXPECT_EQ(unit->getCooldownHandler()->getCooldown(ability(1)), 2);
  EXPECT_EQ(unit->getSupplyComponent()->getSupply(), 3);
  EXPECT_EQ(messages.entries, (Log{"250 0"}));

  DataChunk* saved = unit->getSaveState().toDataChunk();
  EXPECT_EQ(saved->getType(), kUnitChunk);
  EXPECT_EQ(saved->getVersion(), 4);
  // The health of 50 goes back out unclamped, and the buff, cooldown and summoner have passed
  // through live objects, so equal bytes show that nothing was lost or reordered.
  EXPECT_EQ(saved->getPayload(), fullPayload());
  // Without components the component chunk is one empty child.
  ASSERT_EQ(saved->getChildCount(), 1u);
  EXPECT_EQ((*saved->childrenBegin())->getType(), kComponentStatesChunk);
  EXPECT_TRUE((*saved->childrenBegin())->getPayload().empty());
  EXPECT_EQ((*saved->childrenBegin())->getChildCount(), 0u);
}

TEST_F(UnitSaveTest, ComponentsWriteAndReadTheirChunksThroughTheRecord) {
  /// Adds a chunk of type 14 on task 4 and notes the one it finds on task 5.
  class StoringComponent : public Component {
   public:
    void handleTask(const TaskData& task) override {
      const auto* storage = dynamic_cast<const UnitStorageTaskData*>(&task);
      // Other tasks carry no record, so they are passed over.
      if (!storage) return;
      DataChunk* components = storage->getState()->componentChunk.get();
      if (task.getType() == OBJECT_TASK_SAVE) components->addChild(DataChunk::create(14, 1));
      // A record read from a chunk without children has a null component chunk, so loading checks
      // for it first.
      if (task.getType() == OBJECT_TASK_LOAD) found = components && components->getChild(14);
    }
    bool found = false;
  };
  Unit* unit = freshUnit();
  auto* component = new StoringComponent();
  component->init(unit, 0, "storing");
  unit->addComponent(component);
  unit->registerTaskHandler(OBJECT_TASK_SAVE, component);
  unit->registerTaskHandler(OBJECT_TASK_LOAD, component);
  // The unit holds the component from here on, so the pointer stays usable for the check at the
  // end.
  component->release();
  DataChunk* chunk = unit->getSaveState().toDataChunk();
  const UnitSaveState record = read(chunk);
  ASSERT_NE(record.componentChunk, nullptr);
  EXPECT_EQ(record.componentChunk->getChildren(14).size(), 1u);
  unit->applySaveState(record);
  EXPECT_TRUE(component->found);
}

TEST_F(UnitSaveTest, OlderVersionsReadWithDefaultsForTheirMissingItems) {
  // A landed airplane's record, off its tile, with one aura.
  const std::string full = fullPayload().substr(0, fullPayload().size() - 8) +
                           std::string(Bytes().i16(1).i16(0).i32(1).str("banner").i32(3).str("A").i32(2).i32(0));
  // Version 4's items: the tile flag, the aura count and the aura.
  const size_t added = 2 + 4 + 27;
  struct Row {
    uint16_t version;
    size_t cut;  // trailing bytes the version lacks
    int summonerId;
    int summonFlags;
    int lifetime;
    int airplaneLanded;
    int onTiles;
    size_t auras;
  };
  // Each older version lacks more of the end: version 3 the 33 bytes above, version 2 also the
  // airplane's 2, version 1 also the lifetime's 4, and version 0 also the summoner's id and flags,
  // 8 more. That gives 14 + 33 = 47 for version 0. Version 5 lacks nothing and reads like version
  // 4.
  for (const Row& row : {Row{0, 14 + added, -1, 0, -1, -1, -1, 0}, Row{1, 6 + added, 3, 2, -1, -1, -1, 0},
                         Row{2, 2 + added, 3, 2, 3, -1, -1, 0}, Row{3, added, 3, 2, 3, 1, -1, 0},
                         Row{4, 0, 3, 2, 3, 1, 0, 1}, Row{5, 0, 3, 2, 3, 1, 0, 1}}) {
    SCOPED_TRACE(row.version);
    const UnitSaveState record = read(chunkOf(full.substr(0, full.size() - row.cut), row.version));
    EXPECT_EQ(record.summonerId, row.summonerId);
    EXPECT_EQ(record.summonFlags, row.summonFlags);
    EXPECT_EQ(record.lifetime, row.lifetime);
    EXPECT_EQ(record.airplaneLanded, row.airplaneLanded);
    EXPECT_EQ(record.onTiles, row.onTiles);
    EXPECT_EQ(record.aurasSaved, row.version >= 4);
    ASSERT_EQ(record.auras.size(), row.auras);
    if (row.auras > 0) {
      EXPECT_EQ(record.auras[0].auraId, "banner");
      EXPECT_EQ(record.auras[0].sourceActorId, 3);
      EXPECT_EQ(record.auras[0].progress.getLevel(), 2);
    }
    // The death count comes before the first cut, so every version has it.
    EXPECT_EQ(record.deathCount, 2);
  }
}

TEST_F(UnitSaveTest, AReaderTakesAsManyResourcesAsTheCountSays) {
  const std::string three = Bytes().i32(3).i32(9).i32(8).i32(7);
  // The lists and the trailer follow directly, so a reader that took a fixed six values would eat
  // into them and the rest would no longer fit.
  EXPECT_EQ(read(chunkOf(header() + three + lists() + trailer())).resources,
            (std::map<int, int>{{0, 9}, {1, 8}, {2, 7}}));
  Bytes eight;
  eight.i32(8);
  for (int i = 0; i < 8; ++i) eight.i32(i);
  EXPECT_EQ(read(chunkOf(header() + std::string(eight) + lists() + trailer())).resources.size(), 8u);
}

TEST_F(UnitSaveTest, ADamagedRecordIsRefusedWithOneLogLine) {
  const std::string full = fullPayload();
  struct Row {
    const char* name;
    std::string payload;
  };
  const Row rows[] = {
      {"empty", ""},
      {"cut by one byte", full.substr(0, full.size() - 1)},
      {"cut in the resources", full.substr(0, header().size() + 10)},
      {"a skin longer than the record", Bytes().i32(0x40000000).add("red").add(full.substr(7))},
      {"a resource count beyond the record", header() + std::string(Bytes().i32(0x7fffffff)) + lists() + trailer()},
      {"a negative list count", header() + resources() + std::string(Bytes().i32(-1)) + lists().substr(4) + trailer()},
      {"more abilities than bytes", header() + resources() + std::string(Bytes().i32(0).i32(0).i32(1000000)) + trailer()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UnitSaveState record;
    bool accepted = true;
    const std::string out = gxtest::captureStdout([&] { accepted = record.fromDataChunk(chunkOf(row.payload)); });
    EXPECT_FALSE(accepted);
    // One line break means one log line: the reader must stop at the first bad item and not report
    // again for those after it.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_NE(out.find("UnitSaveState: refused a damaged unit record"), std::string::npos);
  }
}

TEST_F(UnitSaveTest, ACarriedUnitKeepsItsPositionAndStandsOnNoTile) {
  Unit* truck = freshUnit(0, 11);
  Unit* passenger = freshUnit(0, 12);
  passenger->setTilePosition(1, 1);
  passenger->setCarrier(truck);
  const UnitSaveState saved = passenger->getSaveState();
  EXPECT_EQ(saved.carrierId, 11);
  // The passenger has position 1,1, but a carried unit is saved with -1 for both coordinates.
  EXPECT_EQ(saved.tileX, -1);
  EXPECT_EQ(saved.tileY, -1);

  Unit* restored = freshUnit(0, 13);
  restored->setTilePosition(4, 4);
  truck->getTransportComponent()->getCarried().push_back(passenger);
  restored->applySaveState(saved);
  // Since the record has no tile, the position set before stays instead of becoming -1,-1.
  EXPECT_EQ(restored->getTilePosition(), (Coordinate{4, 4}));
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 6; ++y) EXPECT_FALSE(map->getTile(x, y)->hasUnit(restored));
  }
  // Applying a state empties the unit's own transport list.
  truck->applySaveState(truck->getSaveState());
  EXPECT_TRUE(truck->getTransportComponent()->getCarried().empty());
}

TEST_F(UnitSaveTest, AUnitStandsOnItsTilesAsItsRecordSaysOrByItsBodyInAnOlderRecord) {
  struct Row {
    const char* name;
    int dataIndex;
    int state;
    bool invincible;
    // 1 or 0 is taken as it is. With -1, as an older record reads, the tile follows from the unit:
    // the living stand on it, and of the dead only a tower that is not invincible.
    int recordOnTiles;
    bool onTiles;
  };
  const Row rows[] = {{"a living knight", 0, 1, false, -1, true},
                      {"a dead knight", 0, 0, false, -1, false},
                      {"a dead tower keeps its body", 1, 0, false, -1, true},
                      {"an invincible dead tower does not", 1, 0, true, -1, false},
                      // Killed on a computer's turn: no message 65 took it off its tile.
                      {"a dead knight left on its tile", 0, 0, false, 1, true},
                      {"a dead tower taken off its tile", 1, 0, false, 0, false}};
  int id = 20;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UnitSaveState record = read(chunkOf(fullPayload()));
    record.dataIndex = row.dataIndex;
    record.state = row.state;
    record.invincible = row.invincible;
    record.onTiles = row.recordOnTiles;
    Unit* unit = freshUnit(row.dataIndex, ++id);
    unit->applySaveState(record);
    EXPECT_EQ(unit->getLifeState(), row.state);
    EXPECT_EQ(map->getTile(2, 1)->hasUnit(unit), row.onTiles);
    // A new save writes the real state, so the -1 of an older record does not come back.
    EXPECT_EQ(unit->getSaveState().onTiles, row.onTiles ? 1 : 0);
    // The rows share tile 2,1, so it is cleared for the next unit.
    map->vacateTiles(unit);
  }
}

TEST_F(UnitSaveTest, AurasComeBackAsTheUnitHadGatheredThemWhateverItsHoldersHoldNow) {
  levelStores().auras = std::vector<AuraData>(1);
  AuraData& banner = levelStores().auras[0];
  banner.id = "banner";
  banner.radius = 1;
  banner.targetRelation = 0;
  // Buffs point into the auras vector, so it must not be resized after this.
  levelStores().buffs[0].auras.push_back(&banner);
  AbilityProgress progress("A");
  progress.setLevel(2);
  Unit* holder = freshUnit(0, 30);
  Unit* near = freshUnit(0, 31);
  for (Unit* unit : {holder, near}) {
    unit->setPlayer(owner, 0);
    // Both units are listed under their owner, so that gathering auras can find the holder among
    // them.
    services.units[owner].push_back(unit);
  }
  holder->setTilePosition(3, 3);
  // One tile from the holder, within the aura's radius of 1.
  near->setTilePosition(4, 3);
  // The level 2 of this progress passes to the aura, and the test finds it again after loading.
  holder->addBuff(holder, AbilityCastingInfo(nullptr, progress), &levelStores().buffs[0]);
  near->refreshAuras();
  ASSERT_EQ(near->getAuras().size(), 1u);
  const UnitSaveState saved = read(near->getSaveState().toDataChunk());
  ASSERT_EQ(saved.auras.size(), 1u);
  EXPECT_EQ(saved.auras[0].sourceActorId, 30);

  // Restored before its holder has its buff back, as a battle restores units in id order; or
  // after the holder lost it, which the fresh battle tells no one until a unit steps.
  holder->removeAllBuffs();
  Unit* restored = freshUnit(0, 32);
  restored->applySaveState(saved);
  ASSERT_EQ(restored->getAuras().size(), 1u);
  EXPECT_EQ(restored->getAuras()[0].holder, &banner);
  EXPECT_EQ(restored->getAuras()[0].source, static_cast<ActorObject*>(holder));
  EXPECT_EQ(restored->getAuras()[0].progress.getLevel(), 2);
  EXPECT_EQ(restored->getActiveEffects().back(), restored->getAuras()[0]);

  // A record without auras gathers what reaches the unit now: nothing.
  UnitSaveState older = saved;
  // An empty list alone would mean that no aura reached the unit when it was saved. Only this flag
  // makes loading gather them afresh.
  older.aurasSaved = false;
  older.auras.clear();
  restored->applySaveState(older);
  EXPECT_TRUE(restored->getAuras().empty());
}

TEST_F(UnitSaveTest, CooldownsKeepOnlyTurnsLeftAndForgetAbilitiesTheDefinitionLacks) {
  Unit* unit = freshUnit();
  UnitCooldowns* cooldowns = unit->getCooldownHandler();
  cooldowns->setCooldown(ability(1), 1);
  // A cooldown of 0 has no turns left, so the record leaves it out.
  cooldowns->setCooldown(ability(2), 0);
  cooldowns->setCooldown(ability(4), 3);  // E: not one of the knight's abilities
  UnitSaveState record = unit->getSaveState();
  EXPECT_EQ(record.cooldowns, (std::map<std::string, int>{{"B", 1}}));

  record.cooldowns["Z"] = 2;
  Unit* restored = freshUnit(0, 8);
  // The record has no entry for this ability, so loading must clear the 4 turns rather than leave
  // them standing.
  restored->getCooldownHandler()->setCooldown(ability(3), 4);
  // The unknown "Z" is logged and skipped; the cooldown of B is still restored.
  const std::string out = gxtest::captureStdout([&] { restored->applySaveState(record); });
  EXPECT_NE(out.find("ability not found in current unit_data"), std::string::npos);
  EXPECT_EQ(restored->getCooldownHandler()->getCooldown(ability(1)), 1);
  EXPECT_EQ(restored->getCooldownHandler()->getCooldown(ability(3)), 0);  // cleared
}

TEST_F(UnitSaveTest, SixteenBitsLimitTheDeathCountAndAnUnknownFactionLeavesNoOwner) {
  UnitSaveState record = read(chunkOf(fullPayload()));
  record.deathCount = 40000;
  record.ownerFactionId = "nowhere";
  // Has a definition id that the store does not know, next to the golden record's b0.
  record.savedBuffs.push_back({"unknown", AbilityProgress(), -1, 1});
  // The count is written in 16 bits and read back signed, so 40000 returns as -25536. The record
  // in memory keeps 40000.
  EXPECT_EQ(read(record.toDataChunk()).deathCount, 40000 - 65536);
  Unit* unit = freshUnit();
  // Starting with an owner shows that an unknown faction removes the player instead of leaving the
  // old one.
  unit->setPlayer(owner, 0);
  unit->applySaveState(record);
  EXPECT_EQ(unit->getPlayer(), nullptr);
  EXPECT_EQ(unit->getBuffs().size(), 1u);  // the unknown buff is skipped
  // An ownerless unit holds itself; an owner again lets go of that hold.
  unit->setPlayer(owner, 0);
}

}  // namespace
}  // namespace vorrak::test
