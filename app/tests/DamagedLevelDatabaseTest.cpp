/*
 * Runs the built game as a child process on damaged copies of its level database and checks how it
 * ends. For each kind of damage a temporary folder gets the database with one file replaced, the
 * game starts on it with its output sent to files, and its exit status and texts are read once it
 * has ended. The separate process lets a crash show up as a signal in the result instead of ending
 * the test program.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"

// POSIX leaves this declaration to the program. It hands the child the environment of the test.
extern char** environ;

namespace {

// A replacement takes effect only under one of these names, because they are compared with the
// damaged file's name during copying.
const char* const kDamagedLevelDatabaseDatabaseFiles[] = {"level_animations.dat", "level_tiles.dat", "level_common.dat", "level.dat",
                                      "level_units.dat"};

// A file that can't be opened gives an empty string and no error, so callers check the size where
// it matters.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A newline at the end adds no line: "a\n" gives one line, while "a\n\n" gives two, the second
// empty.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

struct GameRun {
  bool exited = false;  ///< ended by exit, not by a signal
  // The exit code, or the signal's number if the game didn't exit by itself; -1 if it could not be
  // started or waited for.
  int status = -1;
  std::string output;
  std::string errors;
};

// The game binary with the arguments, its standard output and error kept in files of `dir`.
GameRun runGame(const gxtest::TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VORRAK_BINARY);
  std::vector<char*> argv;
  // These pointers stay good only while the list is unchanged, so the binary's path is inserted
  // first.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  GameRun run;
  // The result is an error number, with 0 for success; errno is not used.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  // The output files are read only after the child has ended, when they are complete.
  if (waitpid(pid, &status, 0) != pid) return run;
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  run.output = readFile(dir.file("stdout"));
  run.errors = readFile(dir.file("stderr"));
  return run;
}

// A resource folder holding only the built level database, with one file replaced.
void writeDatabase(const gxtest::TempDir& dir, const std::string& damagedFile, const std::string& bytes) {
  for (const char* file : kDamagedLevelDatabaseDatabaseFiles) {
    const std::string built = readFile(std::string(VORRAK_RESOURCE_DIR) + "/data/" + file);
    dir.write(std::string("resources/data/") + file, file == damagedFile ? bytes : built);
  }
}

// `vorrak --battle` on a damaged level database stops before any window opens with one line
// naming the file, and without crashing.
TEST(DamagedLevelDatabaseTest, TheBattleIsRefusedWithOneLineNamingTheFile) {
  const std::string level = readFile(std::string(VORRAK_RESOURCE_DIR) + "/data/level.dat");
  // Keeps the cuts and the flipped offsets below, the highest at 0x40, inside the file; it also
  // catches a level file that could not be read.
  ASSERT_GT(level.size(), 0x100u);
  // Works on a copy, so each row carries a single damage.
  auto flipped = [&](size_t at, unsigned char bit) {
    std::string bytes = level;
    bytes[at] = static_cast<char>(bytes[at] ^ bit);
    return bytes;
  };
  const struct {
    const char* why;
    std::string bytes;
  } rows[] = {
      {"cut in half", level.substr(0, level.size() / 2)},
      {"last byte missing", level.substr(0, level.size() - 1)},
      {"only the header", level.substr(0, 8)},
      {"the first level id's length with its high bit set", flipped(0x40, 0x80)},
      {"the first section's tag", flipped(0, 0x01)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    gxtest::TempDir dir;
    writeDatabase(dir, "level.dat", row.bytes);
    // The frame limit ends the run even if the damaged file were accepted; the status check would
    // then report it.
    const GameRun run = runGame(dir, {"--resources", dir.file("resources"), "--battle", "ford_of_ash", "--sides",
                                      "human,computer", "--headless", "--fixed-step", "--frames", "5"});
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.errors;
    EXPECT_EQ(run.status, 2) << run.errors;
    const std::vector<std::string> said = lines(run.errors);
    ASSERT_EQ(said.size(), 1u) << run.errors;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(said[0].rfind("vorrak: the level database file data/level.dat is damaged: ", 0), 0u) << said[0];
    EXPECT_EQ(run.output, "");
  }
}

}  // namespace
