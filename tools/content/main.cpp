// Compiles the game's content sources (YAML and Tiled maps) into the five level-database files.
//   vorrak_content <source folder> <output folder> [--copies N]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ContentCompiler.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--copies") == 0)) {
    std::fprintf(stderr, "usage: %s <source folder> <output folder> [--copies N]\n", argv[0]);
    return 2;
  }
  const int copies = argc == 5 ? std::atoi(argv[4]) : 1;
  vorrak::content::CompileResult result = vorrak::content::compileContent(argv[1], copies);
  if (!result.error.empty()) {
    std::fprintf(stderr, "%s/%s\n", argv[1], result.error.c_str());
    return 1;
  }
  const std::string failure = vorrak::content::writeDatabaseFiles(result.database, argv[2]);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  return 0;
}
