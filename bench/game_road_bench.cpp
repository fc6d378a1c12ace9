// The road a player takes through the built game, headless at 1136 × 640 on the fixed step:
// - the process start to the main menu's first frame, in child processes: on a new profile (the
//   intro watched whole, as it cannot be skipped yet) and on a profile that has seen the menu
//   (the intro tapped away as soon as it may be); the ratio is to the start's own first frame;
// - each scene change of one road (splash to menu, menu to world map, map to party selection,
//   party selection to the battle's loading, the loading, the loading to the battle, battle to
//   level end, level end to map, menu to shop and menu to arena), in milliseconds and frames, from
//   the press or the message to the next scene's first frame of its own (transitions included);
// - on each screen of the road in steady state (main menu, world map, party selection, battle,
//   level end, arena, shop) a frame's milliseconds, draw calls and allocations; the level end
//   also while its rewards and bars run.
// The road starts from a profile that has played the first battle, so that play leads to the map.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchApp.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "hud/HudLayer.h"
#include "scenes/IntroScene.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "shaders/GxDrawCounter.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/ShopScene.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "ui/ConversationPopup.h"
#include "ui/MenuButton.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/Location.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/UpgradeLayer.h"
#include "worldmap/UpgradeScreen.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace {

using RoadClock = std::chrono::steady_clock;
using gxbench::AppRun;

constexpr char kStartToMenu[] = "--start-to-menu";
// Frames of one step of the road: a scene change, a loading, a reward screen, a walk.
constexpr int kRoadStepFrames = 60 * 60;
// Frames timed on each screen.
constexpr int kRoadScreenFrames = 120;
constexpr char kRoadTarget[] = "ford_of_ash";

double roadMsSince(RoadClock::time_point start) {
  return std::chrono::duration<double, std::milli>(RoadClock::now() - start).count();
}

vorrak::WorldMapScene* roadMap() { return dynamic_cast<vorrak::WorldMapScene*>(AppRun::runningScene()); }
vorrak::WorldMapLayer* roadMapLayer() { return roadMap() ? roadMap()->getLayer() : nullptr; }
vorrak::LevelEndScene* roadLevelEnd() { return dynamic_cast<vorrak::LevelEndScene*>(AppRun::runningScene()); }
vorrak::LoadingSceneGame* roadLoading() { return dynamic_cast<vorrak::LoadingSceneGame*>(AppRun::runningScene()); }
vorrak::GameScene* roadBattle() {
  return dynamic_cast<vorrak::GameScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
}
template <typename Popup>
Popup* topRoadPopup() {
  return roadMapLayer() ? dynamic_cast<Popup*>(roadMapLayer()->getTopState()) : nullptr;
}

bool roadMapPlayable() {
  vorrak::WorldMapLayer* layer = roadMapLayer();
  return layer && AppRun::onStage(roadMap()) && layer->isTransitionFinished() && !layer->isInputLocked() &&
         !layer->getFadingLocation() && layer->getFadeQueue().empty() && !roadMap()->isInputLocked();
}

/// Waits for the map to take touches; a popup it opens on entry is closed with the back key.
bool settleOnRoadMap(AppRun& app) {
  int shown = 0;
  return app.pumpUntil(
      [&] {
        if (roadMapPlayable()) return true;
        vorrak::WorldMapLayer* layer = roadMapLayer();
        if (layer && AppRun::onStage(roadMap()) && layer->getTopState() && ++shown % 60 == 0) app.back();
        return false;
      },
      kRoadStepFrames);
}

vorrak::ConversationPopup* findRoadConversation(gx::GxNode* node) {
  if (auto* popup = dynamic_cast<vorrak::ConversationPopup*>(node)) return popup;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(node->getChildren(), child) {
    auto* childNode = dynamic_cast<gx::GxNode*>(child);
    if (vorrak::ConversationPopup* popup = childNode ? findRoadConversation(childNode) : nullptr) return popup;
  }
  return nullptr;
}

/// Skips the conversation open on the battle's HUD; false when none is.
bool skipRoadConversation() {
  vorrak::GameScene* battle = roadBattle();
  vorrak::ConversationPopup* open = battle && battle->getHud() ? findRoadConversation(battle->getHud()) : nullptr;
  if (open) open->skip();
  return open != nullptr;
}

/// The person's turn is on and the HUD takes input.
bool roadTurnPlayable() {
  vorrak::GameScene* battle = roadBattle();
  auto* hud = battle ? dynamic_cast<vorrak::HudLayer*>(battle->getHud()) : nullptr;
  if (!hud || !battle->getTurnHandler()) return false;
  return battle->getTurnHandler()->getCurrentPlayer() == battle->getFirstHumanPlayer() && hud->isEndTurnEnabled() &&
         hud->getHudState() == 1;
}

/// Frames from the start until the menu is ready, the intro tapped once it may be skipped. The
/// frame counts and milliseconds of the way go to the pointers given.
bool reachRoadMenu(AppRun& app, int* menuFrames = nullptr, double* splashToMenuMs = nullptr) {
  RoadClock::time_point splashLeft = RoadClock::now();
  int frames = 0;
  bool splashSeen = false;
  double splashToMenu = -1;
  const bool ready = app.pumpUntil(
      [&] {
        vorrak::MainMenuScene* shown = AppRun::menu();
        if (shown && splashToMenu < 0) splashToMenu = roadMsSince(splashLeft);
        if (shown) return shown->isMenuReady();
        ++frames;
        gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
        if (dynamic_cast<vorrak::SplashScene*>(running)) {
          splashSeen = true;
          splashLeft = RoadClock::now();
        }
        auto* intro = dynamic_cast<vorrak::IntroScene*>(running);
        if (intro && intro->isSkippable()) app.press(gx::GxPoint(240, 160));
        return false;
      },
      3 * kRoadStepFrames);
  if (menuFrames) *menuFrames = frames;
  if (splashToMenuMs) *splashToMenuMs = splashSeen ? splashToMenu : -1;
  return ready && app.dismissStartupPopups(AppRun::menu()) == AppRun::StartupNotices::Closed;
}

/// A screen's steady frames: milliseconds, draw calls and allocations per frame, and the lit
/// pixels of the last, which must cover a good part of the window.
void timeRoadScreen(benchmark::State& state, AppRun& app, const std::string& name) {
  const long allocationsBefore = gxbench::allocations();
  gx::g_numberOfDraws = 0;
  const RoadClock::time_point began = RoadClock::now();
  app.frames(kRoadScreenFrames);
  state.counters[name + "_frame_ms"] = roadMsSince(began) / kRoadScreenFrames;
  state.counters[name + "_draws"] = static_cast<double>(gx::g_numberOfDraws) / kRoadScreenFrames;
  state.counters[name + "_allocs"] =
      static_cast<double>(gxbench::allocations() - allocationsBefore) / kRoadScreenFrames;
  const long lit = gxbench::litPixels();
  if (lit < long{gxbench::kWidth} * gxbench::kHeight / 8) gxbench::fail(state, name + " drew a nearly black frame");
}

/// A scene change: `trigger` runs, then frames until `arrived`; its milliseconds and frames.
bool timeRoadChange(benchmark::State& state, AppRun& app, const std::string& name, const std::function<void()>& trigger,
                    const std::function<bool()>& arrived, const std::function<void()>& eachFrame = {}) {
  int frames = 0;
  const RoadClock::time_point began = RoadClock::now();
  trigger();
  const bool there = app.pumpUntil(
      [&] {
        if (arrived()) return true;
        ++frames;
        if (eachFrame) eachFrame();
        return false;
      },
      kRoadStepFrames);
  if (!there) {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    gxbench::fail(state, name + ": the next scene never came; on stage: " +
                             (running ? typeid(*running).name() : std::string("nothing")));
    return false;
  }
  state.counters[name + "_ms"] = roadMsSince(began);
  state.counters[name + "_frames"] = frames;
  return true;
}

/// The folder of XDG_DATA_HOME for the next run, and a template of it after the first battle.
struct RoadFolders {
  std::string root;
  std::string played;  ///< the profile after the first battle
  bool ready = false;
};
RoadFolders& roadFolders() {
  static RoadFolders folders;
  if (folders.root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorrak-road-bench-XXXXXX").string();
    folders.root = mkdtemp(pattern.data());
    folders.played = folders.root + "/played";
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(roadFolders().root, ignored);
    });
  }
  return folders;
}

/// A new profile played through its first battle (won at once) to the world map, kept in
/// roadFolders().played.
bool playFirstBattle(benchmark::State& state) {
  RoadFolders& folders = roadFolders();
  if (folders.ready) return true;
  std::filesystem::create_directories(folders.played);
  setenv("XDG_DATA_HOME", folders.played.c_str(), 1);
  AppRun app(false);
  if (!app.ok()) {
    gxbench::fail(state, "the game did not start");
    return false;
  }
  if (!reachRoadMenu(app)) {
    gxbench::fail(state, "a new profile never reached the menu");
    return false;
  }
  app.press(AppRun::menu()->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
  if (!app.pumpUntil([] { return roadLoading() && roadLoading()->isPlayButtonLive(); }, kRoadStepFrames)) {
    gxbench::fail(state, "play on a new profile led to no loaded battle");
    return false;
  }
  roadLoading()->startBattle();
  if (!app.pumpUntil([] { return roadBattle() != nullptr; }, kRoadStepFrames)) {
    gxbench::fail(state, "the first battle never came on stage");
    return false;
  }
  const vorrak::LevelFinishMessage won(vorrak::kMsgLevelFinished, nullptr, true, "");
  vorrak::GameEventDispatcher::getInstance()->dispatch(&won);
  if (!app.pumpUntil([] { return roadLevelEnd() && roadLevelEnd()->getStep() == 16; }, 2 * kRoadStepFrames)) {
    gxbench::fail(state, "the first battle's level end never finished");
    return false;
  }
  roadLevelEnd()->onContinuePressed(roadLevelEnd()->getContinueButton());
  if (!settleOnRoadMap(app)) {
    gxbench::fail(state, "the first battle led to no world map");
    return false;
  }
  folders.ready = true;
  return true;
}

/// A fresh copy of the played profile as the run's data folder.
void useCopyOfPlayedProfile(const std::string& name) {
  RoadFolders& folders = roadFolders();
  const std::string copy = folders.root + "/" + name;
  std::error_code ignored;
  std::filesystem::remove_all(copy, ignored);
  std::filesystem::copy(folders.played, copy, std::filesystem::copy_options::recursive);
  setenv("XDG_DATA_HOME", copy.c_str(), 1);
}

// The menu's shop and arena on the played profile: each change and screen.
void BM_MenuShopArena(benchmark::State& state) {
  if (!playFirstBattle(state)) return;
  for (auto _ : state) {
    useCopyOfPlayedProfile("menu");
    AppRun app;
    if (!app.ok() || !reachRoadMenu(app)) return gxbench::fail(state, "the second start never reached the menu");
    vorrak::MainMenuScene* shown = AppRun::menu();
    if (shown->getRightButtons().size() < 5) return gxbench::fail(state, "the menu has no shop button");
    vorrak::ShopScene* shop = nullptr;
    if (!timeRoadChange(
            state, app, "menu_to_shop", [&] { app.pressNode(shown->getRightButtons()[4]); },
            [&] {
              shop = dynamic_cast<vorrak::ShopScene*>(AppRun::runningScene());
              return AppRun::onStage(shop);
            }))
      return;
    app.frames(90);  // its cards have come in
    timeRoadScreen(state, app, "shop");
    app.back();
    if (!app.pumpUntil([&] { return AppRun::menu() == shown && shown->isInputEnabled(); }, kRoadStepFrames))
      return gxbench::fail(state, "the back key never led from the shop to the menu");

    // The arena as the menu's arena button opens it, unlocked.
    vorrak::ArenaLocationData::setArenaUnlocked(true);
    if (!timeRoadChange(
            state, app, "menu_to_arena", [] { vorrak::openArena(); },
            [] { return AppRun::onStage(dynamic_cast<vorrak::ArenaSelectionScene*>(AppRun::runningScene())); }))
      return;
    app.frames(60);
    timeRoadScreen(state, app, "arena");
  }
}
BENCHMARK(BM_MenuShopArena)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// In a child: milliseconds from its spawn to its first frame, the menu's first frame and the
// menu ready, and the frames to the menu, written to `resultPath`.
int startToMenu(const char* folder, const char* spawnedNs, const char* resultPath) {
  const RoadClock::time_point spawned{RoadClock::duration(std::strtoll(spawnedNs, nullptr, 10))};
  auto sinceSpawn = [&] { return std::chrono::duration<double, std::milli>(RoadClock::now() - spawned).count(); };
  setenv("XDG_DATA_HOME", folder, 1);
  AppRun app;
  if (!app.ok()) return 1;
  app.frames(1);
  const double firstFrame = sinceSpawn();
  int frames = 1;
  double menuFrame = -1;
  const bool ready = app.pumpUntil(
      [&] {
        vorrak::MainMenuScene* shown = AppRun::menu();
        if (shown && menuFrame < 0) menuFrame = sinceSpawn();
        if (shown) return shown->isMenuReady();
        ++frames;
        auto* intro = dynamic_cast<vorrak::IntroScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
        if (intro && intro->isSkippable()) app.press(gx::GxPoint(240, 160));
        return false;
      },
      3 * kRoadStepFrames);
  if (!ready) return 1;
  const double menuReady = sinceSpawn();
  std::ofstream(resultPath) << firstFrame << " " << menuFrame << " " << menuReady << " " << frames << "\n";
  // What the start's end costs is no part of the measure.
  std::fflush(nullptr);
  _exit(0);
}

struct StartFigures {
  double firstFrameMs = 0;
  double menuFrameMs = 0;
  double menuReadyMs = 0;
  double frames = 0;
};

bool spawnStartToMenu(const std::string& folder, StartFigures& figures) {
  const std::string result = roadFolders().root + "/start.txt";
  std::filesystem::remove(result);
  std::string self = "/proc/self/exe";
  std::string flag = kStartToMenu;
  std::string folderArg = folder;
  std::string resultArg = result;
  std::string spawnedArg;
  std::vector<char*> argv{self.data(), flag.data(), folderArg.data(), nullptr, resultArg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  spawnedArg = std::to_string(RoadClock::now().time_since_epoch().count());
  argv[3] = spawnedArg.data();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::ifstream in(result);
  return static_cast<bool>(in >> figures.firstFrameMs >> figures.menuFrameMs >> figures.menuReadyMs >> figures.frames);
}

// Process start to the menu, on a new profile and on one that has seen the menu, alternately.
void BM_StartToMenu(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  const std::string later = roadFolders().root + "/later";
  StartFigures first;
  StartFigures again;
  std::filesystem::create_directories(later);
  // The later starts' profile has seen the menu once.
  if (!spawnStartToMenu(later, again)) return gxbench::fail(state, "the start to the menu failed");
  again = {};
  long rounds = 0;
  for (auto _ : state) {
    const std::string fresh = roadFolders().root + "/fresh";
    std::error_code ignored;
    std::filesystem::remove_all(fresh, ignored);
    std::filesystem::create_directories(fresh);
    StartFigures one;
    StartFigures two;
    if (!spawnStartToMenu(fresh, one) || !spawnStartToMenu(later, two))
      return gxbench::fail(state, "the start to the menu failed");
    first.firstFrameMs += one.firstFrameMs;
    first.menuFrameMs += one.menuFrameMs;
    first.menuReadyMs += one.menuReadyMs;
    first.frames = one.frames;
    again.firstFrameMs += two.firstFrameMs;
    again.menuFrameMs += two.menuFrameMs;
    again.menuReadyMs += two.menuReadyMs;
    again.frames = two.frames;
    ++rounds;
  }
  const double n = static_cast<double>(rounds);
  state.counters["new_first_frame_ms"] = first.firstFrameMs / n;
  state.counters["new_menu_frame_ms"] = first.menuFrameMs / n;
  state.counters["new_menu_ready_ms"] = first.menuReadyMs / n;
  state.counters["new_frames"] = first.frames;
  state.counters["later_first_frame_ms"] = again.firstFrameMs / n;
  state.counters["later_menu_frame_ms"] = again.menuFrameMs / n;
  state.counters["later_menu_ready_ms"] = again.menuReadyMs / n;
  state.counters["later_frames"] = again.frames;
  state.counters["later_menu_to_first_frame"] = again.menuFrameMs / again.firstFrameMs;
}
BENCHMARK(BM_StartToMenu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// The road of one campaign location and the menu's shop and arena, each change and screen.
void BM_Road(benchmark::State& state) {
  if (!playFirstBattle(state)) return;
  for (auto _ : state) {
    useCopyOfPlayedProfile("road");
    {
      AppRun app;
      if (!app.ok()) return gxbench::fail(state, "the game did not start");
      int menuFrames = 0;
      double splashToMenu = -1;
      if (!reachRoadMenu(app, &menuFrames, &splashToMenu) || splashToMenu < 0)
        return gxbench::fail(state, "the road never reached the menu from the splash");
      state.counters["splash_to_menu_ms"] = splashToMenu;
      state.counters["start_to_menu_frames"] = menuFrames;
      timeRoadScreen(state, app, "menu");

      vorrak::MainMenuScene* shown = AppRun::menu();
      if (!timeRoadChange(
              state, app, "menu_to_map",
              [&] { app.press(shown->getPlayButton()->convertToWorldSpace(gx::GxPoint())); },
              [] { return roadMapLayer() && AppRun::onStage(roadMap()); }))
        return;
      if (!settleOnRoadMap(app)) return gxbench::fail(state, "the world map never took touches");
      timeRoadScreen(state, app, "map");

      // The way to the ford; at its end, or at an encounter on it, a location's popup opens.
      vorrak::Location* ford = roadMapLayer()->findLocationByName(kRoadTarget);
      if (!ford) return gxbench::fail(state, "the map shows no ford_of_ash");
      // The map may still glide to the party: a tap is a tap only where the icon stands still.
      gx::GxPoint last(-1, -1);
      app.pumpUntil(
          [&] {
            const gx::GxPoint now = ford->getIcon()->convertToWorldSpace(gx::GxPoint(0, 0));
            const bool still = now.equals(last);
            last = now;
            return still;
          },
          kRoadStepFrames);
      app.pressNode(ford->getIcon());
      app.pressNode(ford->getIcon());
      if (!app.pumpUntil([] { return topRoadPopup<vorrak::TravelPopup>() != nullptr; }, kRoadStepFrames))
        return gxbench::fail(state, "no journey was offered to the ford");
      topRoadPopup<vorrak::TravelPopup>()->slowTravelClicked(nullptr);
      if (!app.pumpUntil([] { return topRoadPopup<vorrak::LocationPopup>() != nullptr; }, kRoadStepFrames))
        return gxbench::fail(state, "the party never arrived");

      auto partyShown = [] { return AppRun::onStage(dynamic_cast<vorrak::GroupSelection*>(AppRun::runningScene())); };
      if (!timeRoadChange(
              state, app, "map_to_party", [] { topRoadPopup<vorrak::LocationPopup>()->startClicked(nullptr); },
              partyShown))
        return;
      app.frames(60);
      timeRoadScreen(state, app, "party");

      // Play on the party selection, and on the ability screen after it, as soon as each is on
      // stage; a party short of full is warned about once, so play is pressed again.
      int pressFrames = 0;
      auto pressPlay = [&pressFrames] {
        gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
        if (pressFrames++ % 30 != 0) return;
        if (auto* party = dynamic_cast<vorrak::GroupSelection*>(running)) party->getLayer()->onPlayClicked();
        if (auto* abilities = dynamic_cast<vorrak::UpgradeScreen*>(running)) abilities->getLayer()->onPlayClicked();
      };
      if (!timeRoadChange(
              state, app, "party_to_loading", pressPlay, [] { return AppRun::onStage(roadLoading()); }, pressPlay))
        return;
      vorrak::LoadingSceneGame* loading = roadLoading();
      if (!timeRoadChange(
              state, app, "loading", [] {}, [loading] { return loading->isPlayButtonLive(); }))
        return;
      if (!timeRoadChange(
              state, app, "loading_to_battle", [loading] { loading->startBattle(); },
              [] { return roadBattle() != nullptr; }))
        return;
      // The battle in steady state: the person's turn, its conversations read.
      app.pumpUntil([] { return !skipRoadConversation() && roadTurnPlayable(); }, kRoadStepFrames);
      state.counters["battle_turn_playable"] = roadTurnPlayable();
      app.frames(60);
      timeRoadScreen(state, app, "battle");

      const vorrak::LevelFinishMessage won(vorrak::kMsgLevelFinished, nullptr, true, "");
      if (!timeRoadChange(
              state, app, "battle_to_level_end",
              [&won] { vorrak::GameEventDispatcher::getInstance()->dispatch(&won); },
              [] { return AppRun::onStage(roadLevelEnd()); }))
        return;
      // Its reward panel, bars and effects running, then at rest on its last step.
      timeRoadScreen(state, app, "level_end_effects");
      if (!app.pumpUntil([] { return roadLevelEnd()->getStep() == 16; }, 2 * kRoadStepFrames))
        return gxbench::fail(state, "the level end never finished");
      timeRoadScreen(state, app, "level_end");
      if (!timeRoadChange(
              state, app, "level_end_to_map",
              [] { roadLevelEnd()->onContinuePressed(roadLevelEnd()->getContinueButton()); },
              [] { return roadMapLayer() && AppRun::onStage(roadMap()); }))
        return;
    }
  }
}
BENCHMARK(BM_Road)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(2);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], kStartToMenu) == 0) return startToMenu(argv[2], argv[3], argv[4]);
  return gxbench::runBenchmarks(argc, argv);
}
