/*
 * Compiles the content folder once for the whole suite and checks the resulting database against
 * what a battle needs. While the suite is set up, a visitor walks the records and files their
 * strings by field name, and the effect types are gathered alongside. The tests then compare those
 * names with the language files, the built resources and the Lua scripts, or look at the records
 * directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <lua.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentCompiler.h"
#include "LevelDatabaseTestSupport.h"
#include "data/LanguageParser.h"
#include "data/LevelRecordFields.h"
#include "files/GxFileUtils.h"
#include "map/EffectOverlay.h"

// The shipped battle content: the two levels must give the battle everything it reads, and
// everything the records name (texts, sounds, skeletons, scripts) must exist.
namespace vorrak {
namespace {

/// Every string and string list of a record by field name, through the record's field lists.
class FieldCollector : public test::SkippingFieldVisitor {
 public:
  // Records of different kinds that share a field name share a set, so a name used many times is
  // checked once per field.
  std::map<std::string, std::set<std::string>> values;

  void str(const char* name, const std::string& value) {
    // An empty field names nothing, and keeping it would make the file and text checks look for a
    // blank name.
    if (!value.empty()) values[name].insert(value);
  }
  void strList(const char* name, const std::vector<std::string>& list) {
    for (const std::string& value : list) str(name, value);
  }
  template <class T, class F>
  void list(const char*, const std::vector<T>& items, F visit) {
    // The name of the list is dropped on purpose: the strings inside are filed under the names of
    // the items' own fields.
    for (const T& item : items) visit(*this, item);
  }
  template <class T, class F>
  void list(const char* name, const std::vector<T>& items, FieldRange, F visit) {
    list(name, items, visit);
  }
  template <class T, class F>
  void record(const char*, const T& item, F visit) {
    visit(*this, item);
  }
  void effects(const char*, const EffectList& list) {
    // Effects are visited like any nested record, so the sounds and texts they name are collected
    // too.
    for (const auto& effect : list) fields::visitEffect(*this, static_cast<const Effect&>(*effect));
  }
};

struct Content {
  LevelDatabaseContent db;
  FieldCollector fields;
  std::set<int> effectTypes;
  std::vector<const InteractableObjectData*> objects;
};

class BattleContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    content::CompileResult compiled = content::compileContent(std::string(VORRAK_SOURCE_DIR) + "/content");
    // A failed assertion leaves this function at once with s_content still null, which SetUp then
    // reports as a failure instead of letting a test use it.
    ASSERT_EQ("", compiled.error);
    s_content = new Content;
    s_content->db = std::move(compiled.database);
    const LevelDatabaseContent& db = s_content->db;
    FieldCollector& collector = s_content->fields;
    // s_content is static, so the lambda needs no capture. Both effect lists of an ability go
    // through it, as do those of buffs, auras and units' passives, because the coverage test
    // counts types across all of them.
    auto effectsOf = [](const EffectList& list) {
      for (const auto& effect : list) s_content->effectTypes.insert(effect->getType());
    };
    for (const AbilityData& ability : *db.abilities) {
      fields::visitAbility(collector, ability);
      effectsOf(ability.effects);
      effectsOf(ability.channelEffects);
    }
    for (const BuffData& buff : *db.buffs) {
      fields::visitBuff(collector, buff);
      effectsOf(buff.effects);
    }
    for (const AuraData& aura : *db.auras) {
      fields::visitAura(collector, aura);
      effectsOf(aura.effects);
    }
    for (const UnitData& unit : *db.units) {
      fields::visitUnit(collector, unit);
      effectsOf(unit.passiveEffects->effects);
    }
    for (const UnitFamilyData& family : *db.families) fields::visitUnitFamily(collector, family);
    for (const ThemeData& theme : *db.themes) fields::visitTheme(collector, theme);
    // Campaigns and levels are filed by hand, under names the tests rely on: the ending "Key"
    // makes a value a text key, while "soundSpot" and "scriptFile" are rows in the table of file
    // kinds.
    for (const CampaignRecord& campaign : *db.campaigns) {
      collector.str("campaignKey", campaign.id);
      for (const LevelRecord& level : campaign.levels) {
        collector.str("nameKey", level.nameKey);
        for (const SoundSpot& spot : level.soundSpots) collector.str("soundSpot", spot.soundName);
        for (const LevelLayerRecord& layer : level.layers) {
          for (const LevelObjectRecord& object : layer.objects) {
            // Only for interactive objects is text1 taken as the name of a script.
            if (object.interactive) collector.str("scriptFile", object.text1);
          }
        }
      }
    }
    for (const SkeletonBoundsRecord& skeleton : *db.skeletons) collector.str("skeletonFile", skeleton.name);
  }
  void SetUp() override { ASSERT_NE(s_content, nullptr) << "the content does not compile"; }
  static void TearDownTestSuite() {
    delete s_content;
    s_content = nullptr;
  }

  // An unknown field yields an empty set rather than an error, so a caller has to check for that
  // itself.
  static const std::set<std::string>& named(const char* field) { return s_content->fields.values[field]; }
  static std::set<std::string> keysOf(const char* language) {
    std::set<std::string> keys;
    unsigned long size = 0;
    const std::string path = std::string(VORRAK_SOURCE_DIR) + "/content/l10n/" + language;
    // The returned buffer belongs to the caller, hence the delete[] once the keys have been copied
    // out.
    unsigned char* data = gx::GxFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    zqutil::LanguageParserOSXStrings::parseText(reinterpret_cast<const char*>(data), size,
                                        [&keys](const std::string& key, const std::string&) { keys.insert(key); });
    delete[] data;
    return keys;
  }
  static bool built(const std::string& path) {
    struct stat info;
    // stat succeeds for a folder as well as for a file, so this proves only that the path exists.
    return stat((std::string(VORRAK_RESOURCE_DIR) + "/" + path).c_str(), &info) == 0;
  }

  static Content* s_content;
};

Content* BattleContentTest::s_content = nullptr;

TEST_F(BattleContentTest, AbilitiesUseEveryTargetingTypeAndEffectCode) {
  std::set<int> targeting;
  bool channelled = false;
  bool passiveBuff = false;
  for (const AbilityData& ability : *s_content->db.abilities) {
    targeting.insert(ability.targetingType);
    // An ability counts as channelled when it has channel effects and its turns are not the
    // literal expression "0". The text is compared; the expression is not evaluated.
    channelled = channelled || (!ability.channelEffects.empty() && ability.channelTurns.getExpression() != "0");
    passiveBuff = passiveBuff || !ability.passiveBuffIds.empty();
  }
  // Comparing with the size of the name table means that a targeting type added there fails the
  // test until an ability uses it. The effect types below work the same way.
  EXPECT_EQ(targeting.size(), kTargetingTypeNames.size());
  EXPECT_EQ(s_content->effectTypes.size(), kEffectTypeNames.size());
  EXPECT_TRUE(channelled);
  EXPECT_TRUE(passiveBuff);
  bool proc = false;
  bool buffAura = false;
  for (const BuffData& buff : *s_content->db.buffs) {
    proc = proc || !buff.procs.empty();
    buffAura = buffAura || !buff.auras.empty();
  }
  EXPECT_TRUE(proc);
  EXPECT_TRUE(buffAura);
}

TEST_F(BattleContentTest, UnitsCoverTheKindsABattleNeeds) {
  std::map<std::string, int> perFaction;
  std::set<int> classes;
  int heroes = 0;
  bool supply = false;
  for (const UnitData& unit : *s_content->db.units) {
    ++perFaction[unit.defaultFaction];
    classes.insert(unit.unitClass);
    // A hero is recognised here simply by having three or more abilities.
    if (unit.abilities.size() >= 3) ++heroes;
    supply = supply || unit.supplyCapacity > 0;
  }
  EXPECT_GE(s_content->db.units->size(), 8u);
  EXPECT_EQ(perFaction.size(), 2u);
  // Exactly two factions with at least four units each.
  for (const auto& faction : perFaction) EXPECT_GE(faction.second, 4) << faction.first;
  EXPECT_EQ(classes.count(1), 1u) << "a flying unit";
  EXPECT_TRUE(supply);
  EXPECT_GE(heroes, 2);
}

TEST_F(BattleContentTest, EveryTextTheContentNamesExistsInEveryLanguage) {
  const std::set<std::string> english = keysOf("en.strings");
  const std::set<std::string> german = keysOf("de.strings");
  int checked = 0;
  for (const auto& field : s_content->fields.values) {
    const std::string& name = field.first;
    // The length is tested first because size() - 3 would wrap round for a shorter name.
    if (name.size() < 3 || name.compare(name.size() - 3, 3, "Key") != 0) continue;
    for (const std::string& key : field.second) {
      ++checked;
      EXPECT_EQ(english.count(key), 1u) << name << " " << key << " in en.strings";
      EXPECT_EQ(german.count(key), 1u) << name << " " << key << " in de.strings";
    }
  }
  // Keeps the test from passing on an almost empty collection. A key found under two fields counts
  // twice.
  EXPECT_GT(checked, 60);
}

// Sounds, skeletons and scripts are looked up by name at run time, where a wrong name is silent.
TEST_F(BattleContentTest, EveryFileTheContentNamesIsBuilt) {
  // Sound names come without an extension and get ".ogg" here; the other kinds are used as they
  // are written.
  const struct {
    const char* field;
    const char* folder;
    const char* ending;
  } kinds[] = {
      {"castSounds", "sounds/", ".ogg"},  {"impactSounds", "sounds/", ".ogg"}, {"soundName", "sounds/", ".ogg"},
      {"soundSpot", "sounds/", ".ogg"},   {"music", "sounds/", ".ogg"},        {"music2", "sounds/", ".ogg"},
      {"ambientLoops", "sounds/", ".ogg"}, {"skeletonPath", "gfx/", ""},       {"skeletonFile", "gfx/", ""},
      {"spineFile", "gfx/", ""},          {"scriptFile", "lua/", ""},
  };
  for (const auto& kind : kinds) {
    const std::set<std::string>& names = named(kind.field);
    // An empty set would let the inner loop pass without checking anything, for instance after a
    // field is renamed.
    EXPECT_FALSE(names.empty()) << kind.field;
    for (const std::string& name : names) {
      EXPECT_TRUE(built(kind.folder + name + kind.ending)) << kind.field << ": " << kind.folder << name << kind.ending;
    }
  }
}

// The weather's sounds are named by the code rather than the content, and as silent when wrong.
TEST_F(BattleContentTest, EveryWeatherSoundIsBuilt) {
  size_t count = 0;
  for (int kind = 1; kind <= 4; ++kind) {
    for (const std::string& name : EffectOverlay::soundsForKind(kind)) {
      EXPECT_TRUE(built("sounds/" + name + ".ogg")) << "weather " << kind << ": " << name;
      ++count;
    }
  }
  // The total covers the four kinds together, so lists that come back empty cannot pass unnoticed.
  EXPECT_EQ(count, 3u) << "rain's thunder";
}

// A script's callbacks are globals named after its file; a misnamed one is simply never called.
TEST_F(BattleContentTest, ObjectScriptsDefineTheirInteractionCallback) {
  for (const std::string& script : named("scriptFile")) {
    SCOPED_TRACE(script);
    // A new state per script keeps a global defined by an earlier script from satisfying the check
    // for a later one.
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    const std::string path = std::string(VORRAK_SOURCE_DIR) + "/content/lua/" + script;
    ASSERT_EQ(luaL_dofile(state, path.c_str()), 0) << lua_tostring(state, -1);
    // Cutting the four characters of ".lua" turns "Crate.lua" into "Crate_onInteraction".
    const std::string callback = script.substr(0, script.size() - 4) + "_onInteraction";
    lua_getglobal(state, callback.c_str());
    EXPECT_TRUE(lua_isfunction(state, -1)) << callback;
    lua_close(state);
  }
}

TEST_F(BattleContentTest, BothLevelsHoldWhatTheBattleReads) {
  // The campaign first, then the arenas' battles.
  ASSERT_EQ(s_content->db.campaigns->size(), 2u);
  // Only the levels of the first campaign are held to these rules.
  for (const LevelRecord& level : s_content->db.campaigns->front().levels) {
    SCOPED_TRACE(level.levelId);
    std::set<std::string> layers;
    int interactables = 0;
    std::set<std::string> scripts;
    std::set<std::string> uniqueIds;
    for (const LevelLayerRecord& layer : level.layers) {
      layers.insert(layer.header.name);
      for (const LevelObjectRecord& object : layer.objects) {
        if (!object.interactive) continue;
        ++interactables;
        scripts.insert(object.text1);
        uniqueIds.insert(object.text7);
        EXPECT_GT(object.value1, 0) << "activation kind of " << object.text2;
      }
    }
    for (const char* layer : {"Tiles", "terrain/ground", "terrain/features", "scenery/props", "Animations",
                              "SpineSkins", "Units"}) {
      // Further layers are allowed, but these seven must be present under exactly these names.
      EXPECT_EQ(layers.count(layer), 1u) << layer;
    }
    // The sets must match exactly: a level that lacks one of the four scripts, or uses a fifth,
    // fails.
    EXPECT_EQ(scripts, (std::set<std::string>{"Crate.lua", "GoldDrop.lua", "Potion.lua", "TrapOrReward.lua"}));
    // Two objects with the same id would take one place in the set but count twice, so the sizes
    // would differ.
    EXPECT_EQ(uniqueIds.size(), size_t(interactables)) << "unique ids are unique";
    EXPECT_FALSE(level.soundSpots.empty());
    EXPECT_FALSE(level.points.empty());
    EXPECT_EQ(level.playerSlots.size(), 2u);
    EXPECT_FALSE(level.themes.empty());
    EXPECT_FALSE(level.nextRules.empty());
  }
}

}  // namespace
}  // namespace vorrak
