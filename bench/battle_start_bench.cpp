// Seconds from process start to the end of the first frame, headless: a minimal SDL and OpenGL
// ES start (a window, a context, one cleared frame), the game's splash, and a battle started
// from the command line on each level, once with the battle's images decoded on worker threads
// and once on the main thread alone (GX_DECODE_THREADS=1, as the game loaded them before). The
// programs run alternately in child processes, so that a change of load on the machine favours
// none; the ratios are to the splash start.
#include <SDL.h>
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kMinimalStart[] = "--minimal-start";

// One cleared frame in a window of the game's size with an OpenGL ES 2 context: the least any
// start costs.
int minimalStart() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("start", 0, 0, 960, 640, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// Seconds the program took from spawn to exit, or a negative number when it failed.
double timeProcess(const std::vector<std::string>& args, bool decodeOnMainThread) {
  std::vector<std::string> arguments = args;
  std::vector<char*> argv;
  for (std::string& arg : arguments) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string mainThread = "GX_DECODE_THREADS=1";
  std::vector<char*> envp;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "GX_DECODE_THREADS=", 18) != 0) envp.push_back(*variable);
  }
  if (decodeOnMainThread) envp.push_back(mainThread.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child) return -1;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void BM_BattleStart(benchmark::State& state, const char* level) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  const std::string game = VORRAK_APP_PATH;
  struct Start {
    const char* name;
    std::vector<std::string> args;
    bool decodeOnMainThread;
    double seconds = 0;
  };
  std::vector<Start> starts = {
      {"minimal_s", {"/proc/self/exe", kMinimalStart}, false},
      {"splash_s", {game, "--headless", "--frames", "1"}, false},
      {"battle_s", {game, "--headless", "--frames", "1", "--battle", level}, false},
      {"battle_main_thread_s", {game, "--headless", "--frames", "1", "--battle", level}, true},
  };
  long rounds = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < starts.size(); ++k) {
      Start& start = starts[(k + rounds) % starts.size()];
      const double seconds = timeProcess(start.args, start.decodeOnMainThread);
      if (seconds < 0) return state.SkipWithError((std::string(start.name) + ": the program failed").c_str());
      start.seconds += seconds;
    }
    ++rounds;
  }
  for (const Start& start : starts) state.counters[start.name] = start.seconds / static_cast<double>(rounds);
  const double splash = starts[1].seconds;
  state.counters["battle_to_splash"] = starts[2].seconds / splash;
  state.counters["main_thread_to_splash"] = starts[3].seconds / splash;
  state.counters["splash_to_minimal"] = splash / starts[0].seconds;
}
BENCHMARK_CAPTURE(BM_BattleStart, ford_of_ash, "ford_of_ash")->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BattleStart, tutorial_crossing, "tutorial_crossing")
    ->Iterations(5)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kMinimalStart) == 0) return minimalStart();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
