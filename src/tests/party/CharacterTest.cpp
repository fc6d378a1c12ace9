/*
 * Checks a character's abilities, slots and saved state against one small definition, then
 * campaign lookup and the rule for a unit's presence on the map. A Character is built from the
 * definition and starts with a progress entry for each ability; slots name the abilities taken
 * into battle, and save and loadAll carry the changes through a data chunk into a roster that
 * already holds the character. Unlocks, player level and bonus come from the shared Group and
 * PlayerProfile, so the counts can change without a change to the character itself.
 */
#include "../data/ProfileTestSupport.h"
#include "core/DataChunk.h"
#include "core/MapObject.h"
#include "data/AbilityData.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "party/Character.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace {

// A definition "hero" with abilities A and B and the passive ability P; B's second level needs
// player level 5 and A at level 2. A and P need no unlock, B does.
class CharacterTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    LevelStores& stores = levelStores();
    // Sized at once and filled before the units: the hero keeps pointers into this vector, which
    // must not grow afterwards.
    stores.abilities = std::vector<AbilityData>(3);
    stores.abilities[0].id = "A";
    stores.abilities[1].id = "B";
    stores.abilities[1].unlockKind = 1;
    // The entry at index 1 holds what is needed to rise from level 1 to 2, and the three entries
    // make level 3 the top.
    stores.abilities[1].levelEntries.resize(3);
    stores.abilities[1].levelEntries[1] = {5, "A", 2, 0};
    stores.abilities[2].id = "P";
    stores.units = std::vector<UnitData>(1);
    UnitData& hero = stores.units[0];
    hero.id = "units/hero.json";
    hero.nameKey = "T_UNIT_HERO";
    hero.skeletonPath = "skeletons/hero.json";
    hero.abilities = {&stores.abilities[0], &stores.abilities[1]};
    hero.passiveAbilityData = {&stores.abilities[2]};
  }
  void TearDown() override {
    ProfileTest::TearDown();
    // The units go first, as they point into the abilities.
    levelStores().units.clear();
    levelStores().abilities.clear();
  }

  static const UnitData& hero() { return levelStores().units[0]; }

  static std::vector<std::string> ids(const std::vector<AbilityProgress>& list) {
    std::vector<std::string> result;
    for (const AbilityProgress& entry : list) result.push_back(entry.getAbilityId() + std::to_string(entry.getLevel()));
    return result;
  }
};

TEST_F(CharacterTest, ANewCharacterStartsWithItsFirstAbilityAndThreeFreeSlots) {
  const Character character(hero());
  EXPECT_EQ(character.getId(), "units/hero.json");
  EXPECT_EQ(ids(character.getAbilityProgressList()), (std::vector<std::string>{"A1", "B0", "P0"}));
  EXPECT_EQ(character.getStoredStrings(), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(character.isNew());
  EXPECT_FALSE(character.isUnlocked());
  EXPECT_FALSE(character.isNewlyUnlocked());
  EXPECT_EQ(character.getNameKey(), "T_UNIT_HERO");
  EXPECT_EQ(character.getDefinitionText6(), "skeletons/hero.json");
  EXPECT_EQ(character.getPortraitName(), "hero_portrait");
  EXPECT_EQ(character.getTotalAbilityLevel(), 1);
}

TEST_F(CharacterTest, ASavedCharacterReadsBackWithTheManaLostTruncated) {
  std::vector<Character> roster{Character(hero())};
  Character& saved = roster[0];
  saved.setUnlocked(true);
  saved.setNew(false);
  saved.setKnockedOut(true);
  saved.setMissingHealth(10.5f);
  saved.setMissingMana(12.7f);
  saved.setLevelEndCount(8);
  saved.getAbilityProgressList()[1].setLevel(3);
  saved.getAbilityProgressList()[1].setFlag(0, true);
  // Slot -1 takes the first free slot, here 0.
  saved.setAbilitySlot(-1, "B", true);
  DataChunk* record = saved.save();
  EXPECT_EQ(record->getType(), kCharacterChunk);
  EXPECT_EQ(record->getVersion(), 2);
  EXPECT_EQ(record->getChildCount(), 3u);

  // A fresh character, so what is read below can only come from the record or the definition.
  std::vector<Character> loaded{Character(hero())};
  Character::loadAll(record, loaded);
  const Character& read = loaded[0];
  EXPECT_TRUE(read.isUnlocked());
  EXPECT_FALSE(read.isNew());
  EXPECT_TRUE(read.isKnockedOut());
  EXPECT_EQ(read.getMissingHealth(), 10.5f);
  EXPECT_EQ(read.getMissingMana(), 12.0f);
  EXPECT_EQ(read.getLevelEndCount(), 8);
  EXPECT_EQ(ids(read.getAbilityProgressList()), (std::vector<std::string>{"A1", "B3", "P0"}));
  EXPECT_TRUE(read.hasNewAbility());
  EXPECT_EQ(read.getStoredStrings(), (std::vector<std::string>{"B", "", ""}));
}

// Writes a character record of a given version by hand: the slots of version 2 and the level-end
// count of version 1 only from their versions on.
DataChunk* characterRecord(uint16_t version, bool unlocked, const std::vector<std::string>& slots) {
  DataChunk* record = DataChunk::create(kCharacterChunk, version);
  DataChunkOutputStream& out = *record->getOutputStream();
  // The order and the widths of these writes are the record's format, as the stream is given no
  // field names. The mana lost is a whole number here, which is why 12.7 came back as 12 above.
  out.writeString("units/hero.json");
  out.writeFloat(1.0f);
  out.writeInt(2);
  out.writeLong(0);
  out.writeLong(0);
  out.writeShort(0);
  out.writeShort(unlocked ? 1 : 0);
  out.writeShort(0);
  if (version >= 1) out.writeInt(5);
  if (version >= 2) {
    out.writeInt(static_cast<int32_t>(slots.size()));
    for (const std::string& slot : slots) out.writeString(slot);
  }
  AbilityProgress stored("B");
  stored.setLevel(4);
  record->addChild(stored.toDataChunk());
  // The hero has no ability Z, so this child must leave no trace in the loaded list.
  AbilityProgress unknown("Z");
  unknown.setLevel(9);
  record->addChild(unknown.toDataChunk());
  return record;
}

TEST_F(CharacterTest, OlderRecordsAndLockedCharactersKeepWhatTheyDoNotStore) {
  // Each row starts from a count of 77 and A in slot 0. Version 0 leaves both as they were,
  // version 1 replaces the count, and version 2 also replaces the slots: an empty list clears A,
  // and of five names the first three stay. The locked row does not take over the stored level 4
  // of B.
  const struct {
    uint16_t version;
    bool unlocked;
    std::vector<std::string> stored;
    int32_t levelEndCount;
    std::vector<std::string> slots;
    std::vector<std::string> abilities;
  } rows[] = {
      {0, true, {}, 77, {"A", "", ""}, {"A1", "B4", "P0"}},
      {1, true, {}, 5, {"A", "", ""}, {"A1", "B4", "P0"}},
      {2, true, {"B"}, 5, {"B", "", ""}, {"A1", "B4", "P0"}},
      {2, true, {"A", "B", "C", "D", "E"}, 5, {"A", "B", "C"}, {"A1", "B4", "P0"}},
      {2, false, {}, 5, {"", "", ""}, {"A1", "B0", "P0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "version " << row.version << ", " << row.stored.size() << " slots");
    std::vector<Character> roster{Character(hero())};
    roster[0].setLevelEndCount(77);
    roster[0].setAbilitySlot(0, "A", true);
    Character::loadAll(characterRecord(row.version, row.unlocked, row.stored), roster);
    EXPECT_EQ(roster[0].getLevelEndCount(), row.levelEndCount);
    EXPECT_EQ(roster[0].getStoredStrings(), row.slots);
    EXPECT_EQ(ids(roster[0].getAbilityProgressList()), row.abilities);
    EXPECT_EQ(roster[0].getMissingMana(), 2.0f);
  }
  // A record of a character the roster does not have changes nothing.
  std::vector<Character> empty;
  Character::loadAll(characterRecord(2, true, {}), empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(CharacterTest, AbilitySlotsEquipAndFree) {
  Character character(hero());
  character.setAbilitySlot(-1, "A", true);
  character.setAbilitySlot(-1, "B", true);
  character.setAbilitySlot(-1, "P", true);
  EXPECT_EQ(character.countStoredStrings(), 3);
  // All three slots are taken, so X is dropped and nothing is pushed out.
  character.setAbilitySlot(-1, "X", true);
  EXPECT_EQ(character.getStoredStrings(), (std::vector<std::string>{"A", "B", "P"}));
  // With false, -1 searches by name: B is found and freed, while Q is not there and changes
  // nothing. Index 2 frees its slot without a name, and 5 is past the last slot, so it has no
  // effect.
  character.setAbilitySlot(-1, "B", false);
  character.setAbilitySlot(-1, "Q", false);
  character.setAbilitySlot(2, "", false);
  character.setAbilitySlot(5, "A", true);
  EXPECT_EQ(character.getStoredStrings(), (std::vector<std::string>{"A", "", ""}));
  EXPECT_TRUE(character.hasAbilityInSlot("A"));
  EXPECT_FALSE(character.hasAbilityInSlot(""));
  EXPECT_FALSE(character.hasAbilityInSlot("B"));
}

TEST_F(CharacterTest, ABattleGetsTheEquippedAbilitiesInSlotOrderThenEveryPassive) {
  Character character(hero());
  character.setAbilitySlot(0, "B", true);
  character.setAbilitySlot(2, "A", true);
  // B is taken at level 0, the empty slot 1 leaves no entry, and P comes along without a slot.
  EXPECT_EQ(ids(character.getBattleAbilities()), (std::vector<std::string>{"B0", "A1", "P0"}));
  // A slot naming an ability that is no longer offered is skipped.
  character.setAbilitySlot(1, "gone", true);
  EXPECT_EQ(ids(character.getBattleAbilities()), (std::vector<std::string>{"B0", "A1", "P0"}));
  // An unknown id still gives an entry, at level 0.
  EXPECT_EQ(character.getAbilityProgress("gone").getLevel(), 0);
}

TEST_F(CharacterTest, LearnedAbilitiesAndUpgradesFollowTheUnlocksAndTheLadder) {
  Character character(hero());
  EXPECT_EQ(character.countLearnedAbilities(), 1);
  character.getAbilityProgressList()[1].setLevel(1);
  // B has a level but is still locked, and both are needed to count.
  EXPECT_EQ(character.countLearnedAbilities(), 1);
  Group::getInstance()->unlockAbility("B");
  EXPECT_EQ(character.countLearnedAbilities(), 2);
  EXPECT_EQ(ids(character.getLearnedActiveAbilities()), (std::vector<std::string>{"A1", "B1"}));

  // A (no ladder: 6 levels) and P can rise; B's level 2 needs player level 5 and A at 2.
  EXPECT_EQ(character.countAvailableUpgrades(), 2);
  PlayerProfile::getInstance()->setPlayerLevel(5);
  EXPECT_EQ(character.countAvailableUpgrades(), 2);
  character.getAbilityProgressList()[0].setLevel(2);
  // A at 2 now meets the second condition, so B joins A and P; the next step puts B at its top
  // level and takes it out again.
  EXPECT_EQ(character.countAvailableUpgrades(), 3);
  character.getAbilityProgressList()[1].setLevel(3);
  EXPECT_EQ(character.countAvailableUpgrades(), 2);
}

TEST_F(CharacterTest, HealingTimeFollowsTheRegenerationBonus) {
  Character character(hero());
  character.setMissingHealth(10.0f);
  EXPECT_EQ(character.getSecondsUntilHealed(), 60);
  PlayerProfile::getInstance()->setBonus(10);
  EXPECT_EQ(character.getSecondsUntilHealed(), 30);
}

TEST(CampaignDataTest, FindingAndClearingCampaigns) {
  levelStores().campaigns = std::vector<CampaignData>(2);
  levelStores().campaigns[0].id = "main";
  levelStores().campaigns[1].id = "tutorial";
  EXPECT_EQ(CampaignData::find("tutorial"), &levelStores().campaigns[1]);
  EXPECT_EQ(CampaignData::find("arena"), nullptr);
  CampaignData::clearTable();
  EXPECT_TRUE(CampaignData::getTable().empty());
  const CampaignData fresh;
  EXPECT_FALSE(fresh.firstOpen);
  EXPECT_FALSE(fresh.allOpen);
  EXPECT_EQ(fresh.value, 1);
}

// Lets a row set the unit's state directly and choose the object it stands as on the map.
class PresenceUnit : public TestUnit {
 public:
  PresenceUnit(const UnitData* definition, int32_t lifeState, bool died, MapObject* onMap) : m_onMap(onMap) {
    m_unitData = definition;
    m_lifeState = lifeState;
    m_died = died;
  }
  MapObject* getMapObject() override { return m_onMap; }

 private:
  // Held without a reference of its own; the test that made it releases it after the last unit.
  MapObject* m_onMap;
};

using UnitPresenceTest = CoreTest;

TEST_F(UnitPresenceTest, APlacedUnitIsPresentWhileAliveOrWhileItsBodyStays) {
  UnitData keeps;
  keeps.keepsBody = true;
  UnitData vanishes;
  MapObject* placed = new MapObject();
  // Without a map object even a living unit is absent. On the map, life state 1 is enough; at 0
  // the definition must keep bodies and the unit must not have died, and without a definition it
  // is absent.
  const struct {
    const UnitData* definition;
    int32_t lifeState;
    bool died;
    MapObject* onMap;
    bool present;
  } rows[] = {{&vanishes, 1, false, nullptr, false}, {&vanishes, 1, false, placed, true},
              {&vanishes, 0, false, placed, false},  {&keeps, 0, false, placed, true},
              {&keeps, 0, true, placed, false},      {nullptr, 0, false, placed, false}};
  for (const auto& row : rows) {
    auto* unit = new PresenceUnit(row.definition, row.lifeState, row.died, row.onMap);
    EXPECT_EQ(Unit::isPresentOnMap(unit), row.present);
    unit->release();
  }
  EXPECT_FALSE(Unit::isPresentOnMap(nullptr));
  placed->release();
}

}  // namespace
}  // namespace vorrak::test
