#ifndef VORRAK_TOOLS_CONTENT_CONTENTCOMPILER_H
#define VORRAK_TOOLS_CONTENT_CONTENTCOMPILER_H

#include <string>

#include "data/LevelDatabase.h"

namespace vorrak {
namespace content {

/// What compiling the sources gave: the database, or the first error as
/// "file:line: field: message".
struct CompileResult {
  LevelDatabaseContent database;
  std::string error;
};

/// Reads the YAML and TMX sources under sourceDir. With copies above 1, every record is
/// repeated that many times under suffixed ids, for measuring a database of that size.
CompileResult compileContent(const std::string& sourceDir, int copies = 1);

/// The five database files and the sections each holds, in loading order.
struct DatabaseFile {
  const char* name;
  std::vector<LevelSection> sections;
};
const std::vector<DatabaseFile>& databaseFiles();

/// Writes the five files into outputDir (created when missing) through temporary files that are
/// renamed into place only when all five are written; "" on success, else the reason.
std::string writeDatabaseFiles(const LevelDatabaseContent& database, const std::string& outputDir);

}  // namespace content
}  // namespace vorrak

#endif
