/*
 * Runs one named benchmark in a new process of the running program and reads its figures back from
 * the JSON report written to a temporary file. The allocator choice travels in an environment
 * variable: the parent sets or drops it before the spawn, and the mallopt defined here reads it
 * inside the child, where it either swallows the settings or passes them on to glibc. The call
 * blocks until the child has ended, and a failure comes back in ChildRun::error.
 */
#include "GxAllocatorSwitch.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

// glibc's mallopt under its second name; the replacement below would call itself if it used the
// plain one.
extern "C" int __libc_mallopt(int param, int value);

namespace {

// Set to 1 in a child that keeps glibc's defaults.
constexpr char kDefaultsVariable[] = "GX_BENCH_GLIBC_ALLOCATOR";

bool keepsGlibcDefaults() {
  static const bool keeps = [] {
    const char* value = std::getenv(kDefaultsVariable);
    return value && std::strcmp(value, "1") == 0;
  }();
  return keeps;
}

// The number after `"key": ` in Google Benchmark's JSON output; false when absent.
bool jsonNumber(const std::string& json, const std::string& key, double* value) {
  // Takes the first match. The 4 skips two quotes, the colon and the space: for the key allocs the
  // number starts 10 characters in. Without a match *value keeps what the caller put there.
  const size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return false;
  *value = std::strtod(json.c_str() + at + key.size() + 4, nullptr);
  return true;
}

std::string jsonText(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\": \"");
  if (at == std::string::npos) return {};
  const size_t from = at + key.size() + 5;
  return json.substr(from, json.find('"', from) - from);
}

}  // namespace

// Stands in for glibc's: the platform's calls reach glibc unless this child keeps the defaults.
extern "C" int mallopt(int param, int value) noexcept {
  // 1 is mallopt's success value, so the caller sees its setting as accepted.
  if (keepsGlibcDefaults()) return 1;
  return __libc_mallopt(param, value);
}

namespace gxbench {

ChildRun runInChild(const std::string& name, bool glibcDefaults) {
  ChildRun run;
  char outPath[] = "/tmp/gx-bench-child-XXXXXX";
  const int outFile = mkstemp(outPath);
  if (outFile < 0) {
    run.error = "no temporary file";
    return run;
  }
  close(outFile);

  // Two seconds, so that even the slowest scene times a few frames.
  std::vector<std::string> args = {"/proc/self/exe", "--benchmark_filter=^" + name + "$", "--benchmark_min_time=2",
                                   "--benchmark_out=" + std::string(outPath), "--benchmark_out_format=json"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string prefix = std::string(kDefaultsVariable) + "=";
  std::string defaults = prefix + "1";
  std::vector<char*> envp;
  // An inherited copy of the variable is left out; otherwise a child meant to use the platform's
  // setting would keep glibc's defaults.
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, prefix.c_str(), prefix.size()) != 0) envp.push_back(*variable);
  }
  if (glibcDefaults) envp.push_back(defaults.data());
  envp.push_back(nullptr);

  // The child's own report and the engine's log would interleave with the parent's.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child) {
    run.error = "could not run the child";
  } else {
    std::ifstream in(outPath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    // Checked before the exit status, so that a benchmark that reported an error passes on its own
    // message.
    if (json.find("\"error_occurred\": true") != std::string::npos) {
      run.error = jsonText(json, "error_message");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !jsonNumber(json, "real_time", &run.msPerFrame) ||
               !jsonNumber(json, "faults", &run.faultsPerFrame)) {
      run.error = "the child of " + name + " failed";
    } else {
      // Optional: without this counter the field stays 0 and the run still counts as good.
      jsonNumber(json, "allocs", &run.allocationsPerFrame);
    }
  }
  std::remove(outPath);
  return run;
}

}  // namespace gxbench
