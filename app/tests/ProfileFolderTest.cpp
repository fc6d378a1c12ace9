/*
 * Starts the game binary as a child process and checks from outside what it leaves in its profile
 * folder. A run gets a temporary data home through its environment, and the tests judge it by exit
 * status, captured error output and the files found on disk afterwards. One test compares runs
 * with and without the write flag; the other holds the profile lock in the test process while the
 * child runs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "data/ProfileLock.h"

extern char** environ;

namespace profile_folder_test {
namespace {

/// Runs a short headless battle of the game with the user data folder in `home`; its exit status,
/// with its error output in `errors`.
int runBattle(const gxtest::TempDir& home, const gxtest::TempDir& logs, std::vector<std::string> extra,
              std::string* errors) {
  std::vector<std::string> arguments{VORRAK_BINARY, "--battle",  "ford_of_ash",    "--headless",
                                     "--fixed-step", "--frames", "60",             "--skip-drawing"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, so that vector must not change until the
  // spawn is done.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables{"XDG_DATA_HOME=" + home.path()};
  for (char** variable = environ; *variable; ++variable) {
    // `rfind` at position 0 matches only a prefix. An inherited XDG_DATA_HOME is dropped, leaving
    // the test's own as the single entry.
    if (std::string(*variable).rfind("XDG_DATA_HOME=", 0) != 0) variables.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC lets a second run with the same `logs` start with empty files, so `errors` holds the
  // output of the latest run alone.
  posix_spawn_file_actions_addopen(&actions, 1, logs.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, logs.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // With no child to report on, the result is -1 and `errors` keeps its previous text. A child
  // ended by a signal also gives -1, but with its output read.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  std::ifstream in(logs.file("stderr"));
  *errors = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The files below the profile folder, apart from the lock file.
std::vector<std::string> profileFiles(const gxtest::TempDir& home) {
  std::vector<std::string> files;
  const std::filesystem::path folder = home.path() + "vorrak";
  // The directory iterator throws on a missing folder; a game that never created one counts as
  // having written nothing.
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename() != "profile.lock") files.push_back(entry.path().string());
  }
  return files;
}

// Compares the last path component whole: "vorrak/a/user.sav" matches "user.sav", "user.sav.bak"
// does not.
bool mentions(const std::vector<std::string>& files, const std::string& name) {
  for (const std::string& file : files) {
    if (std::filesystem::path(file).filename() == name) return true;
  }
  return false;
}

TEST(ProfileFolderTest, AHeadlessDeveloperBattleWritesTheProfileOnlyWhenAsked) {
  gxtest::TempDir home, logs;
  std::string errors;
  ASSERT_EQ(runBattle(home, logs, {}, &errors), 0) << errors;
  // The streamed message is evaluated only on failure, so `front()` is not called on an empty
  // list.
  EXPECT_TRUE(profileFiles(home).empty()) << profileFiles(home).front();

  ASSERT_EQ(runBattle(home, logs, {"--write-profile"}, &errors), 0) << errors;
  EXPECT_TRUE(mentions(profileFiles(home), "user.sav")) << errors;
}

TEST(ProfileFolderTest, ASecondGameSaysInOneLineThatTheProfileIsInUseAndWritesNothingOfIt) {
  gxtest::TempDir home, logs;
  std::filesystem::create_directories(home.path() + "vorrak");
  vorrak::ProfileLock otherGame;
  // `otherGame` stays in scope to the end of the test, so the lock is held throughout the child's
  // run.
  ASSERT_EQ(otherGame.acquire(home.path() + "vorrak/"), vorrak::ProfileLock::Result::kHeld);
  std::string errors;
  ASSERT_EQ(runBattle(home, logs, {"--write-profile"}, &errors), 0) << errors;
  const std::string line = "vorrak: the profile in " + home.path() + "vorrak/ is in use by another game; this one "
                           "runs without saving it\n";
  EXPECT_NE(errors.find(line), std::string::npos) << errors;
  EXPECT_TRUE(profileFiles(home).empty());
}

}  // namespace
}  // namespace profile_folder_test
