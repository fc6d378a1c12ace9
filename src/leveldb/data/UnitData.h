#ifndef VORRAK_DATA_UNITDATA_H
#define VORRAK_DATA_UNITDATA_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"
#include "data/BuffEffectData.h"
#include "data/LevelEnums.h"

namespace vorrak {

class AbilityData;

/// A unit family: its name and the resistance grades its units start with.
struct UnitFamilyData {
  /// The first family with that name, or null.
  static const UnitFamilyData* findByName(const std::string& name);
  /// The localised name key.
  std::string getDisplayName() const;

  std::string name;
  std::string nameKey;
  std::map<int32_t, int32_t> resistances;  ///< damage type -> grade (7 immune)
};

/// A faction and how it stands towards the others.
struct FactionData {
  /// The faction's side, "good" for one stored as "neutral".
  std::string getSideName() const { return side == "neutral" ? "good" : side; }
  /// The stored relation; without one, 0 towards itself and 1 towards anyone else.
  int32_t getRelation(const std::string& otherId) const;

  std::string id;
  std::string side;
  std::map<std::string, int32_t> relations;  ///< 0 friendly, 1 hostile, 2 neutral
};

/// The faction record with that id, or null.
const FactionData* findFactionData(const std::string& id);
/// Faction id -> record.
const std::map<std::string, FactionData>& getFactionTable();

/// One voice line of a unit definition.
struct UnitSoundEntry {
  int32_t trigger = 0;
  std::string key;
  std::string soundName;
  float cooldown = 0.0f;  ///< seconds
};

/// One damage-type entry as the definition lists it: a resistance grade and a damage factor.
struct DamageTypeEntry {
  int32_t damageType = 0;
  int32_t grade = 3;
  int32_t factor = 1;  ///< 0: immune to direct damage of the type
};

struct FootprintOffset {
  int32_t column = 0;
  int32_t row = 0;
};

/// A unit definition of the process-wide table; placements name it by its index in the table.
class UnitData {
 public:
  UnitData() = default;
  UnitData(const UnitData&) = delete;
  UnitData& operator=(const UnitData&) = delete;

  // The lookups take a definition that may be null and then give null or an empty text.
  /// The definition with that id, or null.
  static const UnitData* find(const std::string& id);
  static const std::vector<UnitData>& getTable();
  /// Destroys every record; the loader calls it before reading.
  static void clearTable();
  /// The index of the record in the table; -1 for a pointer that is not a record of it.
  static int indexOf(const UnitData* definition);
  /// The localised name key.
  static std::string getDisplayName(const UnitData* definition);
  /// The skeleton path's last part up to its first "." ("units/a/devourer.json": "devourer").
  static std::string getBaseName(const UnitData* definition);
  /// Base name + "_portrait".
  static std::string getDefaultPortraitName(const UnitData* definition);
  /// Base name + "_" + skin + "_portrait" when that sprite frame is loaded, else the default.
  static std::string getSkinPortraitName(const UnitData* definition, const std::string& skin);
  /// The skin portrait of the first skin; the default portrait without skins.
  static std::string getPortraitName(const UnitData* definition);
  /// The definition's ability with that id.
  static const AbilityData* findAbility(const UnitData* definition, const std::string& abilityId);
  /// The passive ability whose wrapped ability has that id.
  static const AbilityData* findPassiveAbility(const UnitData* definition, const std::string& abilityId);
  /// An ability, then a passive ability.
  static const AbilityData* findAnyAbility(const UnitData* definition, const std::string& abilityId);
  /// One of the sound entries of the event kind with exactly that key (without delayed ones when
  /// asked), drawn from the global generator when several match; null when none does.
  static const UnitSoundEntry* pickSound(const UnitData* definition, int32_t eventKind, const std::string& key,
                                         bool skipDelayed);
  /// Builds what follows from the stored fields: the resistance and damage-factor maps (over the
  /// family's grades) and the passive ability wrappers. The loader calls it after each record.
  void resolve();

  std::string id;
  const UnitFamilyData* family = nullptr;
  std::string nameKey;
  std::string text2;
  std::string airplaneAnimation;
  std::string skeletonPath;
  std::vector<std::string> skins;
  float skeletonValue = 0.0f;
  std::vector<std::string> ambientSounds;
  std::vector<UnitSoundEntry> sounds;
  /// By stat id; 7 and 8 start as "1.0" and 9 as "0.1" before the file's entries.
  std::map<int32_t, AbilityFormula> statFormulas{{7, AbilityFormula("1.0")}, {8, AbilityFormula("1.0")},
                                                 {9, AbilityFormula("0.1")}};
  std::vector<DamageTypeEntry> damageTypes;
  std::vector<int32_t> immuneStates;
  int32_t valueA = 0;
  int32_t valueB = 0;
  std::string textField;
  int32_t valueC = 0;
  int32_t valueD = 0;
  std::string defaultFaction;
  /// 0 building (blocks its tiles, no movement), 1 airplane, 2 anti-airplane, 3 artillery, 4 truck,
  /// 5 tank, 6 infantry.
  int32_t unitClass = 0;
  float moveSpeed = 0.0f;
  bool flagA = false;
  bool flagB = false;
  bool startTask = false;
  bool flagD = false;
  bool usesMana = false;
  bool flagF = false;
  bool flagG = false;
  bool capturable = false;
  bool flagI = false;
  bool flagJ = false;
  bool flagK = false;
  int32_t supplyCapacity = 0;
  bool flagL = false;
  bool flagM = false;
  int32_t transportCapacity = 0;
  int32_t dropChance = 0;
  int32_t dropMin = 0;
  int32_t dropMax = 0;
  int32_t goldBase = 0;
  std::vector<FootprintOffset> footprint;
  float hudOffsetX = 0.0f;
  float hudHeight = 0.0f;
  float aiValueA = 0.0f;
  int32_t aiValueB = 0;
  float aiValueC = 0.0f;
  float aiValueD = 0.0f;
  /// A dead unit keeps standing on its tiles with a ground highlight unless invincible; this is the
  /// flag that makes a unit revivable on the map.
  bool keepsBody = false;
  std::vector<const AbilityData*> abilities;
  std::vector<const AbilityData*> passiveAbilityData;
  std::shared_ptr<PassiveUnitEffects> passiveEffects = std::make_shared<PassiveUnitEffects>();

  // Built by resolve().
  std::map<int32_t, int32_t> resistances;        ///< damage type -> grade: family defaults, then the entries
  std::map<int32_t, int32_t> damageTypeFactors;  ///< damage type -> factor of the entries
  std::vector<std::unique_ptr<PassiveAbilityWrapper>> passiveAbilities;
};

/// A weighted list of unit definitions that a spawn draws from within a budget.
struct UnitSpawnList {
  struct Entry {
    const UnitData* unit = nullptr;
    int32_t cost = 0;
    int32_t weight = 0;
  };
  /// The first list of that name, or null.
  static const UnitSpawnList* findByName(const std::string& name);

  std::string name;
  int32_t value1 = 0;
  int32_t budget = 0;
  std::vector<Entry> entries;
};

}  // namespace vorrak

#endif
