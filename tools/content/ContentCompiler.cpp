/*
 * Turns a folder of YAML sources into a level database and writes that as a set of .dat files.
 * compileContent reads the lists one after another through one SourceContext, which holds the
 * database being filled, the ids defined and the error; after a failure the remaining tables stay
 * empty. Owner pointers and skeleton indices are set once the tables are filled, then the pending
 * checks run. writeDatabaseFiles takes a finished database, writes each file under a temporary
 * name and starts renaming only when all are written.
 */
#include "ContentCompiler.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "LevelBuilder.h"
#include "SourceContext.h"
#include "YamlRecordReader.h"

namespace vorrak {
namespace content {

namespace {

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

/// The list under key in a source file; an undefined node when the file is absent.
YAML::Node loadList(SourceContext& context, const std::string& dir, const std::string& file, const char* key) {
  const std::string path = dir + "/" + file;
  // A missing source is no error: the caller ends up with an empty table.
  if (!fileExists(path)) return YAML::Node(YAML::NodeType::Undefined);
  YAML::Node document;
  try {
    document = YAML::LoadFile(path);
  } catch (const YAML::Exception& error) {
    // yaml-cpp counts lines from 0, the messages from 1.
    context.fail(file, error.mark.line + 1, key, "not valid YAML: " + error.msg);
    return YAML::Node(YAML::NodeType::Undefined);
  }
  // An empty file loads as null and is rejected here too.
  if (!document.IsMap()) {
    context.fail(file, 1, key, "expected a map holding \"" + std::string(key) + "\"");
    return YAML::Node(YAML::NodeType::Undefined);
  }
  // Only the one expected key may stand at the top level, so a misspelt key is reported by its own
  // name and line.
  for (const auto& entry : document) {
    if (entry.first.Scalar() != key) {
      context.fail(file, lineOf(entry.first), entry.first.Scalar(), "unknown field (this file holds \"" + std::string(key) + "\")");
      return YAML::Node(YAML::NodeType::Undefined);
    }
  }
  const YAML::Node list = document[key];
  // An empty map passes the loop above and is caught here, since it has no list.
  if (!list.IsSequence()) {
    context.fail(file, lineOf(list), key, "expected a list");
    return YAML::Node(YAML::NodeType::Undefined);
  }
  return list;
}

/// Reads every record of a list source into a table, copies times over, the copies' keys
/// suffixed. keyOf gives the record's id field.
template <class T, class Visit, class Key>
void readTable(SourceContext& context, const std::string& dir, const std::string& file, const char* key,
               RefKind kind, int copies, std::optional<std::vector<T>>& table, Visit visit, Key keyOf) {
  // After an earlier failure the file is not opened; the null node gives a count of 0, and the
  // table is still created, but empty.
  const YAML::Node list = context.failed() ? YAML::Node() : loadList(context, dir, file, key);
  const size_t count = list.IsSequence() ? list.size() : 0;
  // Sized once for all copies, so records are filled in place and do not move while they are read.
  table.emplace(count * static_cast<size_t>(copies));
  for (int copy = 0; copy < copies && !context.failed(); ++copy) {
    context.setCopy(copy);
    for (size_t i = 0; i < count && !context.failed(); ++i) {
      // Copies lie one after another: with 3 records in the list, record 2 of copy 1 lands at
      // index 5.
      T& record = (*table)[copy * count + i];
      YamlRecordReader reader(context, file, list[i], std::string(key) + "[" + std::to_string(i) + "]");
      visit(reader, record);
      reader.finish();
      if (context.failed()) return;
      std::string& id = keyOf(record);
      if (id.empty()) return context.fail(file, lineOf(list[i]), std::string(key) + "[" + std::to_string(i) + "]", "has no id");
      // Registered with the suffix, so the same id in another copy does not count as a duplicate.
      // The record's own id gets the suffix only afterwards, which lets the message quote it as
      // the source spells it.
      if (!context.define(kind, id + context.suffix())) {
        return context.fail(file, lineOf(list[i]), std::string(key) + "[" + std::to_string(i) + "]",
                            "the id \"" + id + "\" is used twice");
      }
      id += context.suffix();
    }
  }
  // Back to copy 0 for the tables and campaigns read after this one.
  context.setCopy(0);
}

void readSheets(SourceContext& context, const std::string& dir) {
  // Created before anything can go wrong, so the sheet list exists, though empty, when the source
  // is missing or a read has failed.
  auto& sheets = context.database().sprites.emplace();
  const YAML::Node list = context.failed() ? YAML::Node() : loadList(context, dir, "sheets.yaml", "sheets");
  if (!list.IsSequence()) return;
  // Sheets are shared by every copy: levels name frames by index.
  for (size_t i = 0; i < list.size() && !context.failed(); ++i) {
    SpriteSheetRecord sheet;
    YamlRecordReader reader(context, "sheets.yaml", list[i], "sheets[" + std::to_string(i) + "]");
    reader.str("name", sheet.sheetName);
    std::vector<std::string> frames;
    reader.strList("frames", frames);
    // Map layers keep a frame's index in 16 bits.
    if (frames.size() > size_t(INT16_MAX) + 1) {
      // 32768 frames still pass, as the last index is then 32767.
      reader.fail("frames", list[i], "has " + std::to_string(frames.size()) + " items, out of range 0 to 32768");
    }
    reader.finish();
    // A frame's index is its position in the source list, so reordering the names there changes
    // what an index refers to.
    for (size_t f = 0; f < frames.size(); ++f) sheet.frames.emplace_back(frames[f], static_cast<int32_t>(f));
    sheets.push_back(sheet);
  }
}

}  // namespace

// The single list of output files and the sections each one holds. Both passes of
// writeDatabaseFiles walk it, so a file added here is written and renamed without further changes.
const std::vector<DatabaseFile>& databaseFiles() {
  static const std::vector<DatabaseFile> files = {
      {"level_animations.dat", {LevelSection::Sprites, LevelSection::Animations, LevelSection::Skeletons}},
      {"level_tiles.dat", {LevelSection::Themes, LevelSection::Tiles}},
      {"level_common.dat",
       {LevelSection::Auras, LevelSection::Buffs, LevelSection::Abilities, LevelSection::Factions, LevelSection::Families}},
      {"level.dat", {LevelSection::Campaigns}},
      {"level_units.dat", {LevelSection::Units, LevelSection::SpawnLists}}};
  return files;
}

CompileResult compileContent(const std::string& sourceDir, int copies) {
  using namespace fields;
  SourceContext context;
  // A reference into the context, so whatever the readers store there shows up in db.
  LevelDatabaseContent& db = context.database();
  // Zero or a negative number counts as 1; readTable multiplies by this to size its tables.
  copies = copies < 1 ? 1 : copies;

  // No check is needed between the reads: once one has failed, those that follow load no file.
  readSheets(context, sourceDir);
  readTable(context, sourceDir, "animations.yaml", "animations", RefKind::Animation, 1, db.animations,
            [](auto& v, auto& r) { visitFrameAnimation(v, r); }, [](auto& r) -> std::string& { return r.name; });
  readTable(context, sourceDir, "skeletons.yaml", "skeletons", RefKind::Skeleton, 1, db.skeletons,
            [](auto& v, auto& r) { visitSkeletonBounds(v, r); }, [](auto& r) -> std::string& { return r.name; });
  if (db.skeletons) {
    // The index is the position in the source list; skeletons are read as a single copy, so it has
    // no gaps or repeats.
    for (size_t i = 0; i < db.skeletons->size(); ++i) (*db.skeletons)[i].index = static_cast<int32_t>(i);
  }
  // Tables read with copies grow by that factor: 10 themes with copies at 3 become 30 records.
  // Those read with 1 keep their plain ids.
  readTable(context, sourceDir, "themes.yaml", "themes", RefKind::Theme, copies, db.themes,
            [](auto& v, auto& r) { visitTheme(v, r); }, [](auto& r) -> std::string& { return r.name; });
  readTable(context, sourceDir, "tiles.yaml", "tileTypes", RefKind::TileType, 1, db.tiles,
            [](auto& v, auto& r) { visitTileType(v, r); }, [](auto& r) -> std::string& { return r.name; });
  readTable(context, sourceDir, "auras.yaml", "auras", RefKind::Aura, copies, db.auras,
            [](auto& v, auto& r) { visitAura(v, r); }, [](auto& r) -> std::string& { return r.id; });
  readTable(context, sourceDir, "buffs.yaml", "buffs", RefKind::Buff, copies, db.buffs,
            [](auto& v, auto& r) { visitBuff(v, r); }, [](auto& r) -> std::string& { return r.id; });
  readTable(context, sourceDir, "abilities.yaml", "abilities", RefKind::Ability, copies, db.abilities,
            [](auto& v, auto& r) { visitAbility(v, r); }, [](auto& r) -> std::string& { return r.id; });
  readTable(context, sourceDir, "factions.yaml", "factions", RefKind::Faction, copies, db.factions,
            [](auto& v, auto& r) { visitFaction(v, r); }, [](auto& r) -> std::string& { return r.id; });
  readTable(context, sourceDir, "families.yaml", "families", RefKind::Family, copies, db.families,
            [](auto& v, auto& r) { visitUnitFamily(v, r); }, [](auto& r) -> std::string& { return r.name; });
  readTable(context, sourceDir, "units.yaml", "units", RefKind::Unit, copies, db.units,
            [](auto& v, auto& r) { visitUnit(v, r); }, [](auto& r) -> std::string& { return r.id; });
  readTable(context, sourceDir, "spawnlists.yaml", "spawnLists", RefKind::SpawnList, copies, db.spawnLists,
            [](auto& v, auto& r) { visitSpawnList(v, r); }, [](auto& r) -> std::string& { return r.name; });
  if (db.auras) {
    for (AuraData& aura : *db.auras) {
      // The owner is a plain pointer into the table, so it can be set only now that the table has
      // its final size; adding records later could leave it dangling.
      for (Proc& proc : aura.procs) proc.owner = &aura;
    }
  }
  if (db.buffs) {
    for (BuffData& buff : *db.buffs) {
      for (Proc& proc : buff.procs) proc.owner = &buff;
    }
  }
  if (db.units) {
    for (UnitData& unit : *db.units) {
      // Here the owner is the separately held effects object, not the unit itself. The loop also
      // runs after a failed read, so it counts on passiveEffects being set even in a unit that was
      // not reached. The owners are in place before resolve is called.
      for (Proc& proc : unit.passiveEffects->procs) proc.owner = unit.passiveEffects.get();
      unit.resolve();
    }
  }
  readCampaigns(context, sourceDir, copies);
  // Comes last, when the tables have registered their ids, and is skipped after a failure, when
  // some ids were never defined.
  if (!context.failed()) context.checkPending();

  CompileResult result;
  result.error = context.error();
  // The database is handed over only without an error, so a caller must look at error first. The
  // move empties the context's copy, which is not used again.
  if (result.error.empty()) result.database = std::move(db);
  return result;
}

// Returns an empty string on success, otherwise a message. Only the last folder of outputDir is
// created if needed; an existing one is fine, and a folder that cannot be made shows up as a
// failed write below.
std::string writeDatabaseFiles(const LevelDatabaseContent& database, const std::string& outputDir) {
  ::mkdir(outputDir.c_str(), 0775);
  std::vector<std::string> written;
  for (const DatabaseFile& file : databaseFiles()) {
    const std::vector<uint8_t> bytes = writeLevelDatabase(database, file.sections);
    const std::string temporary = outputDir + "/" + file.name + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only here. The test after it also covers
    // a file that could not be opened.
    out.close();
    if (!out) {
      // Removes the temporaries of this run; the .dat files from before are still untouched at
      // this point.
      for (const std::string& path : written) std::remove(path.c_str());
      std::remove(temporary.c_str());
      return "cannot write " + temporary;
    }
    written.push_back(temporary);
  }
  // Starts only when every temporary is complete. Each one lies in the same folder as its target,
  // so the rename replaces the old file in one step.
  for (const DatabaseFile& file : databaseFiles()) {
    const std::string target = outputDir + "/" + file.name;
    if (std::rename((target + ".tmp").c_str(), target.c_str()) != 0) return "cannot replace " + target;
  }
  return {};
}

}  // namespace content
}  // namespace vorrak
