/*
 * Keeps a small content set as text and runs it through the content compiler. yamlSources and
 * levelMap supply the texts, ContentFolder writes each one to a memory file, and compile works on
 * the scratch folder that holds them, then loads every database made from the result. The texts
 * refer to one another by name, so a record renamed in one of them must be renamed in the others.
 * A text changed with set stays changed for later compiles until the caller writes the earlier one
 * again.
 */
#ifndef VORRAK_FUZZ_CONTENTFUZZSUPPORT_H
#define VORRAK_FUZZ_CONTENTFUZZSUPPORT_H

// A complete content set for the content compiler's targets: every source present and naming the
// records of the others, and one level whose map has a layer of each kind. A target replaces one
// source with its input, compiles through the compiler's own entry and puts the source back.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ContentCompiler.h"
#include "GxFuzzFiles.h"
#include "data/LevelDatabase.h"

namespace contentfuzz {

// Both pointers refer to string literals, so a Source owns nothing and can be copied freely.
struct Source {
  // Serves as the file's name in the folder and as the key for set. Other sources use it too:
  // campaigns.yaml lists one.yaml as its level.
  const char* name;
  // Neighbouring literals are joined with nothing between them, so the line breaks and leading
  // spaces inside the quotes are what gives the YAML its nesting. Dropping one changes the
  // structure or breaks the parse.
  const char* text;
};

/// The YAML sources, in the compiler's reading order.
inline const std::vector<Source>& yamlSources() {
  // Built once, on the first call. Follow the names before editing: the ability strike adds the
  // buff rallied, which carries the aura courage and has a proc that runs strike again. The
  // ability raise summons from the list risen, whose one entry is the unit ghoul, and ghoul has
  // strike. Some references point forward, as buffs.yaml comes before the abilities it names, so
  // moving an entry does not remove the dependency.
  static const std::vector<Source> sources = {
      {"sheets.yaml", "sheets:\n  - name: decor\n    frames: [rock, bush]\n"},
      {"animations.yaml",
       "animations:\n  - { name: torch, loops: true, pauseMin: 1, pauseMax: 3, frameRate: 10, frames: [rock, bush] "
       "}\n"},
      {"skeletons.yaml",
       "skeletons:\n  - { name: objects/crate.json, x: -20, y: 0, width: 40, height: 40 }\n"
       "  - { name: units/knight.json, x: -34, y: 0, width: 64, height: 102 }\n"},
      {"themes.yaml",
       "themes:\n  - name: ash\n    colours: [[40, 44, 60, 200], [90, 96, 120, 160]]\n    ambientSetId: 3\n"
       "    music: [calm]\n"},
      {"tiles.yaml",
       "tileTypes:\n  - { name: plain, wayCost: 1, allowsSupply: true }\n"
       "  - { name: water, wayCost: -1, sightBonus: 1, blocksSightMode0: true }\n"},
      {"auras.yaml",
       "auras:\n  - id: courage\n    targetRelation: friendly\n    radius: 2\n    ringRed: 230\n    effects:\n"
       "      - { type: modifyStat, statId: damageDealt, mode: 1, value: 1.15 }\n"},
      {"buffs.yaml",
       "buffs:\n  - id: rallied\n    nameKey: T_RALLIED\n    category: 1\n    duration: 3\n    auras: [courage]\n"
       "    effects:\n      - { type: modifyStat, statId: damageDealt, mode: 1, value: 1.1 }\n    procs:\n"
       "      - { trigger: attacked, onEnemy: true, targetMode: 1, abilityId: strike, chance: 0.5, executions: 1 }\n"},
      {"abilities.yaml",
       "abilities:\n  - id: strike\n    nameKey: T_STRIKE\n    hitChance: 0.9\n    cooldown: 1\n    targetingType: "
       "unit\n"
       "    targetRelation: hostile\n    range: 1\n"
       "    casterAnimation: { skeletonFile: fx/slash.json, animationName: slash }\n"
       "    impactAnimation: { skeletonFile: fx/hit.json, animationName: hit, spread: 0.2, placement: 1 }\n"
       "    levels:\n      - { requiredPlayerLevel: 1, price: 100 }\n"
       "      - { requiredPlayerLevel: 3, requiredAbilityId: strike, requiredAbilityLevel: 1, price: 250 }\n"
       "    costs: { actionPoints: 1, mana: 5 }\n    effects:\n"
       "      - { type: damage, targetRelation: hostile, resourceKind: health, damageType: physical, "
       "amount: \"10 + ability_level\" }\n"
       "      - { type: addBuff, buffIds: [rallied] }\n"
       "      - { type: drain, resourceKind: mana, damageType: shadow, amount: 4, coefficient: 0.5 }\n"
       "  - id: raise\n    targetingType: tile\n    radius: 1\n    coneAngle: 60\n    channelTurns: 1\n"
       "    passiveBuffIds: [rallied]\n    effects:\n"
       "      - { type: summonUnit, spawnListId: risen, summonFlags: 1, lifetime: 3 }\n"
       "      - { type: removeBuff, buffCategory: 2, count: 1 }\n"
       "      - { type: visual, visualEffectId: 4 }\n"
       "      - { type: taunt, tauntKind: 1, amount: 2 }\n"
       "      - { type: audio, soundName: roar }\n"
       "      - { type: summonObject, spineFile: objects/crate.json, scriptFile: Crate.lua, abilityId: strike }\n"
       "      - { type: applyState, unitState: stunned }\n"
       "      - { type: regenerate, resourceKind: health, amount: 5 }\n"
       "      - { type: modifyArmor, damageType: fire, mode: 0, value: 2 }\n"
       "      - { type: modifyResistance, damageType: frost, mode: 1, value: 1.5 }\n"
       "      - { type: revive }\n"
       "    channelEffects:\n      - { type: instantKill }\n"},
      {"factions.yaml",
       "factions:\n  - { id: red, side: good, relations: { blue: hostile } }\n"
       "  - { id: blue, side: evil, relations: { red: hostile } }\n"},
      {"families.yaml",
       "families:\n  - { name: human, nameKey: T_HUMAN }\n  - { name: undead, resistances: { poison: 7, holy: 1 } }\n"},
      {"units.yaml",
       "units:\n  - id: knight\n    family: human\n    nameKey: T_KNIGHT\n    skeletonPath: units/knight.json\n"
       "    skins: [standard]\n    defaultFaction: red\n    unitClass: infantry\n    moveSpeed: 140\n"
       "    stats: { maxHealth: \"100 + 10 * ability_level\", maxActionPoints: 2, movePerActionPoint: 4, sightRange: 4 "
       "}\n"
       "    damageTypes: [{ damageType: physical, grade: 4, factor: 1 }]\n    immuneStates: [frozen]\n"
       "    footprint: [[0, 0], [1, 0]]\n"
       "    sounds: [{ trigger: 1, key: step, soundName: step, cooldown: 0.5 }]\n"
       "    hudHeight: 96\n    aiValueA: 0.5\n    aiValueC: 1.0\n    abilities: [strike, raise]\n"
       "    passiveEffects:\n      - { type: modifyStat, statId: sightRange, mode: 0, value: 1 }\n"
       "  - id: ghoul\n    family: undead\n    defaultFaction: blue\n"
       "    stats: { maxHealth: 40, maxActionPoints: 2, movePerActionPoint: 3, sightRange: 3 }\n"
       "    dropChance: 50\n    dropMin: 3\n    dropMax: 9\n    goldBase: 5\n    abilities: [strike]\n"},
      {"spawnlists.yaml",
       "spawnLists:\n  - name: risen\n    budget: 2\n    entries:\n      - { unit: ghoul, cost: 1, weight: 3 }\n"},
      {"campaigns.yaml", "campaigns:\n  - id: main\n    firstOpen: true\n    value: 1\n    levels: [one.yaml]\n"},
      {"one.yaml",
       "levelId: one\nnameKey: T_ONE\nmap: one.tmx\nthemes: [ash]\nencounters: [3]\nplayerSlots:\n"
       "  - { controller: human, faction: red }\n  - { controller: computer, faction: blue }\n"
       "spawnPools:\n  - { name: rising, count: \"1 + difficulty\", tags: [night] }\n"
       "variants:\n  - { name: \"\", start: camp }\n  - { name: night, start: camp, tags: [night] }\n"},
  };
  return sources;
}

/// The map's start, up to its first object layer: the tilesets and its two tile layers.
inline std::string mapHead(int width, int height, int tileWidth, int tileHeight, int hexSide) {
  // Cell lists in CSV form, one number for each tile, row by row. The numbers are global tile ids:
  // 1 is the first tile of the set "types", 11 the first of "decor", and 0 leaves the cell empty.
  std::string types;
  std::string decor;
  // The comma goes in front of every entry but the first, so the list has no trailing one. The
  // product is int arithmetic, so the two sizes must be small enough for it to fit.
  for (int i = 0; i < width * height; ++i) {
    types += i ? ",1" : "1";
    // Every fifth cell after the first gets the decor tile. In a 4 x 4 map these are cells 5, 10
    // and 15, one each in the second, third and fourth row; cell 0 stays empty.
    decor += i ? (i % 5 == 0 ? ",11" : ",0") : "0";
  }
  // Only the head of the document: the map element stays open, and the caller adds its object
  // groups and the closing tag. The size is written to the map and to the "Tiles" layer and has to
  // match the number of cells built above. The stagger index follows the height's parity, so
  // height 4 gives "even". The second tile of "types", water, is declared but placed in no cell
  // here.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"hexagonal\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" +
         std::to_string(tileHeight) + "\" hexsidelength=\"" + std::to_string(hexSide) +
         "\" staggeraxis=\"y\" staggerindex=\"" + (height % 2 == 0 ? "even" : "odd") + "\" infinite=\"0\">\n" +
         " <tileset firstgid=\"1\" name=\"types\">\n"
         "  <tile id=\"0\"><properties><property name=\"tileType\" value=\"plain\"/></properties></tile>\n"
         "  <tile id=\"1\"><properties><property name=\"tileType\" value=\"water\"/></properties></tile>\n"
         " </tileset>\n"
         " <tileset firstgid=\"11\" name=\"decor\">\n"
         "  <tile id=\"0\"><properties><property name=\"frame\" value=\"rock\"/>"
         "<property name=\"unit\" value=\"ghoul\"/><property name=\"animation\" value=\"torch\"/></properties></tile>\n"
         " </tileset>\n"
         " <layer name=\"Tiles\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"><data encoding=\"csv\">" + types +
         "</data></layer>\n"
         " <layer name=\"decor\"><properties><property name=\"zOrder\" type=\"int\" value=\"-1\"/></properties>"
         "<data encoding=\"csv\">" +
         decor + "</data></layer>\n";
}

/// The level's map: 4 x 4 tiles with an object of each layer kind.
inline std::string levelMap() {
  // The objects tie the map to the YAML texts. The point camp is the start of both variants in
  // one.yaml, players 0 and 1 match its two slots, and the pool rising is defined there, while
  // risen comes from spawnlists.yaml. Object 3 names no unit of its own; it shows tile 11, whose
  // properties name ghoul. The closing map tag at the end completes what mapHead left open.
  return mapHead(4, 4, 72, 54, 27) +
         " <objectgroup name=\"Points\">\n  <object id=\"1\" name=\"camp\" x=\"40\" y=\"30\"/>\n </objectgroup>\n"
         " <objectgroup name=\"Units\">\n"
         "  <object id=\"2\" name=\"Hero\" x=\"40\" y=\"30\"><properties><property name=\"unit\" value=\"knight\"/>"
         "<property name=\"player\" type=\"int\" value=\"0\"/></properties></object>\n"
         "  <object id=\"3\" gid=\"11\" x=\"200\" y=\"160\" width=\"72\" height=\"54\"><properties>"
         "<property name=\"player\" type=\"int\" value=\"1\"/><property name=\"value\" type=\"int\" value=\"5\"/>"
         "</properties></object>\n"
         " </objectgroup>\n"
         " <objectgroup name=\"SpawnPools\">\n"
         "  <object id=\"4\" x=\"200\" y=\"100\"><properties><property name=\"pool\" value=\"rising\"/>"
         "<property name=\"spawnList\" value=\"risen\"/><property name=\"value5\" type=\"int\" value=\"2\"/>"
         "<property name=\"minDifficulty\" type=\"int\" value=\"1\"/></properties></object>\n"
         " </objectgroup>\n"
         " <objectgroup name=\"SoundSpots\">\n"
         "  <object id=\"5\" x=\"120\" y=\"120\"><properties><property name=\"sound\" value=\"river\"/>"
         "<property name=\"range\" type=\"float\" value=\"2.5\"/><property name=\"looping\" type=\"bool\" "
         "value=\"true\"/></properties></object>\n"
         " </objectgroup>\n"
         " <objectgroup name=\"decor\">\n"
         "  <object id=\"6\" gid=\"11\" x=\"100\" y=\"170\" width=\"72\" height=\"54\"/>\n"
         "  <object id=\"7\" x=\"150\" y=\"60\"><properties><property name=\"frame\" value=\"bush\"/>"
         "<property name=\"elevation\" type=\"int\" value=\"4\"/></properties></object>\n"
         " </objectgroup>\n"
         " <objectgroup name=\"Animations\">\n"
         "  <object id=\"8\" x=\"60\" y=\"150\"><properties><property name=\"animation\" value=\"torch\"/></properties>"
         "</object>\n"
         " </objectgroup>\n"
         " <objectgroup name=\"SpineSkins\">\n"
         "  <object id=\"9\" x=\"250\" y=\"60\"><properties><property name=\"skeleton\" value=\"objects/crate.json\"/>"
         "<property name=\"skin\" value=\"standard\"/><property name=\"interactive\" type=\"bool\" value=\"true\"/>"
         "<property name=\"script\" value=\"Crate.lua\"/><property name=\"id\" value=\"crate\"/>"
         "<property name=\"radius\" type=\"int\" value=\"1\"/><property name=\"icon\" value=\"objects/crate.json\"/>"
         "</properties></object>\n"
         " </objectgroup>\n"
         "</map>\n";
}

/// The set in memory files of the scratch folder; one per process.
class ContentFolder {
 public:
  // The map is not among the YAML sources, so it is written separately after the loop, under the
  // file name that one.yaml gives for its map.
  ContentFolder() {
    for (const Source& source : yamlSources()) set(source.name, source.text);
    set("one.tmx", levelMap());
  }

  // Writes a text to the file of that name, making the file on first use. A name outside the set
  // adds one more file to the folder, and nothing here takes it out again. The size is passed
  // along, so input with zero bytes in it goes through whole.
  void set(const std::string& name, const std::string& text) {
    auto found = m_files.find(name);
    // The lookup comes first so that a MemoryFile is created only for a new name. Calling emplace
    // directly would create one on every call and lose it whenever the name was already there.
    if (found == m_files.end()) found = m_files.emplace(name, new gxfuzz::MemoryFile(name)).first;
    found->second->write(text.data(), text.size());
  }

  /// Compiles the folder; when it compiles, every database file must load into fresh stores, as
  /// the game loads them. A compiled database the game refuses is a fault of the compiler.
  bool compile() const {
    // The compiler reads the scratch folder and not m_files, so it sees whatever the last set
    // calls left there.
    vorrak::content::CompileResult result = vorrak::content::compileContent(gxfuzz::scratchFolder());
    // A refused input is an ordinary result: it gives false, and no database is written or loaded.
    if (!result.error.empty()) return false;
    // Declared outside the loop, so each database file loads on top of what the ones before it
    // stored, in the order of databaseFiles. They are local to the call, so one compile passes
    // nothing on to the next.
    vorrak::LevelStores stores;
    vorrak::NameTableSet names;
    for (const vorrak::content::DatabaseFile& file : vorrak::content::databaseFiles()) {
      // Each file is written with its own sections only, all from the one compiled database.
      const std::vector<uint8_t> bytes = vorrak::writeLevelDatabase(result.database, file.sections);
      // The loader answers with an empty value when it succeeds. Anything else aborts the process,
      // so the fuzzer records the input as a crash; returning false would make it look like an
      // input the compiler had refused.
      if (!vorrak::loadLevelDatabase(bytes.data(), bytes.size(), stores, names, 2.0f).empty()) std::abort();
    }
    return true;
  }

 private:
  // Copying a ContentFolder copies only these pointers, so both copies would write to the same
  // memory files.
  std::map<std::string, gxfuzz::MemoryFile*> m_files;  ///< never freed: the folder lives as long as the process
};

}  // namespace contentfuzz

#endif
